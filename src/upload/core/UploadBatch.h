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
    // A record found stamped meanwhile refuses it; the claims are then kept, as after an unknown outcome.
    Outcome stamp();
    // The upload ended without the package saving anything: the claims go.
    Outcome release();
    // No verdict came after the totals (the connection lost, no answer in time, a reply no word of
    // the protocol, the window gone): the package may hold the lines. The claims stay, and this list
    // is not to be sent again.
    Outcome keep();

    // Whether the last upload of this list may have been saved: "上传" refuses it then.
    Outcome checkSendable() const;
    // A new list: it may be sent.
    void newList();

    // Test hook: how often a running upload renews its claims.
    static void setRenewalIntervalMs(int ms);

private:
    void renew();
    void end();

    Connection &m_connection;
    QList<UploadRecords::Record> m_records;
    QString m_userId;
    QString m_uploadId; // of the running upload; empty when none runs
    QTimer m_renewal;
    bool m_spent = false;
};
