#include "VoucherExtraction.h"

#include "UploadSettings.h"
#include "base/DateText.h"
#include "db/Connection.h"
#include "db/WholeDays.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <optional>

namespace VoucherExtraction {

namespace {

const QString kMissingTaxAccount = QStringLiteral("应税科目缺失");
const QString kTaxSuffix = QStringLiteral("税额");

// Columns both kinds of source share, after their own leading ones.
const QString kChartAndMapping = QStringLiteral(
    "k.[科目代号], k.[科目名称], a.[ID], a.[第三方科目代号], a.[第三方科目名称], ");
const QString kDepartmentColumns = QStringLiteral("d.[ID], d.[对应部门代号], d.[itemid], d.[dealerid]");
const QString kNoDepartmentColumns = QStringLiteral("NULL, NULL, NULL, NULL");

QString departmentJoin(const QString &departmentColumn)
{
    return QStringLiteral("INNER JOIN [财务部门第三方软件对照表] d ON d.[MIS部门代号] = %1 AND d.[第三方软件名称] = ? ")
        .arg(departmentColumn);
}

// The first chart row of the line's account, and the package's mapping of it for the record's department.
QString chartAndMappingJoins(const QString &lineTable, const QString &departmentColumn)
{
    return QStringLiteral(
               "LEFT JOIN [财务科目] k ON k.[ID] = (SELECT MIN(k1.[ID]) FROM [财务科目] k1 "
               "WHERE k1.[科目代号] = %1.[科目代号]) "
               "LEFT JOIN [财务科目第三方软件对照表] a ON a.[科目代号] = %1.[科目代号] AND a.[MIS部门代号] = %2 "
               "AND a.[第三方软件名称] = ? ")
        .arg(lineTable, departmentColumn);
}

// Claim columns by position.
enum ClaimColumn {
    CLineId, CClaimId, CNumber, CPaidOn, CSubmittedOn, CMethod, CCounter, CAccount, CSummary, CAmount, CTax,
    CTaxAccount, CChartCode, CChartName, CMapId, CPackageCode, CPackageName, CDeptMapId, CPackageDept, CItemId,
    CDealerId, CTaxName, CTaxPackageCode, CTaxPackageName, CAttachments, CSharedNumber
};

QString claimSelect(bool withDepartmentMapping, bool costSharing)
{
    QString sql = QStringLiteral(
        "SELECT m.[ID], b.[报销单ID], b.[报销单编号], b.[财务支付确认日期], b.[报批日期], b.[付款方式], b.[用友对应科目], "
        "m.[科目代号], m.[摘要], m.[金额], m.[税额], m.[应税科目], ");
    sql += kChartAndMapping;
    sql += withDepartmentMapping ? kDepartmentColumns : kNoDepartmentColumns;
    sql += QStringLiteral(", tk.[科目名称], ta.[第三方科目代号], ta.[第三方科目名称], "
                          "(SELECT COUNT(f.[id]) FROM [报销附件] f INNER JOIN [报销单明细] x ON f.[报销单明细ID] = x.[ID] "
                          "WHERE x.[报销单ID] = b.[报销单ID]) AS [附件数]");
    if (costSharing)
        sql += QStringLiteral(", (SELECT TOP 1 p2.[报销单编号] FROM [分摊单明细表] s2 "
                              "INNER JOIN [分摊单表] f2 ON f2.[分摊单编号] = s2.[分摊单编号] "
                              "INNER JOIN [报销单表] p2 ON p2.[报销单ID] = f2.[报销单ID] "
                              "WHERE s2.[报销单编号] = b.[报销单编号] ORDER BY f2.[分摊单编号]) AS [分摊报销单编号]");
    sql += QStringLiteral(" FROM [报销单表] b INNER JOIN [报销单明细] m ON m.[报销单ID] = b.[报销单ID] ");
    if (withDepartmentMapping)
        sql += departmentJoin(QStringLiteral("b.[部门代号]"));
    sql += chartAndMappingJoins(QStringLiteral("m"), QStringLiteral("b.[部门代号]"));
    sql += QStringLiteral(
        "LEFT JOIN [财务科目] tk ON tk.[ID] = (SELECT MIN(k2.[ID]) FROM [财务科目] k2 WHERE k2.[科目代号] = m.[应税科目]) "
        "LEFT JOIN [财务科目第三方软件对照表] ta ON ta.[ID] = (SELECT MIN(t.[ID]) FROM [财务科目第三方软件对照表] t "
        "WHERE t.[科目代号] = m.[应税科目] AND t.[第三方软件名称] = ?) ");
    return sql;
}

const QString kClaimOrder = QStringLiteral(" ORDER BY b.[报销单编号], m.[科目代号], b.[报批日期], m.[ID]");

// Voucher columns by position.
enum VoucherColumn {
    VVoucherId, VNumber, VApprovedOn, VSubmittedOn, VDatedOn, VMethod, VCounter, VAccount, VSummary, VDebit, VCredit,
    VChartCode, VChartName, VMapId, VPackageCode, VPackageName, VDeptMapId, VPackageDept, VItemId, VDealerId,
    VAttachments, VAccountMappings, VDepartmentMappings
};

// A voucher line has no key of its own (the company's table need not give it one), so a line doubled
// by a mapping cannot be told by its key: the package's mapping rows of its account and department
// are counted instead.
QString mappingCountJoins(bool withDepartmentMapping)
{
    QString sql = QStringLiteral(
        "LEFT JOIN (SELECT a2.[科目代号], a2.[MIS部门代号], COUNT(*) AS [行数] FROM [财务科目第三方软件对照表] a2 "
        "WHERE a2.[第三方软件名称] = ? GROUP BY a2.[科目代号], a2.[MIS部门代号]) ac "
        "ON ac.[科目代号] = l.[科目代号] AND ac.[MIS部门代号] = v.[收款部门编号] ");
    if (withDepartmentMapping)
        sql += QStringLiteral(
            "LEFT JOIN (SELECT d2.[MIS部门代号], COUNT(*) AS [行数] FROM [财务部门第三方软件对照表] d2 "
            "WHERE d2.[第三方软件名称] = ? GROUP BY d2.[MIS部门代号]) dc ON dc.[MIS部门代号] = v.[收款部门编号] ");
    return sql;
}

QString voucherSelect(bool withDepartmentMapping)
{
    QString sql = QStringLiteral(
        "SELECT v.[ID], v.[凭证编号], v.[审批日期], v.[交审日期], v.[凭证日期], v.[收款方式], v.[用友对应科目], "
        "l.[科目代号], l.[摘要], l.[借方金额], l.[贷方金额], ");
    sql += kChartAndMapping;
    sql += withDepartmentMapping ? kDepartmentColumns : kNoDepartmentColumns;
    sql += QStringLiteral(", (SELECT COUNT(c.[ID]) FROM [收入凭证附件清单] c WHERE c.[凭证ID] = v.[ID]) AS [附件数], ac.[行数], ");
    sql += withDepartmentMapping ? QStringLiteral("dc.[行数]") : QStringLiteral("NULL");
    // s, the voucher as `voucherWhere` selects it, is read first: see there.
    sql += QStringLiteral(" FROM [收入凭证] s CROSS JOIN [收入凭证] v INNER JOIN [收入凭证明细] l ON l.[凭证ID] = v.[ID] ");
    if (withDepartmentMapping)
        sql += departmentJoin(QStringLiteral("v.[收款部门编号]"));
    sql += chartAndMappingJoins(QStringLiteral("l"), QStringLiteral("v.[收款部门编号]"));
    sql += mappingCountJoins(withDepartmentMapping);
    return sql;
}

// The lines of a list share few dates: the last day read and its text are kept, so that a run of
// lines of one day shares one text.
class DateTexts
{
public:
    QString textOf(const Recordset &rs, int column)
    {
        const QDate date = rs.date(column);
        if (date != m_date) {
            m_text = dashedDateText(date);
            m_date = date;
        }
        return m_text;
    }

private:
    QDate m_date;
    QString m_text;
};

// One line read, before the whole-or-nothing rule decides whether its record is listed.
struct Read
{
    int lineId = 0; // 0: a line without a key, told doubled by the counts below
    int departmentMappings = 0;
    int accountMappings = 0;
    QVariant departmentMapping;
    QVariant accountMapping;
    bool inChart = false;
    bool hasMappingRow = false;
    QString accountCode;
    UploadLine line;
    std::optional<UploadLine> taxLine;
    QString refusal; // set instead of the lines when an amount lies beyond Money's range
};

// A record as the range refusals name it: its table, number and key.
QString recordText(const QString &record, const QString &number, int id)
{
    return QStringLiteral("%1【%2】(ID：%3)").arg(record, number).arg(id);
}

// A stored amount beyond Money's range refuses the whole list, naming its record, rather than list a wrong amount.
QString outOfRangeRefusal(const QString &record, const QString &number, int id)
{
    return MoneyOverflow::messageFor(record, number, id, QStringLiteral("凭证列表不能生成"));
}

// Collects the lines read and lists the records that are complete.
class Collector
{
public:
    // Its lines go after `before`, the list so far. `keepOutOfChart` lists a record with a line whose
    // account is missing from the chart, the line in red.
    Collector(QList<UploadLine> before, const Department &department, const QString &package, bool keepUnmapped,
              bool keepOutOfChart = false)
        : m_department(department)
        , m_package(package)
        , m_keepUnmapped(keepUnmapped)
        , m_keepOutOfChart(keepOutOfChart)
        , m_lines(std::move(before))
        , m_start(m_lines.size())
    {}

    void add(Read read)
    {
        if (!read.refusal.isEmpty()) {
            if (m_refusal.isEmpty())
                m_refusal = read.refusal;
            return;
        }
        const int record = read.line.voucher.constData()->id;
        if ((!read.inChart && !m_keepOutOfChart) || (!m_keepUnmapped && !read.hasMappingRow))
            m_incomplete.insert(record);
        if (read.departmentMappings > 1 || read.accountMappings > 1) {
            if (m_refusal.isEmpty())
                m_refusal = doubledMapping(read.departmentMappings > 1, read.accountCode);
            return;
        }
        if (read.lineId != 0) {
            if (read.lineId == m_lastLineId) {
                if (m_refusal.isEmpty())
                    m_refusal = doubledMapping(m_lastDepartmentMapping != read.departmentMapping, read.accountCode);
                return;
            }
            m_lastLineId = read.lineId;
            m_lastDepartmentMapping = read.departmentMapping;
        }
        shareVoucher(read);
        m_lines.append(std::move(read.line));
        if (read.taxLine)
            m_lines.append(std::move(*read.taxLine));
    }

    Extracted result()
    {
        Extracted out;
        out.refusal = m_refusal;
        if (!m_refusal.isEmpty())
            return out;
        if (!m_incomplete.isEmpty()) {
            const auto kept = std::remove_if(m_lines.begin() + m_start, m_lines.end(), [this](const UploadLine &line) {
                return m_incomplete.contains(line.voucher->id);
            });
            m_lines.erase(kept, m_lines.end());
        }
        out.lines = std::move(m_lines);
        return out;
    }

private:
    // The lines of one voucher come one after another: they take over the first one's voucher values.
    void shareVoucher(Read &read)
    {
        if (m_lastVoucher.constData() && *read.line.voucher.constData() == *m_lastVoucher.constData())
            read.line.voucher = m_lastVoucher;
        else
            m_lastVoucher = read.line.voucher;
        if (read.taxLine)
            read.taxLine->voucher = m_lastVoucher;
    }

    QString doubledMapping(bool department, const QString &accountCode) const
    {
        if (department)
            return QStringLiteral("部门【%1】在第三方财务软件【%2】的部门对照表中有多条记录，"
                                  "凭证列表不能生成，请先修正部门对照表！")
                .arg(m_department.code, m_package);
        return QStringLiteral("科目【%1】在部门【%2】第三方财务软件【%3】的科目对照表中有多条记录，"
                              "凭证列表不能生成，请先修正科目对照表！")
            .arg(accountCode, m_department.code, m_package);
    }

    Department m_department;
    QString m_package;
    bool m_keepUnmapped;
    bool m_keepOutOfChart;
    QList<UploadLine> m_lines;
    qsizetype m_start; // where its own lines begin: records left out are sought among them alone
    QSharedDataPointer<UploadVoucher> m_lastVoucher;
    // The statements order a claim's lines by their key last (kClaimOrder), so a line read twice (a
    // mapping row doubled) comes twice in a row: the last line's key and department mapping tell it.
    int m_lastLineId = 0;
    QVariant m_lastDepartmentMapping;
    QSet<int> m_incomplete;  // records not to list
    QString m_refusal;
};

// The list shows amounts at two decimals; a line carries what it shows, so that what goes out and the
// totals checked against it are what the user saw.
Money shownAmount(const QVariant &value)
{
    return Money::fromVariant(value).rounded(2);
}

void fillCommon(UploadLine &line, const Recordset &rs, int chartName, int packageCode, int packageName, int packageDept,
                int itemId, int dealerId, int attachments, const QString &department)
{
    line.accountName = rs.text(chartName);
    line.packageAccountCode = rs.text(packageCode);
    line.packageAccountName = rs.text(packageName);
    UploadVoucher &voucher = *line.voucher;
    voucher.department = department;
    voucher.packageDepartment = rs.text(packageDept);
    voucher.itemId = rs.text(itemId);
    voucher.dealerId = rs.text(dealerId);
    voucher.attachments = rs.value(attachments).toInt();
}

enum class ClaimDate { Paid, Submitted };

Read readClaim(const Recordset &rs, const QString &department, ClaimDate dated, bool costSharing,
               const UploadSettings::DefaultAccounts &defaults, DateTexts &dates)
{
    Read read;
    read.lineId = rs.value(CLineId).toInt();
    read.departmentMapping = rs.value(CDeptMapId);
    read.accountMapping = rs.value(CMapId);
    read.inChart = !rs.value(CChartCode).isNull();
    read.hasMappingRow = !read.accountMapping.isNull();
    read.accountCode = rs.text(CAccount);

    UploadLine &line = read.line;
    UploadVoucher &voucher = *line.voucher;
    voucher.kind = VoucherKind::Payment;
    voucher.voucherNumber = costSharing ? rs.text(CSharedNumber) : rs.text(CNumber);
    voucher.date = dates.textOf(rs, dated == ClaimDate::Paid ? CPaidOn : CSubmittedOn);
    line.summary = rs.text(CSummary);
    line.accountCode = read.accountCode;
    voucher.id = rs.value(CClaimId).toInt();
    Money tax;
    try {
        line.debit = shownAmount(rs.value(CAmount));
        tax = Money::fromVariant(rs.value(CTax));
    } catch (const MoneyOverflow &) {
        read.refusal = outOfRangeRefusal(QStringLiteral("报销单"), voucher.voucherNumber, voucher.id);
        return read;
    }
    voucher.method = rs.text(CMethod);
    voucher.counterAccount = defaults.counterAccount(rs.text(CCounter), voucher.method);
    fillCommon(line, rs, CChartName, CPackageCode, CPackageName, CPackageDept, CItemId, CDealerId, CAttachments,
               department);
    // An account the chart lacks is not uploaded, mapped or not: the line shows red.
    if (!read.inChart) {
        line.packageAccountCode.clear();
        line.packageAccountName.clear();
    }
    if (!tax.isZero()) {
        UploadLine &taxLine = read.taxLine.emplace(line);
        const bool hasTaxAccount = !rs.value(CTaxAccount).isNull();
        taxLine.summary = line.summary + kTaxSuffix;
        taxLine.accountCode = rs.text(CTaxAccount);
        taxLine.accountName = hasTaxAccount ? rs.text(CTaxName) : kMissingTaxAccount;
        taxLine.debit = tax.rounded(2);
        taxLine.packageAccountCode = hasTaxAccount ? rs.text(CTaxPackageCode) : QString();
        taxLine.packageAccountName = hasTaxAccount ? rs.text(CTaxPackageName) : QString();
    }
    return read;
}

enum class VoucherDate { Approved, Submitted, MonthEnd };

QString approvalDateRefusal(const Recordset &rs, const QString &voucher)
{
    const QString why = rs.isNull(VApprovedOn)
        ? QStringLiteral("没有审批日期")
        : QStringLiteral("的审批日期【%1】不是有效的日期").arg(rs.text(VApprovedOn));
    return voucher + why + QStringLiteral("，凭证列表不能生成，请先核对它的审批！");
}

Read readVoucher(const Recordset &rs, const QString &department, const QString &kind, VoucherDate dated,
                 const UploadSettings::DefaultAccounts &defaults, DateTexts &dates)
{
    Read read;
    read.departmentMappings = rs.value(VDepartmentMappings).toInt();
    read.accountMappings = rs.value(VAccountMappings).toInt();
    read.departmentMapping = rs.value(VDeptMapId);
    read.accountMapping = rs.value(VMapId);
    read.inChart = !rs.value(VChartCode).isNull();
    read.hasMappingRow = !read.accountMapping.isNull();
    read.accountCode = rs.text(VAccount);

    UploadLine &line = read.line;
    UploadVoucher &voucher = *line.voucher;
    voucher.kind = kind;
    voucher.voucherNumber = rs.text(VNumber);
    voucher.id = rs.value(VVoucherId).toInt();
    switch (dated) {
    case VoucherDate::Approved:
        // Approved without a day the approval's date names: the package would get a voucher without a
        // date, and the voucher would be stamped sent.
        if (!rs.namesDay(VApprovedOn)) {
            read.refusal = approvalDateRefusal(rs, recordText(kind, voucher.voucherNumber, voucher.id));
            return read;
        }
        voucher.date = dates.textOf(rs, VApprovedOn);
        break;
    case VoucherDate::Submitted: voucher.date = dates.textOf(rs, VSubmittedOn); break;
    case VoucherDate::MonthEnd: voucher.date = dashedDateText(monthEnd(rs.date(VDatedOn))); break;
    }
    line.summary = rs.text(VSummary);
    line.accountCode = read.accountCode;
    try {
        line.debit = shownAmount(rs.value(VDebit));
        line.credit = shownAmount(rs.value(VCredit));
    } catch (const MoneyOverflow &) {
        read.refusal = outOfRangeRefusal(kind, voucher.voucherNumber, voucher.id);
        return read;
    }
    if (kind == VoucherKind::Income) {
        voucher.method = rs.text(VMethod);
        voucher.counterAccount = defaults.counterAccount(rs.text(VCounter), voucher.method);
    }
    fillCommon(line, rs, VChartName, VPackageCode, VPackageName, VPackageDept, VItemId, VDealerId, VAttachments,
               department);
    return read;
}

// `b.[上传日期] IS NULL` as written lets the engines read the department's claims through the index of
// the claims not yet uploaded.
const QString kOrdinaryClaim = QStringLiteral(
    "b.[财务支付确认日期] IS NOT NULL AND b.[作废日期] IS NULL AND b.[上传日期] IS NULL AND b.[部门代号] = ? "
    "AND b.[审批通过] = 1 AND b.[报销单类型] NOT IN (N'分摊', N'分摊自动生成') ");

const QDate kOlderFirstDay(2013, 1, 1);

// The vouchers of one kind due for upload, s standing for the voucher: its department and date are
// bound by `voucherWhere`.
struct VoucherQuery
{
    QString kind;
    QString dateColumn;
    QString conditions;
};

const VoucherQuery kIncome{VoucherKind::Income, QStringLiteral("交审日期"),
                           QStringLiteral("s.[转帐] = 0 AND s.[审批同意] = 1 AND s.[作废日期] IS NULL "
                                          "AND s.[上传日期] IS NULL")};
const VoucherQuery kTransfer{VoucherKind::Transfer, QStringLiteral("凭证日期"),
                             QStringLiteral("s.[转帐] = 1 AND (s.[审批同意] IN (0, 1) OR s.[审批同意] IS NULL) "
                                            "AND s.[作废日期] IS NULL AND s.[上传日期] IS NULL")};

// The department's pending vouchers from a day on are few among the file's years of them: they drive
// the read, sought through the department's index of vouchers not yet uploaded (matched by the
// condition `s.[上传日期] IS NULL` as written), whatever the engine knows of the tables' sizes. They
// are the left side of a CROSS JOIN, which SQLite always reads first, and the list is sorted by the
// right side's columns: a walk of the number index over every voucher of the file cannot stand in for
// the sort. Bound by `voucherParams`.
QString voucherWhere(const VoucherQuery &query)
{
    const QString date = QStringLiteral("s.[%1]").arg(query.dateColumn);
    return QStringLiteral("WHERE v.[ID] = s.[ID] AND s.[收款部门编号] = ? "
                          "AND %1 AND %2 ORDER BY v.[凭证编号], l.[科目代号], v.[%3], v.[ID]")
        .arg(WholeDays::fromSql(date), query.conditions, query.dateColumn);
}

QVariantList voucherParams(const QString &departmentCode, const QDate &firstDay)
{
    return QVariantList{departmentCode} + WholeDays::from(firstDay);
}

Extracted voucherLines(Connection &connection, const Department &department, const Criteria &criteria,
                       const VoucherQuery &query, VoucherDate date, QList<UploadLine> before)
{
    const auto defaults = UploadSettings::DefaultAccounts::read();
    const QString departmentText = department.text();
    Recordset rs = connection.query(voucherSelect(true) + voucherWhere(query),
                                    QVariantList{criteria.package, criteria.package, criteria.package, criteria.package}
                                        + voucherParams(department.code, criteria.voucherStart));
    DateTexts dates;
    Collector collector(std::move(before), department, criteria.package, criteria.keepUnmapped);
    while (rs.next())
        collector.add(readVoucher(rs, departmentText, query.kind, date, defaults, dates));
    return collector.result();
}

} // namespace

QDate monthEnd(const QDate &date)
{
    if (!date.isValid())
        return {};
    return QDate(date.year(), date.month(), 1).addMonths(1).addDays(-1);
}

Extracted paymentLines(Connection &connection, const Department &department, const Criteria &criteria,
                       QList<UploadLine> before)
{
    const auto defaults = UploadSettings::DefaultAccounts::read();
    const QString departmentText = department.text();
    const QString sql = claimSelect(true, false)
        + QStringLiteral("WHERE b.[报批日期] IS NOT NULL AND b.[财务支付确认日期] >= ? AND b.[报批日期] >= ? AND ")
        + kOrdinaryClaim + kClaimOrder;
    Recordset rs = connection.query(sql, {criteria.package, criteria.package, criteria.package, criteria.voucherStart,
                                          criteria.claimStart, department.code});
    DateTexts dates;
    Collector collector(std::move(before), department, criteria.package, criteria.keepUnmapped, criteria.keepUnmapped);
    while (rs.next())
        collector.add(readClaim(rs, departmentText, ClaimDate::Paid, false, defaults, dates));
    return collector.result();
}

// The generated claims not yet uploaded are few, whatever the years of shares before them: they drive
// the read through the index of pending claims, each tested against its department's share.
Extracted costSharingLines(Connection &connection, const Department &department, const Criteria &criteria,
                           QList<UploadLine> before)
{
    const auto defaults = UploadSettings::DefaultAccounts::read();
    const QString departmentText = department.text();
    const QString sql = claimSelect(true, true)
        + QStringLiteral(
              "WHERE b.[报销单类型] = N'分摊自动生成' AND b.[报批日期] IS NOT NULL AND b.[上传日期] IS NULL "
              "AND EXISTS (SELECT s.[报销单编号] FROM [分摊单明细表] s "
              "INNER JOIN [分摊单表] f ON f.[分摊单编号] = s.[分摊单编号] "
              "INNER JOIN [报销单表] p ON p.[报销单ID] = f.[报销单ID] "
              "WHERE s.[报销单编号] = b.[报销单编号] AND s.[报销单编号] <> '' AND s.[部门编号] = ? "
              "AND p.[财务支付确认日期] >= ? AND p.[报批日期] >= ? AND p.[作废日期] IS NULL "
              "AND p.[审批通过] = 1 AND p.[上传日期] IS NULL)")
        + kClaimOrder;
    Recordset rs = connection.query(sql, {criteria.package, criteria.package, criteria.package, department.code,
                                          criteria.voucherStart, criteria.claimStart});
    DateTexts dates;
    Collector collector(std::move(before), department, criteria.package, criteria.keepUnmapped, criteria.keepUnmapped);
    while (rs.next())
        collector.add(readClaim(rs, departmentText, ClaimDate::Paid, true, defaults, dates));
    return collector.result();
}

Extracted incomeLines(Connection &connection, const Department &department, const Criteria &criteria,
                      QList<UploadLine> before)
{
    return voucherLines(connection, department, criteria, kIncome, VoucherDate::Approved, std::move(before));
}

Extracted transferLines(Connection &connection, const Department &department, const Criteria &criteria,
                        QList<UploadLine> before)
{
    return voucherLines(connection, department, criteria, kTransfer, VoucherDate::MonthEnd, std::move(before));
}

Extracted olderLines(Connection &connection, const Department &department, const QString &package)
{
    const auto defaults = UploadSettings::DefaultAccounts::read();
    const QString departmentText = department.text();
    Extracted out;
    {
        const QString sql = claimSelect(false, false) + QStringLiteral("WHERE b.[报批日期] >= ? AND ") + kOrdinaryClaim
            + kClaimOrder;
        Recordset rs = connection.query(sql, {package, package, kOlderFirstDay, department.code});
        DateTexts dates;
        Collector collector({}, department, package, true);
        while (rs.next())
            collector.add(readClaim(rs, departmentText, ClaimDate::Submitted, false, defaults, dates));
        out = collector.result();
        if (!out.refusal.isEmpty())
            return out;
    }
    const std::pair<const VoucherQuery &, VoucherDate> kinds[] = {{kIncome, VoucherDate::Submitted},
                                                                  {kTransfer, VoucherDate::MonthEnd}};
    for (const auto &[query, dated] : kinds) {
        Recordset rs = connection.query(voucherSelect(false) + voucherWhere(query),
                                        QVariantList{package, package} + voucherParams(department.code, kOlderFirstDay));
        DateTexts dates;
        Collector collector({}, department, package, true);
        while (rs.next())
            collector.add(readVoucher(rs, departmentText, query.kind, dated, defaults, dates));
        Extracted part = collector.result();
        if (!part.refusal.isEmpty())
            return part;
        out.lines.append(std::move(part.lines));
    }
    return out;
}

std::optional<Dialogs::Message> totalsBeyondRange(const QList<UploadLine> &lines)
{
    using Wide = __int128;
    const auto fits = [](Wide sum) {
        return sum >= std::numeric_limits<qint64>::min() && sum <= std::numeric_limits<qint64>::max();
    };
    for (const bool debit : {true, false}) {
        // In 128 bits, where no sum of 64-bit amounts overflows.
        Wide total = 0;
        for (const UploadLine &line : lines)
            total += (debit ? line.debit : line.credit).units();
        if (fits(total))
            continue;
        // Each record's sum on this side, in list order: gathered only for the refusal.
        QList<std::pair<QString, Wide>> records;
        QHash<std::pair<bool, int>, qsizetype> index;
        for (const UploadLine &line : lines) {
            const UploadVoucher &voucher = *line.voucher;
            const bool claim = voucher.kind == VoucherKind::Payment;
            const auto key = std::pair(claim, voucher.id);
            if (!index.contains(key)) {
                index.insert(key, records.size());
                const QString record = claim ? QStringLiteral("报销单") : voucher.kind;
                records.append({recordText(record, voucher.voucherNumber, voucher.id), 0});
            }
            records[index.value(key)].second += (debit ? line.debit : line.credit).units();
        }
        const bool above = total > 0;
        std::stable_sort(records.begin(), records.end(), [above](const auto &a, const auto &b) {
            return above ? a.second > b.second : a.second < b.second;
        });
        QStringList named;
        Wide rest = total;
        for (const auto &[name, sum] : records) {
            // A record as large as the last one named is named too: neither is more to blame.
            if (fits(rest) && sum != records[named.size() - 1].second)
                break;
            named << name;
            rest -= sum;
        }
        return Dialogs::Message{
            QStringLiteral("%1金额合计超出允许的范围，凭证列表不能生成，请先核对以下凭证的金额：")
                .arg(debit ? QStringLiteral("借方") : QStringLiteral("贷方")),
            Dialogs::Buttons::Ok, Dialogs::Icon::None, {}, std::nullopt, Dialogs::listOf(named)};
    }
    return std::nullopt;
}

} // namespace VoucherExtraction
