#pragma once

#include "IssueDesk.h"

#include <QWidget>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QStatusBar;
class QTreeWidget;

// The issue of bill books: the group's books in stock are marked and moved into an issue for a
// department and recipient, confirmed under a "PL-" record number, and printed as a slip.
class frm票据领用 : public QWidget
{
public:
    frm票据领用();

    void 获取管理人ID();
    // Sets the totals from the issue list.
    void 合计();

    IssueDesk &desk() { return m_desk; }

    QComboBox *Combo4; // 票据管理组
    QComboBox *Combo1; // 票据类型
    QComboBox *Combo2; // 税控机
    FlexGrid *MSFlexGrid1;
    FlexGrid *MSFlexGrid2;
    QPushButton *Command6; // ">"
    QPushButton *Command7; // "<"
    QGroupBox *Frame1;
    QLineEdit *Text3; // 记录编号
    QCheckBox *Check1; // 自动生成编号
    QDateEdit *DTPicker1;
    QLineEdit *Text5; // 领用部门
    QPushButton *Command8;
    QTreeWidget *TreeView1;
    QComboBox *Combo3; // 领用人
    QLineEdit *Text1;  // 领用数量
    QLineEdit *Text2;  // 领用票面金额合计
    QRadioButton *Option1[2];
    QPushButton *Command5; // 新增领用 / 取消新增
    QPushButton *Command2; // 领用确认
    QPushButton *Command1; // 领用清单打印
    QPushButton *Command3; // 领用记录查询
    QPushButton *Command9; // 票据查询
    QPushButton *Command4; // 退出
    QGroupBox *Frame2;     // 票据查询
    QRadioButton *Option2;
    QRadioButton *Option3;
    QLabel *Label6;
    QLineEdit *Text4;
    QLabel *Label7;
    QLabel *Label8;
    QLabel *Label9;
    QPushButton *Command10;
    QPushButton *Command11;
    QLabel *Picture1; // wait panel
    QStatusBar *StatusBar2;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    QWidget *buildChoices();
    QWidget *buildLists();
    void buildFrame1();
    void buildFrame2();
    void connectControls();
    void connectLookup();
    void load();
    void groupChosen();
    void typeChosen();
    void machineChosen();
    void departmentChosen();
    void stockPressed(QMouseEvent *event);
    void moveMarked();
    void moveBack();
    void numberSwitched();
    void newOrCancel();
    void confirm();
    void printSlip();
    void openRecords();
    void openLookup();
    void lookup();
    void showStock();
    void showMarks();
    void showIssue();
    void showParties();
    void showMode();
    bool present(const Outcome &outcome);

    IssueDesk m_desk;
    QStackedWidget *m_bottom;
    bool m_wheelHooked = false;
};
