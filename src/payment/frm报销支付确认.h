#pragma once

#include "PaymentPage.h"
#include "platform/Money.h"

#include <QWidget>

class ClaimDetailPanel;
class CounterAccountPanel;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabBar;
class QToolButton;
class QTreeWidget;

// The cashier's window: approved, unpaid claims of a department on a cash, a
// cheque and an online-bank page; marking, voucher numbering, payment
// confirmation, payment files, cashier return and the package's counter-accounts.
class frm报销支付确认 : public QWidget
{
public:
    // One page's controls; the page grids' column positions are read by other windows.
    struct Page
    {
        PaymentPage kind;
        QWidget *panel = nullptr;      // Picture3(i)
        QWidget *heading = nullptr;    // Picture4(i)
        QLabel *totalLabel = nullptr;  // 合计未支付金额
        QFrame *frame = nullptr;       // Frame1(i)
        FlexGrid *grid = nullptr;
        QLineEdit *runningTotal = nullptr;
        QDateTimeEdit *paymentDate = nullptr;
        QPushButton *printVouchers = nullptr;
        QPushButton *confirm = nullptr;
        QPushButton *slipBrowser = nullptr;
        QPushButton *paymentFile = nullptr;
        QPushButton *cashierReturn = nullptr;
        QPushButton *excel = nullptr;
        int chosenClaim = 0; // the claim of the last row the user clicked since the last listing
    };

    frm报销支付确认();
    ~frm报销支付确认() override;

    void 现金();
    void 支票();
    void 转账();
    void Command12_Click(); // 刷新
    void FillCounterAccounts(const QString &category);

    Page &page(PaymentPage kind);
    PaymentPage currentPage() const;
    void selectPage(PaymentPage kind);

    // The handlers the grids and buttons run, public so that tests drive them as a user does.
    void gridClick(PaymentPage kind);
    void gridDblClick(PaymentPage kind);
    void openCashierReturn(PaymentPage kind);
    void Command18_Click(); // 确定 of the cashier return
    void Label8_Click();    // 编辑: the counter-account panel
    void exportPage(PaymentPage kind);
    void confirmPayment(PaymentPage kind); // 支付确认
    void printVouchers(PaymentPage kind);  // 财务凭证打印
    void openSlipBrowser(PaymentPage kind); // the small button beside 支付确认

    // Named controls.
    QLineEdit *Text10;
    QPushButton *Command11;
    QCheckBox *Check1;
    QDateTimeEdit *DTPicker4;
    QPushButton *Command12;
    QComboBox *Combo1;
    QLabel *Label8;
    QPushButton *Command13;
    QTreeWidget *TreeView1;
    QTabBar *TabStrip1;
    FlexGrid *MSFlexGrid1;
    FlexGrid *MSFlexGrid2;
    FlexGrid *MSFlexGrid3;
    ClaimDetailPanel *Picture5;
    CounterAccountPanel *Picture6;
    QFrame *Picture1;          // cashier return
    QPlainTextEdit *Text4;
    QPushButton *Command18;
    QPushButton *Command19;
    QLabel *Picture7;          // wait panel
    QStatusBar *StatusBar1;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTopBar();
    void buildPages();
    void buildPage(Page &page, int index);
    void buildReturnPanel();
    void buildStatusBar();
    void connectPage(Page &page);
    void load();
    void FillDepartmentTree();
    void listPage(PaymentPage kind);
    bool departmentChosen() const;
    void layoutWindow();
    void layoutPage(Page &page);
    void TabStrip1_Click();
    void showPage(int index);
    void toggleMark(Page &page, int row);
    void addToRunningTotal(Page &page, const Money &amount);
    void hookWheel(FlexGrid *grid);
    void closeCounterAccounts();
    void centre(QWidget *panel);

    Page m_pages[3];
    QWidget *m_topBar;
    QWidget *m_bottomStrip;
    PaymentPage m_returnPage = PaymentPage::Cash;
    bool m_wheelHooked = false;
};
