// A file that comes with the program is read from the program folder when it holds one as a plain
// file, else from where an installation puts it: <prefix>/share/finora beside <prefix>/bin.
// Whatever else stands at the name is passed over, never followed or waited on. The folder, from
// whatever names it, is made for the user alone before the program writes there, or said why not.
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "db/DbError.h"
#include "db/DbFailureLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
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
    void executableFolderOnlyInABuildTree_data();
    void executableFolderOnlyInABuildTree();
    void settingInTheHomeIsTheUsersOwn_data();
    void settingInTheHomeIsTheUsersOwn();
    void missingFolderIsMadeForTheUserAlone_data();
    void missingFolderIsMadeForTheUserAlone();
    void folderAlreadyThereKeepsItsMode();
    void unusableFolderSaysWhy_data();
    void unusableFolderSaysWhy();
    void folderOthersCanTouchIsRefused_data();
    void folderOthersCanTouchIsRefused();
    void failureLogMakesTheFolderTheUsersAlone();
    void failureLogIsTheUsersAlone_data();
    void failureLogIsTheUsersAlone();

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_elsewhere;
    QTemporaryDir m_home;
    QString m_installedFolder;
    QString m_fileName;
};

namespace {

const qint64 kLimit = 16;
const QString kOwn = QString::fromLatin1(Settings::kOwnSection);
constexpr uid_t kNobody = 65534;

uint modeOf(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The umask as a test row sets it, until the row ends.
class Umask
{
public:
    explicit Umask(mode_t mask) : m_saved(::umask(mask)) {}
    ~Umask() { ::umask(m_saved); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t m_saved;
};

// The super-user writes anywhere: as another account the test meets a folder's mode as a user does.
class AsAnotherAccount
{
public:
    AsAnotherAccount()
        : m_root(::geteuid() == 0)
    {
        if (m_root && (::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0))
            qFatal("cannot take another account's ids");
    }
    ~AsAnotherAccount()
    {
        if (m_root && (::seteuid(0) != 0 || ::setegid(0) != 0))
            qFatal("cannot take the super-user's ids back");
    }
    AsAnotherAccount(const AsAnotherAccount &) = delete;
    AsAnotherAccount &operator=(const AsAnotherAccount &) = delete;

private:
    bool m_root;
};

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
    qunsetenv("CORVANTA_PROGRAM_FOLDER");
    QVERIFY(Settings::setValue(kOwn, QStringLiteral("ProgramFolder"), QString()));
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

void tst_ProgramFolder::executableFolderOnlyInABuildTree_data()
{
    QTest::addColumn<QString>("executableFolder");
    QTest::addColumn<bool>("used");
    QTest::newRow("a build tree") << m_elsewhere.path() << true;
    writeFile(m_elsewhere.filePath(QStringLiteral("file")), "x");
    QTest::newRow("a folder under a file") << m_elsewhere.filePath(QStringLiteral("file/bin")) << false;
    QTest::newRow("read-only") << m_elsewhere.filePath(QStringLiteral("read-only")) << false;
    // As root's /usr/bin is: writable, but an installed program's.
    QTest::newRow("installed, share/finora beside") << m_elsewhere.filePath(QStringLiteral("prefix/bin")) << false;
    QTest::newRow("another account's, writable") << m_elsewhere.filePath(QStringLiteral("another's")) << false;
}

void tst_ProgramFolder::executableFolderOnlyInABuildTree()
{
    QFETCH(QString, executableFolder);
    QFETCH(bool, used);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (tag == QLatin1String("read-only")) {
        if (::geteuid() == 0)
            QSKIP("root writes a folder of mode 0555");
        QVERIFY(QDir().mkpath(executableFolder));
        QVERIFY(QFile::setPermissions(executableFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else if (tag.startsWith(QLatin1String("installed"))) {
        QVERIFY(QDir().mkpath(executableFolder));
        QVERIFY(QDir().mkpath(m_elsewhere.filePath(QStringLiteral("prefix/share/finora"))));
    } else if (tag.startsWith(QLatin1String("another"))) {
        QVERIFY(QDir().mkpath(executableFolder));
        QCOMPARE(::chmod(QFile::encodeName(executableFolder).constData(), 01777), 0);
        // Another account's folder, as /tmp is root's.
        if (::geteuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(executableFolder).constData(), kNobody, kNobody), 0);
        else
            executableFolder = QStringLiteral("/tmp");
    }
    const QString own = m_home.filePath(QStringLiteral("data/Corvanta2011"));
    QCOMPARE(ProgramFolder::defaultPath(executableFolder), used ? executableFolder : own);
    if (!used) {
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

void tst_ProgramFolder::missingFolderIsMadeForTheUserAlone_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("named"); // "%1" is a folder of the test's
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("made"); // the folders made, each the user's alone
    QTest::addColumn<int>("umask");
    const QString base = m_elsewhere.path();
    const QString home = m_home.path();
    QTest::newRow("the environment's, umask 0")
        << "environment" << "%1/finora" << base + QStringLiteral("/finora") << QStringList{base + QStringLiteral("/finora")}
        << 0;
    QTest::newRow("the setting's ~/finora, umask 022")
        << "setting" << "~/finora" << home + QStringLiteral("/finora") << QStringList{home + QStringLiteral("/finora")}
        << 022;
    QTest::newRow("the setting's, two folders deep, umask 0277")
        << "setting" << "%1/desks/finora" << base + QStringLiteral("/desks/finora")
        << QStringList{base + QStringLiteral("/desks"), base + QStringLiteral("/desks/finora")} << 0277;
    QTest::newRow("the test's") << "override" << "%1/finora" << base + QStringLiteral("/finora")
                                << QStringList{base + QStringLiteral("/finora")} << 022;
}

void tst_ProgramFolder::missingFolderIsMadeForTheUserAlone()
{
    QFETCH(QString, source);
    QFETCH(QString, named);
    QFETCH(QString, folder);
    QFETCH(QStringList, made);
    QFETCH(int, umask);
    ProgramFolder::setOverride({});
    named.replace(QStringLiteral("%1"), m_elsewhere.path());
    if (source == QLatin1String("environment"))
        qputenv("CORVANTA_PROGRAM_FOLDER", QFile::encodeName(named));
    else if (source == QLatin1String("setting"))
        QVERIFY(Settings::setValue(kOwn, QStringLiteral("ProgramFolder"), named));
    else
        ProgramFolder::setOverride(named);
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(ProgramFolder::path(), folder);
    {
        const Umask mask{mode_t(umask)};
        QCOMPARE(ProgramFolder::whyUnusable(), QString());
    }
    for (const QString &path : made) {
        QVERIFY2(QFileInfo(path).isDir(), qPrintable(path));
        QCOMPARE(modeOf(path), 0700u);
    }
    QVERIFY(QDir(made.first()).removeRecursively());
}

// A folder the user made keeps the mode the user gave it.
void tst_ProgramFolder::folderAlreadyThereKeepsItsMode()
{
    const QString folder = m_elsewhere.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(folder));
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0750), 0);
    ProgramFolder::setOverride(folder);
    QCOMPARE(ProgramFolder::whyUnusable(), QString());
    QCOMPARE(modeOf(folder), 0750u);
}

void tst_ProgramFolder::unusableFolderSaysWhy_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("folder");   // "%1" is a folder of the test's with a read-only folder and a file in it
    QTest::addColumn<bool>("asAnother");   // as an account that the folders' modes bind
    QTest::addColumn<QString>("said");
    const QString byEnvironment = QStringLiteral("在环境变量 CORVANTA_PROGRAM_FOLDER 中指定另一个文件夹。");
    const QString bySetting = QStringLiteral("用 finora-config set Finora/ProgramFolder <文件夹> 指定另一个文件夹。");
    QTest::newRow("a read-only folder above")
        << "environment" << "%1/read-only/finora" << true
        << QStringLiteral("程序文件夹 %1/read-only/finora 无法使用：没有在文件夹 %1/read-only 里建立文件夹的权限。\n"
                          "请让管理员建立这个文件夹并交给您，或")
               + byEnvironment;
    QTest::newRow("a folder without the right to write")
        << "environment" << "%1/read-only" << true
        << QStringLiteral("程序文件夹 %1/read-only 无法使用：没有在这个文件夹里写文件的权限。\n请让它的所有者给您写入的权限，或")
               + byEnvironment;
    QTest::newRow("a file of that name")
        << "setting" << "%1/file" << false
        << QStringLiteral("程序文件夹 %1/file 无法使用：这个名字是一个文件，不是文件夹。\n请移走这个文件，或") + bySetting;
    QTest::newRow("a file on the way")
        << "setting" << "%1/file/desks/finora" << false
        << QStringLiteral("程序文件夹 %1/file/desks/finora 无法使用：路径中的 %1/file 是一个文件，不是文件夹。\n请移走这个文件，或")
               + bySetting;
    QTest::newRow("a file on the way, from the environment")
        << "environment" << "%1/file/finora" << false
        << QStringLiteral("程序文件夹 %1/file/finora 无法使用：路径中的 %1/file 是一个文件，不是文件夹。\n请移走这个文件，或")
               + byEnvironment;
}

void tst_ProgramFolder::unusableFolderSaysWhy()
{
    QFETCH(QString, source);
    QFETCH(QString, folder);
    QFETCH(bool, asAnother);
    QFETCH(QString, said);
    const QString base = m_elsewhere.path();
    // Open to the other account, as a home's folders are.
    QCOMPARE(::chmod(QFile::encodeName(base).constData(), 0755), 0);
    const QString readOnly = base + QStringLiteral("/read-only");
    QVERIFY(QDir().mkpath(readOnly));
    QCOMPARE(::chmod(QFile::encodeName(readOnly).constData(), 0555), 0);
    // The other account's own, so that it is refused for its mode and not for its owner.
    if (::geteuid() == 0)
        QCOMPARE(::chown(QFile::encodeName(readOnly).constData(), kNobody, kNobody), 0);
    writeFile(base + QStringLiteral("/file"), "x");
    folder = folder.arg(base);
    ProgramFolder::setOverride({});
    if (source == QLatin1String("environment"))
        qputenv("CORVANTA_PROGRAM_FOLDER", QFile::encodeName(folder));
    else
        QVERIFY(Settings::setValue(kOwn, QStringLiteral("ProgramFolder"), folder));
    const bool there = QFileInfo(folder).isDir();
    QString shown;
    if (asAnother) {
        const AsAnotherAccount another;
        shown = ProgramFolder::whyUnusable();
    } else {
        shown = ProgramFolder::whyUnusable();
    }
    QCOMPARE(shown, said.arg(base));
    QCOMPARE(QFileInfo(folder).isDir(), there); // nothing made
}

void tst_ProgramFolder::folderOthersCanTouchIsRefused_data()
{
    QTest::addColumn<QString>("planted"); // what the folder %1/finora is
    QTest::addColumn<QString>("said");    // %1 the test's folder, %2 the user's name
    const QString other = QStringLiteral("用 finora-config set Finora/ProgramFolder <文件夹> 指定另一个文件夹");
    const QString openTo = QStringLiteral("程序文件夹 %1/finora 无法使用：别的账户可以在这个文件夹里写入（所有者 %2，权限 %3），"
                                          "可以调换写在里面的付款文件。\n请执行 chmod go-w %1/finora，或")
                           + other + u'。';
    QTest::newRow("the user's own, 0700") << "0700" << QString();
    QTest::newRow("open to all") << "0777" << openTo.arg(QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("0777"));
    QTest::newRow("open to all, sticky") << "1777" << openTo.arg(QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("1777"));
    QTest::newRow("the group's, set-gid") << "2770" << openTo.arg(QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("2770"));
    QTest::newRow("another account's") << "another's"
                                       << QStringLiteral("程序文件夹 %1/finora 无法使用：它属于用户 nobody（权限 0700），不是您的，"
                                                         "它的所有者可以调换写在里面的付款文件。\n请")
                                              + other + QStringLiteral("，用您自己建立的文件夹。");
    QTest::newRow("a link to another's folder")
        << "link" << QStringLiteral("程序文件夹 %1/finora 无法使用：这是一个链接（指向 %1/another's），不是文件夹，"
                                    "文件会写到链接指向的地方。\n请")
                         + other + QStringLiteral("，不要用链接。");
    QTest::newRow("a link to nothing") << "dangling" << QStringLiteral("程序文件夹 %1/finora 无法使用：这是一个链接（指向 %1/gone），"
                                                                       "不是文件夹，文件会写到链接指向的地方。\n请")
                                                            + other + QStringLiteral("，不要用链接。");
}

// Another account could plant a link where a bank file goes, or swap the file for its own before
// it reaches the bank: the folder is refused, named with its owner and mode, and left as it is.
void tst_ProgramFolder::folderOthersCanTouchIsRefused()
{
    QFETCH(QString, planted);
    QFETCH(QString, said);
    if (planted == QLatin1String("another's") && ::geteuid() != 0)
        QSKIP("only the super-user can give a folder to another account");
    const QTemporaryDir rowFolder;
    const QString base = rowFolder.path();
    const QString folder = base + QStringLiteral("/finora");
    const QByteArray name = QFile::encodeName(folder);
    if (planted == QLatin1String("link") || planted == QLatin1String("dangling")) {
        const QString target = base + (planted == QLatin1String("link") ? QStringLiteral("/another's") : QStringLiteral("/gone"));
        QVERIFY(QDir().mkdir(base + QStringLiteral("/another's")));
        QCOMPARE(::chmod(QFile::encodeName(base + QStringLiteral("/another's")).constData(), 0777), 0);
        QVERIFY(QFile::link(target, folder));
    } else {
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chmod(name.constData(), planted == QLatin1String("another's") ? 0700 : planted.toUInt(nullptr, 8)), 0);
        if (planted == QLatin1String("another's"))
            QCOMPARE(::chown(name.constData(), kNobody, kNobody), 0);
    }
    struct stat before;
    QCOMPARE(::lstat(name.constData(), &before), 0);
    ProgramFolder::setOverride(folder);
    const struct passwd *user = ::getpwuid(::geteuid());
    QVERIFY(user);
    said.replace(QStringLiteral("%1"), base).replace(QStringLiteral("%2"), QString::fromLocal8Bit(user->pw_name));
    QCOMPARE(ProgramFolder::whyUnusable(), said);
    struct stat after;
    QCOMPARE(::lstat(name.constData(), &after), 0);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_uid, before.st_uid);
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

void tst_ProgramFolder::failureLogIsTheUsersAlone_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("found"); // the mode of a log already there; 0 for none
    QTest::newRow("new, umask 0") << 0 << 0;
    QTest::newRow("new, umask 0277") << 0277 << 0;
    QTest::newRow("found readable by all") << 022 << 0644;
}

// The log names the users and what failed for them: their own alone, and written again next time.
void tst_ProgramFolder::failureLogIsTheUsersAlone()
{
    QFETCH(int, umask);
    QFETCH(int, found);
    const QString log = m_folder.filePath(QStringLiteral("database-errors.log"));
    QFile::remove(log);
    if (found) {
        writeFile(log, "earlier\n");
        QCOMPARE(::chmod(QFile::encodeName(log).constData(), mode_t(found)), 0);
    }
    DbFailureLog::useFile(log);
    {
        const Umask mask{mode_t(umask)};
        DbFailureLog::append(DbError(-1, QStringLiteral("数据库正忙")), QStringLiteral("SELECT 1"));
    }
    DbFailureLog::useFile({});
    QCOMPARE(modeOf(log), 0600u);
    QFile::remove(log);
}

QTEST_GUILESS_MAIN(tst_ProgramFolder)
#include "tst_programfolder.moc"
