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
// (or whose write repeats the condition itself): `SELECT ... FROM [T] /* informs */ WHERE ...`.
// A read that decides the write holds its rows instead: `WITH (UPDLOCK, HOLDLOCK)`.
inline constexpr char16_t kInforms[] = u"/* informs */";

// Whether the statement reads a table without saying how: no lock hint and no mark.
bool readsUnsaid(const QString &tsql);

} // namespace ServerRules
