#pragma once

#include "billadmin/core/ManagerGroupDocument.h"

#include <QWidget>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

// The bill manager groups: their names, members with their rights, departments and types.
class frm票据管理人员设置 : public QWidget
{
public:
    frm票据管理人员设置();

    void addMember(); // 新数据
    void saveMember(); // 保存数据
    void listPosts(); // 岗位列表

    ManagerGroupDocument &document() { return m_document; }

private:
    using Entries = ManagerGroupTable::Entries;
    // The controls of the departments' or the bill types' rows.
    struct EntryControls
    {
        Entries kind;
        FlexGrid *grid = nullptr;
        QPushButton *addButton = nullptr;
        QPushButton *removeButton = nullptr;
        QPushButton *saveButton = nullptr;
        QPushButton *pickButton = nullptr;
        bool rowChosen = false; // clicked or added since the rows were read; a pick then sets it
    };

    void buildControls();
    void buildGroupPanel();
    QWidget *buildMemberPanel();
    QWidget *buildEntryGrid(EntryControls &entry, const QString &title, const QStringList &names);
    void connectControls();
    QRect placeOf(const QWidget *control) const;
    void dropOver(QWidget *popup, const QRect &area);
    void dropBelow(QWidget *popup, const QWidget *box, int heightTwips);
    void loadGroups();
    void showGroups();
    void groupChosen();
    void clearGroupView();
    void openGroupPanel();
    void showGroupMode();
    void toggleGroupMode();
    void saveGroup();
    void removeGroup();
    void showMembers();
    void newMember();
    void memberChosen();
    void showDraft();
    void postPicked();
    void saveMemberPanel();
    void removeMember();
    void treePicked();
    void typePicked();
    void showAtLastRow(EntryControls &entry);
    void addEntryRow(EntryControls &entry);
    void removeEntryRow(EntryControls &entry);
    void saveEntries(EntryControls &entry);
    int entryRow(const EntryControls &entry) const;

    ManagerGroupDocument m_document;
    QComboBox *m_groupCombo;
    QPushButton *m_editGroupsButton;
    QGroupBox *m_groupPanel;
    QLineEdit *m_groupNameEdit;
    QPushButton *m_groupNewButton;
    QPushButton *m_groupSaveButton;
    QPushButton *m_groupDeleteButton;
    QPushButton *m_groupCloseButton;
    QListWidget *m_memberList;
    QLabel *m_departmentLabel;
    QLineEdit *m_departmentEdit;
    QPushButton *m_dropDepartmentsButton;
    QLineEdit *m_postEdit;
    QPushButton *m_dropPostsButton;
    QListWidget *m_postList;
    QCheckBox *m_rightChecks[4]; // 入库, 领用, 核销, 凭证审核
    QPushButton *m_addMemberButton;
    QPushButton *m_saveMemberButton;
    QPushButton *m_removeMemberButton;
    EntryControls m_entries[2]; // departments, bill types
    QListWidget *m_typeList;
    QTreeWidget *m_departmentTree;
    bool m_treePicksMemberDepartment = false; // else a row of the departments grid
    QPushButton *m_exitButton;
};
