#pragma once

#include "session/Outcome.h"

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

    QScrollArea *Picture1;  // viewport
    VoucherPageView *Picture2; // page
    QWidget *Picture4;      // strip under the page
    QWidget *Picture5;      // navigation group
    QPushButton *Command4[4]; // previous, next, first, last
    QLabel *Label1;         // sheet counter
    QWidget *Picture3;      // button bar
    QPushButton *Command2;  // 打印机设置
    QPushButton *Command1;  // 打印
    QPushButton *Command3;  // 退出
    QStatusBar *StatusBar1;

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
    void setNavigationEnabled(bool enabled);
    void setUpPrinter();

    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void buildNavigation();
    void buildButtons();

    bool m_preparationStarted = false;
};
