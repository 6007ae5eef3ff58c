#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

// A pop-up panel of the account mapping window: a framed box, hidden until
// opened, dragged by its background, with a title and a close icon top right.
class PopupPanel : public QFrame
{
public:
    PopupPanel(QWidget *parent, const QString &name, const QString &title, const QString &closeIconName);

    QLabel *title() const { return m_title; }
    QToolButton *closeIcon() const { return m_closeIcon; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_title;
    QToolButton *m_closeIcon;
};
