#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
struct DepartmentMapping;

// The department mapping window: for the first package named in the settings,
// each system department's package department with its item and customer ids
// and its bank and cash accounts. Stands on its own and is shown modally.
class frm财务部门对照表设置 : public QDialog
{
public:
    frm财务部门对照表设置();

    // True when the settings name no package: the window has said so and
    // exec() returns at once without showing it.
    bool closedAtLoad() const { return m_closedAtLoad; }
    int exec() override;

    // The package the window works on.
    QString packageName() const { return m_package; }
    // New state: the button reads "取消新增部门".
    bool newState() const;

    // The handlers the controls run, public so that tests drive them as a user does.
    void List1_Click();    // a system department, the selected item
    void List2_Click();    // a package department, the selected item
    void Command2_Click(); // 新增对应部门 / 取消新增部门
    void Command3_Click(); // 保存对应部门
    void Command4_Click(); // 删除对应部门
    // Returns the key to keep, or 0 when Enter moved the focus on.
    int Text2_KeyPress(int index, int key);
    int Text3_KeyPress(int index, int key);

    // Named controls.
    QListWidget *List1;
    QLabel *Label1_2; // heading of the package department list
    QListWidget *List2;
    QGroupBox *Frame1;
    QLineEdit *Text1[2];
    QGroupBox *Frame2;
    QLineEdit *Text2[4];
    QGroupBox *Frame3;
    QLineEdit *Text3[4];
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command3;
    QPushButton *Command4;
    QStatusBar *StatusBar1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildLists();
    void buildMiddlePanel();
    QGroupBox *buildSystemFrame(QWidget *parent);
    QGroupBox *buildPackageFrame(QWidget *parent);
    QGroupBox *buildAccountFrame(QWidget *parent);
    void buildButtons(QWidget *parent);
    void connectControls();
    void load();
    void fillSystemDepartments();
    void fillPackageDepartments();
    void setNewState(bool isNew);
    void enableCommands();
    void clearPackageDepartmentBoxes();
    void clearAccountBoxes();
    void showMapping(const DepartmentMapping &row);
    DepartmentMapping typedMapping() const;
    bool savingChecksPass();
    bool insertMapping();
    bool updateMapping();

    QString m_package;
    // The package department shown from the database: the only one an edit may change.
    QString m_loadedPackageDepartment;
    bool m_closedAtLoad = false;
};
