#pragma once

#include "common/core/BookDetailDocument.h"
#include "rows/Rows.h"

#include <QDialog>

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
    // The book's bills through the range frame, for the bill list with the book's type or for
    // the detail list; false after a refusal or a failure.
    bool readBills(bool forBillList);
    BookDetail::Filter filter() const;
    void layItemColumns(const QStringList &columns);
    void showItemLines();
    void showType(const BookDetail::BookType &type);
    void fillList();
    void leaveNoBillChosen();
    void clearPreview();
    void fitSummaryColumn();
    void wrapSummaries();
    void tell(const QString &text);

    BookDetailDocument m_document;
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
