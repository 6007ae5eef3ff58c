#include "db/ServerRules.h"

#include <QtTest>

// Which reads inside a write transaction say how they read: each table reference after FROM, JOIN
// or a comma of a FROM clause holds its rows or carries the mark; a word inside a string, a comment
// or a bracketed name says nothing.
class tst_ServerRules : public QObject
{
    Q_OBJECT
private slots:
    void readsUnsaid_data();
    void readsUnsaid();
};

void tst_ServerRules::readsUnsaid_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("unsaid");
    const auto row = [](const char *name, const char *statement, bool unsaid) {
        QTest::newRow(name) << QString::fromUtf8(statement) << unsaid;
    };
    // Reads and writes that read no table.
    row("no table", "SELECT GETDATE()", false);
    row("insert of values", "INSERT INTO [记录] ([名称]) VALUES (N'甲')", false);
    row("update of its own rows", "UPDATE [记录] SET [标志] = 1 WHERE [ID] = ?", false);
    row("delete of its own rows", "DELETE FROM [记录] WHERE [ID] = ?", false);
    row("delete without from", "DELETE [记录] WHERE [ID] = ?", false);
    row("table variable", "SELECT [名称] FROM @名单", false);
    row("temporary table", "SELECT [名称] FROM #名单", false);

    // A plain read, and where it hides.
    row("plain", "SELECT [名称] FROM [记录] WHERE [ID] = 1", true);
    row("held", "SELECT [名称] FROM [记录] WITH (UPDLOCK, HOLDLOCK) WHERE [ID] = 1", false);
    row("update lock alone", "SELECT [名称] FROM [记录] WITH (UPDLOCK) WHERE [ID] = 1", false);
    row("marked", "SELECT [名称] FROM [记录] /* informs */ WHERE [ID] = 1", false);
    row("no lock", "SELECT [名称] FROM [记录] WITH (NOLOCK) WHERE [ID] = 1", true);
    row("schema named", "SELECT [名称] FROM dbo.[记录] WHERE [ID] = 1", true);
    row("schema named, marked", "SELECT [名称] FROM [dbo].[记录] /* informs */ WHERE [ID] = 1", false);
    row("after a line comment", "-- the name\nSELECT [名称] FROM [记录] WHERE [ID] = 1", true);
    row("after a block comment", "/* the name */ SELECT [名称] FROM [记录] WHERE [ID] = 1", true);
    row("in parentheses", "(SELECT [名称] FROM [记录] WHERE [ID] = 1)", true);
    row("lower case", "select [名称] from [记录] where [ID] = 1", true);
    row("common table expression", "WITH t AS (SELECT [名称] FROM [记录]) SELECT [名称] FROM t", true);
    row("common table expression held",
        "WITH t ([名]) AS (SELECT [名称] FROM [记录] WITH (UPDLOCK, HOLDLOCK)) SELECT [名] FROM t", false);

    // Words that say nothing where they stand.
    row("hint in a string", "SELECT [名称] FROM [记录] WHERE [名称] <> N'WITH (UPDLOCK, HOLDLOCK)'", true);
    row("mark in a string", "SELECT [名称] FROM [记录] WHERE [名称] <> N'/* informs */'", true);
    row("hint in a comment", "SELECT [名称] FROM [记录] /* UPDLOCK */ WHERE [ID] = 1", true);
    row("hint in a line comment", "SELECT [名称] FROM [记录] -- WITH (UPDLOCK)\nWHERE [ID] = 1", true);
    row("hint in a nested comment", "SELECT [名称] FROM [记录] /* a /* b */ WITH (UPDLOCK) */ WHERE [ID] = 1", true);
    row("hint in a name", "SELECT [名称] AS [UPDLOCK] FROM [记录] WHERE [ID] = 1", true);
    row("from in a string", "SELECT N'FROM [记录] it''s' FROM [记录] WITH (HOLDLOCK)", false);
    row("from in a name", "SELECT [FROM x] FROM [记录] WITH (HOLDLOCK)", false);
    row("is distinct from", "SELECT [名称] FROM [记录] WITH (UPDLOCK) WHERE [名称] IS DISTINCT FROM ?", false);

    // Joins: each table says it.
    const char *join = "SELECT r.[名称] FROM [记录] r %1 INNER JOIN [日志] l %2 ON l.[名称] = r.[名称]";
    const auto joined = [&](const char *name, const char *first, const char *second, bool unsaid) {
        QTest::newRow(name) << QString::fromUtf8(join).arg(QLatin1String(first), QLatin1String(second)) << unsaid;
    };
    joined("join held on one table", "WITH (UPDLOCK, HOLDLOCK)", "", true);
    joined("join held on the other", "", "WITH (UPDLOCK, HOLDLOCK)", true);
    joined("join held on both", "WITH (UPDLOCK, HOLDLOCK)", "WITH (UPDLOCK, HOLDLOCK)", false);
    joined("join marked on one table", "/* informs */", "", true);
    joined("join marked on both", "/* informs */", "/* informs */", false);
    joined("join held and marked", "WITH (UPDLOCK)", "/* informs */", false);
    row("comma join", "SELECT r.[名称] FROM [记录] r WITH (UPDLOCK, HOLDLOCK), [日志] l WHERE l.[名称] = r.[名称]", true);
    row("comma join marked",
        "SELECT r.[名称] FROM [记录] AS r /* informs */, [日志] AS l /* informs */ WHERE l.[名称] = r.[名称]", false);
    row("derived table", "SELECT x.[名称] FROM (SELECT [名称] FROM [记录]) AS x", true);
    row("derived table held", "SELECT x.[名称] FROM (SELECT [名称] FROM [记录] WITH (UPDLOCK, HOLDLOCK)) AS x", false);

    // Writes that read: check, then write.
    row("insert select", "INSERT INTO [日志] ([名称]) SELECT [名称] FROM [记录] WHERE [ID] = ?", true);
    row("insert select held", "INSERT INTO [日志] ([名称]) SELECT [名称] FROM [记录] WITH (UPDLOCK, HOLDLOCK) WHERE [ID] = ?",
        false);
    row("insert where not exists",
        "INSERT INTO [记录] ([名称]) SELECT N'甲' WHERE NOT EXISTS (SELECT [ID] FROM [记录] WHERE [名称] = N'甲')", true);
    row("insert where not exists held",
        "INSERT INTO [记录] ([名称]) SELECT N'甲' WHERE NOT EXISTS "
        "(SELECT [ID] FROM [记录] WITH (UPDLOCK, HOLDLOCK) WHERE [名称] = N'甲')",
        false);
    row("update set from a read",
        "UPDATE [记录] SET [标志] = (SELECT COUNT(*) FROM [日志] WHERE [日志].[名称] = [记录].[名称]) WHERE [ID] = ?", true);
    row("update set from a marked read",
        "UPDATE [记录] SET [标志] = (SELECT COUNT(*) FROM [日志] /* informs */ WHERE [日志].[名称] = [记录].[名称]) "
        "WHERE [ID] = ?",
        false);
    row("update where exists",
        "UPDATE [记录] SET [标志] = 1 WHERE EXISTS (SELECT [ID] FROM [日志] WHERE [日志].[名称] = [记录].[名称])", true);
    row("if not exists, update",
        "IF NOT EXISTS (SELECT [ID] FROM [记录] WHERE [标志] = 1) UPDATE [记录] SET [标志] = 1 WHERE [ID] = ?", true);
    row("if not exists held, update",
        "IF NOT EXISTS (SELECT [ID] FROM [记录] WITH (UPDLOCK, HOLDLOCK) WHERE [标志] = 1) "
        "UPDATE [记录] SET [标志] = 1 WHERE [ID] = ?",
        false);
    row("update from a join",
        "UPDATE r SET [标志] = 1 FROM [记录] r INNER JOIN [日志] l ON l.[名称] = r.[名称] WHERE r.[ID] = ?", true);
    row("update from a held join",
        "UPDATE r SET [标志] = 1 FROM [记录] r INNER JOIN [日志] l WITH (UPDLOCK, HOLDLOCK) ON l.[名称] = r.[名称]", false);
    row("update from a held join, table named",
        "UPDATE [记录] SET [标志] = 1 FROM [记录] INNER JOIN [日志] WITH (HOLDLOCK) ON [日志].[名称] = [记录].[名称]", false);
    row("update from a held join, a case before",
        "UPDATE r SET [标志] = CASE WHEN l.[ID] IS NULL THEN 0 ELSE 1 END FROM [记录] r "
        "LEFT JOIN [日志] l WITH (UPDLOCK, HOLDLOCK) ON l.[名称] = r.[名称]",
        false);
    row("update reads its own table again",
        "UPDATE [记录] SET [标志] = 1 WHERE [ID] = (SELECT MAX([ID]) FROM [记录])", true);
    row("delete where in a read", "DELETE FROM [记录] WHERE [名称] IN (SELECT [名称] FROM [日志])", true);
    row("delete from a join", "DELETE r FROM [记录] r INNER JOIN [日志] l ON l.[名称] = r.[名称]", true);
    row("delete from a marked join", "DELETE r FROM [记录] r INNER JOIN [日志] l /* informs */ ON l.[名称] = r.[名称]",
        false);
    row("second statement reads", "UPDATE [记录] SET [标志] = 1 WHERE [ID] = ?; SELECT [名称] FROM [记录]", true);
}

void tst_ServerRules::readsUnsaid()
{
    QFETCH(QString, statement);
    QFETCH(bool, unsaid);
    QCOMPARE(ServerRules::readsUnsaid(statement), unsaid);
}

QTEST_MAIN(tst_ServerRules)
#include "tst_serverrules.moc"
