#pragma once

#include "BookDetail.h"

#include <QDialog>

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

    QLineEdit *bookNumber() const { return m_book; }
    FlexGrid *billList() const { return m_bills; }
    FlexGrid *itemGrid() const { return m_items; }
    FlexGrid *detailGrid() const { return m_detail; }
    QRadioButton *option(int index) const { return m_options[index]; }
    QLineEdit *dateBox(int index) const { return m_dates[index]; }
    QLineEdit *previewBox(int index) const { return m_boxes[index]; }
    QLabel *legend(BookDetail::Mark mark) const;

protected:
    bool event(QEvent *event) override;

private:
    void buildControls();
    QWidget *buildOrdinaryPreview();
    QWidget *buildFixedPreview();
    QWidget *buildDetailPanel();
    QWidget *buildRangeFrame();
    // The book's bills through the range frame; false after a refusal or a failure.
    bool readBills(QList<BookDetail::Bill> &bills, std::optional<BookDetail::BookType> *type);
    BookDetail::Filter filter() const;
    void layItemColumns(const QStringList &columns);
    void showType(const BookDetail::BookType &type);
    void fillList(const QList<BookDetail::Bill> &bills);
    void fitSummaryColumn();
    void wrapSummaries();
    void tell(const QString &text);

    QLineEdit *m_book;
    FlexGrid *m_bills;
    QLabel *m_legend[3];
    QWidget *m_ordinary;
    QLineEdit *m_boxes[5];
    FlexGrid *m_items;
    QWidget *m_fixed;
    QLabel *m_fixedCaption;
    QLabel *m_faceValue;
    QLabel *m_fixedNumber;
    QWidget *m_detailPanel;
    FlexGrid *m_detail;
    QRadioButton *m_options[6];
    QLineEdit *m_dates[2];
    QList<int> m_billIds; // 票据.ID of each list line
    int m_summaryCol = 0;
    bool m_fixedType = false; // the preview panel follows the book last refreshed
    bool m_skipActivation = false;
};
