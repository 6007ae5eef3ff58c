#pragma once

#include "billissue/core/IssueDocument.h"
#include "session/Presenter.h"

#include <QWidget>

#include <memory>

class BillHolderLookup;
class DepartmentDropList;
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
template<class Row>
class TypedList;

// The issue of bill books: the group's books in stock are marked and moved into an issue for a
// department and recipient, confirmed under a "PL-" record number, and printed as a slip.
class frm票据领用 : public QWidget
{
public:
    frm票据领用();

    void listManagerGroups(); // 获取管理人ID
    // Sets the totals from the issue list.
    void showTotals(); // 合计

    IssueDocument &document() { return m_document; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    QWidget *buildChoices();
    QWidget *buildLists();
    void buildIssuePanel();
    void buildWaitPanel();
    void connectControls();
    void connectStockGrid();
    void load();
    void groupChosen();
    void typeChosen();
    void machineChosen();
    void departmentChosen();
    void stockPressed(QMouseEvent *event);
    void clearStockMarks(); // a right press, or the menu key
    void moveMarked();
    void moveBack();
    void numberSwitched();
    void newOrCancel();
    void confirm();
    void printSlip();
    void openRecords();
    void openLookup();
    void showStock();
    void showIssue();
    void showParties();
    void showMode();

    IssueDocument m_document;
    std::shared_ptr<TypedList<StockBook>> m_stockList;
    std::shared_ptr<TypedList<StockBook>> m_issueList;
    bool m_wheelHooked = false;

    QComboBox *m_groupCombo;           // Combo4 票据管理组
    QComboBox *m_typeCombo;            // Combo1 票据类型
    QComboBox *m_machineCombo;         // Combo2 税控机
    FlexGrid *m_stockGrid;             // MSFlexGrid1
    FlexGrid *m_issueGrid;             // MSFlexGrid2
    QPushButton *m_moveButton;         // Command6 ">"
    QPushButton *m_moveBackButton;     // Command7 "<"
    QStackedWidget *m_bottom;          // the issue panel or the lookup
    QGroupBox *m_issuePanel;           // Frame1
    QLineEdit *m_numberEdit;           // Text3 记录编号
    QCheckBox *m_autoNumberBox;        // Check1 自动生成编号
    QDateEdit *m_issueDatePicker;      // DTPicker1
    QLineEdit *m_departmentEdit;       // Text5 领用部门
    QPushButton *m_departmentButton;   // Command8
    DepartmentDropList *m_departmentList; // TreeView1
    QComboBox *m_recipientCombo;       // Combo3 领用人
    QLineEdit *m_countEdit;            // Text1 领用数量
    QLineEdit *m_totalEdit;            // Text2 领用票面金额合计
    QRadioButton *m_settleOptions[2];  // Option1: 领用时核销, 领用时不核销
    QPushButton *m_newIssueButton;     // Command5 新增领用 / 取消新增
    QPushButton *m_confirmButton;      // Command2 领用确认
    QPushButton *m_printButton;        // Command1 领用清单打印
    QPushButton *m_recordsButton;      // Command3 领用记录查询
    QPushButton *m_lookupButton;       // Command9 票据查询
    QPushButton *m_exitButton;         // Command4 退出
    BillHolderLookup *m_lookupPanel;   // Frame2
    QLabel *m_waitPanel;               // Picture1
    QStatusBar *m_statusBar;           // StatusBar2
    const WindowPresenter m_presenter{this, Presenter::FailureForm::NumberAndDescription};
};
