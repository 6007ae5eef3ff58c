#pragma once

#include "ListGrid.h"
#include "WriteOffSheets.h"
#include "WriteOffs.h"
#include "common/ManagerGroups.h"
#include "session/Outcome.h"

#include <QWidget>

#include <memory>

class FlexGrid;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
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

    int ManagerID = 0;

    // Refreshes the list.
    void Command1_Click();
    // Prints the list of the record picked.
    void Command4_Click();

    // The record picked and its books, as they are previewed and printed.
    const WriteOffSheets::RecordSheet &picked() const { return m_sheet; }
    const QList<WriteOffRecord> &records() const { return m_records; }
    void pick(int row);

    QLabel *Label1_0;
    FlexGrid *MSFlexGrid1;
    QLineEdit *Text1_0;
    QPushButton *Command5_0;
    QLineEdit *Text1_1;
    QPushButton *Command5_1;
    QCheckBox *Check1;
    QComboBox *Combo1;
    QCalendarWidget *MonthView1;
    FlexGrid *MSFlexGrid2;
    QPushButton *Command1, *Command2, *Command3, *Command4;
    QStatusBar *StatusBar2;

private:
    explicit frm票据核销记录(int managerId);
    QWidget *buildLeftPanel();
    QWidget *buildFilter(QWidget *parent);
    void connectControls();
    void handOver(const QString &department);
    // A click on a book: its bill detail from the "查看" cell, the whole row selected.
    void lineClicked();
    void openCalendar(int index);
    void preview();
    bool present(const Outcome &outcome);

    QList<GroupDepartment> m_departments;
    QList<WriteOffRecord> m_records;
    QList<WriteOffLine> m_lines;
    WriteOffSheets::RecordSheet m_sheet;
    std::shared_ptr<ListGrid> m_recordRows;
    std::shared_ptr<ListGrid> m_lineRows;
    int m_calendarFor = 0;
};
