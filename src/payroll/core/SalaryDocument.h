#pragma once

#include "SalaryLists.h"
#include "SalarySheets.h"
#include "rows/Rows.h"
#include "session/core/Outcome.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// What the salary payment window works on: the unpaid sheets, this year's batches, and the
// card and cash lists shown, built from ticked sheets or read from a stored batch.
class SalaryDocument
{
public:
    // Which list the window shows; its title heads the printed and exported list.
    enum class List { Card, Cash };

    explicit SalaryDocument(Connection &connection);
    // On the program's connection.
    SalaryDocument();

    // Refused with "你没有处理工资支付的权限" when the post has no right; then nothing is listed.
    Outcome load(const QString &departmentCode, const QString &postCode, const QDate &today);
    bool permitted() const { return m_permitted; }
    const QList<SalarySheets::Sheet> &sheets() const { return m_sheets; }
    const QList<SalarySheets::Batch> &batches() const { return m_batches; }
    // One listed sheet is enough to build and pay lists.
    bool canBuild() const { return m_permitted && !m_sheets.isEmpty(); }

    // Refused with "请选择工资单" when no sheet is ticked.
    Outcome build(const QStringList &tickedSheets);
    void clearLists();
    // Stores the lists shown as one batch and marks the sheets paid, all or nothing. Lists
    // already paid are left alone. A sheet paid meanwhile by someone else refuses the batch,
    // empties the lists and lists the unpaid sheets and the year's batches again.
    Outcome pay(const QString &payer, const QDate &today);
    Outcome openBatch(const QString &batchNumber);

    // The lists' rows, which the window's grids follow.
    const Rows<SalaryListRow> &card() const { return m_card; }
    const Rows<SalaryListRow> &cash() const { return m_cash; }
    bool hasLists() const { return m_hasLists; }
    // Empty while the lists shown are not paid.
    QString batchNumber() const { return m_batchNumber; }
    // The lists are built and not yet paid.
    bool canPay() const { return m_hasLists && m_batchNumber.isEmpty(); }
    List shownList() const { return m_shownList; }
    void setShownList(List list) { m_shownList = list; }

private:
    // One attempt at paying: numbers the batch and stores it in a transaction of its own.
    Outcome storeBatch(const QString &payer, const QDate &today);
    void markPaid(const QString &batchNumber, const QDate &today);
    void showLists(const SalaryLists &lists);

    Connection &m_connection;
    bool m_permitted = false;
    QList<SalarySheets::Sheet> m_sheets;
    QList<SalarySheets::Batch> m_batches;
    QStringList m_builtFrom;
    Rows<SalaryListRow> m_card;
    Rows<SalaryListRow> m_cash;
    bool m_hasLists = false;
    QString m_batchNumber;
    List m_shownList = List::Card;
};
