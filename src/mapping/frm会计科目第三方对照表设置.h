#pragma once

#include "mapping/core/AccountMappingDocument.h"

#include <QWidget>

#include <functional>

class CopyTargetPanel;
class MappingReportPanel;
class NewAccountPanel;
class QComboBox;
class QFocusEvent;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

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
    bool closedAtLoad() const { return m_document.noPackageNamed(); }

    const AccountMappingDocument &document() const { return m_document; }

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
    void layoutWindow();
    void layoutTopBar();

    // Runs an operation of the document, shows its outcome and puts the focus where a refusal points.
    bool run(const std::function<Outcome()> &operation);
    void focusRefusedField();

    void load();
    void showAccountTree();
    void showPackages();
    void showDepartments();
    void showDepartmentMapping();
    void showPackageAccountTree();
    void showEditPanel();
    void readTypedBoxes();
    void showWaitState(bool waiting);

    void packageChosen(int index);
    void departmentChosen(int index);
    void refreshDepartment();
    void accountClicked();
    void packageAccountClicked();
    void toggleAdding();
    void saveMapping();
    void deleteMapping();
    void openNewAccountPanel();
    void closeNewAccountPanel();
    void saveNewAccount();
    int newPackageBoxKey(int index, int key);
    int newAccountBoxKey(int index, int key);
    void toggleCopyPanel();
    void tickAllTargets(bool ticked);
    void copyToTickedDepartments();
    void showReport();

    AccountMappingDocument m_document;
    QWidget *m_topBar;
    QLabel *m_title;
    QPushButton *m_captionButton;
    QWidget *m_accountPanel;
    QTreeWidget *m_accountTree;
    QWidget *m_middlePanel;
    QWidget *m_editPanel;
    QComboBox *m_packageChoice;
    QComboBox *m_departmentChoice;
    QLineEdit *m_packageDepartmentBox;
    QLineEdit *m_idBoxes[2]; // item id, customer id
    QLineEdit *m_accountBoxes[3];
    QGroupBox *m_packageAccountFrame;
    QLineEdit *m_packageAccountBoxes[3];
    QPlainTextEdit *m_remarkBox;
    QPushButton *m_modeButton;
    QPushButton *m_saveButton;
    QPushButton *m_deleteButton;
    QWidget *m_buttonBar;
    QPushButton *m_copyButton;
    QPushButton *m_newAccountButton;
    QPushButton *m_reportButton;
    QPushButton *m_exitButton;
    QWidget *m_packageAccountPanel;
    QLabel *m_packageTreeTitle;
    QTreeWidget *m_packageAccountTree;
    CopyTargetPanel *m_copyPanel;
    NewAccountPanel *m_newAccountPanel;
    MappingReportPanel *m_reportPanel;
    QFrame *m_waitPanel;
    QStatusBar *m_statusBar;
    bool m_showing = false; // boxes being written from the document, not by the user
};
