/*
 * Turns a book number and a bill number into a readable text in two steps: a block for each
 * department the book went to, then the bill's own issue data. The first step also decides whether
 * the bill exists, so the second runs only after it found a row. Text and focus stay in members
 * for the caller to read and are reset when a lookup starts.
 */
#include "BillUseQuery.h"

#include "db/Connection.h"
#include "base/DateText.h"
#include "base/Money.h"
#include "session/core/DbConnection.h"


Outcome BillUseQuery::refuse(const QString &message, Focus focus)
{
    m_focus = focus;
    return Outcome::refused(message, Dialogs::Icon::Information);
}

Outcome BillUseQuery::lookup(Connection &connection, const QString &bookNumber, const QString &billNumber)
{
    m_text = kHeading;
    m_focus = Focus::None;
    const QString book = bookNumber.trimmed();
    const QString bill = billNumber.trimmed();
    if (book.isEmpty())
        return refuse(QStringLiteral("请输入入库单编号！"), Focus::BookNumber);
    if (bill.isEmpty())
        return refuse(QStringLiteral("请输入票据编号！"), Focus::BillNumber);
    return outcomeOf([&] {
        if (!appendBookBlocks(connection, book, bill))
            return refuse(QStringLiteral("票据信息不存在！"), Focus::BookNumber);
        appendIssue(connection, book, bill);
        return Outcome::done();
    });
}

Outcome BillUseQuery::lookup(const QString &bookNumber, const QString &billNumber)
{
    return lookup(DBConnection(), bookNumber, billNumber);
}

// The LEFT JOINs keep a book that has no issue line, and DISTINCT folds several issues to one
// department into one block. A bill whose book has a type not in 票据类型 yields no row, so lookup()
// refuses it as not existing.
bool BillUseQuery::appendBookBlocks(Connection &connection, const QString &book, const QString &bill)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT DISTINCT b.[状态], t.[票据类型], r.[领用部门代号], d.[职能部门名称] "
                       "FROM [票据] p INNER JOIN [票据入库单] b ON p.[入库单编号] = b.[入库单编号] "
                       "INNER JOIN [票据类型] t ON b.[票据类型编号] = t.[票据类型代号] "
                       "LEFT JOIN [票据领用清单] l ON l.[入库单编号] = b.[入库单编号] "
                       "LEFT JOIN [票据领用记录] r ON l.[领用记录编号] = r.[票据领用记录编号] "
                       "LEFT JOIN [职能部门new] d ON r.[领用部门代号] = d.[职能部门编号] "
                       "WHERE p.[票据编号] = ? AND p.[入库单编号] = ? ORDER BY r.[领用部门代号]"),
        {bill, book});
    bool found = false;
    while (rs.next()) {
        found = true;
        // The code is null when the book has no issue record to join.
        const QString department = rs.value(2).isNull() ? QStringLiteral("无") : rs.text(2) + u' ' + rs.text(3);
        m_text += QStringLiteral("\n票据类型：") + rs.text(1) + QStringLiteral("\n状态：") + rs.text(0)
                  + QStringLiteral("\n领用部门：") + department + QStringLiteral("\n\n");
    }
    return found;
}

void BillUseQuery::appendIssue(Connection &connection, const QString &book, const QString &bill)
{
    // The placeholders stand in the opposite order to appendBookBlocks(): book first, then bill.
    Recordset rs = connection.query(
        QStringLiteral("SELECT p.[开票日期], p.[开票部门编号], p.[金额], p.[开票人], d.[职能部门名称] FROM [票据] p "
                       "LEFT JOIN [职能部门new] d ON p.[开票部门编号] = d.[职能部门编号] "
                       "WHERE p.[入库单编号] = ? AND p.[票据编号] = ?"),
        {book, bill});
    if (!rs.next())
        return;
    const QDateTime issued = rs.dateTime(0);
    // A bill counts as not issued only when both date and department are missing; either one alone
    // leads to the full block.
    if (!issued.isValid() && rs.text(1).isEmpty()) {
        m_text += QStringLiteral("开票信息：\n未开票据");
        return;
    }
    const QString amount = rs.value(2).isNull() ? QString() : rs.money(2).toString(2);
    m_text += QStringLiteral("开票信息：\n开票部门：") + rs.text(1) + u' ' + rs.text(4)
              + QStringLiteral("\n开票日期：")
              + shortDateText(issued.date())
              + QStringLiteral("\n开票金额：") + amount + QStringLiteral("\n开票人：") + rs.text(3);
}
