#include "base/Settings.h"
#include "shell/ApplicationSetup.h"
#include "shell/core/SignIn.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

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
    void settingTheDiskCannotTakeIsNotKept_data();
    void settingTheDiskCannotTakeIsNotKept();

private:
    QTemporaryDir m_dir;
};

namespace {

const QString kOwn = QString::fromLatin1(Settings::kOwnSection);

void writeSuperUser(const QString &file, const QString &name, const QString &password)
{
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(kOwn + QStringLiteral("/SuperUserName"), name);
    settings.setValue(kOwn + QStringLiteral("/SuperUserPasswordHash"), SignIn::hashPassword(password));
}

QFile::Permissions othersMay(const QString &file)
{
    return QFile::permissions(file) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

} // namespace

void tst_Settings::initTestCase()
{
    QVERIFY(m_dir.isValid());
    umask(022); // files are made group- and world-readable unless the program says otherwise
    // Before any settings are read: a user who points the configuration folders at his own files.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_dir.filePath(QStringLiteral("xdg"))));
    writeSuperUser(m_dir.filePath(QStringLiteral("xdg/Corvanta2011/Corvanta2011.ini")), QStringLiteral("intruder"),
                   QStringLiteral("pw"));
}

void tst_Settings::superUserIgnoresXdgConfigDirs()
{
    QCOMPARE(Settings::systemFolder(), QStringLiteral("/etc/xdg/Corvanta2011"));
    QVERIFY(!SignIn::isSuperUser(QStringLiteral("intruder"), QStringLiteral("pw")));
    // Nor do the user's own reads fall back to that folder.
    QVERIFY(Settings::value(kOwn, QStringLiteral("SuperUserName")).isEmpty());
}

void tst_Settings::superUserFromTheSystemFile()
{
    Settings::useFolder(m_dir.filePath(QStringLiteral("hooked")));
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
    QTest::newRow("found world-readable at start") << 0644 << false;
}

void tst_Settings::userFileIsOwnerOnly()
{
    QFETCH(int, modeFound);
    QFETCH(bool, write);
    Settings::useFolder(m_dir.filePath(QStringLiteral("mode-%1").arg(QTest::currentDataTag())));
    const QString file = Settings::userFile();
    if (modeFound >= 0) {
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QFile found(file);
        QVERIFY(found.open(QIODevice::WriteOnly));
        found.write("[DBConfig]\nUID=finance\n");
        found.close();
        QCOMPARE(chmod(QFile::encodeName(file).constData(), mode_t(modeFound)), 0);
        QVERIFY(othersMay(file));
    }
    if (write)
        Settings::setValue(QStringLiteral("DBConfig"), QStringLiteral("PWD"), QStringLiteral("geheim"));
    else
        setUpApplication();
    QVERIFY(QFile::exists(file));
    QCOMPARE(othersMay(file), QFile::Permissions());
    if (write)
        QCOMPARE(Settings::value(QStringLiteral("DBConfig"), QStringLiteral("PWD")), QStringLiteral("geheim"));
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
    QTest::newRow("server, doubled slash") << "DBConfig//Svr" << false;
}

void tst_Settings::secretNeverFromTheCommandLine()
{
    QFETCH(QString, path);
    QFETCH(bool, secret);
    QTemporaryDir home;
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(FINORA_CONFIG), {QStringLiteral("set"), path, QStringLiteral("typed-in-plain-sight")});
    QVERIFY(tool.waitForFinished(-1));
    QCOMPARE(tool.exitCode() != 0, secret);
    const QSettings written(home.filePath(QStringLiteral("Corvanta2011/Corvanta2011.ini")), QSettings::IniFormat);
    QCOMPARE(written.contains(Settings::normalisedPath(path)), !secret);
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
    QVERIFY(Settings::setValue(section, key, QStringLiteral("星河")));
    QFile file(Settings::userFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const QString longer = QStringLiteral("星河物业管理有限公司").repeated(20);
    bool stored = true;
    if (byTool) {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/user"));
        tool.setProcessEnvironment(environment);
        {
            FileSizeLimit limit(before.size() + 16);
            tool.start(QStringLiteral(FINORA_CONFIG), {QStringLiteral("set"), section + u'/' + key, longer});
            QVERIFY(tool.waitForFinished(-1));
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
    QCOMPARE(Settings::value(section, key), QStringLiteral("星河"));
}

QTEST_MAIN(tst_Settings)
#include "tst_settings.moc"
