#pragma once

#include <QWidget>

struct AccountMapping;
struct CodeAndName;
class CopyTargetPanel;
class MappingReportPanel;
class NewAccountPanel;
class QComboBox;
class QFrame;
class QFocusEvent;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;

// The account mapping window: per accounting package and system department,
// the system's accounts beside the package accounts they post to, with the
// editing of the mapping, new accounts, the copy to other departments and the
// mapping report.
class frm会计科目第三方对照表设置 : public QWidget
{
public:
    frm会计科目第三方对照表设置();

    // True when the settings name no package: the window has said so and
    // closes itself, with its frame in the main window, as soon as the event
    // loop runs. An opener that checks it can drop the window unshown.
    bool closedAtLoad() const { return m_closedAtLoad; }
    // Adding mode: the mode button reads "取消新增科目".
    bool addingMode() const;

    void LoadAccountTree();
    void LoadPackageAccountTree();

    // The handlers the controls run, public so that tests drive them as a user does.
    void Combo1_Click();       // package choice
    void Combo2_Click();       // department choice
    void TreeView1_NodeClick(); // account click, on the current node
    void TreeView2_NodeClick(); // package account click, on the current node
    void Command1_Click();     // 保存对应科目
    void Command2_Click();     // 删除对应科目
    void Command3_Click();     // 复制科目对照表到其他部门: shows or hides the copy panel
    void Command5_Click();     // mode
    void Command6_Click();     // 确定: the copy
    void Command7_Click();     // 第三方软件新增会计科目: opens the new account panel
    void Command8_Click();     // 保存新增
    void Command9_Click();     // 关闭 of the new account panel
    void Command10_Click();    // 部门科目对照表: the report
    void Check1_Click();       // 全选
    void Image1_Click(int index);
    void Text2_LostFocus(int index);
    void Text3_LostFocus(int index);
    void Text4_LostFocus(int index);
    // Return the key to keep, or 0 when it is consumed or refused.
    int Text3_KeyPress(int index, int key);
    int Text4_KeyPress(int index, int key);

    // Named controls.
    QWidget *Picture1;
    QLabel *Label1;
    QPushButton *Command11;
    QWidget *Picture2;
    QTreeWidget *TreeView1;
    QWidget *Picture3;
    QWidget *Picture5;
    QComboBox *Combo1;
    QComboBox *Combo2;
    QLineEdit *Text5;
    QLineEdit *Text7[2];
    QGroupBox *Frame2;
    QLineEdit *Text1[3];
    QGroupBox *Frame1;
    QLineEdit *Text2[3];
    QPlainTextEdit *Text2_3; // remark
    QPushButton *Command5;
    QPushButton *Command1;
    QPushButton *Command2;
    QWidget *Picture6;
    QPushButton *Command3;
    QPushButton *Command7;
    QPushButton *Command10;
    QPushButton *Command4;
    QWidget *Picture4;
    QLabel *Label2_1; // title of the package tree
    QTreeWidget *TreeView2;
    CopyTargetPanel *Picture7;
    NewAccountPanel *Picture8;
    MappingReportPanel *Picture9;
    QFrame *Picture10; // wait panel
    QLabel *Label5;
    QStatusBar *StatusBar1;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanels();
    void buildEditPanel();
    QGroupBox *accountBoxes(const QString &title, const QString &frameName, QLineEdit **boxes, const QString &boxName,
                            bool readOnly);
    QGroupBox *buildAccountFrame();
    QGroupBox *buildPackageAccountFrame();
    void buildButtonBar();
    void buildPopups();
    void connectControls();
    void connectPopups();
    void watchBoxes();
    bool filterKey(QObject *watched, QKeyEvent *event);
    void checkOnLeaving(QObject *watched, QFocusEvent *event);
    void load();
    bool LoadPackageList();
    void LoadDepartmentList();
    void LoadCopyTargetList();
    void layoutWindow();
    void layoutTopBar();

    QString package() const;
    QString departmentCode() const;
    QString departmentName() const;
    bool packageAndDepartmentChosen() const;
    void setAddingMode(bool adding);
    void showDepartmentMapping();
    void clearAccountBoxes();
    void clearPackageAccountBoxes();
    void fillPackageAccountBoxes(const AccountMapping &mapping);
    bool packageAccountHasChildren(const QString &code) const;
    bool savingChecksPass();
    bool mappingIsNew();
    bool accountIsUnmapped();
    bool saveMapping();
    bool newAccountChecksPass();
    bool packageCodeIsNew();
    bool accountCodeIsNew();
    void saveNewAccount();
    void copyToTargets(const QList<CodeAndName> &targets);
    void showWaitState(bool waiting);

    bool m_closedAtLoad = false;
};
