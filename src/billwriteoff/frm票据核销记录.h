#pragma once

#include "billwriteoff/core/WriteOffRecordsDocument.h"
#include "WriteOffSheets.h"
#include "ui/TypedList.h"
#include "session/Presenter.h"

#include <QWidget>

#include <memory>

class CalendarPopup;
class FlexGrid;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QDate;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

// The write-off records of one manager group in a range of dates, optionally of one department,
// with the books of the record picked, its preview and its printed list. Only reads.
class frm票据核销记录 : public QWidget
{
public:
    // The one records window for the group, shown modeless; a department, when given, is selected
    // and the list refreshed for it.
    static frm票据核销记录 *open(int managerId, const QString &department);

    const WriteOffRecordsDocument &document() const { return m_document; }
    // The record picked and its books, as they are previewed and printed.
    WriteOffSheets::RecordSheet picked() const;
    // List row `row` (from 0) of the records chosen, by a click or the keys.
    void pick(int row);

private:
    explicit frm票据核销记录(int managerId);
    QWidget *buildLeftPanel();
    void fitRecordPanel();
    QWidget *buildFilter(QWidget *parent);
    void connectControls();
    void fillDepartments();
    void handOver(const QString &department);
    void refresh();       // Command1
    void printRecord();   // Command4
    void preview();       // Command2
    // A click on a book: its bill detail from the "查看" cell, the whole row selected.
    void lineClicked();
    // The bill detail of the current book, from its "查看" cell.
    void lookAtCurrentBook();
    void openCalendar(int index);
    void pickDate(const QDate &day);

    QWidget *recordPanel;             // Picture1(0)
    QLabel *recordsLabel;             // Label1(0)
    FlexGrid *recordGrid;             // MSFlexGrid1
    QWidget *filterPanel;             // Picture2
    QLineEdit *fromEdit;              // Text1(0)
    QPushButton *fromCalendarButton;  // Command5(0)
    QLineEdit *toEdit;                // Text1(1)
    QPushButton *toCalendarButton;    // Command5(1)
    QCheckBox *byDepartmentBox;       // Check1
    QComboBox *departmentCombo;       // Combo1
    QCalendarWidget *calendar;        // MonthView1
    CalendarPopup *calendarPopup;
    FlexGrid *bookGrid;               // MSFlexGrid2
    QPushButton *refreshButton;       // Command1
    QPushButton *previewButton;       // Command2
    QPushButton *exitButton;          // Command3
    QPushButton *printButton;         // Command4
    QStatusBar *statusBar;            // StatusBar2

    WriteOffRecordsDocument m_document;
    std::shared_ptr<TypedList<WriteOffRecord>> m_recordList;
    std::shared_ptr<TypedList<WriteOffLine>> m_bookList;
    int m_calendarFor = 0;
    const WindowPresenter m_presenter{this, Presenter::FailureForm::NumberAndDescription};
};
