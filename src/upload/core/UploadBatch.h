#pragma once

#include "UploadRecords.h"
#include "session/core/Outcome.h"

#include <QList>
#include <QString>
#include <QTimer>

class Connection;

// The records one upload of a list sends, from the claim before the first line goes out to the stamp
// after the package saved them, so that no two uploads send a record twice. The claims belong to this
// upload alone, and are renewed while it runs.
class UploadBatch
{
public:
    explicit UploadBatch(Connection &connection);
    // An end still pending is tried once more: the claims would otherwise wait to lapse.
    ~UploadBatch();

    // Claims the records of the lines for the user, all or none. Refused with the records another
    // upload stamped or claimed meanwhile; refused with a Yes/No question (isResendQuestion) when the
    // user holds some of them after an upload that ended without a verdict, unless `resend` confirms it.
    Outcome claim(const QList<UploadLine> &lines, const QString &userId, bool resend);
    static bool isResendQuestion(const Outcome &outcome);

    // The totals are about to go out, after which the package may save the lines whatever becomes
    // of this program: the claims are recorded as awaiting the verdict first. Refused when the
    // upload lost some of its claims; the totals must not go then.
    Outcome holdForVerdict();
    // The package saved the lines: stamps the claimed records and drops the claims, all or nothing.
    // A record found stamped meanwhile refuses it; the claims are then kept, as after an unknown
    // outcome, but for those on the records stamped. A failed write refuses it too, naming the records.
    Outcome stamp();
    // The upload ended without the package saving anything: the claims go. The upload ended
    // without a verdict after the totals (the connection lost, no answer in time, a reply no word
    // of the protocol, the window gone): the package may hold the lines, so the claims stay and
    // this list is not to be sent again. Either end that fails for the database is tried again on
    // the renewal timer and before the next listing or claim, until it is done.
    void release();
    void keep();

    // Whether the last upload of this list may have been saved: "上传" refuses it then.
    Outcome checkSendable() const;
    // A new list: it may be sent.
    void newList();
    // This window's upload whose end is still to be recorded; empty when none. Its claims are not
    // another window's.
    const QString &endingUploadId() const { return m_ending.uploadId; }

    // Test hook: how often a running upload renews its claims.
    static void setRenewalIntervalMs(int ms);

private:
    struct Ending
    {
        QString uploadId;
        bool keep = false; // the claims stay held; else they go
    };

    void renew();
    // The records another desk stamped while this upload's stamp went in.
    QList<UploadRecords::Record> stampedMeanwhile();
    void stopRunning();
    // Stops the running upload and records its end, or leaves it pending.
    void end(bool keep);
    // Records the pending end; throws DbError, leaving it pending.
    void finishEnding();
    // The same, retried on the timer should it fail.
    void tryEnding();

    Connection &m_connection;
    QList<UploadRecords::Record> m_records;
    QString m_userId;
    QString m_uploadId; // of the running upload; empty when none runs
    Ending m_ending;    // of the upload that ended; empty once recorded
    QTimer m_renewal;   // renews the running upload's claims, or tries the pending end again
    bool m_spent = false;
};
