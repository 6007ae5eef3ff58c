#pragma once

#include "income/core/IncomeAuditDocument.h"

#include <QGroupBox>

#include <functional>

class FlexGrid;
class QFrame;
class QKeyEvent;
class QLabel;

// The chosen voucher's attached bills with a totals row, and beside them, past a
// splitter, the clicked bill's invoice: its heading fields and its items.
class IncomeBillsFrame : public QGroupBox
{
public:
    explicit IncomeBillsFrame(QWidget *parent);

    // Called when the user chooses a row of the bills list, by a click or the keys.
    std::function<void()> onBillChosen;

    // The bills list, for its print and its export.
    FlexGrid *billsList() const { return billsGrid; }
    // Empties both lists and the invoice's fields.
    void clear();
    // The bills list laid out for the attached bills, without rows.
    void formatBills();
    void formatItems();
    // The rows, then a totals row when there are any: "合计", and the sums when they could be made.
    void showBills(const QList<IncomeVouchers::AttachedBill> &bills,
                   const std::optional<IncomeAuditDocument::BillSums> &sums);
    void showItemisedBills(const QList<IncomeAuditDocument::ItemisedBill> &rows,
                           const std::optional<IncomeAuditDocument::BillSums> &sums);
    // The listed row chosen, highlighted; nothing on the heading or the totals row.
    std::optional<int> highlightChosenRow(int listedCount);
    int highlightedRow() const { return m_highlightedRow; }
    void showInvoice(int row, const IncomeVouchers::AttachedBill &bill, bool showsReceipt);
    // The items, then a totals row: "合计", and the sums when they could be made.
    void showItems(const QList<IncomeVouchers::InvoiceItem> &items,
                   const std::optional<IncomeAuditDocument::ItemSums> &sums);
    // Fits the lists to the frame's width; a double-click on the splitter restores that split.
    void layoutInside();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildInvoicePanel();
    void layBillsOut(const QString &format);
    bool splitterEvent(QEvent *event);
    bool splitterKey(const QKeyEvent *key);
    void moveSplitterTo(int left); // twips, kept off the frame's edges
    void restoreSplit();
    void showSplitterHeld();

    FlexGrid *billsGrid; // MSFlexGrid1
    QFrame *splitter; // Picture5
    QWidget *invoicePanel; // Picture2
    QLabel *payerLabel; // Label8(0)
    QLabel *issuedLabel; // Label8(1)
    QLabel *receiverLabel; // Label8(2)
    QLabel *receivedLabel; // Label8(3)
    QLabel *issuerLabel; // Label8(4)
    QLabel *billNumberLabel; // Label8(5)
    FlexGrid *itemsGrid; // MSFlexGrid3
    int m_highlightedRow = 0;
    bool m_splitterDragging = false;
    int m_splitterStartX = 0;
    int m_savedBillsGridWidth = 0;
    int m_savedInvoicePanelWidth = 0;
};
