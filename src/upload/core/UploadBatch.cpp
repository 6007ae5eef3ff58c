#include "UploadBatch.h"

#include "db/Connection.h"

#include <QUuid>

namespace {

const QString kSystemHint = QStringLiteral("系统提示");

int g_renewalMs = UploadRecords::kClaimRenewalSeconds * 1000;

QString listed(const QList<UploadRecords::Record> &records)
{
    return UploadRecords::namesOf(records).join(u'\n');
}

} // namespace

UploadBatch::UploadBatch(Connection &connection) : m_connection(connection)
{
    QObject::connect(&m_renewal, &QTimer::timeout, [this] { renew(); });
}

Outcome UploadBatch::claim(const QList<UploadLine> &lines, const QString &userId, bool resend)
{
    const QList<UploadRecords::Record> records = UploadRecords::records(lines);
    const QString uploadId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return outcomeOf([&] {
        Transaction transaction(m_connection);
        UploadRecords::freeLeftClaims(m_connection);
        const QList<UploadRecords::Record> held = UploadRecords::heldByGoneUpload(m_connection, records, userId);
        if (!held.isEmpty() && !resend) {
            return Outcome::refused({QStringLiteral("以下凭证上次上传时没有收到接口程序的保存结果，"
                                                    "第三方财务软件中可能已有这些凭证：\n%1\n"
                                                    "请先在第三方财务软件中核对。确认其中没有这些凭证，要重新上传吗?")
                                         .arg(listed(held)),
                                     Dialogs::Buttons::YesNo, Dialogs::Icon::Question, kSystemHint});
        }
        UploadRecords::dropGoneHolds(m_connection, held, userId);
        QList<UploadRecords::Record> taken;
        for (const UploadRecords::Record &record : records) {
            if (!UploadRecords::claim(m_connection, record, userId, uploadId))
                taken << record;
        }
        if (!taken.isEmpty()) {
            return Outcome::refused(QStringLiteral("以下凭证已由其他用户上传或正在上传，本次没有发送任何凭证：\n%1\n"
                                                   "请重新列出凭证后再上传！\n"
                                                   "（上传中途程序意外退出的，其凭证%2分钟后可重新上传。）")
                                        .arg(listed(taken))
                                        .arg(UploadRecords::kClaimLifeMinutes),
                                    Dialogs::Icon::Information, kSystemHint);
        }
        transaction.commit();
        m_records = records;
        m_userId = userId;
        m_uploadId = uploadId;
        m_renewal.start(g_renewalMs);
        return Outcome::done();
    });
}

bool UploadBatch::isResendQuestion(const Outcome &outcome)
{
    return outcome.kind() == Outcome::Kind::Refused && outcome.message().buttons == Dialogs::Buttons::YesNo;
}

Outcome UploadBatch::holdForVerdict()
{
    try {
        Transaction transaction(m_connection);
        if (UploadRecords::holdForVerdict(m_connection, m_uploadId) != m_records.size()) {
            return Outcome::refused(QStringLiteral("本次上传的凭证已不再由本窗口认领（上传中断的时间过长），"
                                                   "为免重复记账，没有发送合计，本次没有上传任何凭证。\n"
                                                   "请重新列出凭证后再上传！"),
                                    Dialogs::Icon::Information, kSystemHint);
        }
        transaction.commit();
        return Outcome::done();
    } catch (const DbError &error) {
        return Outcome::failed(DbError(error.number(),
                                       QStringLiteral("凭证已全部发送，但未能记录本批凭证正在等待保存结果，为免重复记账，"
                                                      "没有发送合计，本次没有上传任何凭证：\n%1")
                                           .arg(error.description()),
                                       error.kind()));
    }
}

Outcome UploadBatch::stamp()
{
    QList<UploadRecords::Record> stampedBefore;
    try {
        Transaction transaction(m_connection);
        stampedBefore = UploadRecords::stamp(m_connection, m_records, m_userId, QDateTime::currentDateTime());
        if (stampedBefore.isEmpty()) {
            UploadRecords::release(m_connection, m_uploadId);
            transaction.commit();
            end();
            m_records.clear();
            return Outcome::done();
        }
    } catch (const DbError &error) {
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
    if (m_uploadId.isEmpty())
        return Outcome::done();
    // Should this fail, the claims lapse once no longer renewed.
    const Outcome outcome = outcomeOf([&] {
        UploadRecords::release(m_connection, m_uploadId);
        return Outcome::done();
    });
    end();
    m_records.clear();
    return outcome;
}

Outcome UploadBatch::keep()
{
    m_spent = true;
    if (m_uploadId.isEmpty())
        return Outcome::done();
    // The claims were held before the totals went out: should this fail, they stay held all the
    // same, and come to the user's question once no longer renewed.
    const Outcome outcome = outcomeOf([&] {
        UploadRecords::keep(m_connection, m_uploadId);
        return Outcome::done();
    });
    end();
    return outcome;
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
    m_spent = false;
    m_records.clear();
}

void UploadBatch::setRenewalIntervalMs(int ms)
{
    g_renewalMs = ms;
}

void UploadBatch::renew()
{
    // A busy database now is no harm: the next renewal comes long before the claims lapse.
    try {
        UploadRecords::renew(m_connection, m_uploadId);
    } catch (const DbError &) {
    }
}

void UploadBatch::end()
{
    m_renewal.stop();
    m_uploadId.clear();
}
