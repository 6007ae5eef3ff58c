/*
 * Checks Sql::toSqlite in two ways: translates() compares its output with an expected text, and
 * runs() prepares that output, binds values, executes it and compares the rows that come back. The
 * second way needs the in-memory database that initTestCase() opens and fills under one connection
 * name, with the T_ functions registered on it; runs() finds it again by that name. A statement
 * that cannot be prepared or executed yields the single row "error", so failures are expected
 * results like others. A new rewrite is best given a row in both tables: the text alone does not
 * prove that SQLite accepts it.
 */
#include "db/SqlTranslator.h"
#include "db/SqliteFunctions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <limits>

using namespace Qt::StringLiterals;

// The T-SQL -> SQLite translation, and the translated statements run on a real SQLite database.
class TstSqlTranslator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void translates_data();
    void translates();
    void runs_data();
    void runs();

private:
    const QString connection = QStringLiteral("tst_sqltranslator");
};

void TstSqlTranslator::initTestCase()
{
    QVERIFY(!Sql::registerSqliteFunctions(QSqlDatabase())); // no driver, no handle

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    // An in-memory database lives as long as its connection is open, so the tables made below are
    // there for all rows of runs().
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY2(db.open(), qPrintable(db.lastError().text()));
    // SQLite keeps functions per open handle, so this comes after open() and has to be repeated
    // for another connection.
    QVERIFY(Sql::registerSqliteFunctions(db));

    QSqlQuery q(db);
    const QStringList setup = {
        QStringLiteral("CREATE TABLE [报销单表] ([编号] INTEGER PRIMARY KEY, [报销人] TEXT, "
                       "[报销日期] TEXT, [金额] REAL, [备注] TEXT)"),
        QStringLiteral("INSERT INTO [报销单表] VALUES "
                       "(1, '张三', '2023-06-09 09:30:00', 120.5, '差旅-北京'), "
                       "(2, '李四', '2023-06-09 23:59:59', 800, NULL), "
                       "(3, '王五', '2023-01-31 10:00:00', 45.25, '办公用品'), "
                       "(4, '赵六', '2024-01-31 00:00:00', 300, '差旅-上海')"),
        // Text columns as the schema declares them.
        QStringLiteral("CREATE TABLE [部门] ([代号] TEXT COLLATE NOCASE PRIMARY KEY, [名称] TEXT COLLATE NOCASE)"),
        QStringLiteral("INSERT INTO [部门] VALUES ('1001', '物业一部'), ('2002', '财务部'), ('A-3', 'Abc%部')"),
        // Keys as long as bill numbers, told apart only past their eighth letter.
        QStringLiteral("CREATE TABLE [票据] ([编号] TEXT COLLATE NOCASE PRIMARY KEY)"),
        QStringLiteral("INSERT INTO [票据] VALUES ('pj2023-0001-000C'), ('PJ2023-0001-000a'), ('PJ2023-0001-000B'), "
                       "('PJ2023-0001-0000'), ('PJ2023-0002-000A')"),
    };
    // One statement per exec(): the SQLite driver does not run several from one text.
    for (const QString &sql : setup)
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
}

void TstSqlTranslator::cleanupTestCase()
{
    // No query or database object may still use the connection here; those of the tests are locals
    // that are gone by now.
    QSqlDatabase::removeDatabase(connection);
}

void TstSqlTranslator::translates_data()
{
    QTest::addColumn<QString>("tsql");
    QTest::addColumn<QString>("sqlite");
    auto row = [](const char *name, const QString &tsql, const QString &sqlite) {
        QTest::newRow(name) << tsql << sqlite;
    };
    // For texts that must come out unchanged: names and strings that merely look like T-SQL, and
    // forms of TOP that LIMIT cannot express.
    auto same = [&](const char *name, const QString &tsql) { row(name, tsql, tsql); };

    row("top", u"SELECT TOP 5 * FROM [报销单表]"_s, u"SELECT * FROM [报销单表] LIMIT 5"_s);
    row("top distinct, order by", u"select distinct top (3) [报销人] from [报销单表] order by [报销人] desc"_s,
        u"select distinct [报销人] from [报销单表] order by [报销人] desc LIMIT 3"_s);
    // The LIMIT goes before the parenthesis that closes its own SELECT, not to the end of the
    // whole statement.
    row("top in subquery",
        u"SELECT a FROM t WHERE id = (SELECT TOP 1 id FROM u ORDER BY d DESC) AND b = 1"_s,
        u"SELECT a FROM t WHERE id = (SELECT id FROM u ORDER BY d DESC LIMIT 1) AND b = 1"_s);
    // LIMIT has to stand before the trailing comment, which would swallow it, and each statement
    // between semicolons gets its own.
    row("top before ; and comment", u"SELECT TOP 2 a FROM t -- newest\n; SELECT TOP 1 b FROM u\n"_s,
        u"SELECT a FROM t LIMIT 2 -- newest\n; SELECT b FROM u LIMIT 1\n"_s);
    // Moving the count to the end also moves its placeholder. That is harmless while it is the
    // sole one; with a second ? after it, as in the next row, positional binds would swap, so the
    // text is left alone.
    row("top bound", u"SELECT TOP (?) a FROM t WHERE b = 1 ORDER BY a"_s,
        u"SELECT a FROM t WHERE b = 1 ORDER BY a LIMIT ?"_s);
    same("top bound before another ?", u"SELECT TOP (?) a FROM t WHERE b = ?"_s);
    same("top percent", u"SELECT TOP 10 PERCENT a FROM t"_s);
    // 100 percent is all rows, so TOP can be dropped without a LIMIT; 10 percent has no such
    // equivalent and stays.
    row("top 100 percent", u"SELECT TOP 100 PERCENT a FROM t ORDER BY a"_s, u"SELECT a FROM t ORDER BY a"_s);
    same("top with ties", u"SELECT TOP 3 WITH TIES a FROM t ORDER BY a"_s);
    // In SQLite a LIMIT after a UNION ALL cuts the combined rows, not those of the first SELECT.
    same("top in union", u"SELECT TOP 1 a FROM t UNION ALL SELECT b FROM u"_s);
    row("nested", u"SELECT TOP 1 ISNULL(LEFT(a, 2), '') FROM (SELECT TOP 3 a FROM t) x"_s,
        u"SELECT IFNULL(T_LEFT(a, 2), '') FROM (SELECT a FROM t LIMIT 3) x LIMIT 1"_s);
    row("isnull, substring", u"SELECT IsNull([金额], 0), substring(a, 1, 2) FROM t"_s,
        u"SELECT IFNULL([金额], 0), T_SUBSTRING(a, 1, 2) FROM t"_s);
    row("left, right", u"SELECT LEFT([部门], 2), RIGHT ([编号], 4)"_s,
        u"SELECT T_LEFT([部门], 2), T_RIGHT ([编号], 4)"_s);
    // LEFT and RIGHT are join words here, unlike the calls in the row above.
    same("left join kept",
         u"SELECT a.x FROM a LEFT JOIN b ON a.id = b.id LEFT OUTER JOIN c ON 1 = 1 RIGHT JOIN d ON 1 = 1"_s);
    row("len, charindex", u"SELECT LEN(a), CHARINDEX('-', [单号], 2)"_s,
        u"SELECT T_LEN(a), T_CHARINDEX('-', [单号], 2)"_s);
    // The type is handed over as a string, since SQLite would read varchar(8) as a call of a
    // function.
    row("convert 112", u"SELECT CONVERT(varchar(8), [报销日期], 112)"_s,
        u"SELECT T_CONVERT('varchar(8)', [报销日期], 112)"_s);
    // The type's text is normalised, lower case and without inner blanks, while the blanks around
    // the argument stay.
    row("convert 102 spaced", u"SELECT CONVERT( NVARCHAR (10) , d, 102)"_s,
        u"SELECT T_CONVERT( 'nvarchar(10)' , d, 102)"_s);
    row("convert varchar(10) 120 of getdate", u"SELECT CONVERT(varchar(10), GETDATE(), 120)"_s,
        u"SELECT T_CONVERT('varchar(10)', T_GETDATE(), 120)"_s);
    row("convert decimal", u"SELECT CONVERT(decimal(18, 2), [金额])"_s,
        u"SELECT T_CONVERT('decimal(18,2)', [金额])"_s);
    // SQLite's own CAST to datetime would make a number of the text, 2023 of '2023-06-09'. CAST to
    // int exists there and is kept.
    row("cast as datetime", u"SELECT CAST([日期] AS DATETIME), CAST(a AS int)"_s,
        u"SELECT T_CONVERT('datetime', [日期]), CAST(a AS int)"_s);
    // SQLite's CAST to varchar(2) ignores the length, hence the call that cuts.
    row("cast as text", u"SELECT CAST(a AS varchar(2)), CAST(b AS NVARCHAR)"_s,
        u"SELECT T_CONVERT('varchar(2)', a), T_CONVERT('nvarchar', b)"_s);
    // In SQLite + adds numbers even when both sides are text. T_ADD chooses at run time, and a
    // chain nests from the left as T-SQL evaluates it.
    row("string +", u"SELECT [代号] + ' ' + [名称] FROM t"_s, u"SELECT T_ADD(T_ADD([代号], ' '), [名称]) FROM t"_s);
    // Where both sides are plainly numbers (literals, LEN, COUNT, a cast to int, a conversion to
    // decimal) the operator stays. One column is enough for a wrap, as in T_ADD(a, 1) below.
    row("numbers keep + and -",
        u"SELECT 1 + 2 * 3 - (4 - LEN(a)), COUNT(*) + 1, CAST(a AS int) - 1, -2 + CONVERT(decimal(9,2), b)"_s,
        u"SELECT 1 + 2 * 3 - (4 - T_LEN(a)), COUNT(*) + 1, CAST(a AS int) - 1, -2 + T_CONVERT('decimal(9,2)', b)"_s);
    // An operand takes in its unary minus and its products, and ends at a comparison, AND or OR:
    // -a * 2 + b - c adds b to the product first and then subtracts c.
    row("precedence of + and -",
        u"SELECT -a * 2 + b - c, a + b * c, (a + 1) * 2 FROM t WHERE a + 1 > b AND c - 1 = 0 OR x.y+z"_s,
        u"SELECT T_SUB(T_ADD(-a * 2, b), c), T_ADD(a, b * c), (T_ADD(a, 1)) * 2 FROM t "
        "WHERE T_ADD(a, 1) > b AND T_SUB(c, 1) = 0 OR T_ADD(x.y,z)"_s);
    row("zero padding", u"SELECT RIGHT('000000' + CONVERT(varchar, 12), 6)"_s,
        u"SELECT T_RIGHT(T_ADD('000000', T_CONVERT('varchar', 12)), 6)"_s);
    // A whole CASE ... END is one operand of the outer +, while sums inside it and inside its
    // subquery are wrapped on their own.
    row("+ inside case and subquery",
        u"SELECT CASE WHEN a + 'x' = 'yx' THEN (SELECT b + c FROM u) ELSE d END + e, f(g + ?, h)"_s,
        u"SELECT T_ADD(CASE WHEN T_ADD(a, 'x') = 'yx' THEN (SELECT T_ADD(b, c) FROM u) ELSE d END, e), "
        "f(T_ADD(g, ?), h)"_s);
    // Date parts are bare words in T-SQL; unquoted, SQLite would look for columns called wk or
    // MONTH.
    row("date parts, text functions",
        u"SELECT DATEPART(wk, d), DATENAME(MONTH, d), REPLICATE('0', 3), STUFF(a, 1, 2, b), STR(c, 6, 1), ISNUMERIC(e)"_s,
        u"SELECT T_DATEPART('wk', d), T_DATENAME('month', d), T_REPLICATE('0', 3), T_STUFF(a, 1, 2, b), "
        "T_STR(c, 6, 1), T_ISNUMERIC(e)"_s);
    row("dbo prefix", u"SELECT dbo.f(a), [dbo].[g](b) FROM dbo.[部门]"_s, u"SELECT f(a), [g](b) FROM [部门]"_s);
    row("dateadd, datediff", u"SELECT DATEADD(MONTH, -1, GETDATE()), DATEDIFF(dd, a, b)"_s,
        u"SELECT T_DATEADD('month', -1, T_GETDATE()), T_DATEDIFF('dd', a, b)"_s);
    row("concat, year, month, day", u"SELECT CONCAT(a, N'元', b), YEAR(d), Month(d), day(d)"_s,
        u"SELECT T_CONCAT(a, '元', b), T_YEAR(d), T_MONTH(d), T_DAY(d)"_s);
    row("identity", u"SELECT @@IDENTITY, SCOPE_IDENTITY()"_s,
        u"SELECT last_insert_rowid(), last_insert_rowid()"_s);
    // The blank before a hint goes with it, but the line break after the last one stays.
    row("table hints",
        u"SELECT * FROM [报销单表] a WITH (NOLOCK) JOIN u b WITH(ROWLOCK, UPDLOCK) ON 1 = 1 JOIN v c (nolock)\nWHERE 1 = 1"_s,
        u"SELECT * FROM [报销单表] a JOIN u b ON 1 = 1 JOIN v c\nWHERE 1 = 1"_s);
    row("N strings", u"WHERE [名称] = N'张三' OR b = n'It''s'"_s, u"WHERE [名称] = '张三' OR b = 'It''s'"_s);
    // A keyword used as a column's name after a '.' is a name: the translation ends and leaves it.
    same("case as a column", u"SELECT t.CASE FROM t"_s);
    row("case as a column in a sum", u"SELECT o.CASE + 'x' FROM o"_s, u"SELECT T_ADD(o.CASE, 'x') FROM o"_s);
    // The END after the dot must not close the CASE, or the outer + would get the wrong left
    // operand.
    row("end as a column inside a case", u"SELECT CASE WHEN a = 1 THEN o.END ELSE b END + c FROM o"_s,
        u"SELECT T_ADD(CASE WHEN a = 1 THEN o.END ELSE b END, c) FROM o"_s);
    // Words inside brackets, double quotes, strings, comments or longer names are no keywords. In
    // [a]]LEFT(] the doubled bracket is an escaped one, so the name runs on to the last bracket.
    same("look-alikes untouched",
         u"SELECT [LEFT], [ISNULL标志], ISNULLABLE, [GETDATE], 某TOP, \"LEN\", [a]]LEFT(] FROM [LEFT部门] "
         "WHERE b = 'SELECT TOP 5' AND c = 'LEN(' -- TOP 3 LEFT(\n/* SELECT TOP 2 ISNULL( */"_s);
}

void TstSqlTranslator::translates()
{
    QFETCH(QString, tsql);
    QFETCH(QString, sqlite);
    // Blanks and letter case count too: the text is compared exactly.
    QCOMPARE(Sql::toSqlite(tsql), sqlite);
}

void TstSqlTranslator::runs_data()
{
    QTest::addColumn<QString>("tsql");
    QTest::addColumn<QVariantList>("binds");
    QTest::addColumn<QStringList>("rows"); // each row's columns joined by '|'; "error" when it fails
    // The binds come last here so that rows without any can omit them, though their column stands
    // before the expected rows.
    auto row = [](const char *name, const QString &tsql, const QStringList &rows,
                  const QVariantList &binds = {}) { QTest::newRow(name) << tsql << binds << rows; };

    row("convert 112 = bound text",
        u"SELECT [编号] FROM [报销单表] WHERE CONVERT(varchar(8), [报销日期], 112) = ? ORDER BY [编号]"_s,
        {u"1"_s, u"2"_s}, {u"20230609"_s});
    row("convert 102, varchar(10) 120, to datetime",
        u"SELECT CONVERT(varchar(10), [报销日期], 102), CONVERT(varchar(10), [报销日期], 120), "
        "CAST('2023-06-09' AS datetime), CONVERT(datetime, '20230609'), CONVERT(date, [报销日期]) "
        "FROM [报销单表] WHERE [编号] = 3"_s,
        {u"2023.01.31|2023-01-31|2023-06-09 00:00:00|2023-06-09 00:00:00|2023-01-31 00:00:00"_s});
    // Conversion to int cuts towards zero, -7.9 to -7, while decimal rounds to its scale, 2.25 to
    // 2.3. NULL stays NULL whatever the type and style.
    row("convert numbers, null",
        u"SELECT CONVERT(int, -7.9), CONVERT(decimal(18,1), 2.25), CONVERT(varchar(20), [金额]), "
        "CONVERT(varchar(8), NULL, 112) FROM [报销单表] WHERE [编号] = 1"_s,
        {u"-7|2.3|120.5|NULL"_s});
    // A day the target month lacks becomes its last day: 31 January gives 28 February in 2023 and
    // 29 February in 2024. A second added to 23:59:59 carries into the next day.
    row("dateadd month clamps",
        u"SELECT DATEADD(month, 1, [报销日期]), DATEADD(ss, 1, [报销日期]) FROM [报销单表] "
        "WHERE [编号] IN (2, 3, 4) ORDER BY [编号]"_s,
        {u"2023-07-09 23:59:59|2023-06-10 00:00:00"_s, u"2023-02-28 10:00:00|2023-01-31 10:00:01"_s,
         u"2024-02-29 00:00:00|2024-01-31 00:00:01"_s});
    // DATEDIFF counts the boundaries crossed, not the time elapsed: 23:59:59 to 00:00:01 is 2
    // seconds, yet 1 hour and 1 day.
    row("datediff across midnight",
        u"SELECT DATEDIFF(day, [报销日期], '2023-06-10 00:00:01'), DATEDIFF(hour, [报销日期], "
        "'2023-06-10 00:00:01'), DATEDIFF(second, [报销日期], '2023-06-10 00:00:01'), "
        "DATEDIFF(month, '2023-01-31', '2023-02-01'), DATEDIFF(year, '2023-12-31', '2024-01-01') "
        "FROM [报销单表] WHERE [编号] = 2"_s,
        {u"1|1|2|1|1"_s});
    // Positions count characters from 1, so 北京 is at 4 in 差旅-北京. The dash is at 3, before the
    // start given, and is not found.
    row("charindex found and not",
        u"SELECT CHARINDEX(N'北京', [备注]), CHARINDEX(N'上海', [备注]), CHARINDEX('-', [备注], 4) "
        "FROM [报销单表] WHERE [编号] = 1"_s,
        {u"4|0|0"_s});
    // LEN leaves out trailing blanks but counts leading ones.
    row("len, left, right", u"SELECT LEN(N'报销  '), LEN('  ab'), LEFT([报销人], 1), RIGHT('20230609', 4) "
        "FROM [报销单表] WHERE [编号] = 1"_s,
        {u"2|4|张|0609"_s});
    // CONCAT takes NULL as empty text, unlike +, which yields NULL in a row below.
    row("concat with null",
        u"SELECT CONCAT([报销人], N'：', [备注], [金额]) FROM [报销单表] WHERE [编号] = 2"_s,
        {u"李四：800"_s});
    row("top 2 order by", u"SELECT TOP 2 [报销人] FROM [报销单表] WITH (NOLOCK) ORDER BY [金额] DESC"_s,
        {u"李四"_s, u"赵六"_s});
    row("top bound", u"SELECT TOP (?) [编号] FROM [报销单表] ORDER BY [编号]"_s, {u"1"_s, u"2"_s},
        {2});
    row("year, month, day",
        u"SELECT YEAR([报销日期]), MONTH([报销日期]), DAY([报销日期]) FROM [报销单表] WHERE [编号] = 3"_s,
        {u"2023|1|31"_s});
    row("subquery with top 1",
        u"SELECT [报销人] FROM [报销单表] WHERE [编号] = (SELECT TOP 1 [编号] FROM [报销单表] "
        "ORDER BY [报销日期] DESC)"_s,
        {u"赵六"_s});
    row("getdate is local now",
        u"SELECT CONVERT(varchar(10), GETDATE(), 120) = date('now', 'localtime'), LEN(GETDATE())"_s,
        {u"1|19"_s});
    // Each against what SQL Server returns.
    row("string + joins texts",
        u"SELECT [代号] + ' ' + [名称], N'第' + [代号] + N'号' FROM [部门] WHERE [代号] = '1001'"_s,
        {u"1001 物业一部|第1001号"_s});
    row("zero padding", u"SELECT RIGHT('000000' + CONVERT(varchar, 12), 6), RIGHT('000' + [代号], 6) FROM [部门] "
        "WHERE [代号] = '2002'"_s,
        {u"000012|002002"_s});
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; a sum ending in 994 shows that
    // integers are added as 64-bit integers. A text holding a number counts as that number beside
    // one: '12' + 1 is 13.
    row("+ adds numbers exactly",
        u"SELECT [编号] + 1, 9007199254740993 + [编号], [金额] + 1, '12' + 1, [编号] - '3', 1 + 2 * 3 - 4 "
        "FROM [报销单表] WHERE [编号] = 1"_s,
        {u"2|9007199254740994|121.5|13|-2|3"_s});
    row("+ with a bound text", u"SELECT [代号] + ? FROM [部门] WHERE [代号] = 'A-3'"_s, {u"A-3x"_s}, {u"x"_s});
    row("+ of a text that is no number fails", u"SELECT [编号] + [报销人] FROM [报销单表]"_s, {u"error"_s});
    row("+ with null is null", u"SELECT [报销人] + [备注] FROM [报销单表] WHERE [编号] = 2"_s, {u"NULL"_s});
    // A number added to a datetime is in days, so 0.5 moves 23:59:59 on by twelve hours to
    // 11:59:59 of the next day.
    row("datetime + days",
        u"SELECT [报销日期] + 1, [报销日期] - 1, [报销日期] + 0.5, 1 + [报销日期] FROM [报销单表] WHERE [编号] = 2"_s,
        {u"2023-06-10 23:59:59|2023-06-08 23:59:59|2023-06-10 11:59:59|2023-06-10 23:59:59"_s});
    // SQLite's built-in LIKE knows % and _ but no bracketed classes, so this and the next rows
    // depend on a LIKE that reads them.
    row("like with classes", u"SELECT [代号] FROM [部门] WHERE [代号] LIKE '[0-9]%' ORDER BY [代号]"_s,
        {u"1001"_s, u"2002"_s});
    row("like with a negated class", u"SELECT [代号] FROM [部门] WHERE [代号] LIKE '[^1]%' ORDER BY [代号]"_s,
        {u"2002"_s, u"A-3"_s});
    row("like with a bracketed %", u"SELECT [代号] FROM [部门] WHERE [名称] LIKE '%[%]%'"_s, {u"A-3"_s});
    row("like ignores case", u"SELECT [代号] FROM [部门] WHERE [名称] LIKE 'abc_部' OR [代号] LIKE 'a-_'"_s,
        {u"A-3"_s});
    // The bound pattern fits both 1001 and 2002; the last condition leaves 1001. '%!%%' means a
    // text with a % in it, the middle one being escaped.
    row("like bound, escape, not like",
        u"SELECT [代号] FROM [部门] WHERE [代号] LIKE ? AND [名称] NOT LIKE '%!%%' ESCAPE '!' "
        "AND [名称] LIKE '物业%' ORDER BY [代号]"_s,
        {u"1001"_s}, {u"[0-9][0-9]0_"_s});
    // SQLite's built-in NOCASE counts trailing blanks, so '1001 ' finds '1001' only with a
    // comparison that ignores them, for literals and bound values alike.
    row("= ignores trailing blanks and case",
        u"SELECT [名称] FROM [部门] WHERE [代号] = '1001 ' OR [代号] = ? OR [代号] = 'a-3' ORDER BY [代号]"_s,
        {u"物业一部"_s, u"财务部"_s, u"Abc%部"_s}, {u"2002  "_s});
    // The lower bound shuts out the key ending in 0000. PJ2023-0002-000A is longer than the upper
    // bound it begins with, so it sorts after it.
    row("long keys ordered and found past their eighth letter",
        u"SELECT [编号] FROM [票据] WHERE [编号] >= 'pj2023-0001-000A' AND [编号] < 'PJ2023-0002' ORDER BY [编号]"_s,
        {u"PJ2023-0001-000a"_s, u"PJ2023-0001-000B"_s, u"pj2023-0001-000C"_s});
    // char(4) pads 'ab' to four characters; the '|' added in the statement makes the trailing
    // blanks visible.
    row("cast and convert to text cut at n",
        u"SELECT CAST('abcdef' AS varchar(2)), CONVERT(nvarchar(3), 'abcdef'), CAST(12 AS varchar), "
        "CAST('ab' AS char(4)) + '|'"_s,
        {u"ab|abc|12|ab  |"_s});
    // The length counts from the given start even when that lies before the text: from -1, four
    // characters cover positions -1, 0, 1 and 2, which leaves 'ab'. Starting at 0 with length 1
    // leaves nothing.
    row("substring from before the start",
        u"SELECT SUBSTRING('abcdef', -1, 4), SUBSTRING('abcdef', 2, 3), SUBSTRING('abcdef', 5, 10), "
        "SUBSTRING('abcdef', 0, 1) + '|'"_s,
        {u"ab|bcd|ef||"_s});
    // 9 June 2023 is day 151 + 9 = 160. Weeks begin on Sunday and 1 January was one, so it falls
    // in week 23, and Friday is day 6.
    row("datepart", u"SELECT DATEPART(year, [报销日期]), DATEPART(qq, [报销日期]), DATEPART(month, [报销日期]), "
        "DATEPART(dayofyear, [报销日期]), DATEPART(dd, [报销日期]), DATEPART(wk, [报销日期]), "
        "DATEPART(dw, [报销日期]), DATEPART(hh, [报销日期]), DATEPART(mi, [报销日期]) FROM [报销单表] WHERE [编号] = 1"_s,
        {u"2023|2|6|160|9|23|6|9|30"_s});
    row("datename", u"SELECT DATENAME(month, [报销日期]), DATENAME(weekday, [报销日期]), DATENAME(year, [报销日期]), "
        "DATENAME(day, [报销日期]) FROM [报销单表] WHERE [编号] = 1"_s,
        {u"June|Friday|2023|9"_s});
    // Zero copies give empty text, a negative count NULL. STUFF gives NULL when it starts past the
    // end, cuts no further than the end, and inserts nothing for NULL.
    row("replicate, stuff",
        u"SELECT REPLICATE('0', 3), REPLICATE('ab', 0) + '|', REPLICATE('x', -1), STUFF('abcdef', 2, 3, 'ijklmn'), "
        "STUFF('abc', 5, 1, 'x'), STUFF('abc', 2, 9, NULL)"_s,
        {u"000|||NULL|aijklmnef|NULL|a"_s});
    // The default width is 10, filled from the left. 123.456 in width 5 loses a decimal to fit,
    // while 12345 in width 3 cannot lose digits and becomes asterisks.
    row("str", u"SELECT STR(123.45, 6, 1), STR(12345, 3), STR(-1.5), STR(123.456, 5, 2), STR(7)"_s,
        {u" 123.5|***|        -2|123.5|         7"_s});
    row("isnumeric", u"SELECT ISNUMERIC('123'), ISNUMERIC('12a'), ISNUMERIC(' 1.5e3 '), ISNUMERIC(''), "
        "ISNUMERIC(NULL), ISNUMERIC('-'), ISNUMERIC(12), ISNUMERIC('1,000.5')"_s,
        {u"1|0|1|0|0|1|1|1"_s});
    // Numbers at the ends of 64 bits, each against what SQL Server gives.
    const qint64 most = std::numeric_limits<qint64>::max();
    const qint64 least = std::numeric_limits<qint64>::min();
    // Start plus length would overflow 64 bits in the first two calls. In the third, the range
    // ends before position 1, so nothing but the added '|' is left.
    row("substring and stuff to the end of 64 bits",
        u"SELECT SUBSTRING('abcdef', 2, ?), STUFF('abcdef', 2, ?, 'X'), SUBSTRING('abcdef', ?, ?) + '|', "
        "STUFF('abcdef', ?, 1, 'X')"_s,
        {u"bcdef|aX|||NULL"_s}, {most, most, least, most, most});
    row("dateadd by more than an int fails", u"SELECT DATEADD(day, ?, '2023-06-09')"_s, {u"error"_s}, {least});
    // The 45290 days between make 3913056000 seconds, more than the 2147483647 an int holds.
    row("datediff past an int fails", u"SELECT DATEDIFF(second, '1900-01-01', '2024-01-01')"_s, {u"error"_s});
    row("str past a double's range is asterisks", u"SELECT STR(1e300, 10, 16)"_s, {u"**********"_s});
    // Scaling 1e307 by 100 for two decimals would exceed the largest double, about 1.8e308.
    row("convert to decimal past a double's range fails", u"SELECT CONVERT(decimal(18, 2), 1e307)"_s, {u"error"_s});
    // The low 32 bits of this value are 120, so a style narrowed to an int would pass as the valid
    // style 120.
    row("convert with a style past 32 bits fails", u"SELECT CONVERT(varchar(10), [报销日期], ?) FROM [报销单表] "
        "WHERE [编号] = 1"_s, {u"error"_s}, {(qint64(1) << 32) + 120});
    row("dbo prefix", u"SELECT COUNT(*) FROM dbo.[部门] WHERE dbo.[部门].[代号] <> ''"_s, {u"3"_s});
    row("top percent fails", u"SELECT TOP 50 PERCENT [编号] FROM [报销单表]"_s, {u"error"_s});
    row("bad date fails", u"SELECT CONVERT(datetime, N'六月九日')"_s, {u"error"_s});
    // One set write gives each key its own value; a key the CASE does not name gets NULL.
    row("case on a key, bound, in a bound list",
        u"SELECT [编号], CASE [编号] WHEN ? THEN ? WHEN ? THEN ? END FROM [报销单表] WHERE [编号] IN (?, ?, ?) "
        "ORDER BY [编号]"_s,
        {u"1|甲"_s, u"3|乙"_s, u"4|NULL"_s}, {1, u"甲"_s, 3, u"乙"_s, 1, 3, 4});
    // A set's keys bound in IN lists, a table's part each.
    row("bound in lists joined by union all",
        u"SELECT 1, [编号] FROM [报销单表] WHERE [编号] IN (?, ?) AND [备注] IS NOT NULL UNION ALL "
        "SELECT 0, [编号] FROM [报销单表] WHERE [编号] IN (?, ?, ?) AND [金额] > 100 ORDER BY 1, 2"_s,
        {u"0|2"_s, u"0|4"_s, u"1|1"_s}, {1, 2, 2, 3, 4});
    // No department is named after the claimants, so d.[代号] is NULL; comparing it is neither true
    // nor false, and CASE falls to ELSE.
    row("case over a joined row that is missing",
        u"SELECT r.[编号], CASE WHEN d.[代号] = ? THEN 1 ELSE 0 END, CASE WHEN r.[备注] IS NULL THEN 0 ELSE 1 END "
        "FROM [报销单表] r LEFT JOIN [部门] d ON d.[名称] = r.[报销人] WHERE r.[编号] IN (?, ?) ORDER BY r.[编号]"_s,
        {u"1|0|1"_s, u"2|0|0"_s}, {u"1001"_s, 1, 2});
}

void TstSqlTranslator::runs()
{
    QFETCH(QString, tsql);
    QFETCH(QVariantList, binds);
    QFETCH(QStringList, rows);

    QSqlQuery q(QSqlDatabase::database(connection));
    bool ok = q.prepare(Sql::toSqlite(tsql));
    // Values are bound by position, so their order has to be that of the placeholders in the
    // translated text.
    for (const QVariant &value : binds)
        q.addBindValue(value);
    // The driver fetches the first row within exec(), so a function that fails on that row is
    // reported here and not in the loop.
    ok = ok && q.exec();
    QStringList actual;
    if (!ok)
        actual << QStringLiteral("error");
    // After a failure next() returns false, which leaves "error" as the one row.
    while (q.next()) {
        QStringList columns;
        // NULL is spelled out because toString() would make it look like empty text.
        for (int i = 0; i < q.record().count(); ++i)
            columns << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        actual << columns.join(u'|');
    }
    QCOMPARE(actual, rows);
}

QTEST_GUILESS_MAIN(TstSqlTranslator)
#include "tst_sqltranslator.moc"
