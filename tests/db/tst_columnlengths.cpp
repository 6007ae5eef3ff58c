#include "base/ColumnLengths.h"
#include "base/TextTooLong.h"
#include "support/TestDatabase.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QTest>

// The boxes and the documents' checks take their lengths from one table; it must say what the
// server's schema says, so that a column changed there cannot leave its box behind.
class tst_ColumnLengths : public QObject
{
    Q_OBJECT
private slots:
    void everyColumnIsTheSchemasLength();
    void eachColumnIsListedOnce();
    void everyColumnTheProgramNamesIsListed();
    void checkRefusesPastTheLength_data();
    void checkRefusesPastTheLength();
};

namespace {

// "table.column" to the declared type of every column of schema/mssql.sql.
QHash<QString, QString> declaredTypes()
{
    QFile file(sourcePath(QStringLiteral("schema/mssql.sql")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString schema = QString::fromUtf8(file.readAll());
    static const QRegularExpression table(QStringLiteral("CREATE TABLE \\[([^\\]]+)\\] \\((.*?)\\n\\);"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression column(QStringLiteral("^\\s*\\[([^\\]]+)\\]\\s+([A-Z]+(?:\\([^)]*\\))?)"),
                                           QRegularExpression::MultilineOption);
    QHash<QString, QString> types;
    for (const QRegularExpressionMatch &t : table.globalMatch(schema)) {
        for (const QRegularExpressionMatch &c : column.globalMatch(t.captured(2)))
            types.insert(t.captured(1) + u'.' + c.captured(1), c.captured(2));
    }
    return types;
}

} // namespace

void tst_ColumnLengths::everyColumnIsTheSchemasLength()
{
    const QHash<QString, QString> types = declaredTypes();
    QVERIFY(types.size() > 100);
    QVERIFY(!ColumnLengths::all().isEmpty());
    for (const ColumnLengths::Column &c : ColumnLengths::all()) {
        const QString name = c.table.toString() + u'.' + c.column.toString();
        QVERIFY2(types.contains(name), qPrintable(name + QStringLiteral(" is no column of schema/mssql.sql")));
        // Every written text column is NVARCHAR, whose length counts UTF-16 units as QString does.
        QCOMPARE(types.value(name), QStringLiteral("NVARCHAR(%1)").arg(c.length));
    }
}

// A box or a check names its column by two texts, looked up as the program runs: a misspelt one
// would stop the program when its window opens. Every pair the sources name, as literals or through
// a name the same file gives a literal, must be in the table.
void tst_ColumnLengths::everyColumnTheProgramNamesIsListed()
{
    QSet<QString> listed;
    for (const ColumnLengths::Column &c : ColumnLengths::all())
        listed.insert(c.table.toString() + u'.' + c.column.toString());
    static const QRegularExpression named(QStringLiteral("\\b(\\w+)\\s*(?:\\{|=)\\s*u\"([^\"]+)\""));
    static const QRegularExpression call(QStringLiteral(
        "(?:\\blimitText\\(\\s*[^,;]+?,|ColumnLengths::(?:check|excess|lengthOf)\\()\\s*(u\"[^\"]+\"|\\w+)\\s*,\\s*(u\"[^\"]+\"|\\w+)"));
    int checked = 0;
    QStringList missing;
    QDirIterator files(sourcePath(QStringLiteral("src")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(file.readAll());
        QHash<QString, QString> literals;
        for (const QRegularExpressionMatch &m : named.globalMatch(text))
            literals.insert(m.captured(1), m.captured(2));
        const auto resolved = [&](const QString &argument) {
            return argument.startsWith(QLatin1String("u\"")) ? argument.mid(2, argument.size() - 3) : literals.value(argument);
        };
        for (const QRegularExpressionMatch &m : call.globalMatch(text)) {
            const QString table = resolved(m.captured(1));
            const QString column = resolved(m.captured(2));
            if (table.isEmpty() || column.isEmpty())
                continue; // named at run time: the windows' and documents' own tests open them
            ++checked;
            if (!listed.contains(table + u'.' + column))
                missing << QFileInfo(file.fileName()).fileName() + u' ' + table + u'.' + column;
        }
    }
    QVERIFY2(checked > 50, qPrintable(QString::number(checked))); // the walk found the calls
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
}

void tst_ColumnLengths::eachColumnIsListedOnce()
{
    QSet<QString> seen;
    for (const ColumnLengths::Column &c : ColumnLengths::all()) {
        const QString name = c.table.toString() + u'.' + c.column.toString();
        QVERIFY2(!seen.contains(name), qPrintable(name));
        seen.insert(name);
    }
}

void tst_ColumnLengths::checkRefusesPastTheLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("fifty") << QString(50, u'签') << false;
    QTest::newRow("fifty-one") << QString(51, u'签') << true;
    // A character beyond the BMP takes two UTF-16 units, on the server as in QString.
    QTest::newRow("forty-nine and one beyond the BMP") << QString(49, u'a') + QStringLiteral("𠀀") << true;
}

void tst_ColumnLengths::checkRefusesPastTheLength()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);
    try {
        ColumnLengths::check(u"报销附件", u"签报号", text, QStringLiteral("文件号"));
        QVERIFY(!refused);
    } catch (const TextTooLong &tooLong) {
        QVERIFY(refused);
        QCOMPARE(tooLong.field(), QStringLiteral("文件号"));
        QVERIFY2(tooLong.message().startsWith(QStringLiteral("文件号最多只能有50个字")), qPrintable(tooLong.message()));
    }
}

QTEST_GUILESS_MAIN(tst_ColumnLengths)
#include "tst_columnlengths.moc"
