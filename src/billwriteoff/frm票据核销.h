#pragma once

#include "ListGrid.h"
#include "ModifiedRelease.h"
#include "WriteOffDesk.h"

#include <QWidget>

#include <memory>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The write-off of the books a department holds: group and department, the marked books with
// their running totals, the options, the reason and the record number, the printed list and
// the records.
class frm票据核销 : public QWidget
{
public:
    frm票据核销();

    const WriteOffDesk &desk() const { return m_desk; }

    // Fills the group list afresh.
    void 获取管理人ID();
    // The bill detail of the current row's book.
    void 查询();

    QComboBox *Combo3;
    QComboBox *Combo1;
    QLineEdit *Text10;
    QPushButton *Command6;
    QTreeWidget *TreeView1;
    QCheckBox *Check4;
    QCheckBox *Check5;
    FlexGrid *MSFlexGrid1;
    QGroupBox *Frame1;
    QDateEdit *DTPicker1;
    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5, *Text6, *Text7;
    QCheckBox *Check1, *Check2, *Check3;
    QComboBox *Combo2;
    QLineEdit *Text8;
    QPushButton *Command5;
    QFrame *Picture1;
    QLineEdit *Text9;
    QPushButton *Command7;
    QFrame *Picture2;
    QPushButton *Command1, *Command2, *Command3, *Command4;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTop();
    void buildFrame();
    void buildButtons();
    void connectControls();
    void chooseGroup(int index);
    void chooseDepartment();
    void toggleDepartmentList();
    void gridClicked();
    void markRange();
    void showBooks();
    void showTotals();
    void showNumber();
    void applyPrefix();
    void printList();
    void writeOff();
    void openRecords();
    bool present(const Outcome &outcome);

    WriteOffDesk m_desk;
    std::shared_ptr<ListGrid> m_rows;
    ModifiedRelease *m_rangeMark = nullptr;
};
