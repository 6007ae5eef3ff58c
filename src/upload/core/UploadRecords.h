#pragma once

#include "UploadLine.h"
#include "common/core/DepartmentTree.h"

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

// A running upload renews its claims this often; a claim not renewed for kClaimLifeMinutes was left by
// a client that died, and is free again (or, after the totals went out, open to its user's question).
inline constexpr int kClaimRenewalSeconds = 60;
inline constexpr int kClaimLifeMinutes = 10;

// Current departments with each current parent link, ordered by the length of the code, then the code;
// line breaks are taken out of the names.
QList<DepartmentTree::Row> departments(Connection &connection);

// The records the lines belong to, each once, in list order.
QList<Record> records(const QList<UploadLine> &lines);
QStringList namesOf(const QList<Record> &records);

// The records among these already stamped as uploaded, or no longer there to stamp.
QList<Record> stampedAmong(Connection &connection, const QList<Record> &records);
// Stamps the records still unstamped as uploaded by `userId` at `when`; false when some were found
// already stamped, and then none of it may stand. Runs inside the caller's transaction, which keeps
// all or nothing.
bool stamp(Connection &connection, const QList<Record> &records, const QString &userId, const QDateTime &when);

// Frees the claims of uploads that died before their totals went out: those not renewed for
// kClaimLifeMinutes. Never a claim of a running upload, nor one held after the totals went out.
void freeLeftClaims(Connection &connection);
// The records among these that the user holds after the totals went out, by an upload no longer
// running: the package may have saved them.
QList<Record> heldByGoneUpload(Connection &connection, const QList<Record> &records, const QString &userId);
// Drops the user's holds that heldByGoneUpload found, once the user confirmed the package lacks them.
void dropGoneHolds(Connection &connection, const QList<Record> &records, const QString &userId);
// A record held where the user cannot send it: by another user after the totals went out, with that
// user ("id name"), or by the user's own upload running in another window.
struct Held
{
    Record record;
    QString holder;
    bool ownUser = false;
    bool awaitingVerdict = false; // its totals went out: whether the package saved it is not known
};
// The records of these lines that another user holds after the totals went out, or that another
// running upload of the user holds; `ownUploadId` is this window's, whose claims do not count.
QList<Held> heldElsewhere(Connection &connection, const QList<UploadLine> &lines, const QString &userId,
                          const QString &ownUploadId);
// Who holds a record that could not be claimed, for the refusal to name.
struct Holding
{
    Record record;
    QString holderId;             // the uploader or the claimant; empty when neither is known
    QString holder;               // the same as "id name"
    bool uploaded = false;        // stamped as uploaded
    bool awaitingVerdict = false; // claimed, and its totals went out
    bool running = false;         // claimed by an upload still renewing it
};
// The records among these that the upload `uploadId` could not claim, each with its holder; those
// held by nobody (let go meanwhile, or in a claim the server refused whole) only when none is held.
QList<Holding> holdings(Connection &connection, const QList<Record> &records, const QString &uploadId);
// Claims the records for the upload `uploadId` of the user, those still unstamped that nobody claims;
// false when some could not be, and then none of it may stand.
bool claim(Connection &connection, const QList<Record> &records, const QString &userId, const QString &uploadId);
// Renews the upload's claims; returns how many it holds.
int renew(Connection &connection, const QString &uploadId);
// The totals are about to go out: the upload's claims are held until the verdict is recorded.
// Returns how many were held.
int holdForVerdict(Connection &connection, const QString &uploadId);
// Drops the upload's claims.
void release(Connection &connection, const QString &uploadId);
// The upload ends without a verdict: its claims stay held, by no running upload, but those on records
// stamped meanwhile go, as nothing else would drop them.
void keep(Connection &connection, const QString &uploadId);

} // namespace UploadRecords
