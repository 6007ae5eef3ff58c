#include "ClaimVouchers.h"

#include "db/BoundLists.h"
#include "db/Connection.h"

#include <QSet>

namespace {

QString withoutLineBreaks(QString text)
{
    return text.remove(QStringLiteral("\r\n"));
}

// Runs `read` on the keys a statement's worth at a time, with the marks of each chunk's IN list.
template<typename Key, typename Read>
void inChunks(const QList<Key> &keys, Read read)
{
    forEachChunk(keys, itemsPerStatement(1), [&](const QList<Key> &chunk) {
        read(placeholders(chunk.size()), QVariantList(chunk.cbegin(), chunk.cend()));
    });
}

// The codes compare without case on both engines.
QString codeKey(const QString &code)
{
    return code.toCaseFolded();
}

// One name a department code, as the first row of its table gives it.
QHash<QString, QString> departmentNames(Connection &connection, const QStringList &codes)
{
    QHash<QString, QString> names;
    inChunks(codes, [&](const QString &marks, const QVariantList &values) {
        Recordset rs = connection.query(
            QStringLiteral("SELECT [职能部门编号], [职能部门名称] FROM [职能部门new] WHERE [职能部门编号] IN (%1)").arg(marks),
            values);
        while (rs.next()) {
            if (!names.contains(codeKey(rs.text(0))))
                names.insert(codeKey(rs.text(0)), withoutLineBreaks(rs.text(1)));
        }
    });
    return names;
}

struct Holding
{
    QDateTime from;
    QDateTime until; // null while held
    QString name;
};

// The holders of the posts, each post's earliest first.
QHash<QString, QList<Holding>> holdingsOf(Connection &connection, const QStringList &posts)
{
    QHash<QString, QList<Holding>> holdings;
    inChunks(posts, [&](const QString &marks, const QVariantList &values) {
        Recordset rs = connection.query(
            QStringLiteral("SELECT p.[岗位代号], p.[入岗日期], p.[离岗日期], e.[姓名] FROM [岗位员工new] p "
                           "INNER JOIN [员工档案] e ON p.[员工代号] = e.[工号] WHERE p.[岗位代号] IN (%1) "
                           "ORDER BY p.[入岗日期]")
                .arg(marks),
            values);
        while (rs.next())
            holdings[codeKey(rs.text(0))].append({rs.dateTime(1), rs.dateTime(2), rs.text(3)});
    });
    return holdings;
}

// Who held the post on the date, earliest holder first, or holds it now when the date is null.
QString holderOn(const QList<Holding> &holdings, const QDate &date)
{
    const QDateTime day(date, QTime(0, 0));
    for (const Holding &holding : holdings) {
        const bool held = date.isValid() ? !holding.from.isNull() && holding.from <= day
                                               && (holding.until.isNull() || holding.until >= day)
                                         : holding.until.isNull();
        if (held)
            return holding.name;
    }
    return QString();
}

struct ApprovalStep
{
    QString departmentCode;
    QString postCode;
    QDate date;
};

// Each claim's approved steps, the latest first.
QHash<qint64, QList<ApprovalStep>> approvedSteps(Connection &connection, const QList<qint64> &claimIds)
{
    QHash<qint64, QList<ApprovalStep>> steps;
    inChunks(claimIds, [&](const QString &marks, const QVariantList &values) {
        Recordset rs = connection.query(
            QStringLiteral("SELECT [报销单ID], [审批日期], [部门代号], [岗位代号] FROM [报销单审批] "
                           "WHERE [报销单ID] IN (%1) AND [审批日期] IS NOT NULL ORDER BY [报销单ID], [审批环节序号] DESC")
                .arg(marks),
            values);
        while (rs.next())
            steps[rs.value(0).toLongLong()].append({rs.text(2), rs.text(3), rs.date(1)});
    });
    return steps;
}

} // namespace

namespace ClaimVouchers {

QHash<qint64, ClaimVoucherHeader> headersOf(Connection &connection, const QList<qint64> &claimIds)
{
    QHash<qint64, ClaimVoucherHeader> headers;
    inChunks(claimIds, [&](const QString &marks, const QVariantList &values) {
        // A department missing from the table leaves the unit empty instead of the whole voucher.
        Recordset rs = connection.query(
            QStringLiteral("SELECT c.[报销单ID], c.[报销单编号], c.[报销日期], c.[凭证编号], c.[付款方式], c.[报销人], "
                           "c.[银行卡号], c.[对方单位名称], c.[对方帐号], c.[对方银行], c.[制单人], d.[职能部门名称] "
                           "FROM [报销单表] c /* informs */ LEFT JOIN [职能部门new] d /* informs */ "
                           "ON c.[部门代号] = d.[职能部门编号] WHERE c.[报销单ID] IN (%1)")
                .arg(marks),
            values);
        while (rs.next()) {
            ClaimVoucherHeader h;
            h.claimNumber = rs.text(1);
            h.claimDate = rs.dateTime(2);
            h.voucherNumber = rs.text(3);
            h.paymentMethod = rs.text(4);
            h.claimant = rs.text(5);
            h.cardNumber = rs.text(6);
            h.otherParty = rs.text(7);
            h.otherPartyAccount = rs.text(8);
            h.otherPartyBank = rs.text(9);
            h.preparer = rs.text(10);
            h.departmentName = withoutLineBreaks(rs.text(11));
            headers.insert(rs.value(0).toLongLong(), h);
        }
    });
    return headers;
}

QHash<qint64, ClaimAttachments> attachmentsOf(Connection &connection, const QList<qint64> &claimIds)
{
    QHash<qint64, ClaimAttachments> attachments;
    inChunks(claimIds, [&](const QString &marks, const QVariantList &values) {
        Recordset rs = connection.query(
            QStringLiteral("SELECT d.[报销单ID], SUM(a.[附件数量]) AS [附件数量], MIN(d.[ID]) AS [报销单明细ID] "
                           "FROM [报销附件] a INNER JOIN [报销单明细] d ON a.[报销单明细ID] = d.[ID] "
                           "WHERE d.[报销单ID] IN (%1) GROUP BY d.[报销单ID]")
                .arg(marks),
            values);
        while (rs.next())
            attachments.insert(rs.value(0).toLongLong(), {rs.value(1).toLongLong(), rs.value(2).toLongLong()});
    });
    return attachments;
}

ClaimLines linesOf(Connection &connection, const QList<qint64> &claimIds)
{
    ClaimLines result;
    inChunks(claimIds, [&](const QString &marks, const QVariantList &values) {
        // One name per code, so a code repeated in the chart neither doubles the line nor drops it.
        Recordset rs = connection.query(
            QStringLiteral("SELECT d.[报销单ID], d.[科目代号], d.[摘要], d.[金额], d.[税额], k.[科目名称] "
                           "FROM [报销单明细] d /* informs */ LEFT JOIN (SELECT [科目代号], MIN([科目名称]) AS [科目名称] "
                           "FROM [财务科目] /* informs */ GROUP BY [科目代号]) k ON d.[科目代号] = k.[科目代号] "
                           "WHERE d.[报销单ID] IN (%1) ORDER BY d.[报销单ID], d.[ID]")
                .arg(marks),
            values);
        while (rs.next()) {
            const qint64 id = rs.value(0).toLongLong();
            try {
                result.lines[id].append({rs.text(1), rs.text(2), rs.text(5), rs.money(3), rs.money(4)});
            } catch (const MoneyOverflow &) {
                result.unheld.insert(id);
            }
        }
    });
    return result;
}

QHash<qint64, QStringList> approvalEntriesOf(Connection &connection, const QList<qint64> &claimIds)
{
    const QHash<qint64, QList<ApprovalStep>> steps = approvedSteps(connection, claimIds);
    QSet<QString> departments;
    QSet<QString> posts;
    for (const QList<ApprovalStep> &claimSteps : steps) {
        for (const ApprovalStep &step : claimSteps) {
            departments.insert(step.departmentCode);
            posts.insert(step.postCode);
        }
    }
    const QHash<QString, QString> names = departmentNames(connection, departments.values());
    const QHash<QString, QList<Holding>> holdings = holdingsOf(connection, posts.values());
    QHash<qint64, QStringList> entries;
    for (auto claim = steps.cbegin(); claim != steps.cend(); ++claim) {
        for (const ApprovalStep &step : claim.value())
            entries[claim.key()].append(names.value(codeKey(step.departmentCode)) + u' '
                                        + holderOn(holdings.value(codeKey(step.postCode)), step.date));
    }
    return entries;
}

Totals totalsOf(const QList<ClaimVoucherLine> &lines)
{
    Totals totals;
    for (const ClaimVoucherLine &line : lines) {
        const Money lineAmount = line.amount.rounded(2);
        const Money lineTax = line.tax.rounded(2);
        [[maybe_unused]] const Money lineTotal = lineAmount + lineTax; // shown on the line: it must be held too
        totals.amount += lineAmount;
        totals.tax += lineTax;
    }
    totals.grand = totals.amount + totals.tax;
    return totals;
}

} // namespace ClaimVouchers

QString DeptOrHolderName(Connection &connection, const QString &code, int kind, const QDate &date)
{
    if (kind == 1)
        return departmentNames(connection, {code}).value(codeKey(code));
    if (kind == 2)
        return holderOn(holdingsOf(connection, {code}).value(codeKey(code)), date);
    return QString();
}
