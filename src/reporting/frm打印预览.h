#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class PagePicture;
class QAction;
class QScrollBar;
class QToolBar;

// Shows one page that another window drew and prints by calling that window
// back. One instance, a child of the main window.
class frm打印预览 : public QWidget
{
public:
    // The one preview, created on first use, with its page cleared for a new drawing.
    static frm打印预览 *open();
    static frm打印预览 *existing();

    // Names the window that drew the page and how it prints the record shown.
    // The print button calls `print` only while `opener` is still open.
    void setTag(const QString &tag, QWidget *opener, std::function<void()> print);
    QString tag() const { return m_tag; }

    // The page the opener draws on.
    PagePicture &page() { return *m_page; }
    void setPrintEnabled(bool enabled);

    // Modeless, in front; when it closes, the opener named by setTag comes back to the front.
    void showPreview();
    void printPage();   // the toolbar's print button

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frm打印预览();
    void fitViewport();
    void placePage();

    QToolBar *m_toolbar;       // Toolbar1
    QAction *m_printButton;    // key "打印"
    QAction *m_closeButton;    // key "CLOSE"
    QWidget *m_viewport;       // Picture1
    PagePicture *m_page;       // Picture2
    QScrollBar *m_verticalBar; // VScroll1

    QString m_tag;
    QPointer<QWidget> m_opener;
    std::function<void()> m_print;
};
