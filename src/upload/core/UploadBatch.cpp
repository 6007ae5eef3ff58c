#include "UploadBatch.h"

#include "db/Connection.h"

#include <QHash>
#include <QUuid>

namespace {

const QString kSystemHint = QStringLiteral("系统提示");

int g_renewalMs = UploadRecords::kClaimRenewalSeconds * 1000;

QList<Dialogs::ListedGroup> listed(const QList<UploadRecords::Record> &records)
{
    return Dialogs::listOf(UploadRecords::namesOf(records));
}

// What holds a record the upload could not claim, as the refusal says it; `mayLapse` when the
// holder may be a client that died mid-upload, whose claim then lapses.
QString heldAs(const UploadRecords::Holding &holding, const QString &userId, bool *mayLapse)
{
    if (holding.uploaded) {
        return holding.holderId.isEmpty() ? QStringLiteral("以下凭证已上传：")
                                          : QStringLiteral("以下凭证已由用户 %1 上传：").arg(holding.holder);
    }
    if (holding.holderId.isEmpty())
        return QStringLiteral("以下凭证已由其他用户上传或正在上传：");
    *mayLapse = *mayLapse || !holding.awaitingVerdict;
    if (holding.holderId.compare(userId, Qt::CaseInsensitive) == 0 && holding.awaitingVerdict) {
        // The upload that sent them may be gone with its client: say what is not known and when they return.
        return QStringLiteral("您此前上传以下凭证时还没有收到接口程序的保存结果，上传结果未知；"
                              "那次上传结束后，或那里的程序意外退出%1分钟后，请重新列出凭证，"
                              "并先在第三方财务软件中核对这些凭证是否已保存：")
            .arg(UploadRecords::kClaimLifeMinutes);
    }
    if (holding.holderId.compare(userId, Qt::CaseInsensitive) == 0)
        return QStringLiteral("以下凭证正由您在另一窗口或另一台电脑上传：");
    if (!holding.awaitingVerdict)
        return QStringLiteral("以下凭证正由用户 %1 上传：").arg(holding.holder);
    if (holding.running)
        return QStringLiteral("以下凭证正由用户 %1 上传，正在等待接口程序回复保存结果：").arg(holding.holder);
    return QStringLiteral("用户 %1 上传以下凭证时没有收到接口程序的保存结果：").arg(holding.holder);
}

Outcome takenRefusal(const QList<UploadRecords::Holding> &holdings, const QString &userId)
{
    QList<Dialogs::ListedGroup> groups;
    QHash<QString, qsizetype> groupOf;
    bool mayLapse = false;
    for (const UploadRecords::Holding &holding : holdings) {
        const QString head = heldAs(holding, userId, &mayLapse);
        if (!groupOf.contains(head)) {
            groupOf.insert(head, groups.size());
            groups.append({head, {}, {}});
        }
        groups[groupOf.value(head)].items << holding.record.name;
    }
    QString after = QStringLiteral("本次没有发送任何凭证，请重新列出凭证后再上传！");
    if (mayLapse)
        after += QStringLiteral("\n（上传中途程序意外退出的，其凭证%1分钟后可重新上传。）").arg(UploadRecords::kClaimLifeMinutes);
    return Outcome::refused({}, groups, after, Dialogs::Icon::Information, kSystemHint);
}

Outcome stampedElsewhere(const QList<UploadRecords::Record> &records)
{
    return Outcome::refused(QStringLiteral("接口程序已保存凭证，但以下凭证已被其他用户标记为已上传，本次没有标记任何凭证："),
                            listed(records), QStringLiteral("请在第三方财务软件中核对，以免重复记账！"),
                            Dialogs::Icon::Information, kSystemHint);
}

} // namespace

UploadBatch::UploadBatch(Connection &connection) : m_connection(connection)
{
    QObject::connect(&m_renewal, &QTimer::timeout, [this] {
        // The tick may come while another window's transaction waits in the event loop (a long
        // batch shows its progress): that transaction is not this one's to join; the next tick is.
        if (m_connection.inTransaction())
            return;
        if (m_uploadId.isEmpty())
            tryEnding();
        else
            renew();
    });
}

UploadBatch::~UploadBatch()
{
    tryEnding();
}

Outcome UploadBatch::claim(const QList<UploadLine> &lines, const QString &userId, bool resend)
{
    const QList<UploadRecords::Record> records = UploadRecords::records(lines);
    const QString uploadId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return outcomeOf([&] {
        // This window's last upload is over, whatever its claims still say.
        finishEnding();
        Transaction transaction(m_connection);
        UploadRecords::freeLeftClaims(m_connection);
        const QList<UploadRecords::Record> held = UploadRecords::heldByGoneUpload(m_connection, records, userId);
        if (!held.isEmpty() && !resend) {
            return Outcome::refused({QStringLiteral("以下凭证上次上传时没有收到接口程序的保存结果，"
                                                    "第三方财务软件中可能已有这些凭证："),
                                     Dialogs::Buttons::YesNo, Dialogs::Icon::Question, kSystemHint,
                                     // A blind 是 could book them twice in the package.
                                     Dialogs::Answer::No, listed(held),
                                     QStringLiteral("请先在第三方财务软件中核对。确认其中没有这些凭证，要重新上传吗?")});
        }
        UploadRecords::dropGoneHolds(m_connection, held, userId);
        if (!UploadRecords::claim(m_connection, records, userId, uploadId))
            return takenRefusal(UploadRecords::holdings(m_connection, records, uploadId), userId);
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
    try {
        Transaction transaction(m_connection);
        const QList<UploadRecords::Record> stampedBefore = UploadRecords::stampedAmong(m_connection, m_records);
        if (!stampedBefore.isEmpty()) {
            // Nothing is stamped and the claims stay held, but for those on the records stamped:
            // nothing would drop them later.
            UploadRecords::keep(m_connection, m_uploadId);
            transaction.commit();
            m_spent = true;
            stopRunning();
            return stampedElsewhere(stampedBefore);
        }
        if (UploadRecords::stamp(m_connection, m_records, m_userId, QDateTime::currentDateTime())) {
            UploadRecords::release(m_connection, m_uploadId);
            transaction.commit();
            stopRunning();
            m_records.clear();
            return Outcome::done();
        }
    } catch (const DbError &error) {
        keep();
        // Told as a refusal, so that the box keeps the records apart from the failure's words.
        return Outcome::refused(QStringLiteral("接口程序已保存凭证，但以下凭证未能标记为已上传："), listed(m_records),
                                error.description());
    }
    // Stamped by another desk between the read and the writes: none of this stamp stands, and the
    // read afresh, its writes rolled back, finds which.
    keep();
    return stampedElsewhere(stampedMeanwhile());
}

QList<UploadRecords::Record> UploadBatch::stampedMeanwhile()
{
    try {
        return UploadRecords::stampedAmong(m_connection, m_records);
    } catch (const DbError &) {
        return m_records; // which is not known: all of them are to be checked
    }
}

void UploadBatch::release()
{
    if (m_uploadId.isEmpty())
        return;
    end(false);
    m_records.clear();
}

void UploadBatch::keep()
{
    m_spent = true;
    if (!m_uploadId.isEmpty())
        end(true);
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
    tryEnding();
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

void UploadBatch::stopRunning()
{
    m_renewal.stop();
    m_uploadId.clear();
}

void UploadBatch::end(bool keep)
{
    m_ending = {m_uploadId, keep};
    stopRunning();
    tryEnding();
}

void UploadBatch::finishEnding()
{
    if (m_ending.uploadId.isEmpty())
        return;
    Transaction transaction(m_connection);
    if (m_ending.keep)
        UploadRecords::keep(m_connection, m_ending.uploadId);
    else
        UploadRecords::release(m_connection, m_ending.uploadId);
    transaction.commit();
    m_ending = {};
    m_renewal.stop();
}

void UploadBatch::tryEnding()
{
    try {
        finishEnding();
    } catch (const DbError &) {
        // A busy database: again on the timer, long before the claims would lapse.
        if (!m_renewal.isActive())
            m_renewal.start(g_renewalMs);
    }
}
