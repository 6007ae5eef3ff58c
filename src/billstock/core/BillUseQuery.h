#pragma once

#include "session/core/Outcome.h"

#include <QString>

class Connection;

// Looks up one bill by book and bill number and tells, as text, the book's type, state and
// the departments it was issued to, and who issued the bill.
class BillUseQuery
{
public:
    enum class Focus { None, BookNumber, BillNumber };

    inline static const QString kHeading = QStringLiteral("票据信息：");

    // Starts the text afresh; on a refusal the text keeps what was written so far.
    Outcome lookup(Connection &connection, const QString &bookNumber, const QString &billNumber);
    // On the program's connection.
    Outcome lookup(const QString &bookNumber, const QString &billNumber);

    const QString &text() const { return m_text; }
    // The box to put the focus in after a refusal.
    Focus focus() const { return m_focus; }

private:
    Outcome refuse(const QString &message, Focus focus);
    bool appendBookBlocks(Connection &connection, const QString &book, const QString &bill);
    void appendIssue(Connection &connection, const QString &book, const QString &bill);

    QString m_text;
    Focus m_focus = Focus::None;
};
