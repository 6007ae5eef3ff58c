#pragma once

#include <QList>
#include <QString>

#include <optional>

class Connection;

// The writes and reads of the bill manager settings on the four group tables.
struct GroupMember
{
    int id = 0;
    QString department; // code, a blank and the name, as picked
    QString post;       // 岗位 code
    QString postName;
    QString holder;     // 姓名
    bool flags[4] = {}; // 入库, 领用, 核销, 凭证审核

    QString departmentCode() const { return department.section(u' ', 0, 0); }
    // The line the member list shows: department name, post name and holder.
    QString line() const;
};

struct PostEntry
{
    QString code;
    QString name;
    QString holder;
    QString text() const;
};

// A department or bill-type row of a group; id 0 is a row not stored yet.
struct GroupEntry
{
    int id = 0;
    QString code;
    QString text; // code, a blank and the name
};

namespace ManagerGroupTable {

enum class Entries { Departments, BillTypes };

struct Group
{
    int id = 0;
    QString name;
};

QList<Group> groups(Connection &connection);
int addGroup(Connection &connection, const QString &name);
// Renames the group if it still bears `listedName`; returns the rows changed (0 when another
// desk renamed or removed it).
int renameGroup(Connection &connection, int managerId, const QString &listedName, const QString &name);
// Whether the group is there, holding its row to the end of the transaction: a member added and
// the group deleted wait for each other, in that order on both paths.
bool holdGroup(Connection &connection, int managerId);
// Whether the group has members that `members` lists; holds them, and the gap for a new one.
bool hasOpenMembers(Connection &connection, int managerId);
// Deletes the group with its departments, types and remaining member rows.
void removeGroup(Connection &connection, int managerId);

// Open members whose post still exists.
QList<GroupMember> members(Connection &connection, int managerId);
std::optional<GroupMember> member(Connection &connection, int id);
QList<PostEntry> postsOf(Connection &connection, const QString &departmentCode);
int addMember(Connection &connection, int managerId, const GroupMember &member);
// Stores the member's fields if its row is still as `asRead`; returns the rows changed (0 when
// another desk changed or removed it).
int saveMember(Connection &connection, const GroupMember &asRead, const GroupMember &member);
// Deletes that member's row only.
void removeMember(Connection &connection, int id);

QList<GroupEntry> entries(Connection &connection, Entries kind, int managerId);
// Updates the stored rows and adds the new ones.
void saveEntries(Connection &connection, Entries kind, int managerId, const QList<GroupEntry> &rows);
// Holds the group's rows of this kind, and the gap for new ones, to the end of the transaction:
// two desks saving the same group's rows save one after the other.
void holdEntries(Connection &connection, Entries kind, int managerId);
// A code the group's rows hold more than once, or none.
std::optional<QString> repeatedEntry(Connection &connection, Entries kind, int managerId);
void removeEntry(Connection &connection, Entries kind, int id);

} // namespace ManagerGroupTable
