/*
 * Turns a stored payment slip into the text file of its kind and has the desktop open it. Both
 * public functions read the slip's header, settle the file kind and go through writeFile, which
 * builds every line in memory and compares their sum with the slip's amount before it looks at the
 * program folder. A check that fails inside a builder throws Refusal, so builders need no error
 * results; stoppedBy turns that, a money overflow or a database error into the Written the caller
 * gets. Nothing is kept between calls.
 */
#include "PaymentFiles.h"

#include "PaymentSlips.h"
#include "common/core/RowValues.h"
#include "files/AnsiTextFile.h"
#include "db/Connection.h"
#include "base/Message.h"
#include "base/Money.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace PaymentFiles {

namespace {

enum class FileKind { Cash, Transfer, Cheque };

using Slip = PaymentSlips::Header;

// Why a file cannot be written; shown to the user, and nothing is written.
struct Refusal
{
    QString message;
};

// The total is summed beside the lines so that requireSlipTotal can compare amounts without
// parsing them back out of the text.
struct Contents
{
    QStringList lines;
    Money total;
};

const QString kTitle = QStringLiteral("系统提示");
// Begins with a comma: it is appended to a clause that has no closing punctuation of its own.
const QString kStopped = QStringLiteral("，不能生成付款文件！");

constexpr int kChequeRuleWidth = 125;
// Placed at column 100, an amount fills columns 100 to 119 and so ends clear of the heading at
// 125.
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

// The stored text must match exactly. Any other method gives nullopt, which reissue turns into a
// result without a file.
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

Slip existingSlip(const std::optional<Slip> &slip)
{
    if (!slip)
        throw Refusal{QStringLiteral("支付单已不存在") + kStopped};
    return *slip;
}

// Each list entry is to be one line of the file, so a line end inside a value would split its
// record in two.
bool breaksLine(const QString &value)
{
    return value.contains(u'\r') || value.contains(u'\n');
}

// The bank's reader splits at "|" and line ends, so such a value would shift every later field.
QString bankField(const QString &name, const QString &value)
{
    // The whole file is refused rather than the character replaced, so the bank never gets an
    // altered name or number. arg() with two values fills both places in one pass, so a "%1"
    // inside the value stays as it is.
    if (value.contains(u'|') || breaksLine(value))
        throw Refusal{QStringLiteral("%1“%2”含有分隔符“|”或换行").arg(name, value) + kStopped};
    return value;
}

// Unlike bankField this lets "|" through, because the cheque list is laid out by print columns and
// has no separators.
QString chequeField(const QString &name, const QString &value)
{
    if (breaksLine(value))
        throw Refusal{QStringLiteral("%1“%2”含有换行").arg(name, value) + kStopped};
    return value;
}

// A code of the bank's, the same on every desk: the refusal says the setting and the
// administrator's command that sets it for every account.
QString bankSetting(const QString &key, const QString &meaning)
{
    const QString section = QString::fromLatin1(Settings::kOwnSection);
    const QString value = Settings::value(section, key);
    if (value.isEmpty())
        throw Refusal{QStringLiteral("银行设置%1/%2（%3）没有设置").arg(section, key, meaning) + kStopped
                      + QStringLiteral("\n请系统管理员设置：sudo finora-config set-system %1/%2 %3").arg(section, key, meaning)};
    // The setting becomes a field of every line, so it must pass the same separator check as the
    // slip's own values.
    return bankField(key, value);
}

// The bank files reach a line's department through its claim; a line left out
// by those joins would silently drop a payee from the bank's list.
void requireClaimsAndDepartments(Connection &connection, const QString &slipNumber)
{
    const auto orphan = PaymentSlips::firstOrphanLine(connection, slipNumber);
    if (!orphan)
        return;
    const QString voucher = orphan->voucherNumber.isEmpty() ? QStringLiteral("无") : orphan->voucherNumber;
    // Without a claim there is no department code to name, so the message identifies the line by
    // voucher and payee, or by unit when the payee name is empty.
    if (!orphan->claimFound) {
        const QString payee = orphan->payeeName.isEmpty() ? orphan->unit : orphan->payeeName;
        throw Refusal{QStringLiteral("支付单明细（凭证编号：%1，收款人：%2）找不到报销单").arg(voucher, payee) + kStopped};
    }
    throw Refusal{QStringLiteral("报销单（凭证编号：%1）的部门%2在职能部门中不存在").arg(voucher, orphan->departmentCode)
                  + kStopped};
}

// A missing account becomes 20 asterisks, so the field is still filled; both bank files use this.
QString departmentAccount(const PaymentSlips::PayeeGroup &group)
{
    return group.departmentAccount ? bankField(QStringLiteral("帐号"), *group.departmentAccount) : QString(20, u'*');
}

// Gives one line per payee group: amount, account, card, name, branch, code. The settings are read
// first, so a missing one is refused before the slip's lines are queried, and the orphan check
// must precede payeeGroups, whose inner joins drop such lines.
Contents cashContents(Connection &connection, const Slip &slip)
{
    const QString branch = bankSetting(QStringLiteral("CashFileBankBranch"), QStringLiteral("银行网点号"));
    const QString code = bankSetting(QStringLiteral("CashFileBankCode"), QStringLiteral("银行代码"));
    requireClaimsAndDepartments(connection, slip.number);
    Contents contents;
    for (const PaymentSlips::PayeeGroup &group : PaymentSlips::payeeGroups(connection, slip.number, false)) {
        // A missing card is filled with 19 asterisks here, whereas the transfer file leaves its
        // card field empty.
        const QString card = group.cardNumber ? bankField(QStringLiteral("卡号"), *group.cardNumber) : QString(19, u'*');
        contents.lines << QStringList{amountText(group.amount), departmentAccount(group), card,
                                      bankField(QStringLiteral("姓名"), group.payeeName), branch, code}
                              .join(u'|');
        // A group without an amount counts as zero in the total, though its line is still written.
        contents.total += group.amount.value_or(Money());
    }
    return contents;
}

// Gives one line of fourteen fields per payee group. The empty strings hold the places of unused
// fields; dropping one would move all later fields to the left.
Contents transferContents(Connection &connection, const Slip &slip)
{
    const QString area = bankSetting(QStringLiteral("TransferFileAreaCode"), QStringLiteral("地区号"));
    requireClaimsAndDepartments(connection, slip.number);
    Contents contents;
    for (const PaymentSlips::PayeeGroup &group : PaymentSlips::payeeGroups(connection, slip.number, true)) {
        // The amount goes out in hundredths, so 12.34 becomes 1234; a group without an amount
        // leaves the field empty. The total below still adds the unscaled amount, as the slip
        // records it.
        const QString fen = group.amount ? (*group.amount * 100).toPlainString() : QString();
        contents.lines << QStringList{QStringLiteral("001"), bankField(QStringLiteral("职能部门名称"), group.departmentName),
                                      departmentAccount(group), area,
                                      bankField(QStringLiteral("卡号"), group.cardNumber.value_or(QString())),
                                      bankField(QStringLiteral("单位"), group.unit), QString(),
                                      bankField(QStringLiteral("银行"), group.bank), QString(), QString(),
                                      QStringLiteral("0"), fen, QStringLiteral("01"), QString(8, u'*')}
                              .join(u'|');
        contents.total += group.amount.value_or(Money());
    }
    return contents;
}

// Print columns as a fixed-pitch printer counts them: a GBK double-byte character takes two.
int printWidth(const QString &text)
{
    // "单位" is two characters but four bytes, hence four columns. Text that cannot be encoded is
    // counted by characters, which only lets the layout finish; writeFile deals with such text
    // afterwards.
    const auto bytes = AnsiTextFile::encode(text);
    return bytes ? int(bytes->size()) : int(text.size());
}

// Blanks are worked out from print columns, not characters: "金额" takes four, so a width of 20 puts
// 16 blanks before it.
QString rightAligned(const QString &text, int width)
{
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
        // Text ending exactly at column - 1 still fits, with no blank between. A unit 60 columns
        // wide has passed column 50, so the purpose moves to the next line; endLine resets the
        // width, which keeps the blank count below from going negative.
        if (m_width >= column)
            endLine();
        m_line += QString(column - 1 - m_width, u' ') + text;
        m_width = column - 1 + printWidth(text);
    }
    // Called with nothing placed, it adds an empty line; chequeHeading uses this for spacing.
    void endLine()
    {
        m_lines << m_line;
        m_line.clear();
        m_width = 0;
    }
    // Holds ended lines only, so the caller must call endLine after the last text or lose it.
    QStringList lines() const { return m_lines; }

private:
    QStringList m_lines;
    QString m_line;
    // Print columns used so far in m_line; larger than m_line.size() once double-byte characters
    // are in it.
    int m_width = 0;
};

void chequeHeading(ColumnLines &page, const QString &slipNumber)
{
    const QString rule(kChequeRuleWidth, u'-');
    page.at(1, QStringLiteral("支票开票清单"));
    page.endLine();
    page.endLine();
    page.at(80, QStringLiteral("编号：") + slipNumber);
    page.endLine();
    page.at(1, rule);
    page.endLine();
    page.at(1, QStringLiteral("单位"));
    page.at(50, QStringLiteral("用途"));
    // Aligned with the same width as the amounts in chequeContents, so the heading ends at column
    // 119 just as they do.
    page.at(100, rightAligned(QStringLiteral("金额"), kChequeAmountWidth));
    // Heading only: the rows place nothing in this column.
    page.at(125, QStringLiteral("支票编号"));
    page.endLine();
    page.at(1, rule);
    page.endLine();
}

// Gives one row per slip line, ungrouped. It needs no orphan check because chequeLines reads the
// slip's lines without joining claims or departments.
Contents chequeContents(Connection &connection, const Slip &slip)
{
    ColumnLines page;
    chequeHeading(page, slip.number);
    Contents contents;
    for (const PaymentSlips::ChequeLine &line : PaymentSlips::chequeLines(connection, slip.number)) {
        page.at(1, chequeField(QStringLiteral("单位"), line.unit));
        page.at(50, chequeField(QStringLiteral("用途"), line.purpose));
        page.at(100, rightAligned(amountText(line.amount), kChequeAmountWidth));
        page.endLine();
        contents.total += line.amount.value_or(Money());
    }
    page.at(1, QString(kChequeRuleWidth, u'-'));
    page.endLine();
    contents.lines = page.lines();
    return contents;
}

Contents contentsOf(Connection &connection, FileKind kind, const Slip &slip)
{
    switch (kind) {
    case FileKind::Cash: return cashContents(connection, slip);
    case FileKind::Transfer: return transferContents(connection, slip);
    case FileKind::Cheque: return chequeContents(connection, slip);
    }
    return {};
}

// What the bank pays must be what the slip recorded; a claim found twice by its
// voucher number, for one, would pay its line twice.
void requireSlipTotal(const Contents &contents, const Slip &slip)
{
    // A slip without a recorded amount counts as zero. If a line of 300 is found through two
    // claims, the file adds up to 600 against a recorded 300 and is refused.
    const Money recorded = slip.amount.value_or(Money());
    if (contents.total != recorded)
        throw Refusal{QStringLiteral("文件合计金额%1与支付单%2的金额%3不符")
                          .arg(contents.total.toString(2), slip.number, recorded.toString(2))
                      + kStopped};
}

// The slip is stored before its file is written: a file that fails says so, and how to write it again.
QString notWritten(const QString &slipNumber, const QString &why)
{
    return QStringLiteral("支付单 %1 已经保存，但它的付款文件没有写成。\n%2\n"
                          "解决后，在支付窗口的这一页再按生成付款文件的按钮，或在“报销支付确认单”窗口中选中这张支付单按"
                          "“打印支付确认单”，即可再写这个文件。")
        .arg(slipNumber, why);
}

// A text without a GBK form is said as it is; another failure names the file and its cause.
QString unwritten(const Slip &slip, const QStringList &lines, const QString &path, const QString &error)
{
    // The write reports failure as text alone, so the lines are encoded again to tell an
    // unencodable character from a trouble with the file itself.
    const bool encodable = std::all_of(lines.begin(), lines.end(),
                                       [](const QString &line) { return AnsiTextFile::encode(line).has_value(); });
    if (!encodable)
        return error;
    return notWritten(slip.number, QStringLiteral("文件 %1：%2。").arg(path, error));
}

// The order matters: contents and total are settled before the folder is checked or the user is
// asked about replacing, so a refused slip leaves an existing file untouched.
Written writeFile(Connection &connection, FileKind kind, const Slip &slip, const QString &stamp,
                  const Desktop &desktop)
{
    const Contents contents = contentsOf(connection, kind, slip);
    requireSlipTotal(contents, slip);
    if (const QString folder = ProgramFolder::whyUnusable(); !folder.isEmpty())
        return {Outcome::refused(notWritten(slip.number, folder), Dialogs::Icon::Information), {}};
    const QString path = ProgramFolder::filePath(prefixOf(kind) + stamp + QStringLiteral(".TXT"));
    // Declining the replacement is no error: the result is done with an empty path.
    if (QFileInfo::exists(path) && !desktop.mayReplace(path))
        return {};
    QString error;
    if (!AnsiTextFile::write(path, contents.lines, &error))
        return {Outcome::refused(unwritten(slip, contents.lines, path, error), Dialogs::Icon::Information), {}};
    // The file exists by now, so this refusal carries its path, unlike the ones before it.
    if (!desktop.open(path))
        return {Outcome::refused(Dialogs::savedButNotOpened(QStringLiteral("付款文件"), path), Dialogs::Icon::Information), path};
    return {Outcome::done(), path};
}

// Work must do its database reads inside the call, the header lookup included, or their exceptions
// escape this conversion. Exceptions of other types pass through.
template<typename Work>
Written stoppedBy(Work work)
{
    try {
        return work();
    } catch (const Refusal &refusal) {
        return {Outcome::refused(refusal.message, Dialogs::Icon::Information, kTitle), {}};
    } catch (const MoneyOverflow &) {
        return {Outcome::refused(MoneyOverflow::message(), Dialogs::Icon::Information, kTitle), {}};
    } catch (const DbError &e) {
        return {Outcome::failed(e), {}};
    }
}

} // namespace

// The kind comes from the page, not from the slip's stored method.
Written latestSlipFile(Connection &connection, PaymentPage page, const QString &slipNumber, const QDateTime &stamp,
                       const Desktop &desktop)
{
    if (slipNumber.isEmpty())
        return {}; // nothing confirmed on this page yet
    return stoppedBy([&] {
        const Slip slip = existingSlip(PaymentSlips::headerByNumber(connection, slipNumber));
        return writeFile(connection, kindOfPage(page), slip, stamp.toString(QStringLiteral("yyyyMMddHHmmss")), desktop);
    });
}

Written reissue(Connection &connection, int slipId, const Desktop &desktop)
{
    // The return type is spelled out because the bare braces below give the compiler nothing to
    // deduce it from.
    return stoppedBy([&]() -> Written {
        const Slip slip = existingSlip(PaymentSlips::header(connection, slipId));
        const auto kind = kindOfMethod(slip.method);
        if (!kind)
            return {}; // "贷记凭证" slips come from elsewhere and have no file of their own
        // With the day alone in the name, slips of one method paid on one day share a file name,
        // and mayReplace decides. Without a payment date the name is just the prefix and ".TXT".
        const QString stamp = slip.paidAt.isValid() ? slip.paidAt.toString(QStringLiteral("yyyyMMdd")) : QString();
        return writeFile(connection, *kind, slip, stamp, desktop);
    });
}

} // namespace PaymentFiles
