#pragma once

#include "session/core/Outcome.h"

#include <QDialog>

struct VoucherPage;
class QLabel;
class QPushButton;
class QScrollArea;
class QStatusBar;
class VoucherPageView;

// The frame both voucher windows share: the page in a scrolling viewport with the sheet
// navigation under it, the buttons 打印机设置, 打印 and 退出, and the login status bar. The
// window prepares itself when it is first shown in an opening, never again until it closes.
class VoucherWindow : public QDialog
{
public:
    VoucherWindow(const QString &caption, QWidget *parent);

    // Runs the preparation now if the window has not been prepared in this opening.
    void prepareIfNeeded();

protected:
    // Loads the layout and draws the first sheet; closes the window when there is no layout.
    virtual void prepare() = 0;
    virtual void navigate(int button) = 0;
    virtual void printSheet() = 0;

    void showPage(const VoucherPage &page);
    // Shows the bare layout once it has loaded, before anything is read for it; otherwise says
    // why and closes the window. Returns whether it loaded.
    bool showLayout(const Outcome &loaded, const VoucherPage &page);
    void setCounter(const QString &text);
    void hideCounter();
    VoucherPageView *pageView() const { return m_pageView; }
    void setNavigationEnabled(bool enabled);
    void setUpPrinter();

    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void buildNavigation();
    void buildButtons();

    QScrollArea *m_viewport;           // Picture1
    VoucherPageView *m_pageView;       // Picture2
    QWidget *m_pageStrip;              // Picture4, under the page
    QWidget *m_navigationGroup;        // Picture5
    QPushButton *m_navigationButtons[4]; // Command4(i): previous, next, first, last
    QLabel *m_counterLabel;            // Label1, the sheet counter
    QWidget *m_buttonBar;              // Picture3
    QPushButton *m_printerSetupButton; // Command2, 打印机设置
    QPushButton *m_printButton;        // Command1, 打印
    QPushButton *m_exitButton;         // Command3, 退出
    QStatusBar *m_statusBar;           // StatusBar1

    bool m_preparationStarted = false;
};
