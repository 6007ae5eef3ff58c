#pragma once

#include "payment/core/PaymentDocument.h"
#include "payment/core/PaymentPage.h"

#include <QWidget>

#include <memory>

template<class Row>
class TypedList;
class AttachmentPicturePanel;
class ClaimDetailPanel;
class CounterAccountPanel;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The cashier's window: approved, unpaid claims of a department on a cash, a
// cheque and an online-bank page; marking, voucher numbering, payment
// confirmation, payment files, cashier return and the package's counter-accounts.
// It shows its document, PaymentDocument, and hands the user's actions to it.
class frm报销支付确认 : public QWidget
{
public:
    frm报销支付确认();
    ~frm报销支付确认() override;

    void listCashPage(); // 现金
    void listChequePage(); // 支票
    void listTransferPage(); // 转账
    // 刷新; the counter account stays chosen only when `keepCounterAccount` (its panel closed).
    void refreshAllPages(bool keepCounterAccount = false);
    void FillCounterAccounts(const QString &category, bool keepChoice = false);

    PaymentDocument &document() { return m_document; }
    PaymentPage currentPage() const;
    void selectPage(PaymentPage kind);

    // The handlers the grids and buttons run, public so that tests drive them as a user does.
    void gridClick(PaymentPage kind);
    void chooseRow(PaymentPage kind);
    void gridDblClick(PaymentPage kind);
    void openCashierReturn(PaymentPage kind);
    void nameReturnedClaim();
    void returnChosenClaim();   // 确定 of the cashier return
    void closeReturnPanel();    // 关闭 of the cashier return, or Escape in it
    void openCounterAccounts(); // 编辑
    void exportPage(PaymentPage kind);
    void confirmPayment(PaymentPage kind); // 支付确认
    void writePaymentFile(PaymentPage kind); // 生成支付清单, 打印支票开票单, 打印转帐清单
    void printVouchers(PaymentPage kind);  // 财务凭证打印: numbers the marked claims first
    bool numberVouchers(PaymentPage kind, const QList<qint64> &claimIds); // false: declined or failed
    void openSlipBrowser(PaymentPage kind); // the small button beside 支付确认
    // A click, Space or Return on the claim's lines: the attachment column opens the documents.
    void detailGridPressed();
    void OpenLineDocuments(const QString &lineId);
    void ShowCostSharing();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // One page's controls.
    struct Page
    {
        PaymentPage kind;
        QWidget *panel = nullptr;      // Picture3(i)
        QWidget *heading = nullptr;    // Picture4(i)
        QLabel *totalLabel = nullptr;  // 合计未支付金额
        QFrame *frame = nullptr;       // Frame1(i)
        FlexGrid *grid = nullptr;
        std::shared_ptr<TypedList<ClaimRow>> claims; // what the grid shows
        QLineEdit *runningTotal = nullptr;
        QDateEdit *paymentDate = nullptr;
        QPushButton *printVouchers = nullptr;
        QPushButton *confirm = nullptr;
        QPushButton *slipBrowser = nullptr;
        QPushButton *paymentFile = nullptr;
        QPushButton *cashierReturn = nullptr;
        QPushButton *excel = nullptr;
    };

    Page &page(PaymentPage kind);
    void buildTopBar();
    void buildPages();
    void buildPage(Page &page, int index);
    void buildReturnPanel();
    void buildStatusBar();
    void connectPage(Page &page);
    void pressCurrentCell(PaymentPage kind);
    void toggleCurrentMark(PaymentPage kind);
    void load();
    void FillDepartmentTree();
    void takeDepartment(const QTreeWidgetItem *item); // the drop-down's entry into the box
    void listPage(PaymentPage kind);
    void showClaims(PaymentPage kind);
    void showRunningTotal(PaymentPage kind);
    void showWaitPanel();
    // The page's picked day at the time of day the window was opened.
    QDateTime paymentMoment(PaymentPage kind);
    void layoutWindow();
    void layoutPage(Page &page);
    void switchPage();
    void turnPage(int step); // Ctrl+Tab: 1, Ctrl+Shift+Tab: -1
    void showPage(int index);
    void hookWheel(FlexGrid *grid);
    void closeCounterAccounts();
    void centre(QWidget *panel);

    PaymentDocument m_document;
    // Controls, with their object names.
    QLineEdit *departmentEdit; // Text10
    QPushButton *departmentDropButton; // Command11
    QCheckBox *allDepartmentsBox; // Check1
    QDateEdit *cutOffPicker; // DTPicker4
    QPushButton *refreshButton; // Command12
    QComboBox *counterAccountCombo; // Combo1
    QPushButton *counterAccountEditButton; // Label8
    QPushButton *exitButton; // Command13
    QTreeWidget *departmentTree; // TreeView1
    QTabBar *pageTabs; // TabStrip1
    ClaimDetailPanel *claimDetailPanel; // Picture5
    AttachmentPicturePanel *picturePanel; // Picture14
    CounterAccountPanel *counterAccountPanel; // Picture6
    QFrame *returnPanel; // Picture1
    QLabel *returnClaimLabel; // names the claim the panel returns
    QPlainTextEdit *returnReasonEdit; // Text4
    QPushButton *returnOkButton; // Command18
    QPushButton *returnCloseButton; // Command19
    QLabel *waitPanel; // Picture7
    QStatusBar *loginStatusBar; // StatusBar1

    Page m_pages[3];
    QWidget *m_topBar;
    QWidget *m_bottomStrip;
    PaymentPage m_returnPage = PaymentPage::Cash;
    bool m_wheelHooked = false;
    bool m_working = false; // a confirmation, numbering or return is running
};
