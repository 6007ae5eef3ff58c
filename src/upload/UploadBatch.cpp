/*
 * Takes a list's records through claim() and then stamp(), release() or keep(), which do their
 * database work through UploadRecords. A successful claim() stores the records and the user that
 * the later calls work on, so it comes first. When stamp() cannot mark the records it falls back
 * on keep(), which sets m_spent; checkSendable() then refuses the list until newList() clears it.
 */
#include "UploadBatch.h"

#include "platform/Connection.h"

namespace {

const QString kSystemHint = QStringLiteral("系统提示");

QString listed(const QList<UploadRecords::Record> &records)
{
    return UploadRecords::namesOf(records).join(u'\n');
}

} // namespace

UploadBatch::UploadBatch(Connection &connection) : m_connection(connection) {}

Outcome UploadBatch::claim(const QList<UploadLine> &lines, const QString &userId, bool resend)
{
    const QList<UploadRecords::Record> records = UploadRecords::records(lines);
    return outcomeOf([&] {
        Transaction transaction(m_connection);
        UploadRecords::freeLeftClaims(m_connection, userId);
        const QList<UploadRecords::Record> kept = UploadRecords::keptClaims(m_connection, records, userId);
        if (!kept.isEmpty() && !resend) {
            return Outcome::refused({QStringLiteral("以下凭证上次上传时没有收到接口程序的保存结果，"
                                                    "第三方财务软件中可能已有这些凭证：\n%1\n"
                                                    "请先在第三方财务软件中核对。确认其中没有这些凭证，要重新上传吗?")
                                         .arg(listed(kept)),
                                     Dialogs::Buttons::YesNo, Dialogs::Icon::Question, kSystemHint});
        }
        // With `resend` confirmed, the user's kept claims are given up here so that the loop
        // claims those records anew with the rest.
        UploadRecords::release(m_connection, kept, userId);
        QList<UploadRecords::Record> taken;
        // Goes on past a record that cannot be claimed: if the second of three is taken, the third
        // is still tried, and the message names each one taken.
        for (const UploadRecords::Record &record : records) {
            if (!UploadRecords::claim(m_connection, record, userId))
                taken << record;
        }
        if (!taken.isEmpty()) {
            return Outcome::refused(QStringLiteral("以下凭证已由其他用户上传或正在上传，本次没有发送任何凭证：\n%1\n"
                                                   "请重新列出凭证后再上传！")
                                        .arg(listed(taken)),
                                    Dialogs::Icon::Information, kSystemHint);
        }
        transaction.commit();
        // Set only after the commit, so a refused or failed claim leaves the earlier records and
        // user in place.
        m_records = records;
        m_userId = userId;
        return Outcome::done();
    });
}

bool UploadBatch::isResendQuestion(const Outcome &outcome)
{
    // Tells the question by its buttons, so no other refusal from claim() may carry Yes/No.
    return outcome.kind() == Outcome::Kind::Refused && outcome.message().buttons == Dialogs::Buttons::YesNo;
}

Outcome UploadBatch::stamp()
{
    QList<UploadRecords::Record> stampedBefore;
    try {
        Transaction transaction(m_connection);
        stampedBefore = UploadRecords::stamp(m_connection, m_records, m_userId, QDateTime::currentDateTime());
        // Empty means no record was stamped before; only then do the stamps and the dropped claims
        // go in, with one commit.
        if (stampedBefore.isEmpty()) {
            UploadRecords::release(m_connection, m_records, m_userId);
            transaction.commit();
            m_records.clear();
            return Outcome::done();
        }
    } catch (const DbError &error) {
        // The transaction above has ended by now, so keep() can open its own. It leaves m_records
        // filled for the message below.
        keep();
        return Outcome::failed(DbError(error.number(), QStringLiteral("接口程序已保存凭证，但以下凭证未能标记为已上传：\n%1\n%2")
                                                           .arg(listed(m_records), error.description())));
    }
    keep();
    return Outcome::refused(QStringLiteral("接口程序已保存凭证，但以下凭证已被其他用户标记为已上传，"
                                           "本次没有标记任何凭证：\n%1\n请在第三方财务软件中核对，以免重复记账！")
                                .arg(listed(stampedBefore)),
                            Dialogs::Icon::Information, kSystemHint);
}

Outcome UploadBatch::release()
{
    return outcomeOf([&] {
        UploadRecords::release(m_connection, m_records, m_userId);
        // Not reached when the release throws, so the records stay known for another call.
        m_records.clear();
        return Outcome::done();
    });
}

Outcome UploadBatch::keep()
{
    // Set before the database work, so the list is refused even when keeping the claims fails.
    m_spent = true;
    return outcomeOf([&] {
        Transaction transaction(m_connection);
        UploadRecords::keepClaims(m_connection, m_records, m_userId);
        transaction.commit();
        return Outcome::done();
    });
}

Outcome UploadBatch::checkSendable() const
{
    if (!m_spent)
        return Outcome::done();
    return Outcome::refused(QStringLiteral("本列表的凭证已发送，但没有收到接口程序的保存结果，第三方财务软件中可能已有这些凭证。\n"
                                           "请先在第三方财务软件中核对，再重新列出凭证！"),
                            Dialogs::Icon::Information, kSystemHint);
}

void UploadBatch::newList()
{
    // Resets only this object; claims kept in the database stay there.
    m_spent = false;
    m_records.clear();
}
