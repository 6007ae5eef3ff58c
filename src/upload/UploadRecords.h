#pragma once

#include "UploadLine.h"
#include "common/DepartmentTree.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

class Connection;

// The upload's reads of the department tables, its stamp on uploaded records and its claims on the
// records an upload is sending. Throws DbError.
namespace UploadRecords {

// A claim (报销单表) or an income or transfer voucher (收入凭证) that lines of a list belong to.
struct Record
{
    bool isClaim = false;
    int id = 0;
    QString name; // as the list names it: the kind, a blank, the voucher number
};

// A claim nobody renews is free for anybody after this long: the client that made it has died.
inline constexpr int kClaimLifeMinutes = 30;

// Current departments with each current parent link, ordered by the length of the code, then the code;
// line breaks are taken out of the names.
QList<DepartmentTree::Row> departments(Connection &connection);

// The records the lines belong to, each once, in list order.
QList<Record> records(const QList<UploadLine> &lines);
QStringList namesOf(const QList<Record> &records);

// Stamps the records still unstamped as uploaded by `userId` at `when`; returns the records found
// already stamped. Runs inside the caller's transaction, which keeps all or nothing.
QList<Record> stamp(Connection &connection, const QList<Record> &records, const QString &userId, const QDateTime &when);

// Frees the claims left by uploads that are over: the user's own, and anybody's older than
// kClaimLifeMinutes; never a claim kept after an unknown outcome.
void freeLeftClaims(Connection &connection, const QString &userId);
// The records among these whose claim the user keeps after an unknown outcome.
QList<Record> keptClaims(Connection &connection, const QList<Record> &records, const QString &userId);
// A record whose claim another user keeps after an unknown outcome, with that user ("id name").
struct Held
{
    Record record;
    QString holder;
};
// The records among these whose claim another user keeps after an unknown outcome.
QList<Held> heldElsewhere(Connection &connection, const QList<Record> &records, const QString &userId);
// Claims a record for the user when it is still unstamped and nobody claims it; false otherwise.
bool claim(Connection &connection, const Record &record, const QString &userId);
// Drops the user's claims on the records.
void release(Connection &connection, const QList<Record> &records, const QString &userId);
// Keeps the user's claims on the records after an unknown outcome: no other upload takes them, and
// none frees them by age.
void keepClaims(Connection &connection, const QList<Record> &records, const QString &userId);

} // namespace UploadRecords
