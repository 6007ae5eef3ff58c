/*
 * Reads and maintains the rows of 用友银行存款科目. Both lists go through read(), which relies on the
 * column order of kColumns. exists() does not stop add() from storing a pair twice; a caller has
 * to run both in one transaction, the check first.
 */
#include "CounterAccounts.h"

#include "db/Connection.h"
#include "db/Recordset.h"

namespace CounterAccounts {

namespace {

const QString kColumns = QStringLiteral("SELECT [id], [科目类别], [用友科目代号], [用友科目名称] FROM [用友银行存款科目] ");

QList<Account> read(Connection &connection, const QString &sql, const QVariantList &params = {})
{
    QList<Account> accounts;
    Recordset rs = connection.query(sql, params);
    while (rs.next())
        accounts.append({rs.integer(0), rs.text(1),
                         rs.text(2), rs.text(3)});
    return accounts;
}

} // namespace

QList<Account> ofCategory(Connection &connection, const QString &category)
{
    // Length before code puts 1002 and 1003 ahead of 100201, where plain text order would put
    // 100201 between them.
    return read(connection, kColumns + QStringLiteral("WHERE [科目类别] = ? ORDER BY LEN([用友科目代号]), [用友科目代号]"),
                {category});
}

QList<Account> all(Connection &connection)
{
    return read(connection, kColumns + QStringLiteral("/* informs */ ORDER BY [科目类别], LEN([用友科目代号]), [用友科目代号]"));
}

bool exists(Connection &connection, const QString &code, const QString &name)
{
    // UPDLOCK with HOLDLOCK also locks the place of a missing row, so the answer "no" holds until
    // the transaction ends. Outside a transaction the lock would go with the statement.
    return connection.exists(
        QStringLiteral("SELECT [id] FROM [用友银行存款科目] WITH (UPDLOCK, HOLDLOCK) WHERE [用友科目代号] = ? "
                       "AND [用友科目名称] = ?"),
        {code, name});
}

void add(Connection &connection, const QString &category, const QString &code, const QString &name)
{
    connection.insert(QStringLiteral("用友银行存款科目"), {{QStringLiteral("科目类别"), category},
                                                         {QStringLiteral("用友科目代号"), code},
                                                         {QStringLiteral("用友科目名称"), name}});
}

int rename(Connection &connection, int id, const QString &newName)
{
    return connection.execute(QStringLiteral("UPDATE [用友银行存款科目] SET [用友科目名称] = ? WHERE [id] = ?"),
                              {newName, id});
}

int remove(Connection &connection, const QString &code, const QString &name)
{
    // Deletes whatever rows carry both values and returns their number, 0 when none does.
    return connection.execute(
        QStringLiteral("DELETE FROM [用友银行存款科目] WHERE [用友科目代号] = ? AND [用友科目名称] = ?"), {code, name});
}

} // namespace CounterAccounts
