#pragma once

#include "IssueRecordsDocument.h"

#include <QWidget>

class FlexGrid;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;

// The issue records of one manager group by date range and department, the lines of the record
// clicked, its slip printed or previewed, and the lines exported.
class Frm票据领用记录 : public QWidget
{
public:
    // The one records window, made for the group when none is open; an open one lists the
    // group's records from its next listing on.
    static Frm票据领用记录 *open(int managerId);

    // The department the opener had chosen: selected and filtered on at every activation.
    void chooseDepartment(const QString &code);

    int ManagerID() const { return m_document.managerId(); }
    void Command1_Click(); // lists the records
    void Command2_Click(); // prints the slip of the record clicked
    void preview();        // draws the slip on the print preview
    void exportLines();

    IssueRecordsDocument &document() { return m_document; }

    QDateEdit *DTPicker1[2];
    QCheckBox *Check1;
    QLineEdit *Text1;
    QPushButton *Command5;
    QTreeWidget *TreeView1;
    QPushButton *Command1; // 刷新列表
    FlexGrid *MSFlexGrid1;
    FlexGrid *MSFlexGrid2;
    QPushButton *Command2; // 打印领用清单
    QPushButton *Command6; // 打印预览
    QPushButton *Command4; // 导出至Excel
    QPushButton *Command3; // 退出
    QWidget *Picture2;
    QWidget *Picture1;
    QStatusBar *StatusBar2;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit Frm票据领用记录(int managerId);
    void buildControls();
    QWidget *buildBottomBar();
    void connectControls();
    void fillDepartments();
    void activated();
    void recordClicked();
    void showRecords();
    void showLines();
    // The slip of the record clicked, its lines shown as read for it; none without a record
    // or when the read failed (the failure shown).
    std::optional<IssueSlip::Content> chosenSlip(IssueSlip::Variant variant);
    bool present(const Outcome &outcome);

    IssueRecordsDocument m_document;
    QString m_departmentTag; // MSFlexGrid1's tag
    QWidget *m_frame = nullptr;
};
