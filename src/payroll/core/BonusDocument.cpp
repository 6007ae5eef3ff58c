#include "BonusDocument.h"

#include "base/ColumnLengths.h"
#include "common/core/RecordNumber.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"

#include <algorithm>

namespace {

// Raised when a sheet of the payout was paid meanwhile; ends the transaction unwritten.
struct SheetPaidMeanwhile
{
    QString sheet;
};

Money totalOf(const QList<BonusPayLine> &lines)
{
    Money sum;
    for (const BonusPayLine &line : lines)
        sum += line.amount;
    return sum;
}

} // namespace

BonusDocument::BonusDocument(Connection &connection)
    : m_connection(connection)
{
}

BonusDocument::BonusDocument() : BonusDocument(DBConnection()) {}

void BonusDocument::listUnpaidSheets()
{
    m_sheets.clear();
    m_lines.clear();
    m_sheets = BonusSheets::unpaidSheets(m_connection);
}

Outcome BonusDocument::build(const QStringList &tickedSheets)
{
    if (tickedSheets.isEmpty())
        return Outcome::refused(QStringLiteral("没有选择任何奖金单，请选择奖金单"));
    QList<BonusPayLine> lines;
    for (const BonusSheets::EmployeeSum &sum : BonusSheets::employeeSums(m_connection, tickedSheets)) {
        BonusPayLine line;
        line.employee = sum.employee;
        line.name = sum.name;
        line.amount = sum.amount;
        if (const auto card = BonusSheets::rememberedCard(m_connection, sum.employee)) {
            line.bank = card->bank;
            line.cardNumber = card->number;
            line.cardId = card->id;
            line.cardKept = true;
        }
        lines << line;
    }
    // The total the window shows: beyond Money's range it refuses the lines before they are kept.
    totalOf(lines);
    m_lines.assign(lines);
    return Outcome::done();
}

Money BonusDocument::total() const
{
    return totalOf(m_lines);
}

void BonusDocument::setBank(int line, const QString &bank)
{
    m_lines.edit(line, [&bank](BonusPayLine &l) {
        l.bank = bank;
        l.cardKept = false;
    });
}

void BonusDocument::setCardNumber(int line, const QString &number)
{
    m_lines.edit(line, [&number](BonusPayLine &l) {
        l.cardNumber = number;
        l.cardKept = false;
    });
}

std::optional<int> BonusDocument::lineWithoutCard() const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].cardNumber.isEmpty())
            return i;
    }
    return std::nullopt;
}

bool BonusDocument::hasUnsavedCards() const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [](const BonusPayLine &l) { return !l.cardKept; });
}

Outcome BonusDocument::checkCards() const
{
    return lineWithoutCard() ? Outcome::refused(kMissingCardMessage) : Outcome::done();
}

Outcome BonusDocument::payOut(const QStringList &tickedSheets, Method method, const QDate &date, const QString &handler,
                          bool saveCards, const QDate &today)
{
    if (m_lines.isEmpty())
        return Outcome::done();
    if (method == Method::Card) {
        const Outcome cards = checkCards();
        if (!cards.isDone())
            return cards;
    }
    if (auto refusal = lengthRefusal([&] {
            ColumnLengths::check(u"奖金出纳记录", u"经办人", handler, QStringLiteral("经办人"));
            // A line's card goes to the payout's list and, saved, to the remembered cards.
            for (const BonusPayLine &line : m_lines) {
                for (const char16_t *table : {u"奖金出纳记录清单", u"银行卡设置"}) {
                    ColumnLengths::check(table, u"银行", line.bank, line.name + QStringLiteral("的银行"));
                    ColumnLengths::check(table, u"卡号", line.cardNumber, line.name + QStringLiteral("的卡号"));
                }
            }
        }))
        return *refusal;
    return numberedWrite(
        [&] { return storePayout(tickedSheets, method, date, handler, saveCards, today); }, numberTaken);
}

Outcome BonusDocument::storePayout(const QStringList &tickedSheets, Method method, const QDate &date,
                               const QString &handler, bool saveCards, const QDate &today)
{
    try {
        Transaction transaction(m_connection);
        if (method == Method::Card && saveCards)
            rememberChangedCards();
        const RecordNumber number = BonusSheets::nextPayoutNumber(m_connection, today);
        BonusSheets::insertPayout(m_connection, number, date, handler,
                                  method == Method::Card ? QStringLiteral("银行卡") : QStringLiteral("现金"));
        stampSheets(tickedSheets, number.number, today);
        for (const BonusPayLine &line : m_lines)
            BonusSheets::insertPayoutLine(m_connection, number.number, line);
        transaction.commit();
        m_lastPayout = number.number;
    } catch (const SheetPaidMeanwhile &paid) {
        // The list holds a paid sheet: it goes, and the sheets are listed afresh.
        listUnpaidSheets();
        return Outcome::refused(
            QStringLiteral("奖金单 %1 已被支付，本次支付没有保存，请重新选择奖金单。").arg(paid.sheet));
    }
    listUnpaidSheets();
    return Outcome::done();
}

void BonusDocument::rememberChangedCards()
{
    for (const BonusPayLine &line : m_lines) {
        if (!line.cardKept)
            BonusSheets::rememberCard(m_connection, line);
    }
}

// Only a sheet still unpaid is stamped: one paid by another desk meanwhile ends the payout.
void BonusDocument::stampSheets(const QStringList &sheets, const QString &payoutNumber, const QDate &today)
{
    for (const QString &sheet : sheets) {
        if (!BonusSheets::stampPaid(m_connection, sheet, payoutNumber, today))
            throw SheetPaidMeanwhile{sheet};
    }
}

void BonusDocument::listPayouts(const QDate &from, const QDate &to)
{
    m_payouts = BonusSheets::payouts(m_connection, from, to);
}

void BonusDocument::listSheetsOf(const QString &payoutNumber)
{
    m_paidSheets = BonusSheets::sheetsOf(m_connection, payoutNumber);
}

void BonusDocument::listEmployeesOf(const QString &sheetNumber)
{
    m_sheetEmployees = BonusSheets::employeeLines(m_connection, {sheetNumber});
}

void BonusDocument::listDetail()
{
    QStringList numbers;
    for (const BonusSheets::PaidSheet &sheet : m_paidSheets)
        numbers << sheet.number;
    m_detail = BonusSheets::employeeLines(m_connection, numbers);
}
