/*
 * Checks which settings file a value comes from, who may read each file, and what a refused or
 * failed write leaves behind. Part of the tests call Settings and SignIn in this process, and the
 * others run the command-line tool through runTool(). The folder given to Settings::useFolder()
 * stays in force from one test to the next, so tests that rely on it first choose a folder of
 * their own. The order of the slots matters: initTestCase() sets the environment before settings
 * are read, and the first test needs the standard system folder, before useFolder() has been
 * called.
 */
#include "base/Settings.h"
#include "shell/ApplicationSetup.h"
#include "shell/ConnectDB.h"
#include "shell/core/SignIn.h"
#include "support/FileSizeLimit.h"
#include "support/SecretsGroup.h"
#include "support/TestResponder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Where the settings are read from and how the user's file is kept.
class tst_Settings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void superUserIgnoresXdgConfigDirs();
    void superUserFromTheSystemFile();
    void userFileIsOwnerOnly_data();
    void userFileIsOwnerOnly();
    void secretNeverFromTheCommandLine_data();
    void secretNeverFromTheCommandLine();
    void getShowsWhatIsReadButNoSecret_data();
    void getShowsWhatIsReadButNoSecret();
    void usageWhereAskedFor_data();
    void usageWhereAskedFor();
    void settingTheDiskCannotTakeIsNotKept_data();
    void settingTheDiskCannotTakeIsNotKept();
    void systemSecretOnlyForAGroup_data();
    void systemSecretOnlyForAGroup();
    void systemFileReadByItsGroupAlone_data();
    void systemFileReadByItsGroupAlone();

private:
    // Holds a subfolder for each test or data row that calls useFolder(), so files from one row
    // are not found by the next. It is removed with the test object.
    QTemporaryDir m_dir;
};

namespace {

const QString kOwn = QString::fromLatin1(Settings::kOwnSection);

// Writes through QSettings directly, so the entry can be planted in a file that Settings itself
// would not choose. The values reach the disk when `settings` is destroyed at the end of the
// function.
void writeSuperUser(const QString &file, const QString &name, const QString &password)
{
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(kOwn + QStringLiteral("/SuperUserName"), name);
    settings.setValue(kOwn + QStringLiteral("/SuperUserPasswordHash"), SignIn::hashPassword(password));
}

// What is left after taking away the owner's read and write bits. Qt also reports the current
// user's rights as ReadUser and WriteUser, so those go too. For example 0644 leaves ReadGroup and
// ReadOther, and 0600 leaves nothing.
QFile::Permissions othersMay(const QString &file)
{
    return QFile::permissions(file) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

gid_t groupId(const QString &name)
{
    const struct group *found = getgrnam(name.toLocal8Bit().constData());
    // gid_t(-1) stands for a name the system has no group for.
    return found ? found->gr_gid : gid_t(-1);
}

void writeFile(const QString &file, const QByteArray &bytes, mode_t mode)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    // The mode is set after the file exists because the umask trims the one it is created with;
    // chmod is not subject to the umask, so 0666 stays 0666.
    QCOMPARE(chmod(QFile::encodeName(file).constData(), mode), 0);
}

// A file that cannot be opened gives an empty array, so a comparison before and after also works
// when there was no file to begin with.
QByteArray bytesOf(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// While it lives the process reads files as the account nobody with `group` as its only group.
// Root's real id stays, so the destructor may take root's back.
class ReadingAsNobody
{
public:
    explicit ReadingAsNobody(gid_t group)
    {
        // With a size of 0 getgroups() stores nothing and returns how many groups there are, which
        // sizes the list the destructor will put back.
        const int count = getgroups(0, nullptr);
        m_groups.resize(qMax(count, 0));
        const struct passwd *nobody = getpwnam("nobody");
        // The order matters: changing the groups needs root's effective id, so seteuid() comes
        // last. The chain stops at the first failure and leaves m_ok false, and the destructor
        // still restores whatever had been changed.
        m_ok = count >= 0 && getgroups(count, m_groups.data()) == count && nobody && setgroups(0, nullptr) == 0
               && setegid(group) == 0 && seteuid(nobody->pw_uid) == 0;
    }
    ~ReadingAsNobody()
    {
        // The rest of the run would read as nobody.
        if (seteuid(0) != 0 || setegid(0) != 0 || setgroups(m_groups.size(), m_groups.data()) != 0)
            qFatal("the test could not take back root's ids");
    }
    bool ok() const { return m_ok; }

private:
    std::vector<gid_t> m_groups;
    bool m_ok = false;
};

// Runs finora-config to its end, with the user's settings under `configHome`.
void runTool(QProcess &tool, const QString &configHome, const QStringList &arguments)
{
    // The child gets this process's environment, including the XDG_CONFIG_DIRS set in
    // initTestCase(); only the user's configuration folder is replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(FINORA_CONFIG), arguments);
    // -1 means no time limit. The exit code and both output streams can still be read from `tool`
    // afterwards.
    QVERIFY(tool.waitForFinished(-1));
}

} // namespace

void tst_Settings::initTestCase()
{
    QVERIFY(m_dir.isValid());
    umask(022); // files are made group- and world-readable unless the program says otherwise
    // Before any settings are read: a user who points the configuration folders at his own files.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_dir.filePath(QStringLiteral("xdg"))));
    // QSettings searches XDG_CONFIG_DIRS for system-wide files, so a plain lookup would find this
    // super user. The name and password match, so a sign-in with them fails only if the folder is
    // left out.
    writeSuperUser(m_dir.filePath(QStringLiteral("xdg/Corvanta2011/Corvanta2011.ini")), QStringLiteral("intruder"),
                   QStringLiteral("pw"));
}

void tst_Settings::superUserIgnoresXdgConfigDirs()
{
    // Holds only while no folder has been chosen with useFolder(), which is why this test runs
    // before the others.
    QCOMPARE(Settings::systemFolder(), QStringLiteral("/etc/xdg/Corvanta2011"));
    QVERIFY(!SignIn::isSuperUser(QStringLiteral("intruder"), QStringLiteral("pw")));
    // Nor do the user's own reads fall back to that folder.
    QVERIFY(Settings::value(kOwn, QStringLiteral("SuperUserName")).isEmpty());
}

void tst_Settings::superUserFromTheSystemFile()
{
    Settings::useFolder(m_dir.filePath(QStringLiteral("hooked")));
    // systemFolder() follows useFolder(), so the call above has to come first or this would write
    // to the real system folder.
    writeSuperUser(Settings::systemFolder() + QStringLiteral("/Corvanta2011.ini"), QStringLiteral("admin"),
                   QStringLiteral("s3cret"));
    QVERIFY(SignIn::isSuperUser(QStringLiteral("admin"), QStringLiteral("s3cret")));
    QVERIFY(!SignIn::isSuperUser(QStringLiteral("intruder"), QStringLiteral("pw")));
    // A system-wide value is what a user's read finds when his own file lacks it.
    QCOMPARE(Settings::value(kOwn, QStringLiteral("SuperUserName")), QStringLiteral("admin"));
}

void tst_Settings::userFileIsOwnerOnly_data()
{
    QTest::addColumn<int>("modeFound"); // -1: no file yet
    QTest::addColumn<bool>("write");    // otherwise the start of the program
    QTest::newRow("first write") << -1 << true;
    QTest::newRow("written when found world-readable") << 0644 << true;
    QTest::newRow("written when found world-writable") << 0666 << true;
    // The one row without a write: setUpApplication() alone has to close the file it finds.
    QTest::newRow("found world-readable at start") << 0644 << false;
}

void tst_Settings::userFileIsOwnerOnly()
{
    QFETCH(int, modeFound);
    QFETCH(bool, write);
    // The row's name is part of the folder, so the "first write" row really starts with no file.
    Settings::useFolder(m_dir.filePath(QStringLiteral("mode-%1").arg(QTest::currentDataTag())));
    const QString file = Settings::userFile();
    if (modeFound >= 0) {
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QFile found(file);
        QVERIFY(found.open(QIODevice::WriteOnly));
        found.write("[DBConfig]\nUID=finance\n");
        found.close();
        QCOMPARE(chmod(QFile::encodeName(file).constData(), mode_t(modeFound)), 0);
        // Confirms that the file starts out open to others; otherwise the check after the write
        // would prove nothing.
        QVERIFY(othersMay(file));
    }
    if (write)
        Settings::setValue(QStringLiteral("DBConfig"), QStringLiteral("PWD"), QStringLiteral("geheim"));
    else
        setUpApplication();
    // A missing file has no permission bits either, so its existence is checked before its mode.
    QVERIFY(QFile::exists(file));
    QCOMPARE(othersMay(file), QFile::Permissions());
    if (write)
        QCOMPARE(Settings::value(QStringLiteral("DBConfig"), QStringLiteral("PWD")), QStringLiteral("geheim"));
    // The entry that was in the file beforehand must survive both the tightening of the mode and
    // the rewriting of the file.
    if (modeFound >= 0)
        QCOMPARE(Settings::value(QStringLiteral("DBConfig"), QStringLiteral("UID")), QStringLiteral("finance"));
}

void tst_Settings::secretNeverFromTheCommandLine_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("secret");
    QTest::newRow("password") << "DBConfig/PWD" << true;
    // The store reads each of these as DBConfig/PWD.
    QTest::newRow("doubled slash") << "DBConfig//PWD" << true;
    QTest::newRow("leading slash") << "/DBConfig/PWD" << true;
    QTest::newRow("trailing slash") << "DBConfig/PWD/" << true;
    // The counterpart to the rows above: the same odd spelling is accepted for a key that is no
    // secret, so the refusals come from the key and not from the extra slash.
    QTest::newRow("server, doubled slash") << "DBConfig//Svr" << false;
}

void tst_Settings::secretNeverFromTheCommandLine()
{
    QFETCH(QString, path);
    QFETCH(bool, secret);
    QTemporaryDir home;
    QProcess tool;
    runTool(tool, home.path(), {QStringLiteral("set"), path, QStringLiteral("typed-in-plain-sight")});
    // The tool must fail exactly when the key is a secret.
    QCOMPARE(tool.exitCode() != 0, secret);
    const QSettings written(home.filePath(QStringLiteral("Corvanta2011/Corvanta2011.ini")), QSettings::IniFormat);
    // The file is searched under the normalised path, where the store would have put the value:
    // DBConfig//PWD is looked for as DBConfig/PWD. If the tool wrote no file, contains() is false.
    QCOMPARE(written.contains(Settings::normalisedPath(path)), !secret);
}

void tst_Settings::getShowsWhatIsReadButNoSecret_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("printed");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("a value") << "CompanyName/Name" << QByteArray("星河物业\n") << 0;
    QTest::newRow("not set") << "DBConfig/Svr" << QByteArray() << 1;
    // A stored secret is reported as present with exit code 0 but without its value. One that is
    // not set looks like any other missing key: no output and exit code 1.
    QTest::newRow("password") << "DBConfig/PWD" << QByteArray("(set, not shown)\n") << 0;
    QTest::newRow("password not set") << "Mail/Password" << QByteArray() << 1;
}

void tst_Settings::getShowsWhatIsReadButNoSecret()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, printed);
    QFETCH(int, exitCode);
    QTemporaryDir home;
    writeFile(home.filePath(QStringLiteral("Corvanta2011/Corvanta2011.ini")),
              "[CompanyName]\nName=星河物业\n[DBConfig]\nPWD=geheim\n", 0600);
    QProcess tool;
    runTool(tool, home.path(), {QStringLiteral("get"), path});
    QCOMPARE(tool.exitCode(), exitCode);
    QCOMPARE(tool.readAllStandardOutput(), printed);
    // Standard output was compared in full above, so this covers the other stream, where a message
    // might quote the password.
    QVERIFY(!tool.readAllStandardError().contains("geheim"));
}

void tst_Settings::usageWhereAskedFor_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("--help") << QStringList{"--help"} << 0;
    QTest::newRow("-h") << QStringList{"-h"} << 0;
    QTest::newRow("no command") << QStringList() << 2;
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2;
    // Help counts as asked for when it is the first argument; after a command it is a mistake and
    // ends with 2, like an unknown command.
    QTest::newRow("--help after a command") << QStringList{"get", "--help"} << 2;
}

// Asked for, the usage is the answer, on standard output; after a mistake it is on standard
// error, where a script that reads the output does not take it for a value.
void tst_Settings::usageWhereAskedFor()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QTemporaryDir home;
    QProcess tool;
    runTool(tool, home.path(), arguments);
    QCOMPARE(tool.exitCode(), exitCode);
    const QByteArray out = tool.readAllStandardOutput();
    const QByteArray err = tool.readAllStandardError();
    QVERIFY2((exitCode == 0 ? out : err).startsWith("usage: finora-config set Section/Key"), (out + err).constData());
    // The stream that did not carry the usage must be empty, so the text is not printed on both.
    QCOMPARE(exitCode == 0 ? err : out, QByteArray());
}

void tst_Settings::settingTheDiskCannotTakeIsNotKept_data()
{
    QTest::addColumn<bool>("byTool"); // finora-config, else the program itself
    QTest::newRow("the program") << false;
    QTest::newRow("finora-config") << true;
}

// The file cannot grow, as on a full disk: the old value stays, in the file and as read, and the
// one who set it is told.
void tst_Settings::settingTheDiskCannotTakeIsNotKept()
{
    QFETCH(bool, byTool);
    const QString folder = m_dir.filePath(QStringLiteral("full-%1").arg(QTest::currentDataTag()));
    Settings::useFolder(folder);
    const QString section = QStringLiteral("CompanyName");
    const QString key = QStringLiteral("Name");
    // The short value is saved before any limit applies, giving a file whose bytes can be compared
    // later.
    QVERIFY(Settings::setValue(section, key, QStringLiteral("星河")));
    QFile file(Settings::userFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Ten characters repeated 20 times make 200, or 600 bytes in UTF-8, well beyond the 16 bytes
    // of growth the limit leaves.
    const QString longer = QStringLiteral("星河物业管理有限公司").repeated(20);
    bool stored = true;
    if (byTool) {
        QProcess tool;
        {
            // The inner braces end the limit once the tool has finished, before its result is
            // examined.
            FileSizeLimit limit(before.size() + 16);
            // useFolder() does not reach another process, so the tool is led to the same user file
            // through its configuration folder.
            runTool(tool, folder + QStringLiteral("/user"), {QStringLiteral("set"), section + u'/' + key, longer});
        }
        stored = tool.exitCode() == 0;
        QVERIFY2(tool.readAllStandardError().contains("was not saved"), "finora-config said nothing");
    } else {
        FileSizeLimit limit(before.size() + 16);
        stored = Settings::setValue(section, key, longer);
    }
    QVERIFY(!stored);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // The file was compared above; this checks that the refused value is not still held in memory
    // and handed out by a later read.
    QCOMPARE(Settings::value(section, key), QStringLiteral("星河"));
}

void tst_Settings::systemSecretOnlyForAGroup_data()
{
    QTest::addColumn<QByteArray>("found"); // the file before, mode 0644; empty: none
    QTest::addColumn<bool>("foundForGroup"); // the file before, holding a password, made for the group
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("group"); // "*": the test's group
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("mode"); // of the file after a write
    using W = Settings::SystemWrite;
    const QByteArray server("[DBConfig]\nSvr=old\n");
    const QByteArray password("[DBConfig]\nPWD=old\n");
    const QString pwd = QStringLiteral("DBConfig/PWD");
    const QString svr = QStringLiteral("DBConfig/Svr");
    // A mode of 0 in the refused rows is a filler, as the test returns before it looks at the
    // mode.
    QTest::newRow("password, no group") << QByteArray() << false << pwd << "" << int(W::SecretNeedsGroup) << 0;
    QTest::newRow("super-user hash, no group")
        << QByteArray() << false << "Finora/SuperUserPasswordHash" << "" << int(W::SecretNeedsGroup) << 0;
    QTest::newRow("password, a group") << QByteArray() << false << pwd << "*" << int(W::Saved) << 0640;
    QTest::newRow("server, no group") << QByteArray() << false << svr << "" << int(W::Saved) << 0644;
    QTest::newRow("password into an open file") << server << false << pwd << "" << int(W::SecretNeedsGroup) << 0;
    QTest::newRow("password into an open file, a group") << server << false << pwd << "*" << int(W::Saved) << 0640;
    // An older program's file, open to everyone with a password in it.
    QTest::newRow("server into an open file with a password")
        << password << false << svr << "" << int(W::SecretNeedsGroup) << 0;
    // No group is named in this row and the next, yet the write succeeds: the file already belongs
    // to a group, and it must keep that group and its mode of 0640.
    QTest::newRow("server into the group's file") << QByteArray() << true << svr << "" << int(W::Saved) << 0640;
    QTest::newRow("password into the group's file") << QByteArray() << true << pwd << "" << int(W::Saved) << 0640;
    QTest::newRow("no such group") << QByteArray() << false << pwd << "finora-no-such-group" << int(W::NoSuchGroup) << 0;
}

// A secret is kept system-wide only in a file of its owner and one group; a refused write leaves
// the file as it was and no temporary file beside it.
void tst_Settings::systemSecretOnlyForAGroup()
{
    QFETCH(QByteArray, found);
    QFETCH(bool, foundForGroup);
    QFETCH(QString, path);
    QFETCH(QString, group);
    QFETCH(int, written);
    QFETCH(int, mode);
    const QString testGroup = secretsGroup();
    QVERIFY(!testGroup.isEmpty());
    if (group == QLatin1String("*"))
        group = testGroup;
    Settings::useFolder(m_dir.filePath(QStringLiteral("system-%1").arg(QTest::currentDataTag())));
    const QString file = Settings::systemFile();
    if (!found.isEmpty())
        writeFile(file, found, 0644);
    // This file is made by setSystemValue() itself rather than writeFile(), so it has the owner,
    // group and mode a real earlier write would give it.
    if (foundForGroup)
        QCOMPARE(Settings::setSystemValue(QStringLiteral("DBConfig"), QStringLiteral("PWD"), QStringLiteral("old"), testGroup),
                 Settings::SystemWrite::Saved);
    const QByteArray before = bytesOf(file);
    const QString section = path.section(u'/', 0, 0);
    // Everything after the first slash is the key: DBConfig/PWD splits into DBConfig and PWD.
    const QString key = path.section(u'/', 1);

    QCOMPARE(int(Settings::setSystemValue(section, key, QStringLiteral("new"), group)), written);

    // After the call the folder may list the settings file alone, or nothing if there is none,
    // whether the write was accepted or refused.
    QCOMPARE(QDir(Settings::systemFolder()).entryList(QDir::Files),
             QFile::exists(file) ? QStringList{QFileInfo(file).fileName()} : QStringList());
    if (written != int(Settings::SystemWrite::Saved)) {
        QCOMPARE(bytesOf(file), before);
        return;
    }
    QCOMPARE(Settings::systemValue(section, key), QStringLiteral("new"));
    struct stat after{};
    QCOMPARE(stat(QFile::encodeName(file).constData(), &after), 0);
    // The mask 07777 drops the file type from st_mode and keeps the permission bits, with set-id
    // and sticky bits among them.
    QCOMPARE(int(after.st_mode & 07777), mode);
    if (mode == 0640)
        QCOMPARE(after.st_gid, groupId(testGroup));
}

void tst_Settings::systemFileReadByItsGroupAlone_data()
{
    QTest::addColumn<bool>("inGroup");
    QTest::addColumn<QStringList>("own"); // Section/Key=value in the user's own file
    QTest::addColumn<bool>("refused");
    // The rows below leave out one entry by position: mid(0, 2) + mid(3) drops the password,
    // mid(0, 4) drops the server, and mid(1) drops the engine. Each leaves the user's own file
    // incomplete, so the system file is still needed.
    const QStringList server{"Finora/Engine=mssql", "DBConfig/UID=finora", "DBConfig/PWD=eigen", "DBConfig/DBname=Corvanta",
                             "DBConfig/Svr=db.example"};
    QTest::newRow("in the group") << true << QStringList() << false;
    QTest::newRow("outside the group") << false << QStringList() << true;
    QTest::newRow("outside the group, server without a password") << false << server.mid(0, 2) + server.mid(3) << true;
    QTest::newRow("outside the group, server without one") << false << server.mid(0, 4) << true;
    QTest::newRow("outside the group, no engine") << false << server.mid(1) << true;
    QTest::newRow("outside the group, a file of its own")
        << false << QStringList{"Finora/Engine=sqlite", "DBConfig/DBname=FOLDER"} << false;
}

// An account of the group reads the password; any other is told what to ask for, and nothing else.
void tst_Settings::systemFileReadByItsGroupAlone()
{
    QFETCH(bool, inGroup);
    QFETCH(QStringList, own);
    QFETCH(bool, refused);
    if (geteuid() != 0)
        QSKIP("reading as another account needs root");
    const QString group = secretsGroup();
    // QTemporaryDir makes its folder for the owner alone, and nobody must be able to pass through
    // it to reach the files below.
    QCOMPARE(chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    Settings::useFolder(m_dir.filePath(QStringLiteral("read-%1").arg(QTest::currentDataTag())));
    // Made while the umask is still 022. Under the 077 set next, this parent folder would be
    // closed to the group as well, and its members could not reach the file.
    QVERIFY(QDir().mkpath(QFileInfo(Settings::systemFolder()).path())); // as /etc/xdg stands
    // An administrator's umask that closes what he makes to everyone else.
    const mode_t umaskBefore = umask(077);
    const Settings::SystemWrite written =
        Settings::setSystemValue(QStringLiteral("DBConfig"), QStringLiteral("PWD"), QStringLiteral("geheim"), group);
    // Put back before the result is checked, since a failed QCOMPARE returns at once and would
    // leave 077 in force for the rest of the run.
    umask(umaskBefore);
    QCOMPARE(written, Settings::SystemWrite::Saved);
    // The user's own file, his account's alone (a folder stands for the database: opening it is refused past the check).
    for (const QString &entry : own) {
        const QString path = entry.section(u'=', 0, 0);
        const QString value = entry.section(u'=', 1).replace(QLatin1String("FOLDER"), m_dir.path());
        QVERIFY(Settings::setValue(path.section(u'/', 0, 0), path.section(u'/', 1), value));
    }
    const struct passwd *nobody = getpwnam("nobody");
    QVERIFY(nobody);
    // The file was written by root and is the owner's alone, so nobody has to own it to read it. A
    // group of -1 leaves the group unchanged.
    if (!own.isEmpty())
        QCOMPARE(chown(QFile::encodeName(Settings::userFile()).constData(), nobody->pw_uid, -1), 0);
    TestResponder responder;
    // Declared after `responder`, so root's ids come back before the responder is destroyed.
    // Outside the group, nogroup is the process's only group, so the file's group bits do not
    // apply to it.
    ReadingAsNobody reading(inGroup ? groupId(group) : groupId(QStringLiteral("nogroup")));
    QVERIFY(reading.ok());
    if (inGroup) {
        QVERIFY(Settings::canReadSystemFile());
        QCOMPARE(Settings::value(QStringLiteral("DBConfig"), QStringLiteral("PWD")), QStringLiteral("geheim"));
        return;
    }
    // The connection fails in every row that gets here; what differs is the reason given in the
    // single message.
    QVERIFY(!SignIn::ConnectDB());
    QCOMPARE(responder.messages.size(), 1);
    const QString said = responder.messages[0].text;
    const bool groupNamed = said.contains(Settings::systemFile())
                            && said.contains(QStringLiteral("加入可以读取该文件的组“%1”").arg(group));
    // The message must name both the system file and the group to join when that file is what the
    // user lacks, and must not do so when his own settings are complete.
    QVERIFY2(groupNamed == refused, qPrintable(said));
    if (!refused)
        QVERIFY2(said.contains(QStringLiteral("是一个文件夹")), qPrintable(said));
}

QTEST_MAIN(tst_Settings)
#include "tst_settings.moc"
