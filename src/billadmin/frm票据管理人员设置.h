#pragma once

#include "ManagerGroupTable.h"
#include "common/BillTypes.h"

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

    void 新数据();
    void 保存数据();
    void 岗位列表();

private:
    struct EntryGrid
    {
        ManagerGroupTable::Entries kind;
        FlexGrid *grid;
        QList<GroupEntry> rows;
        QPushButton *add;
        QPushButton *remove;
        QPushButton *save;
        QPushButton *pick;
    };

    void buildControls();
    void buildGroupPanel();
    QWidget *buildMemberPanel();
    QWidget *buildEntryGrid(EntryGrid &entry, const QString &title, const QStringList &names);
    void connectControls();
    QRect placeOf(const QWidget *control) const;
    void dropOver(QWidget *popup, const QRect &area);
    void dropBelow(QWidget *popup, const QWidget *box, int heightTwips);
    void loadGroups();
    void groupChosen();
    void clearGroupView();
    int chosenGroup() const;
    void openGroupPanel();
    void toggleGroupMode();
    void saveGroup();
    void removeGroup();
    void newMember();
    void memberChosen();
    void saveMemberPanel();
    void removeMember();
    void treePicked();
    void typePicked();
    void showEntries(EntryGrid &entry);
    void addEntryRow(EntryGrid &entry);
    void removeEntryRow(EntryGrid &entry);
    void saveEntries(EntryGrid &entry);
    GroupMember memberFromPanel() const;
    static QString memberLine(const QString &department, const QString &postName, const QString &holder);

    QList<BillType> m_types;
    QComboBox *m_groups;
    QPushButton *m_editGroups;
    QGroupBox *m_groupPanel;
    QLineEdit *m_groupName;
    QPushButton *m_groupNew;
    QPushButton *m_groupSave;
    QPushButton *m_groupDelete;
    QPushButton *m_groupClose;
    int m_groupTag = 0; // the group being renamed or deleted
    QListWidget *m_members;
    QLabel *m_departmentLabel;
    QLineEdit *m_department;
    QPushButton *m_dropDepartments;
    QLineEdit *m_post;
    QPushButton *m_dropPosts;
    QListWidget *m_posts;
    QList<PostEntry> m_postEntries;
    QCheckBox *m_flags[4];
    QPushButton *m_addMember;
    QPushButton *m_saveMember;
    QPushButton *m_removeMember;
    bool m_newMember = false;
    QString m_postCode;
    QString m_holder;
    QString m_postName;
    EntryGrid m_entries[2];
    QListWidget *m_typeList;
    QTreeWidget *m_tree;
    QString m_treeTarget; // "text1" or "text2"
    QPushButton *m_exit;
};
