#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

class Connection;

// The sealings of departments: per department, the dates up to which its accounts are closed.
namespace Sealings {

// A sealing as the lists show it.
struct Listed
{
    qint64 id = 0; // 0 for the grid's stored empty row
    QString department; // the department's name
    QDate date;
    QString sealer; // the sealer's name, or the stored operator code when no staff row has it
    QString code; // the sealed department's code
    QString month; // YYYYMM
    QTime time{0, 0}; // of the sealing date: the list is in date-time order, the grid shows the day
};

// The YYYYMM a sealing at `date` is stored under.
QString monthOf(const QDate &date);

// The sealings of a department and of its direct sub-departments, newest first; room is made
// for `expected` rows at once (a long list read again grows without copying itself).
QList<Listed> listOf(Connection &connection, const QString &departmentCode, qsizetype expected = 0);

// The department's own latest sealing date; its sub-departments' do not count.
std::optional<QDate> latestDate(Connection &connection, const QString &departmentCode);
// The same for many departments at once, by code; a department never sealed is left out.
QHash<QString, QDate> latestDates(Connection &connection, const QStringList &departmentCodes);

// Whether the department's list holds a sealing newer than `sealing` (a later date and time, or the
// same with a later id); what it reads is locked against other desks until the transaction ends.
bool newerListed(Connection &connection, const QString &departmentCode, const Listed &sealing);

// Stores a sealing at `date` by the operator code `sealer`; returns its id.
qint64 insert(Connection &connection, const QString &departmentCode, const QDate &date, const QString &sealer);
// Stores a sealing for each department at once.
void insertAll(Connection &connection, const QStringList &departmentCodes, const QDate &date, const QString &sealer);

// Returns the number of sealings removed: 0 when another desk removed it first.
int remove(Connection &connection, qint64 id);

} // namespace Sealings

// Moved, not copied, when a long list grows.
Q_DECLARE_TYPEINFO(Sealings::Listed, Q_RELOCATABLE_TYPE);
