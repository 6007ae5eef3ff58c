#include "UploadDocument.h"

#include "UploadRecords.h"
#include "UploadSettings.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"

#include <QMap>
#include <QSet>

namespace {

const QString kSystemHint = QStringLiteral("系统提示");

Outcome unmappedLinesRefusal()
{
    return Outcome::refused(QStringLiteral("上传凭证列表中存在\n无第三方对应科目的凭证数据\n请去设置第三方软件对应科目! "),
                            Dialogs::Icon::Information, kSystemHint);
}

} // namespace

void numberLines(QList<UploadLine> &lines)
{
    for (int i = 0; i < lines.size(); ++i)
        lines[i].number = i + 1;
}

Dialogs::Message leaveOutHeldElsewhere(Connection &connection, QList<UploadLine> &lines, const QString &userId,
                                       const QString &ownUploadId)
{
    Dialogs::Message named{{}, Dialogs::Buttons::Ok, Dialogs::Icon::Information, kSystemHint};
    const QList<UploadRecords::Held> held = UploadRecords::heldElsewhere(connection, lines, userId, ownUploadId);
    if (held.isEmpty())
        return named;
    QMap<QString, QStringList> byHolder;
    QStringList ownElsewhere;
    QStringList ownUnknown;
    QSet<std::pair<bool, int>> out;
    for (const UploadRecords::Held &h : held) {
        if (!h.ownUser)
            byHolder[h.holder] << h.record.name;
        else if (h.awaitingVerdict)
            ownUnknown << h.record.name;
        else
            ownElsewhere << h.record.name;
        out.insert({h.record.isClaim, h.record.id});
    }
    lines.removeIf([&out](const UploadLine &line) {
        return out.contains({line.voucher->kind == VoucherKind::Payment, line.voucher->id});
    });
    for (auto it = byHolder.cbegin(); it != byHolder.cend(); ++it) {
        named.list.append({QStringLiteral("用户 %1 上传以下凭证时没有收到接口程序的保存结果，本次没有列出：").arg(it.key()),
                           it.value(), {}});
    }
    if (!byHolder.isEmpty()) {
        named.list.last().wordsAfter =
            QStringLiteral("第三方财务软件中可能已有这些凭证。请上述用户在第三方财务软件中核对这些凭证是否已保存："
                           "没有保存的，由该用户重新列出凭证并确认后上传；已经保存的，不要再上传。");
    }
    // The upload that awaits their verdict may run in another window, or its client may have died:
    // its claims are then renewed no more and lapse.
    if (!ownUnknown.isEmpty()) {
        named.list.append({QStringLiteral("您此前上传以下凭证时还没有收到接口程序的保存结果，上传结果未知，本次没有列出："),
                           ownUnknown,
                           QStringLiteral("那次上传结束后，请重新列出凭证；如果那里的程序已意外退出，这些凭证%1分钟后可重新列出。"
                                          "再次上传前，请先在第三方财务软件中核对这些凭证是否已保存。")
                               .arg(UploadRecords::kClaimLifeMinutes)});
    }
    if (!ownElsewhere.isEmpty()) {
        named.list.append({QStringLiteral("以下凭证正由您在另一窗口或另一台电脑上传，本次没有列出："), ownElsewhere,
                           QStringLiteral("那里上传结束后，请重新列出凭证。")});
    }
    return named;
}

Outcome namedPackage(Connection &connection, QString *package)
{
    *package = UploadSettings::packageName(connection);
    if (package->isEmpty())
        return Outcome::refused(QStringLiteral("第三方财务软件名称没有设置,请系统管理员设置!"), Dialogs::Icon::Information,
                                kSystemHint);
    return Outcome::done();
}

Outcome checkUpload(Connection &connection, const QList<UploadLine> &lines, const UploadBatch &batch,
                    QString *address)
{
    if (anyUnmapped(lines))
        return unmappedLinesRefusal();
    if (Outcome sendable = batch.checkSendable(); !sendable.isDone())
        return sendable;
    return outcomeOf([&] {
        const auto value = UploadSettings::value(connection, UploadSettings::kInterfaceAddress);
        if (!value)
            return Outcome::refused(QStringLiteral("第三方财务软件接口地址没有设置,请先设置接口IP地址!"),
                                    Dialogs::Icon::Information, QStringLiteral("系统提示:"));
        *address = value->value_or(QString());
        return Outcome::done();
    });
}

UploadDocument::UploadDocument(Connection &connection) : m_connection(connection), m_batch(connection) {}

UploadDocument::UploadDocument() : UploadDocument(DBConnection()) {}

Outcome UploadDocument::readMonth(const QString &code, const QString &missingText, QDate *month)
{
    const auto value = UploadSettings::value(m_connection, code);
    if (!value || !value->has_value())
        return Outcome::refused(missingText, Dialogs::Icon::Information, kSystemHint);
    *month = UploadSettings::monthStart(**value);
    if (!month->isValid())
        return Outcome::refused(QStringLiteral("上传接口的%1【%2】不是六位年月(yyyymm),请先改正!").arg(code, **value),
                                Dialogs::Icon::Information, kSystemHint);
    return Outcome::done();
}

Outcome UploadDocument::activate()
{
    return outcomeOf([&] {
        Outcome read = readMonth(UploadSettings::kVoucherStartMonth,
                                 QStringLiteral("上传接口的财务凭证起始年月没有设置,请先设置凭证起始年月!"),
                                 &m_voucherStart);
        if (!read.isDone())
            return read;
        read = readMonth(UploadSettings::kClaimStartMonth,
                         QStringLiteral("上传接口的财务凭证报销单报批起始年月没有设置,请先设置报销单报批起始年月!"),
                         &m_claimStart);
        if (!read.isDone())
            return read;
        m_activated = true;
        return Outcome::done();
    });
}

void UploadDocument::loadDepartments()
{
    m_departments = UploadRecords::departments(m_connection);
}

Outcome UploadDocument::list(const QList<VoucherExtraction::Department> &departments, bool keepUnmapped,
                             const QString &userId)
{
    // Its block goes too (clear() keeps it): the old list would otherwise stay beside the new one as it is read.
    m_lines = {};
    m_totals = {};
    m_hasUnmappedLines = false;
    m_heldElsewhere = {};
    m_refused = true;
    m_batch.newList();
    return outcomeOf([&] {
        QString package;
        if (Outcome named = namedPackage(m_connection, &package); !named.isDone())
            return named;
        const VoucherExtraction::Criteria criteria{package, m_voucherStart, m_claimStart, keepUnmapped};
        QList<UploadLine> lines;
        for (const auto &department : departments) {
            for (auto extract : {VoucherExtraction::paymentLines, VoucherExtraction::costSharingLines,
                                 VoucherExtraction::incomeLines, VoucherExtraction::transferLines}) {
                VoucherExtraction::Extracted part = extract(m_connection, department, criteria, std::move(lines));
                if (!part.refusal.isEmpty())
                    return Outcome::refused(part.refusal, Dialogs::Icon::Information, kSystemHint);
                lines = std::move(part.lines);
            }
        }
        Dialogs::Message held = leaveOutHeldElsewhere(m_connection, lines, userId, m_batch.endingUploadId());
        numberLines(lines);
        if (std::optional<Dialogs::Message> beyond = VoucherExtraction::totalsBeyondRange(lines)) {
            beyond->icon = Dialogs::Icon::Information;
            beyond->title = kSystemHint;
            return Outcome::refused(*beyond);
        }
        m_totals = totalsOf(lines);
        m_lines = std::move(lines);
        m_hasUnmappedLines = anyUnmapped(m_lines);
        m_heldElsewhere = std::move(held);
        m_refused = false;
        return Outcome::done();
    });
}

QString UploadDocument::listStatus() const
{
    if (m_refused)
        return QStringLiteral("凭证列表没有生成");
    return QStringLiteral("凭证明细数据共【%1】条，【借方金额：%2】【贷方金额：%3】")
        .arg(m_lines.size())
        .arg(m_totals.debit.toString(2), m_totals.credit.toString(2));
}

QString UploadDocument::listVerdict() const
{
    if (m_refused)
        return QStringLiteral(" 凭证列表没有生成！");
    // Added in 128 bits: two totals in range may add up beyond it.
    const bool zero = __int128(m_totals.debit.units()) + m_totals.credit.units() == 0;
    return zero ? QStringLiteral(" 上传的财务凭证数据借贷方合计为零！") : QStringLiteral(" 上传的财务凭证数据提取完毕！");
}

Outcome UploadDocument::checkUpload(QString *address)
{
    return ::checkUpload(m_connection, m_lines, m_batch, address);
}

Outcome UploadDocument::markUploaded()
{
    // The package holds the lines now, stamped or not: sending this list again would book them twice.
    m_lines = {};
    m_totals = {};
    m_hasUnmappedLines = false;
    return m_batch.stamp();
}
