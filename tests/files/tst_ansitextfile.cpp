/*
 * Checks that AnsiTextFile writes lines as GBK bytes with CR LF ends, and that a write it refuses
 * or cannot finish leaves the folder as it was and gives a reason in Chinese. A test with rows
 * takes them from the function of the same name ending in _data, works in a temporary folder of
 * its own and looks at the outcome through plain Qt and POSIX calls. Where a row or test states a
 * reason, it is compared in full, so a change of wording breaks it.
 */
#include "files/AnsiTextFile.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>

#include <fcntl.h>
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
    void plantedThingIsRefused_data();
    void plantedThingIsRefused();
};

namespace {

// Serves as owner and group of the folder in the one row that needs a foreign owner. Giving a
// folder away takes super-user rights, so that row is skipped for other accounts.
constexpr uid_t kNobody = 65534;

// A file that cannot be opened gives the same empty bytes as an empty file, so callers compare
// with text that is not empty.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What another account planted in the folder, or at the file's name, before the file is written.
void plant(const QString &what, const QString &folder, const QString &name, const QString &elsewhere)
{
    // The link to payees.TXT dangles, as the test makes just own.txt there: a write that followed
    // it would create the file elsewhere. For "mode 2770" the text from the sixth character on is
    // read as octal.
    const QByteArray path = QFile::encodeName(folder + u'/' + name);
    // A failed QCOMPARE returns from plant() alone, so the caller has to ask
    // QTest::currentTestFailed() before it goes on. An empty `what` matches no branch and plants
    // nothing.
    if (what == QLatin1String("link to a file"))
        QCOMPARE(::symlink(QFile::encodeName(elsewhere + QStringLiteral("/own.txt")).constData(), path.constData()), 0);
    else if (what == QLatin1String("link to a new name"))
        QCOMPARE(::symlink(QFile::encodeName(elsewhere + QStringLiteral("/payees.TXT")).constData(), path.constData()), 0);
    else if (what == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(path.constData(), 0666), 0);
    else if (what.startsWith(QLatin1String("mode ")))
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(what.mid(5).toUInt(nullptr, 8))), 0);
    else if (what == QLatin1String("another's"))
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody), 0);
}

} // namespace

void tst_AnsiTextFile::writesGbkWithCrLf_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");
    // 注 is D7 A2 and 销 is CF FA; 0D 0A ends the line.
    QTest::newRow("log-off signal") << QStringList{QStringLiteral("注销")} << QByteArray::fromHex("D7A2CFFA0D0A");
    QTest::newRow("ascii and two lines") << QStringList{QStringLiteral("a,1"), QStringLiteral("2.50")}
                                         << QByteArray("a,1\r\n2.50\r\n");
    // Line ends belong to lines: without a line the file is empty, not a lone CR LF.
    QTest::newRow("no lines") << QStringList{} << QByteArray();
}

void tst_AnsiTextFile::writesGbkWithCrLf()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    // This first content takes 32 bytes with its line end, more than any row writes, so a write
    // that left the old tail in place would fail the comparison.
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
    // With the tag letters dropped this would become plain 付款, and the file would hold another
    // text than the caller gave without any error.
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
    // The refusal must leave no file at all, not even an empty one.
    QVERIFY(!QFile::exists(path));
}

void tst_AnsiTextFile::failureIsSaidInChinese_data()
{
    QTest::addColumn<QString>("path"); // in the test's folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such folder") << "无此文件夹/付款.txt" << "文件夹不存在";
    QTest::newRow("a file where the folder would be") << "文件/付款.txt" << "路径中的“文件”是一个文件，不是文件夹";
    // The reason names the part of the path that is a file, not the deeper folder that was asked
    // for.
    QTest::newRow("a file further up the path") << "文件/子文件夹/付款.txt" << "路径中的“文件”是一个文件，不是文件夹";
    // The limit counts bytes, not characters: 86 characters of 3 UTF-8 bytes and 4 bytes of ".txt"
    // make 262, though the name has just 90 characters.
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
    // The owner may list and enter the folder but not create a name in it.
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
        // The limit lives in this inner block, so it is gone before the file is read back. Each
        // line takes 32 bytes in GBK and 2 for its end, so 200 lines make 6800 bytes, well past
        // 1024.
        FileSizeLimit limit(1024);
        QVERIFY(!AnsiTextFile::write(path, QStringList(200, QStringLiteral("6222000012345678901,张三,1234.56")), &error));
    }
    QCOMPARE(error, QStringLiteral("写入文件时出错"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Bytes that do not decode turn into an empty string here and fail the comparison.
    QCOMPARE(AnsiTextFile::decode(file.readAll()).value_or(QString()), QStringLiteral("上次的付款\r\n"));
    // Hidden files are listed too, so that a draft left under a dot name would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("付款.txt")});
}

void tst_AnsiTextFile::fileIsTheUsersAlone_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("found"); // the mode of the file replaced; 0 for none
    QTest::newRow("new, umask 0") << 0 << 0;
    QTest::newRow("new, umask 022") << 022 << 0;
    // A file created with mode 0600 under this umask would end up as 0400, so the mode given at
    // creation is not enough to pass this row.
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
    // QTemporaryDir makes its folder for the user alone. Opening it to other accounts leaves the
    // file's own mode as what keeps them out.
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString path = dir.filePath(QStringLiteral("现金_20240315.TXT"));
    if (found) {
        QVERIFY(AnsiTextFile::write(path, {QStringLiteral("上次的付款")}));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(found)), 0);
    }
    // The umask belongs to the whole process. It is put back before the first check that can
    // return, so a failed row does not pass it on to later ones.
    const mode_t saved = ::umask(mode_t(umask));
    const bool written = AnsiTextFile::write(path, {QStringLiteral("2.50|6222020200012345678|张三")});
    ::umask(saved);
    QVERIFY(written);
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    // The mask drops the file type but keeps the set-id and sticky bits, which must be clear too.
    QCOMPARE(status.st_mode & 07777, 0600u);
}

void tst_AnsiTextFile::plantedThingIsRefused_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<bool>("folderIsLink"); // the folder named is a link to the other account's 0777 one
    QTest::addColumn<QString>("reason");     // empty: written
    QTest::newRow("nothing") << QString() << false << QString();
    QTest::newRow("a link to the user's own file") << "link to a file" << false << "这个名字是一个链接，不是文件";
    QTest::newRow("a link to a name elsewhere") << "link to a new name" << false << "这个名字是一个链接，不是文件";
    QTest::newRow("a FIFO") << "fifo" << false << "这个名字是一个管道（FIFO），不是文件";
    QTest::newRow("the folder a link") << QString() << true << "文件夹是一个链接";
    QTest::newRow("the folder open to all") << "mode 0777" << false << "别的账户可以在这个文件夹里写入";
    // The sticky bit stops other accounts from removing a file, but they can still create names in
    // the folder, so it is refused as well.
    QTest::newRow("the folder open to all, sticky") << "mode 1777" << false << "别的账户可以在这个文件夹里写入";
    QTest::newRow("the folder the group's, set-gid") << "mode 2770" << false << "别的账户可以在这个文件夹里写入";
    QTest::newRow("the folder another account's") << "another's" << false << "文件夹不属于您";
}

// Whatever is planted, no file outside the folder changes and nothing is written where another
// account could swap it; the call neither follows nor opens what stands at the name.
void tst_AnsiTextFile::plantedThingIsRefused()
{
    QFETCH(QString, planted);
    QFETCH(bool, folderIsLink);
    QFETCH(QString, reason);
    if (planted == QLatin1String("another's") && ::geteuid() != 0)
        QSKIP("only the super-user can give a folder to another account");
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath(QStringLiteral("another's"));
    QVERIFY(QDir().mkdir(elsewhere));
    // mkdir is subject to the umask, so the mode is set explicitly.
    QCOMPARE(::chmod(QFile::encodeName(elsewhere).constData(), 0777), 0);
    QFile own(elsewhere + QStringLiteral("/own.txt"));
    QVERIFY(own.open(QIODevice::WriteOnly) && own.write("mine") == 4);
    own.close();
    const QString folder = dir.filePath(QStringLiteral("program"));
    if (folderIsLink) {
        QVERIFY(QFile::link(elsewhere, folder));
    } else {
        QVERIFY(QDir().mkdir(folder));
        // This has to come before plant(), whose "mode" rows then replace the 0700.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    }
    const QString name = QStringLiteral("现金_20240315.TXT");
    plant(planted, folderIsLink ? elsewhere : folder, name, elsewhere);
    if (QTest::currentTestFailed())
        return;
    const QString path = folder + u'/' + name;

    // Off the test's thread, so that a write held by the FIFO is let go and fails the row.
    QString error;
    QElapsedTimer waited;
    waited.start();
    auto writing = std::async(std::launch::async, [&] { return AnsiTextFile::write(path, {QStringLiteral("付款")}, &error); });
    // Opening a FIFO for writing blocks until a reader comes, so a write that did open it would
    // hang without this bound.
    if (writing.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        const qint64 held = waited.elapsed();
        // Opening the reading end with O_NONBLOCK succeeds at once and releases the blocked
        // writer. It stays open until the write has ended, and that wait comes before QFAIL
        // returns, because the thread uses this function's variables by reference.
        const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
        writing.wait();
        ::close(reader);
        QFAIL(qPrintable(QStringLiteral("the write was held for %1 ms").arg(held)));
    }
    const bool written = writing.get();
    QCOMPARE(written, reason.isEmpty());
    QCOMPARE(error, reason);
    QCOMPARE(contentOf(elsewhere + QStringLiteral("/own.txt")), QByteArray("mine"));
    // Qt lists FIFOs and dangling links just when QDir::System is given.
    const QDir::Filters every = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QCOMPARE(QDir(elsewhere).entryList(every), QStringList{QStringLiteral("own.txt")});
    if (folderIsLink)
        return;
    // No draft is left, and what was planted at the name is still there, not replaced.
    const bool atName = planted.startsWith(QLatin1String("link")) || planted == QLatin1String("fifo");
    QCOMPARE(QDir(folder).entryList(every), written || atName ? QStringList{name} : QStringList());
    QCOMPARE(QFileInfo(path).isSymLink(), planted.startsWith(QLatin1String("link")));
    if (written) {
        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QCOMPARE(status.st_mode & 07777, 0600u);
        // 付 is B8 B6 and 款 is BF EE, followed by CR LF.
        QCOMPARE(contentOf(path), QByteArray::fromHex("B8B6BFEE0D0A"));
    }
}

QTEST_APPLESS_MAIN(tst_AnsiTextFile)
#include "tst_ansitextfile.moc"
