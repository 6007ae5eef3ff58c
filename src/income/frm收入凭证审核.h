#pragma once

#include "income/core/IncomeAuditDocument.h"

#include <QPersistentModelIndex>
#include <QWidget>

class IncomeBillsFrame;
class IncomeVoucherPanel;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

// The audit of income and transfer vouchers: a tree of departments with their
// pending vouchers (or, for a query, those submitted in a date range), the
// chosen voucher seven lines a page, its attached bills and their items, and
// the approval with a package counter-account or the rejection.
class frm收入凭证审核 : public QWidget
{
public:
    frm收入凭证审核();

    IncomeAuditDocument &document() { return m_document; }

    // The first activation after opening builds the pending tree.
    void activate();
    void LoadPendingTree();
    void LoadTreeByDateRange();
    void ClearControl();
    void ShouCertificate();
    void ShouNotes();
    // The attached bills joined with their items; no command of the window calls it.
    void ShouNotesNew();
    void FillCounterAccounts(const QString &receiptMethod);

    void nodeClicked(QTreeWidgetItem *node);
    void approve();
    void reject();
    void printVoucher();
    void billClicked();
    int highlightedBillRow() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildTopRow();
    void buildButtons();
    void load();
    bool run(const std::function<void()> &read);
    std::optional<IncomeAuditDocument::BillSums> listedSums();
    void fillTree(const QStringList &departments);
    void modeChanged(bool query);
    void searchDepartments(const QString &text);
    void chooseListedDepartment(QListWidgetItem *item);
    QTreeWidgetItem *departmentNode(const QString &name) const;
    void clearDisplay();
    void departmentClicked(QTreeWidgetItem *node);
    bool takeRange();
    void loadVouchers(QTreeWidgetItem *department);
    void voucherClicked(QTreeWidgetItem *node);
    void markVoucherNode(QTreeWidgetItem *node);
    void voucherDecided(int id);
    void removeVoucherNode(int id);
    void showPage();
    void showHeading();
    void turnPage(IncomeAuditDocument::PageTurn turn);
    void printBills();
    void exportBills();
    void setDecisionEnabled(bool enabled);
    void layoutWindow();

    IncomeAuditDocument m_document;
    bool m_treeLoaded = false;

    QLineEdit *departmentSearchEdit; // Text6
    QListWidget *departmentMatches; // List1
    QCheckBox *queryModeBox; // Check1
    QDateEdit *rangePickers[2]; // DTPicker1(i): from, to
    QPushButton *queryButton; // Command6
    QPushButton *exitButton; // Command4
    QTreeWidget *departmentTree; // TreeView1
    IncomeVoucherPanel *voucherPanel; // Picture1
    IncomeBillsFrame *billsFrame; // Frame1
    QWidget *buttonStrip; // Picture4
    QPushButton *printVoucherButton; // Command5
    QPushButton *exportBillsButton; // Command8
    QPushButton *printBillsButton; // Command7
    QPushButton *approveButton; // Command2
    QPushButton *rejectButton; // Command3
    QStatusBar *loginStatusBar; // StatusBar2
    QPersistentModelIndex m_markedNode; // the voucher node tinted last; invalid once it is removed
};
