#pragma once

#include "IncomeAuditDocument.h"

#include <QWidget>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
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
    int highlightedBillRow() const { return m_highlightedBillRow; }

    QLabel *Label1[7];
    QLineEdit *Text6;
    QListWidget *List1;
    QCheckBox *Check1;
    QDateEdit *DTPicker1[2];
    QPushButton *Command6; // 查询
    QPushButton *Command4; // 退出
    QTreeWidget *TreeView1;
    QWidget *Picture1;     // the voucher panel
    QLabel *Label5[6];
    QLabel *Label4;
    QLabel *Label10;
    QLabel *Label9;
    QLineEdit *Text1[8];
    QLineEdit *Text2[7];
    QLineEdit *Text3[7];
    QLineEdit *Text4[8];
    QLineEdit *Text5[8];
    QLabel *Label6[2];
    QWidget *Picture3;     // the page bar
    QPushButton *Command1[4];
    QLabel *Label3;
    QLabel *Label11;
    QComboBox *Combo1;
    QGroupBox *Frame1;
    FlexGrid *MSFlexGrid1;
    QWidget *Picture5;     // the splitter
    QWidget *Picture2;     // the invoice lines
    QLabel *Label7[6];
    QLabel *Label8[6];
    FlexGrid *MSFlexGrid3;
    QWidget *Picture4;
    QPushButton *Command5; // 打印凭证
    QPushButton *Command8; // 导出附件
    QPushButton *Command7; // 打印附件
    QPushButton *Command2; // 同意
    QPushButton *Command3; // 不同意
    QStatusBar *StatusBar2;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Which fill last laid out the attached-bills list: the click reads its label fields by it.
    enum class BillsLayout { Bills, Itemised };

    void buildTopRow();
    void buildVoucherPanel();
    void buildBillsFrame();
    void buildButtons();
    void load();
    bool run(const std::function<void()> &read);
    void fillTree(const QStringList &departments);
    void modeChanged(bool query);
    void searchDepartments(const QString &text);
    void chooseListedDepartment(QListWidgetItem *item);
    void departmentClicked(QTreeWidgetItem *node);
    bool takeRange();
    void loadVouchers(QTreeWidgetItem *department);
    void voucherClicked(QTreeWidgetItem *node);
    void markVoucherNode(QTreeWidgetItem *node);
    void removeVoucherNode(int id);
    void showAuditState(const IncomeVouchers::Header &header);
    void showPage();
    void turnPage(IncomeAuditDocument::PageTurn turn);
    void formatBills();
    void formatItems();
    void showItems(const QList<IncomeVouchers::InvoiceItem> &items);
    void appendBillsTotal(const QList<int> &sumColumns);
    void printBills();
    void exportBills();
    void setDecisionEnabled(bool enabled);
    void layoutWindow();
    void splitterEvent(QEvent *event);

    IncomeAuditDocument m_document;
    bool m_treeLoaded = false;
    std::optional<int> m_clickedVoucher; // the voucher node last clicked, for the receipt print
    QString m_clickedNumber;
    QString m_clickedDepartment;
    int m_highlightedBillRow = 0;
    BillsLayout m_billsLayout = BillsLayout::Bills;
    QList<IncomeAuditDocument::ItemisedBill> m_itemised; // the rows of the itemised list, in order
    bool m_splitterDragging = false;
    int m_splitterStartX = 0;
    int m_savedBillsGridWidth = 0;
    int m_savedInvoicePanelWidth = 0;
};
