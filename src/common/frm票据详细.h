#pragma once

#include "common/core/BookDetail.h"
#include "rows/Rows.h"

#include <QDialog>

#include <functional>
#include <memory>

template<class Row>
class TypedList;
class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// One bill book bill by bill: each bill's status and voucher state, a preview of the bill as
// issued, and a detail list for export. Read only; opened modally with Text1 set to the book.
class frm票据详细 : public QDialog
{
public:
    frm票据详细();

    void Command2_Click(); // "刷新"
    void showDetailList(); // "显示票据明细"
    void exportDetail();   // "输出EXCEL"
    void previewCurrent(); // a click on the bill list

    // The book to show, set before the dialog opens.
    QLineEdit *bookNumber() const { return m_bookEdit; }

protected:
    bool event(QEvent *event) override;

private:
    void buildControls();
    QWidget *buildOrdinaryPreview();
    QWidget *buildFixedPreview();
    QWidget *buildDetailPanel();
    QWidget *buildRangeFrame();
    struct IssueRange
    {
        QDate from;
        QDate to;
    };
    // The issue dates the range frame asks for (none unless it lists by issue date); nothing after a refusal.
    std::optional<IssueRange> chosenRange();
    // Runs a read of the book's bills; false after a failure, which has been shown.
    bool readBills(const std::function<void()> &read);
    BookDetail::Filter filter() const;
    void layItemColumns(const QStringList &columns);
    void showItemLines();
    void showType(const BookDetail::BookType &type);
    void fillList();
    void showDetailBills();
    void fitSummaryColumn();
    void wrapSummaries();
    void tell(const QString &text);

    QList<BookDetail::ListedBill> m_bills; // the bill list's rows
    QList<BookDetail::Bill> m_detailBills; // the detail list's rows
    QStringList m_itemColumns;             // the preview's item columns
    Rows<QStringList> m_itemLines;         // the preview's rows, cells in kItemColumns order
    std::shared_ptr<TypedList<QStringList>> m_itemList; // what the item grid shows
    QLineEdit *m_bookEdit;
    FlexGrid *m_billGrid;
    QLabel *m_legendLabels[3]; // written off, voucher audited, void
    QWidget *m_ordinaryPreview;
    QLineEdit *m_previewEdits[5]; // payer, issue date, total, department, issuer
    FlexGrid *m_itemGrid;
    QWidget *m_fixedPreview;
    QLabel *m_fixedCaption;
    QLabel *m_faceValue;
    QLabel *m_fixedNumber;
    QWidget *m_detailPanel;
    FlexGrid *m_detailGrid;
    QRadioButton *m_filterOptions[6];
    QLineEdit *m_dateEdits[2]; // from, to
    int m_summaryCol = -1;
    bool m_fixedType = false; // the preview panel follows the book last refreshed
    bool m_skipActivation = false;
};
