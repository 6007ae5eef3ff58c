#pragma once

#include "mapping/core/DepartmentMappingDocument.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;

// The department mapping window: for the first package named in the settings,
// each system department's package department with its item and customer ids
// and its bank and cash accounts. Stands on its own and is shown modally.
class frm财务部门对照表设置 : public QDialog
{
public:
    frm财务部门对照表设置();

    // True when the settings name no package: the window has said so and
    // exec() returns at once without showing it.
    bool closedAtLoad() const { return m_document.closedAtLoad(); }
    int exec() override;

    const DepartmentMappingDocument &document() const { return m_document; }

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
    void showSystemDepartments();
    void showPackageDepartments();
    void showForm();
    void readTypedBoxes();
    bool run(const std::function<Outcome()> &operation);

    void systemDepartmentSelected();
    void packageDepartmentSelected();
    void toggleAdding();
    void saveMapping();
    void deleteMapping();
    bool moveOnEnter(QObject *watched, int key);

    DepartmentMappingDocument m_document;
    QListWidget *m_systemList;
    QLabel *m_packageListTitle;
    QListWidget *m_packageList;
    QGroupBox *m_packageFrame;
    QLineEdit *m_systemBoxes[2];  // code, name
    QLineEdit *m_packageBoxes[4]; // code, name, item id, customer id
    QLineEdit *m_accountBoxes[4]; // bank code and name, cash code and name
    QPushButton *m_exitButton;
    QPushButton *m_addButton;
    QPushButton *m_saveButton;
    QPushButton *m_deleteButton;
    QStatusBar *m_statusBar;
    bool m_showing = false; // boxes being written from the document, not typed
};
