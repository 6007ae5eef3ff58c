#pragma once

#include <QObject>

class QWidget;

// Keeps a dialog from taking a key pressed before it showed: a Return typed while the program
// was still busy after a click must not answer a question nobody has seen. From the dialog's
// showing until the window system has handed over all the input it held by then, keys meant for
// the dialog are dropped; keys pressed after that reach it as ever.
class StaleKeyFilter : public QObject
{
public:
    // Watches `dialog`, whose child it becomes.
    explicit StaleKeyFilter(QWidget *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startDropping();
    void stopDroppingOnceDelivered();
    bool isForDialog(QObject *receiver) const;

    QWidget *m_dialog;
    bool m_dropping = false;
};
