#pragma once

#include "session/Outcome.h"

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

QList<std::pair<int, QString>> groups(Connection &connection);
Outcome addGroup(Connection &connection, const QString &name, int *managerId);
Outcome renameGroup(Connection &connection, int managerId, const QString &name);
// Refused while the group has members that `members` lists; otherwise the group goes with its
// departments, types and remaining (ended) member rows.
Outcome removeGroup(Connection &connection, int managerId);

// Open members whose post still exists.
QList<GroupMember> members(Connection &connection, int managerId);
std::optional<GroupMember> member(Connection &connection, int id);
QList<PostEntry> postsOf(Connection &connection, const QString &departmentCode);
int addMember(Connection &connection, int managerId, const GroupMember &member);
void saveMember(Connection &connection, const GroupMember &member);
// Deletes that member's row only.
void removeMember(Connection &connection, int id);

QList<GroupEntry> entries(Connection &connection, Entries kind, int managerId);
// Updates the stored rows and adds the new ones, all or nothing.
Outcome saveEntries(Connection &connection, Entries kind, int managerId, const QList<GroupEntry> &rows);
void removeEntry(Connection &connection, Entries kind, int id);

} // namespace ManagerGroupTable
