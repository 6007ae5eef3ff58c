#pragma once

#include <QString>

#include <stdexcept>

// What SQL Server refuses, or lets two desks race through, though SQLite takes it: checked under
// the tests, so that the suite fails wherever an office's server would.
namespace ServerRules {

// A statement that broke one of the rules; a fault of the program, never shown to a user.
class Broken : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// Whether connections check the rules (the tests switch it on).
bool checked();
void setChecked(bool on);

// The mark of a read inside a write transaction whose rows decide nothing the write relies on
// (or whose write repeats the condition itself): `SELECT ... FROM [T] /* informs */ WHERE ...`,
// right after the table or its alias, on each table it stands for. A read that decides the write
// holds its rows instead: `WITH (UPDLOCK, HOLDLOCK)`.
inline constexpr char16_t kInforms[] = u"/* informs */";

// Whether the statement, of whatever kind, reads a table without saying how: a table after FROM,
// JOIN or a comma of a FROM clause with neither a lock hint (UPDLOCK or HOLDLOCK) nor the mark of
// its own. The table an UPDATE or DELETE writes is not asked, though its FROM names it again.
bool readsUnsaid(const QString &tsql);

} // namespace ServerRules
