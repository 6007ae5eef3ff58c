/*
 * Builds SQL text that fills the income tables; nothing here runs it. Each function returns
 * complete statements ending in a semicolon, so callers join the pieces with + and send them as
 * one batch. Lines and attachments point to a voucher by the id given to voucher(), while item()
 * rows meet an attachment through book and bill number. Arguments are spliced in as plain text, so
 * one that stands unquoted in the statement has to bring its own SQL quotes.
 */
#pragma once

#include <QString>

// Rows of income vouchers for the audit's tests: departments 02 物业一部 and
// 03 物业二部; a voucher is pending (submitted 2026-03-10 09:00, undecided) until
// `changes` set other columns.
namespace IncomeFixture {

inline QString departments()
{
    return QStringLiteral(
        "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('02', '物业一部'), ('03', '物业二部'), "
        "('04', '原物业三部');"
        "INSERT INTO [用友银行存款科目] ([科目类别], [用友科目代号], [用友科目名称]) VALUES "
        "('银行存款', '100201', '工商银行'), ('现金', '1001', '库存现金'), ('银行存款', '10021', '建设银行');");
}

// `changes` is the raw SET list of a second statement, such as [交审日期] = NULL; it runs after the
// insert and so overrides the defaults.
inline QString voucher(int id, const QString &number, const QString &department = QStringLiteral("02"),
                       const QString &changes = {})
{
    return QStringLiteral("INSERT INTO [收入凭证] ([ID], [凭证编号], [转帐], [收款部门编号], [凭证日期], [交审日期], "
                          "[收款方式], [制单人], [金额], [摘要], [预算转账]) VALUES (%1, '%2', 0, '%3', "
                          "'2026-03-09 00:00:00', '2026-03-10 09:00:00', '现金', '张敏', 100, '收物业费', 0);")
               .arg(id)
               .arg(number, department)
           + (changes.isEmpty() ? QString()
                                : QStringLiteral("UPDATE [收入凭证] SET %1 WHERE [ID] = %2;").arg(changes).arg(id));
}

// `count` lines of the voucher, each a credit of `credit` to 6051.
inline QString lines(int voucherId, int count, const QString &credit = QStringLiteral("100"))
{
    // The first SELECT yields k = 1 unconditionally, so a count of 0 still inserts one line; a
    // count of 8 gives 第1行 to 第8行.
    return QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < %2) "
                          "INSERT INTO [收入凭证明细] ([凭证ID], [摘要], [科目代号], [科目名称], [借方金额], [贷方金额]) "
                          "SELECT %1, '第' || k || '行', '6051', '物业管理费收入', NULL, %3 FROM n;")
        .arg(voucherId)
        .arg(count)
        .arg(credit);
}

inline QString attachment(int voucherId, const QString &book, const QString &billText, const QString &amount,
                          const QString &tax, const QString &issued = QStringLiteral("'2026-03-01 00:00:00'"))
{
    return QStringLiteral("INSERT INTO [收入凭证附件清单] ([凭证ID], [票据本编号], [票据编号], [付款人], [开票日期], "
                          "[金额], [税额], [开票人], [收款人], [收款日期]) VALUES (%1, '%2', '%3', '业主', %6, %4, %5, "
                          "'张敏', '李强', '2026-03-02 00:00:00');")
        .arg(voucherId)
        .arg(book, billText, amount, tax, issued);
}

inline QString item(const QString &book, const QString &number, const QString &name, const QString &amount,
                    const QString &tax, const QString &summary = QStringLiteral("NULL"))
{
    // The number goes in before the book, the reverse of the parameter order. With a quantity of 1
    // the amount also serves as the unit price.
    return QStringLiteral("INSERT INTO [票据开票数据] ([票据编号], [入库单编号], [项目], [摘要], [单位], [数量], [单价], "
                          "[金额], [税额], [科目代号]) VALUES ('%1', '%2', '%3', %6, '月', 1, %4, %4, %5, '6051');")
        .arg(number, book, name, amount, tax, summary);
}

// Bills 0000100..0000119 of book B, each with one 停车费 line of 10.00, tax 0.60.
inline QString parkingRun()
{
    // The padding keeps the last seven digits: k = 100 gives 0000100. The twenty lines add up to
    // 200.00 and tax 12.00.
    return QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 100 UNION ALL SELECT k + 1 FROM n WHERE k < 119) "
                          "INSERT INTO [票据开票数据] ([票据编号], [入库单编号], [项目], [摘要], [单位], [数量], [单价], "
                          "[金额], [税额], [科目代号]) SELECT substr('0000000' || k, -7), 'B', '停车费', '202603', '月', "
                          "1, 10, 10, 0.6, '605101' FROM n;");
}

} // namespace IncomeFixture
