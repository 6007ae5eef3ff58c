#include "files/AnsiTextFile.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class tst_AnsiTextFile : public QObject
{
    Q_OBJECT
private slots:
    void writesGbkWithCrLf_data();
    void writesGbkWithCrLf();
    void refusesWhatGbkCannotHold_data();
    void refusesWhatGbkCannotHold();
    void failureIsSaidInChinese_data();
    void failureIsSaidInChinese();
    void fullDiskLeavesTheFileAsItWas();
    void fileIsTheUsersAlone_data();
    void fileIsTheUsersAlone();
};

void tst_AnsiTextFile::writesGbkWithCrLf_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("log-off signal") << QStringList{QStringLiteral("注销")} << QByteArray::fromHex("D7A2CFFA0D0A");
    QTest::newRow("ascii and two lines") << QStringList{QStringLiteral("a,1"), QStringLiteral("2.50")}
                                         << QByteArray("a,1\r\n2.50\r\n");
    QTest::newRow("no lines") << QStringList{} << QByteArray();
}

void tst_AnsiTextFile::writesGbkWithCrLf()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    QVERIFY(AnsiTextFile::write(path, {QStringLiteral("earlier content that is longer")}));
    QVERIFY(AnsiTextFile::write(path, lines));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
}

void tst_AnsiTextFile::refusesWhatGbkCannotHold_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("emoji") << QStringLiteral("emoji \U0001F600");
    // iconv would drop these and write the rest.
    QTest::newRow("first tag character") << QStringLiteral("付款\U000E0000");
    QTest::newRow("tag letters") << QStringLiteral("付\U000E0041\U000E0042款");
    QTest::newRow("cancel tag") << QStringLiteral("付款\U000E007F");
}

void tst_AnsiTextFile::refusesWhatGbkCannotHold()
{
    QFETCH(QString, line);
    QVERIFY(!AnsiTextFile::encode(line));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    QString error;
    QVERIFY(!AnsiTextFile::write(path, {line}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
}

void tst_AnsiTextFile::failureIsSaidInChinese_data()
{
    QTest::addColumn<QString>("path"); // in the test's folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such folder") << "无此文件夹/付款.txt" << "文件夹不存在";
    QTest::newRow("a file where the folder would be") << "文件/付款.txt" << "路径中的“文件”是一个文件，不是文件夹";
    QTest::newRow("a file further up the path") << "文件/子文件夹/付款.txt" << "路径中的“文件”是一个文件，不是文件夹";
    QTest::newRow("a name over 255 bytes") << QString(86, u'长') + QStringLiteral(".txt") << "文件名太长";
    QTest::newRow("a folder where the file would be") << "文件夹" << "这是一个文件夹，不是文件";
    QTest::newRow("a read-only folder") << "只读/付款.txt" << "没有在这个文件夹里写文件的权限";
}

void tst_AnsiTextFile::failureIsSaidInChinese()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QDir folder(dir.path());
    QFile file(folder.filePath(QStringLiteral("文件")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(folder.mkdir(QStringLiteral("文件夹")) && folder.mkdir(QStringLiteral("只读")));
    QVERIFY(QFile::setPermissions(folder.filePath(QStringLiteral("只读")), QFile::ReadOwner | QFile::ExeOwner));
    if (path.startsWith(QStringLiteral("只读")) && ::geteuid() == 0)
        QSKIP("the super-user writes into a read-only folder");
    QString error;
    QVERIFY(!AnsiTextFile::write(folder.filePath(path), {QStringLiteral("付款")}, &error));
    QCOMPARE(error, reason);
}

// A payment file that the disk cannot take leaves the one written before as it was.
void tst_AnsiTextFile::fullDiskLeavesTheFileAsItWas()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("付款.txt"));
    QVERIFY(AnsiTextFile::write(path, {QStringLiteral("上次的付款")}));
    QString error;
    {
        FileSizeLimit limit(1024);
        QVERIFY(!AnsiTextFile::write(path, QStringList(200, QStringLiteral("6222000012345678901,张三,1234.56")), &error));
    }
    QCOMPARE(error, QStringLiteral("写入文件时出错"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(AnsiTextFile::decode(file.readAll()).value_or(QString()), QStringLiteral("上次的付款\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("付款.txt")});
}

void tst_AnsiTextFile::fileIsTheUsersAlone_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("found"); // the mode of the file replaced; 0 for none
    QTest::newRow("new, umask 0") << 0 << 0;
    QTest::newRow("new, umask 022") << 022 << 0;
    QTest::newRow("new, umask 0277") << 0277 << 0;
    QTest::newRow("replacing one readable by all") << 022 << 0644;
}

// A payment file names payees, their cards and amounts: in a folder open to all (0755) it is still
// its user's alone.
void tst_AnsiTextFile::fileIsTheUsersAlone()
{
    QFETCH(int, umask);
    QFETCH(int, found);
    QTemporaryDir dir;
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString path = dir.filePath(QStringLiteral("现金_20240315.TXT"));
    if (found) {
        QVERIFY(AnsiTextFile::write(path, {QStringLiteral("上次的付款")}));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(found)), 0);
    }
    const mode_t saved = ::umask(mode_t(umask));
    const bool written = AnsiTextFile::write(path, {QStringLiteral("2.50|6222020200012345678|张三")});
    ::umask(saved);
    QVERIFY(written);
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, 0600u);
}

QTEST_APPLESS_MAIN(tst_AnsiTextFile)
#include "tst_ansitextfile.moc"
