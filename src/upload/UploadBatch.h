#pragma once

#include "UploadRecords.h"
#include "session/Outcome.h"

#include <QList>
#include <QString>

class Connection;

// The records one upload of a list sends, from the claim before the first line goes out to the stamp
// after the package saved them, so that no two uploads send a record twice.
class UploadBatch
{
public:
    explicit UploadBatch(Connection &connection);

    // Claims the records of the lines for the user, all or none. Refused with the records another
    // upload stamped or claimed meanwhile; refused with a Yes/No question (isResendQuestion) when the
    // user keeps claims on some of them after an unknown outcome, unless `resend` confirms it.
    Outcome claim(const QList<UploadLine> &lines, const QString &userId, bool resend);
    static bool isResendQuestion(const Outcome &outcome);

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

private:
    Connection &m_connection;
    QList<UploadRecords::Record> m_records;
    QString m_userId;
    bool m_spent = false;
};
