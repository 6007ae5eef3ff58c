/*
 * Turns a payment slip into a text file and opens it. Both entry points read the slip's record
 * first, choose the kind of file from the page or from the slip's payment method, and hand both to
 * one writer. There the lines are built, their sum is compared with the slip's amount, the user is
 * asked about an existing file, and only then is the file written. Unusable data is thrown as a
 * Refusal and database trouble as a DbError; one wrapper around each entry point turns both into a
 * message box and an empty path.
 */
#include "PaymentFiles.h"

#include "platform/AnsiTextFile.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/Money.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "session/DbConnection.h"

#include <QFileInfo>
#include <QStringList>

#include <optional>

namespace PaymentFiles {

namespace {

enum class FileKind { Cash, Transfer, Cheque };

struct Slip
{
    QString number;
    QString method;   // 支付方式
    QDateTime paidAt; // invalid when the slip has no payment date
    Money amount;
};

// Why a file cannot be written; shown to the user, and nothing is written.
struct Refusal
{
    QString message;
};

// The total is summed from the same records as the lines, so comparing it with the slip tests what
// the file really holds.
struct Contents
{
    QStringList lines;
    Money total;
};

const QString kTitle = QStringLiteral("系统提示");
// Starts with a comma because it is appended to the reason in each refusal.
const QString kStopped = QStringLiteral("，不能生成付款文件！");

constexpr int kChequeRuleWidth = 125;
constexpr int kChequeAmountWidth = 20;

QString prefixOf(FileKind kind)
{
    switch (kind) {
    case FileKind::Cash: return QStringLiteral("现金_");
    case FileKind::Transfer: return QStringLiteral("转账_");
    case FileKind::Cheque: return QStringLiteral("支票_");
    }
    return {};
}

FileKind kindOfPage(PaymentPage page)
{
    switch (page) {
    case PaymentPage::Cash: return FileKind::Cash;
    case PaymentPage::Cheque: return FileKind::Cheque;
    case PaymentPage::OnlineBank: return FileKind::Transfer;
    }
    return FileKind::Cash;
}

// Matches the stored text exactly; any other method, an empty one included, has no file kind and
// the caller must handle that.
std::optional<FileKind> kindOfMethod(const QString &method)
{
    if (method == QStringLiteral("现金"))
        return FileKind::Cash;
    if (method == QStringLiteral("网上银行"))
        return FileKind::Transfer;
    if (method == QStringLiteral("支票"))
        return FileKind::Cheque;
    return std::nullopt;
}

// The column name becomes part of the SQL text, so pass only a name written in the code; the key
// itself is bound as a parameter. A slip that cannot be found is a refusal, so callers get a
// filled record or none.
Slip readSlip(const QString &keyColumn, const QVariant &key)
{
    Recordset rs = DBConnection().query(
        QStringLiteral("SELECT [报销支付单编号], [支付方式], [支付日期], [金额] FROM [报销支付确认单] WHERE [%1] = ?")
            .arg(keyColumn),
        {key});
    if (!rs.next())
        throw Refusal{QStringLiteral("支付单已不存在") + kStopped};
    return {rs.text(QStringLiteral("报销支付单编号")), rs.text(QStringLiteral("支付方式")),
            rs.dateTime(QStringLiteral("支付日期")), rs.money(QStringLiteral("金额"))};
}

bool breaksLine(const QString &value)
{
    return value.contains(u'\r') || value.contains(u'\n');
}

// The bank's reader splits at "|" and line ends, so such a value would shift every later field.
QString bankField(const QString &name, const QString &value)
{
    // The two-argument form of arg() below fills both places in one pass, so a percent sign inside
    // the value is not taken for a place marker.
    if (value.contains(u'|') || breaksLine(value))
        throw Refusal{QStringLiteral("%1“%2”含有分隔符“|”或换行").arg(name, value) + kStopped};
    return value;
}

// Unlike a bank field, a cheque field may hold "|", since this list is laid out by columns. A line
// break would still tear a row apart.
QString chequeField(const QString &name, const QString &value)
{
    if (breaksLine(value))
        throw Refusal{QStringLiteral("%1“%2”含有换行").arg(name, value) + kStopped};
    return value;
}

// An empty setting refuses the file instead of leaving a blank field in every record, and the
// value passes the same separator check as the slip's data.
QString bankSetting(const QString &key)
{
    const QString value = Settings::value(QString::fromLatin1(Settings::kOwnSection), key);
    if (value.isEmpty())
        throw Refusal{QStringLiteral("银行设置%1没有设置").arg(key) + kStopped};
    return bankField(key, value);
}

// The bank files reach a line's department through its claim; a line left out
// by those joins would silently drop a payee from the bank's list.
void requireClaimsAndDepartments(const QString &slipNumber)
{
    // The outer joins keep the lines that the inner joins of payeeGroups would drop. A missing
    // department row covers both cases: no claim for the voucher number, or a claim whose
    // department code is unknown. Only the first such line, by ID, is reported.
    Recordset rs = DBConnection().query(
        QStringLiteral("SELECT L.[凭证编号], L.[姓名], L.[单位], C.[报销单ID], C.[部门代号] "
                       "FROM [报销支付确认清单] L "
                       "LEFT JOIN [报销单表] C ON C.[凭证编号] = L.[凭证编号] "
                       "LEFT JOIN [职能部门new] D ON D.[职能部门编号] = C.[部门代号] "
                       "WHERE L.[报销支付单编号] = ? AND D.[职能部门编号] IS NULL ORDER BY L.[ID]"),
        {slipNumber});
    if (!rs.next())
        return;
    QString voucher = rs.text(QStringLiteral("凭证编号"));
    if (voucher.isEmpty())
        voucher = QStringLiteral("无");
    // A null claim ID means the claim itself was not found; otherwise the claim exists and its
    // department is what is missing.
    if (rs.isNull(QStringLiteral("报销单ID"))) {
        QString payee = rs.text(QStringLiteral("姓名"));
        if (payee.isEmpty())
            payee = rs.text(QStringLiteral("单位"));
        throw Refusal{QStringLiteral("支付单明细（凭证编号：%1，收款人：%2）找不到报销单").arg(voucher, payee) + kStopped};
    }
    throw Refusal{QStringLiteral("报销单（凭证编号：%1）的部门%2在职能部门中不存在")
                      .arg(voucher, rs.text(QStringLiteral("部门代号")))
                  + kStopped};
}

// One record per payee and department account; the transfer file also splits by department name.
Recordset payeeGroups(const QString &slipNumber, bool byDepartmentName)
{
    // The same fragment goes into SELECT and GROUP BY, because SQL Server accepts a plain column
    // beside SUM only when it is grouped too.
    const QString departmentName = byDepartmentName ? QStringLiteral(", D.[职能部门名称]") : QString();
    // Lines of 100 and 50 for one payee, card, cheque number and department account become one
    // record of 150. The cheque number is grouped but not selected, so different cheques stay
    // separate records. Ordering by the smallest line ID keeps the groups in the order their first
    // lines have on the slip.
    return DBConnection().query(
        QStringLiteral("SELECT L.[银行], L.[卡号], L.[姓名], L.[单位], D.[帐号]%1, SUM(L.[金额]) AS [金额] "
                       "FROM [报销支付确认清单] L "
                       "INNER JOIN [报销单表] C ON C.[凭证编号] = L.[凭证编号] "
                       "INNER JOIN [职能部门new] D ON D.[职能部门编号] = C.[部门代号] "
                       "WHERE L.[报销支付单编号] = ? "
                       "GROUP BY L.[银行], L.[卡号], L.[姓名], L.[单位], L.[支票号码], D.[帐号]%1 "
                       "ORDER BY MIN(L.[ID])")
            .arg(departmentName),
        {slipNumber});
}

// Only a null account is replaced by 20 asterisks; an empty text that is not null goes out as an
// empty field.
QString departmentAccount(const Recordset &rs)
{
    if (rs.isNull(QStringLiteral("帐号")))
        return QString(20, u'*');
    return bankField(QStringLiteral("帐号"), rs.text(QStringLiteral("帐号")));
}

QString textField(const Recordset &rs, const QString &column)
{
    return bankField(column, rs.text(column));
}

// Six fields per record, separated by "|". Settings and joins are checked before the first record
// is read, so a refusal there comes before any line is built.
Contents cashContents(const Slip &slip)
{
    const QString branch = bankSetting(QStringLiteral("CashFileBankBranch"));
    const QString code = bankSetting(QStringLiteral("CashFileBankCode"));
    requireClaimsAndDepartments(slip.number);
    Contents contents;
    Recordset rs = payeeGroups(slip.number, false);
    while (rs.next()) {
        // SUM is null only when every amount in the group is null; the field is then left empty
        // rather than printed as a number.
        const bool noAmount = rs.isNull(QStringLiteral("金额"));
        const Money amount = rs.money(QStringLiteral("金额"));
        const QString card = rs.isNull(QStringLiteral("卡号")) ? QString(19, u'*')
                                                               : textField(rs, QStringLiteral("卡号"));
        contents.lines << QStringList{noAmount ? QString() : amount.toString(2), departmentAccount(rs), card,
                                      textField(rs, QStringLiteral("姓名")), branch, code}
                              .join(u'|');
        contents.total += amount;
    }
    return contents;
}

Contents transferContents(const Slip &slip)
{
    const QString area = bankSetting(QStringLiteral("TransferFileAreaCode"));
    requireClaimsAndDepartments(slip.number);
    Contents contents;
    Recordset rs = payeeGroups(slip.number, true);
    while (rs.next()) {
        const bool noAmount = rs.isNull(QStringLiteral("金额"));
        const Money amount = rs.money(QStringLiteral("金额"));
        // The transfer file carries the amount times 100, so 12.34 is passed on as 1234, while the
        // total below stays in the slip's own unit.
        const QString fen = noAmount ? QString() : (amount * 100).toPlainString();
        // Fourteen fields whose meaning depends on position. The empty strings at places 7, 9 and
        // 10 must stay, or the fields after them would move forward.
        contents.lines << QStringList{QStringLiteral("001"), textField(rs, QStringLiteral("职能部门名称")),
                                      departmentAccount(rs), area, textField(rs, QStringLiteral("卡号")),
                                      textField(rs, QStringLiteral("单位")), QString(),
                                      textField(rs, QStringLiteral("银行")), QString(), QString(),
                                      QStringLiteral("0"), fen, QStringLiteral("01"), QString(8, u'*')}
                              .join(u'|');
        contents.total += amount;
    }
    return contents;
}

// Print columns as a fixed-pitch printer counts them: a GBK double-byte character takes two.
int printWidth(const QString &text)
{
    // Text that cannot be encoded is measured by its number of characters instead.
    const auto bytes = AnsiTextFile::encode(text);
    return bytes ? int(bytes->size()) : int(text.size());
}

QString rightAligned(const QString &text, int width)
{
    // For a width of 20, "1234.50" takes 7 columns and gets 13 blanks in front, while "金额" takes 4
    // columns and gets 16.
    const int blanks = width - printWidth(text);
    return blanks >= 0 ? QString(blanks, u' ') + text : text.right(width);
}

// Builds lines of text placed at print columns counted from 1.
class ColumnLines
{
public:
    // A line already past `column` ends, and the text goes on at that column of the next line.
    void at(int column, const QString &text)
    {
        // A text 60 columns wide placed at column 1 has passed column 50, so the next text at 50
        // starts a new line behind 49 blanks, and the rest of the row follows it there. A text
        // ending exactly at column 49 stays on the same line with no blank between.
        if (m_width >= column)
            endLine();
        m_line += QString(column - 1 - m_width, u' ') + text;
        m_width = column - 1 + printWidth(text);
    }
    // Called with nothing placed since the last call, it adds an empty line. The last line reaches
    // lines() only after this call.
    void endLine()
    {
        m_lines << m_line;
        m_line.clear();
        m_width = 0;
    }
    QStringList lines() const { return m_lines; }

private:
    QStringList m_lines;
    QString m_line;
    int m_width = 0;
};

void chequeHeading(ColumnLines &page, const QString &slipNumber)
{
    const QString rule(kChequeRuleWidth, u'-');
    page.at(1, QStringLiteral("支票开票清单"));
    page.endLine();
    // The second call leaves a blank line under the title.
    page.endLine();
    page.at(80, QStringLiteral("编号：") + slipNumber);
    page.endLine();
    page.at(1, rule);
    page.endLine();
    page.at(1, QStringLiteral("单位"));
    page.at(50, QStringLiteral("用途"));
    // The heading is aligned in the same 20 columns as the amounts, 100 to 119, so both end at the
    // same column.
    page.at(100, rightAligned(QStringLiteral("金额"), kChequeAmountWidth));
    page.at(125, QStringLiteral("支票编号"));
    page.endLine();
    page.at(1, rule);
    page.endLine();
}

Contents chequeContents(const Slip &slip)
{
    ColumnLines page;
    chequeHeading(page, slip.number);
    Contents contents;
    // Reads the slip's lines without joins or grouping, so each line prints separately and no
    // claim or department check is needed.
    Recordset rs = DBConnection().query(
        QStringLiteral("SELECT [单位], [用途], [金额] FROM [报销支付确认清单] WHERE [报销支付单编号] = ? ORDER BY [ID]"),
        {slip.number});
    while (rs.next()) {
        const bool noAmount = rs.isNull(QStringLiteral("金额"));
        const Money amount = rs.money(QStringLiteral("金额"));
        page.at(1, chequeField(QStringLiteral("单位"), rs.text(QStringLiteral("单位"))));
        page.at(50, chequeField(QStringLiteral("用途"), rs.text(QStringLiteral("用途"))));
        page.at(100, rightAligned(noAmount ? QString() : amount.toString(2), kChequeAmountWidth));
        page.endLine();
        contents.total += amount;
    }
    page.at(1, QString(kChequeRuleWidth, u'-'));
    page.endLine();
    contents.lines = page.lines();
    return contents;
}

Contents contentsOf(FileKind kind, const Slip &slip)
{
    switch (kind) {
    case FileKind::Cash: return cashContents(slip);
    case FileKind::Transfer: return transferContents(slip);
    case FileKind::Cheque: return chequeContents(slip);
    }
    return {};
}

// What the bank pays must be what the slip recorded; a claim found twice by its
// voucher number, for one, would pay its line twice.
void requireSlipTotal(const Contents &contents, const Slip &slip)
{
    // The comparison is exact. With lines of 100 and 200, a claim of 100 matched twice gives 400
    // against a slip of 300, and the file is refused.
    if (contents.total != slip.amount)
        throw Refusal{QStringLiteral("文件合计金额%1与支付单%2的金额%3不符")
                          .arg(contents.total.toString(2), slip.number, slip.amount.toString(2))
                      + kStopped};
}

bool mayReplace(const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    return Dialogs::message(QStringLiteral("文件%1已存在，是否替换？").arg(QFileInfo(path).fileName()),
                            Dialogs::Buttons::YesNo, Dialogs::Icon::Question, kTitle)
           == Dialogs::Answer::Yes;
}

// Building and checking come before the question and the write, so a refusal leaves an existing
// file as it was. Declining returns an empty path without a message.
QString writeFile(FileKind kind, const Slip &slip, const QString &stamp)
{
    const Contents contents = contentsOf(kind, slip);
    requireSlipTotal(contents, slip);
    const QString path = ProgramFolder::filePath(prefixOf(kind) + stamp + QStringLiteral(".TXT"));
    if (!mayReplace(path))
        return {};
    QString error;
    // A failed write arrives as a return value, not an exception, so it is reported here and not
    // by the wrapper.
    if (!AnsiTextFile::write(path, contents.lines, &error)) {
        Dialogs::message(error, Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        return {};
    }
    Dialogs::openWithProgram(path);
    return path;
}

// Runs the work and returns its path. Only these two exception types are handled; others pass
// through to the caller.
template<typename Work>
QString reportingFailures(Work work)
{
    try {
        return work();
    } catch (const Refusal &refusal) {
        Dialogs::message(refusal.message, Dialogs::Buttons::Ok, Dialogs::Icon::Information, kTitle);
    } catch (const DbError &e) {
        Dialogs::message(QString::number(e.number()) + u' ' + e.description(), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Information);
    }
    return {};
}

} // namespace

QString writeLatestSlip(PaymentPage page, const QString &slipNumber, const QDateTime &now)
{
    if (slipNumber.isEmpty())
        return {}; // nothing confirmed on this page yet
    return reportingFailures([&] {
        const Slip slip = readSlip(QStringLiteral("报销支付单编号"), slipNumber);
        // The page decides the kind here, and the slip's stored method is not consulted.
        return writeFile(kindOfPage(page), slip, now.toString(QStringLiteral("yyyyMMddHHmmss")));
    });
}

QString reissueSlip(int slipId)
{
    // The return type is spelled out because the bare braces below give the compiler nothing to
    // deduce it from.
    return reportingFailures([&]() -> QString {
        const Slip slip = readSlip(QStringLiteral("ID"), slipId);
        const auto kind = kindOfMethod(slip.method);
        if (!kind)
            return {}; // "贷记凭证" slips come from elsewhere and have no file of their own
        // With the day alone, two cash slips paid on 5 March 2024 both map to 现金_20240305.TXT, and
        // the second brings up the replace question. A slip without a payment date gets an empty
        // stamp.
        const QString stamp = slip.paidAt.isValid() ? slip.paidAt.toString(QStringLiteral("yyyyMMdd")) : QString();
        return writeFile(*kind, slip, stamp);
    });
}

} // namespace PaymentFiles
