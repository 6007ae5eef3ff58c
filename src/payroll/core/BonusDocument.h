#pragma once

#include "BonusSheets.h"
#include "rows/Rows.h"
#include "session/core/Outcome.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;

// What the bonus window works on: the unpaid sheets, the payment list built from the ticked
// ones, the payout, and the history of earlier payouts.
class BonusDocument
{
public:
    enum class Method { Card, Cash };

    explicit BonusDocument(Connection &connection);
    // On the program's connection.
    BonusDocument();

    void listUnpaidSheets();
    const QList<BonusSheets::Sheet> &sheets() const { return m_sheets; }

    // Refused with "没有选择任何奖金单，请选择奖金单" when nothing is ticked; the list stays.
    Outcome build(const QStringList &tickedSheets);
    void clearList() { m_lines.clear(); }
    const Rows<BonusPayLine> &lines() const { return m_lines; }
    Money total() const;
    // The in-cell editor: any write marks the line's card as changed.
    void setBank(int line, const QString &bank);
    void setCardNumber(int line, const QString &number);

    // The first line without a card number.
    std::optional<int> lineWithoutCard() const;
    bool hasUnsavedCards() const;
    // The card checks of a card payout: refused when a line has no card number.
    Outcome checkCards() const;
    // Records the payout of the ticked sheets with the list shown, all or nothing. The payout
    // holds the chosen date; every sheet is stamped paid today, as the office's other programs
    // read it, and only while still unpaid. A sheet paid
    // meanwhile refuses the payout, empties the list and lists the unpaid sheets again.
    Outcome payOut(const QStringList &tickedSheets, Method method, const QDate &date, const QString &handler,
                   bool saveCards, const QDate &today);
    QString lastPayoutNumber() const { return m_lastPayout; }

    void listPayouts(const QDate &from, const QDate &to);
    const QList<BonusSheets::Payout> &payouts() const { return m_payouts; }
    void listSheetsOf(const QString &payoutNumber);
    const QList<BonusSheets::PaidSheet> &paidSheets() const { return m_paidSheets; }
    void listEmployeesOf(const QString &sheetNumber);
    const QList<BonusSheets::EmployeeLine> &sheetEmployees() const { return m_sheetEmployees; }
    // Every employee line of the sheets listed for the payout shown.
    void listDetail();
    const QList<BonusSheets::EmployeeLine> &detail() const { return m_detail; }

private:
    // One attempt at the payout: numbers it and stores it in a transaction of its own.
    Outcome storePayout(const QStringList &tickedSheets, Method method, const QDate &date, const QString &handler,
                        bool saveCards, const QDate &today);
    void rememberChangedCards();
    void stampSheets(const QStringList &sheets, const QString &payoutNumber, const QDate &today);

    Connection &m_connection;
    QList<BonusSheets::Sheet> m_sheets;
    Rows<BonusPayLine> m_lines;
    QString m_lastPayout;
    QList<BonusSheets::Payout> m_payouts;
    QList<BonusSheets::PaidSheet> m_paidSheets;
    QList<BonusSheets::EmployeeLine> m_sheetEmployees;
    QList<BonusSheets::EmployeeLine> m_detail;
};

inline const QString kMissingCardMessage = QStringLiteral("存在未设置银行卡的员工，请输入银行卡信息");
inline const QString kSaveCardsQuestion =
    QStringLiteral("有员工的银行卡信息未保存，是否要保存这些银行卡信息，以便今后不必再输入？");
