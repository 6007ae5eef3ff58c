/*
 * Writes lists of lines to a temporary file and compares the raw bytes read back, so both the GBK
 * encoding and the CR LF after each line are checked, along with the replacement of whatever the
 * file held before. Text that GBK has no code for must fail with a message and leave no file.
 */
#include "platform/AnsiTextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_AnsiTextFile : public QObject
{
    Q_OBJECT
private slots:
    void writesGbkWithCrLf_data();
    void writesGbkWithCrLf();
    void refusesWhatGbkCannotHold();
};

void tst_AnsiTextFile::writesGbkWithCrLf_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");
    // Six bytes: two for each character, D7A2 and CFFA, then CR LF even after the last line.
    QTest::newRow("log-off signal") << QStringList{QStringLiteral("注销")} << QByteArray::fromHex("D7A2CFFA0D0A");
    QTest::newRow("ascii and two lines") << QStringList{QStringLiteral("a,1"), QStringLiteral("2.50")}
                                         << QByteArray("a,1\r\n2.50\r\n");
    // No lines means an empty file, not a lone line end.
    QTest::newRow("no lines") << QStringList{} << QByteArray();
}

void tst_AnsiTextFile::writesGbkWithCrLf()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    // Longer than the content of any row, so a write that did not truncate the file would leave a
    // tail behind.
    QVERIFY(AnsiTextFile::write(path, {QStringLiteral("earlier content that is longer")}));
    QVERIFY(AnsiTextFile::write(path, lines));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
}

void tst_AnsiTextFile::refusesWhatGbkCannotHold()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    QString error;
    QVERIFY(!AnsiTextFile::write(path, {QStringLiteral("emoji \U0001F600")}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
}

QTEST_APPLESS_MAIN(tst_AnsiTextFile)
#include "tst_ansitextfile.moc"
