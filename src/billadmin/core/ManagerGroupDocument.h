#pragma once

#include "ManagerGroupTable.h"
#include "common/core/BillTypes.h"
#include "common/core/DepartmentTree.h"
#include "rows/Rows.h"
#include "session/core/Outcome.h"

#include <QList>
#include <QString>

#include <array>

class Connection;

// What the bill manager settings work on, without their widgets: the groups and the one
// chosen, the group being named, the chosen group's members, departments and bill types,
// and the member being entered or edited.
class ManagerGroupDocument
{
public:
    enum class Mode { Browsing, New, Editing };
    using Entries = ManagerGroupTable::Entries;
    using Flags = std::array<bool, 4>;

    explicit ManagerGroupDocument(Connection &connection);
    // On the program's connection.
    ManagerGroupDocument();

    // The departments and bill types a group's rows are picked from.
    Outcome loadChoices();
    const QList<DepartmentTree::Row> &departments() const { return m_departments; }
    const QList<BillType> &types() const { return m_types; }
    // A department as a member or a group row shows it: code, a blank and the name.
    QString departmentText(const QString &code) const;

    Outcome listGroups();
    const QList<ManagerGroupTable::Group> &groups() const { return m_groups; }
    // Chooses the group at that index and reads its members and rows; -1 chooses none and
    // leaves the rows as they are. Listing the groups clears them.
    Outcome chooseGroup(int position);
    int chosenGroup() const; // its id; 0 for none
    QString chosenGroupName() const;

    // The group panel: renaming the chosen group, or naming a new one when none is chosen.
    void openGroupPanel();
    void closeGroupPanel() { m_groupMode = Mode::Browsing; }
    // 新增 names a new group; pressed again (取消) it renames the chosen one. Needs a chosen group.
    void toggleGroupNew();
    Mode groupMode() const { return m_groupMode; }
    int panelGroup() const { return m_panelGroup; }
    // Adds a group of that name, or renames the panel's group; refused for an empty or taken name,
    // and for a group another desk renamed or removed since it was listed.
    Outcome saveGroup(const QString &name);
    // Refused while the group has listed members; otherwise it goes with all its rows.
    Outcome removeGroup(int managerId);

    const QList<GroupMember> &members() const { return m_members; }
    Mode memberMode() const { return m_memberMode; }
    // The member in the panel: as read when chosen, as picked since.
    const GroupMember &draft() const { return m_draft; }
    void newMember();
    // Reads the member into the draft; an unknown id leaves the draft as it is.
    Outcome chooseMember(int id);
    // The posts of the draft's department.
    Outcome listPosts();
    const QList<PostEntry> &posts() const { return m_posts; }
    void pickPost(int position);
    void pickDepartment(const QString &code);
    // Adds the new member to the chosen group, or stores the chosen member, with these flags;
    // refused for a member another desk changed or removed since it was chosen.
    Outcome saveMember(const Flags &flags);
    Outcome removeMember();

    const Rows<GroupEntry> &entries(Entries kind) const { return m_entries[index(kind)]; }
    // Ends the rows with one empty row, unless one stands there already.
    void addEntryRow(Entries kind);
    // Sets row `row` to the code picked, or adds it when `row` is no row (-1: none chosen), as
    // addEntryRow does; then ends the rows with an empty row. A department another row holds is
    // refused.
    Outcome pickEntry(Entries kind, int row, const QString &code, const QString &text);
    Outcome removeEntry(Entries kind, int row);
    // Stores the rows of the chosen group, all or nothing, and reads them back; refused, storing
    // nothing, when the group would then hold a department twice.
    Outcome saveEntries(Entries kind);

private:
    static int index(Entries kind) { return kind == Entries::Departments ? 0 : 1; }

    Connection &m_connection;
    QList<DepartmentTree::Row> m_departments;
    QList<BillType> m_types;
    QList<ManagerGroupTable::Group> m_groups;
    int m_chosenGroup = -1;
    Mode m_groupMode = Mode::Browsing;
    int m_panelGroup = 0;
    QList<GroupMember> m_members;
    Mode m_memberMode = Mode::Browsing;
    GroupMember m_draft;
    GroupMember m_asRead; // the chosen member as read, which a save must still find
    QList<PostEntry> m_posts;
    Rows<GroupEntry> m_entries[2];
};
