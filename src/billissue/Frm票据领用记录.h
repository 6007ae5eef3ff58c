#pragma once

#include "billissue/core/IssueRecordsDocument.h"
#include "session/Presenter.h"

#include <QWidget>

#include <memory>

class DepartmentDropList;
class FlexGrid;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidgetItem;
template<class Row>
class TypedList;

// The issue records of one manager group by date range and department, the lines of the record
// chosen, its slip printed or previewed, and the lines exported.
class Frm票据领用记录 : public QWidget
{
public:
    // The one records window, made for the group when none is open; an open one lists the
    // group's records from its next listing on.
    static Frm票据领用记录 *open(int managerId);

    // The department the opener had chosen: selected and filtered on at every activation.
    void chooseDepartment(const QString &code);

    int ManagerID() const { return m_document.managerId(); }
    void listRecords();    // 刷新列表
    void Command2_Click(); // prints the slip of the record chosen
    void preview();        // draws the slip on the print preview
    void exportLines();

    IssueRecordsDocument &document() { return m_document; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit Frm票据领用记录(int managerId);
    void buildControls();
    QWidget *buildBottomBar();
    QWidget *buildButtonPanel(QWidget *bar);
    void placeButtonPanel();
    void connectControls();
    void fillDepartments();
    void departmentClicked(QTreeWidgetItem *node);
    void activated();
    void recordChosen();
    void showRecords();
    void showLines();
    // The slip of the record chosen, its lines shown as read for it; none without a record
    // or when the read failed (the failure shown).
    std::optional<IssueSlip::Content> chosenSlip(IssueSlip::Variant variant);

    IssueRecordsDocument m_document;
    std::shared_ptr<TypedList<IssueRecordRow>> m_recordList;
    std::shared_ptr<TypedList<IssueLineRow>> m_lineList;
    QWidget *m_frame = nullptr;

    FlexGrid *m_recordGrid;               // MSFlexGrid1
    FlexGrid *m_lineGrid;                 // MSFlexGrid2
    QWidget *m_bottomBar;                 // Picture2
    QCheckBox *m_departmentFilterBox;     // Check1 选择部门
    QLineEdit *m_departmentEdit;          // Text1
    QPushButton *m_departmentButton;      // Command5
    DepartmentDropList *m_departmentList; // TreeView1
    QDateEdit *m_periodPickers[2];        // DTPicker1: from, to
    QPushButton *m_refreshButton;         // Command1 刷新列表
    QWidget *m_buttonPanel;               // Picture1
    QPushButton *m_previewButton;         // Command6 打印预览
    QPushButton *m_printButton;           // Command2 打印领用清单
    QPushButton *m_excelButton;           // Command4 导出至Excel
    QPushButton *m_exitButton;            // Command3 退出
    QStatusBar *m_statusBar;              // StatusBar2
    const WindowPresenter m_presenter{this, Presenter::FailureForm::NumberedHint};
};
