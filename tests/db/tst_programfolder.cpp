// A file that comes with the program is read from the program folder when it holds one as a plain
// file, else from where an installation puts it: <prefix>/share/finora beside <prefix>/bin.
// Whatever else stands at the name is passed over, never followed or waited on.
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "db/DbError.h"
#include "db/DbFailureLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class tst_ProgramFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void readsSuppliedFile_data();
    void readsSuppliedFile();
    void unwritableExecutableFolderGivesTheUsersOwn_data();
    void unwritableExecutableFolderGivesTheUsersOwn();
    void settingInTheHomeIsTheUsersOwn_data();
    void settingInTheHomeIsTheUsersOwn();
    void failureLogMakesTheFolderTheUsersAlone();

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_elsewhere;
    QTemporaryDir m_home;
    QString m_installedFolder;
    QString m_fileName;
};

namespace {

const qint64 kLimit = 16;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

void tst_ProgramFolder::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
    qunsetenv("CORVANTA_PROGRAM_FOLDER");
    Settings::useFolder(m_home.filePath(QStringLiteral("settings")));
}

void tst_ProgramFolder::init()
{
    QVERIFY(m_folder.isValid());
    QVERIFY(m_elsewhere.isValid());
    ProgramFolder::setOverride(m_folder.path());
    // The test's own executable stands for the installed one; its name keeps parallel runs apart.
    m_installedFolder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/finora"));
    QVERIFY(QDir().mkpath(m_installedFolder));
    m_fileName = QStringLiteral("picture-%1.BMP").arg(QCoreApplication::applicationPid());
}

void tst_ProgramFolder::cleanup()
{
    const QString own = m_folder.filePath(m_fileName);
    QFile::remove(own);
    QDir().rmdir(own);
    QFile::remove(m_installedFolder + u'/' + m_fileName);
    QDir().rmdir(m_installedFolder);
    QDir().rmdir(QFileInfo(m_installedFolder).path());
    ProgramFolder::setOverride({});
}

void tst_ProgramFolder::readsSuppliedFile_data()
{
    // What stands at the name in the program folder: nothing, a plain file, one past the limit, a
    // FIFO, a link to a plain file elsewhere, a folder.
    QTest::addColumn<QString>("own");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("installed alone") << QString() << true << QByteArray("installed");
    QTest::newRow("the program folder's own copy first") << QStringLiteral("file") << true << QByteArray("own");
    QTest::newRow("the program folder's alone") << QStringLiteral("file") << false << QByteArray("own");
    QTest::newRow("neither") << QString() << false << QByteArray();
    QTest::newRow("the own copy past the limit") << QStringLiteral("large") << true << QByteArray("installed");
    QTest::newRow("a FIFO") << QStringLiteral("fifo") << true << QByteArray("installed");
    QTest::newRow("a FIFO, nothing installed") << QStringLiteral("fifo") << false << QByteArray();
    QTest::newRow("a link to a file elsewhere") << QStringLiteral("link") << true << QByteArray("installed");
    QTest::newRow("a folder") << QStringLiteral("folder") << true << QByteArray("installed");
}

void tst_ProgramFolder::readsSuppliedFile()
{
    QFETCH(QString, own);
    QFETCH(bool, installed);
    QFETCH(QByteArray, expected);
    const QString ownPath = m_folder.filePath(m_fileName);
    if (own == QLatin1String("file")) {
        writeFile(ownPath, "own");
    } else if (own == QLatin1String("large")) {
        writeFile(ownPath, QByteArray(kLimit + 1, 'x'));
    } else if (own == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(ownPath).constData(), 0600), 0);
    } else if (own == QLatin1String("link")) {
        writeFile(m_elsewhere.filePath(QStringLiteral("other.BMP")), "elsewhere");
        QVERIFY(QFile::link(m_elsewhere.filePath(QStringLiteral("other.BMP")), ownPath));
    } else if (own == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(ownPath));
    }
    if (installed)
        writeFile(m_installedFolder + u'/' + m_fileName, "installed");
    QCOMPARE(ProgramFolder::readSuppliedFile(m_fileName, kLimit), expected);
}

void tst_ProgramFolder::unwritableExecutableFolderGivesTheUsersOwn_data()
{
    QTest::addColumn<QString>("executableFolder");
    QTest::addColumn<bool>("writable");
    QTest::newRow("writable") << m_elsewhere.path() << true;
    writeFile(m_elsewhere.filePath(QStringLiteral("file")), "x");
    QTest::newRow("a folder under a file") << m_elsewhere.filePath(QStringLiteral("file/bin")) << false;
    QTest::newRow("read-only") << m_elsewhere.filePath(QStringLiteral("read-only")) << false;
}

void tst_ProgramFolder::unwritableExecutableFolderGivesTheUsersOwn()
{
    QFETCH(QString, executableFolder);
    QFETCH(bool, writable);
    if (QTest::currentDataTag() == QLatin1String("read-only")) {
        if (::geteuid() == 0)
            QSKIP("root writes a folder of mode 0555");
        QVERIFY(QDir().mkpath(executableFolder));
        QVERIFY(QFile::setPermissions(executableFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const QString own = m_home.filePath(QStringLiteral("data/Corvanta2011"));
    QCOMPARE(ProgramFolder::defaultPath(executableFolder), writable ? executableFolder : own);
    if (!writable) {
        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(own).constData(), &status), 0);
        QVERIFY(S_ISDIR(status.st_mode));
        QCOMPARE(status.st_mode & 0777, 0700u);
    }
}

void tst_ProgramFolder::settingInTheHomeIsTheUsersOwn_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("expected");
    const QString home = m_home.path();
    QTest::newRow("~/") << "~/finora" << home + QStringLiteral("/finora");
    QTest::newRow("$HOME/") << "$HOME/finora" << home + QStringLiteral("/finora");
    QTest::newRow("~") << "~" << home;
    QTest::newRow("another's home") << "~other/finora" << "~other/finora";
    QTest::newRow("a name beginning so") << "$HOMES/finora" << "$HOMES/finora";
    QTest::newRow("absolute") << "/srv/finora" << "/srv/finora";
}

void tst_ProgramFolder::settingInTheHomeIsTheUsersOwn()
{
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    ProgramFolder::setOverride({});
    QVERIFY(Settings::setValue(QString::fromLatin1(Settings::kOwnSection), QStringLiteral("ProgramFolder"), setting));
    QCOMPARE(ProgramFolder::path(), expected);
}

// The failure log may be the first to need the user's data folder: it makes it as the payment
// files need it, the user's alone.
void tst_ProgramFolder::failureLogMakesTheFolderTheUsersAlone()
{
    const QString own = m_home.filePath(QStringLiteral("data/Corvanta2011"));
    QVERIFY(QDir(own).removeRecursively());
    DbFailureLog::useFile({});
    DbFailureLog::append(DbError(-1, QStringLiteral("数据库正忙")), QStringLiteral("SELECT 1"));
    QVERIFY(QFile::exists(own + QStringLiteral("/database-errors.log")));
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(own).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, 0700u);
}

QTEST_GUILESS_MAIN(tst_ProgramFolder)
#include "tst_programfolder.moc"
