#include "base/Money.h"
#include "db/BoundLists.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/ServerTrust.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

enum class Step { Open, OpenLifted, HeldStatement };

} // namespace

// The SQL Server connection through the real FreeTDS driver, against a local peer that speaks
// just enough TDS (tools/tds-peer) to be silent, decline encryption, refuse the login or hold a
// statement, as a server or the network may, with a certificate of the test's own authority or
// another.
class tst_ServerLink : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void waitEndsInItsCause_data();
    void waitEndsInItsCause();
    void sessionSetsItsWaits();
    void liftedCommandLimitStaysLifted();
    void declinedEncryptionGetsNoLogin();
    void certificateIsChecked_data();
    void certificateIsChecked();
    void ownEntryIsPrivate_data();
    void ownEntryIsPrivate();
    void refusedLoginIsSaid();
    void certificateIsCheckedThroughAnEntry_data();
    void certificateIsCheckedThroughAnEntry();
    void textReachesTheServerWhole_data();
    void textReachesTheServerWhole();
    void valuesKeepTheirTypes();
    void fullestStatementsFitTheServer();
    void nextStatementRunsAfterAFailure_data();
    void nextStatementRunsAfterAFailure();

private:
    // Whether the peer started, showing the certificate `certificate`, and said its port.
    bool startPeer(const QStringList &arguments, const QString &certificate = QStringLiteral("server"));
    // Starts the peer in `mode` and takes `step` against it: how long the step waited until it
    // failed as `kind`, or -1 when the try tells nothing.
    qint64 waitForFailure(const QString &mode, Step step, DbError::Kind kind);
    // A certificate for `names` (a subjectAltName), signed by `signer` or by itself.
    bool makeCertificate(const QString &name, const QString &names, const QString &signer = {});
    // Waits for the peer to print `text` (a moment, when none is given); all it printed so far.
    QString peerOutput(const QString &text = {});
    Connection::Options options() const;
    // The parameters the peer printed for the statements sent so far: "<declared> <value in hex>".
    QStringList parametersSeen();

    QTemporaryDir m_dir;
    QString m_python;
    std::unique_ptr<QProcess> m_peer;
    QString m_output;
    QString m_server;
};

namespace {

// The shortened limits. FreeTDS counts them in whole seconds.
constexpr auto kLoginLimit = 1s;
constexpr auto kCommandLimit = 2s;
// The login's limit where the login is not what is tried: a starved machine may take long over it.
constexpr auto kPatientLogin = 120s;
const QString kHeld = QStringLiteral("held_row");
const QString kHeldStatement = QStringLiteral("UPDATE held_row SET n = 1");

} // namespace

Q_DECLARE_METATYPE(Step)

void tst_ServerLink::initTestCase()
{
    QProcess drivers;
    drivers.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d")});
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")) || !drivers.waitForFinished(10000)
        || !drivers.readAllStandardOutput().contains("[FreeTDS]"))
        QSKIP("The FreeTDS ODBC driver (tdsodbc, unixodbc) or Qt's ODBC driver is not installed.");
    // Debian's interpreter has its ssl module; another on PATH may not.
    m_python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                     : QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (m_python.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        QSKIP("python3 or openssl is not installed.");
    QVERIFY(m_dir.isValid());
    // The program's own entry goes into the test's folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    // The test's authority, which the desk trusts, and the peer's certificates: one it signed for
    // this host, one it signed for another, and one signed by itself.
    const QString here = QStringLiteral("DNS:localhost,IP:127.0.0.1");
    QVERIFY(makeCertificate(QStringLiteral("authority"), QStringLiteral("DNS:authority.invalid")));
    QVERIFY(makeCertificate(QStringLiteral("server"), here, QStringLiteral("authority")));
    QVERIFY(makeCertificate(QStringLiteral("elsewhere"), QStringLiteral("DNS:elsewhere.invalid"),
                            QStringLiteral("authority")));
    QVERIFY(makeCertificate(QStringLiteral("self"), here));
}

bool tst_ServerLink::makeCertificate(const QString &name, const QString &names, const QString &signer)
{
    QStringList arguments{QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                          QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                          QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"),
                          QStringLiteral("-subj"), QStringLiteral("/CN=") + name,
                          QStringLiteral("-addext"), QStringLiteral("subjectAltName=") + names,
                          QStringLiteral("-keyout"), m_dir.filePath(name + QStringLiteral("-key.pem")),
                          QStringLiteral("-out"), m_dir.filePath(name + QStringLiteral(".pem"))};
    if (!signer.isEmpty())
        arguments << QStringLiteral("-CA") << m_dir.filePath(signer + QStringLiteral(".pem")) << QStringLiteral("-CAkey")
                  << m_dir.filePath(signer + QStringLiteral("-key.pem"));
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (openssl.waitForFinished(30000) && openssl.exitCode() == 0)
        return true;
    qWarning("openssl: %s", openssl.readAll().constData());
    return false;
}

void tst_ServerLink::init()
{
    Connection::setServerTimeouts(kPatientLogin, kCommandLimit);
    Connection::setServerAuthorities(m_dir.filePath(QStringLiteral("authority.pem")));
}

void tst_ServerLink::cleanup()
{
    Connection::setServerTimeouts(Connection::kLoginTimeout, Connection::kCommandTimeout);
    Connection::setServerAuthorities(QString::fromLatin1(Connection::kSystemAuthorities));
    Connection::setBusyTimeout(Connection::kBusyTimeout);
    if (m_peer) {
        m_peer->kill();
        m_peer->waitForFinished();
    }
    m_peer.reset();
    m_output.clear();
}

bool tst_ServerLink::startPeer(const QStringList &arguments, const QString &certificate)
{
    m_peer = std::make_unique<QProcess>();
    m_output.clear();
    m_peer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_peer->start(m_python, QStringList{sourcePath(QStringLiteral("tools/tds-peer/tds-peer.py")),
                                        QStringLiteral("--cert"), m_dir.filePath(certificate + QStringLiteral(".pem")),
                                        QStringLiteral("--key"), m_dir.filePath(certificate + QStringLiteral("-key.pem"))}
                                + arguments);
    const QString output = peerOutput(QStringLiteral("port "));
    const QString port = output.section(QStringLiteral("port "), 1).section(u'\n', 0, 0);
    if (port.toInt() <= 0) {
        qWarning("the peer said no port: %s", qPrintable(output));
        return false;
    }
    m_server = QStringLiteral("127.0.0.1,") + port;
    return true;
}

QString tst_ServerLink::peerOutput(const QString &text)
{
    // The peer prints what it was sent before it answers, so all that came before an answer is
    // in the pipe already. Text still to come is waited for as long as a starved machine may take
    // to start the peer: the limit only ends the wait for one that is stuck.
    const QDeadlineTimer deadline(text.isEmpty() ? 200ms : 120s);
    do {
        m_output += QString::fromUtf8(m_peer->readAllStandardOutput());
    } while ((text.isEmpty() || !m_output.contains(text)) && m_peer->waitForReadyRead(int(deadline.remainingTime())));
    return m_output;
}

Connection::Options tst_ServerLink::options() const
{
    return {Connection::Engine::SqlServer, m_server, QStringLiteral("finora"), QStringLiteral("secret"),
            QStringLiteral("finora"), {}};
}

void tst_ServerLink::waitEndsInItsCause_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("busyMs");
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("limitSeconds");
    QTest::addColumn<int>("atLeastMs"); // the wait its limit makes, which no load shortens
    // The wait the program's own limit would make in place of the shortened one, which a wait is
    // to end well before.
    QTest::addColumn<int>("unshortenedMs");
    QTest::addColumn<DbError::Kind>("kind");
    const int login = int(kLoginLimit.count());
    const int command = int(kCommandLimit.count());
    const int programLogin = int(std::chrono::milliseconds(Connection::kLoginTimeout).count());
    const int programCommand = int(std::chrono::milliseconds(Connection::kCommandTimeout).count());
    const int programBusy = int(Connection::kBusyTimeout.count());
    QTest::newRow("nothing listens") << "" << 5000 << Step::Open << login << 0 << programLogin
                                   << DbError::Kind::Unreachable;
    QTest::newRow("silent before the login") << "silent-before-login" << 5000 << Step::Open << login << login * 1000
                                             << programLogin << DbError::Kind::TimedOut;
    // FreeTDS's statement limit bounds the login too, but a lifted one no more.
    QTest::newRow("silent before the login, command limit lifted")
        << "silent-before-login" << 5000 << Step::OpenLifted << login << login * 1000 << programLogin
        << DbError::Kind::TimedOut;
    // The session's set-up is the first statement the silent server is sent, under the login's
    // limit. FreeTDS cancels it there, and when the cancel is not answered either, drops the link.
    QTest::newRow("silent after the login") << "silent-after-login" << 5000 << Step::Open << login << login * 1000
                                            << programLogin << DbError::Kind::Unreachable;
    QTest::newRow("lock held past the busy wait") << "hold" << 500 << Step::HeldStatement << 1 << 500
                                                  << programBusy << DbError::Kind::Busy;
    // The login's limit, under which the session was set up, was only the set-up's.
    QTest::newRow("statement held past the command limit") << "hold" << 60000 << Step::HeldStatement << command
                                                           << command * 1000 << programCommand
                                                           << DbError::Kind::TimedOut;
}

// Each wait ends in its cause, at its shortened limit. A wait that ran on past it on a busy machine
// is tried again; one that runs as long as the program's own limit every time kept that limit.
void tst_ServerLink::waitEndsInItsCause()
{
    QFETCH(QString, mode);
    QFETCH(int, busyMs);
    QFETCH(Step, step);
    QFETCH(int, limitSeconds);
    QFETCH(int, atLeastMs);
    QFETCH(int, unshortenedMs);
    QFETCH(DbError::Kind, kind);
    Connection::setBusyTimeout(std::chrono::milliseconds(busyMs));
    qint64 waitedMs = 0;
    for (int tries = 0; tries < 3; ++tries) {
        waitedMs = waitForFailure(mode, step, kind);
        if (waitedMs < 0)
            continue;
        // A statement the server does not answer is cancelled at the limit, and the cancel
        // waited for as long again.
        if (QTest::currentTestFailed() || waitedMs < (2 * limitSeconds + 2) * 1000)
            break;
    }
    if (QTest::currentTestFailed())
        return;
    if (waitedMs < 0)
        QSKIP("the machine was too busy for the login to end within its limit");
    const QString waited = QStringLiteral("waited %1 ms").arg(waitedMs);
    // A busy machine may add to it, but not three times over as much as the program's own limit.
    QVERIFY2(waitedMs < unshortenedMs, qPrintable(waited));
    // FreeTDS's clock and ours may part by a tick.
    QVERIFY2(waitedMs >= atLeastMs - 50, qPrintable(waited));
}

qint64 tst_ServerLink::waitForFailure(const QString &mode, Step step, DbError::Kind kind)
{
    const bool started = mode.isEmpty() ? startPeer({QStringLiteral("silent-before-login")})
                                        : startPeer({mode, QStringLiteral("--hold"), kHeld});
    if (!started) {
        QTest::qFail("the peer did not start", __FILE__, __LINE__);
        return 0;
    }
    if (mode.isEmpty()) {
        // A port the peer held and let go.
        m_peer->kill();
        m_peer->waitForFinished();
    }
    if (step != Step::HeldStatement)
        Connection::setServerTimeouts(kLoginLimit, kCommandLimit); // the login is what waits
    Connection connection(options());
    if (step == Step::HeldStatement)
        connection.open();

    QElapsedTimer waited;
    waited.start();
    try {
        if (step == Step::Open)
            connection.open();
        else if (step == Step::OpenLifted)
            connection.reopen(true);
        else
            connection.execute(kHeldStatement);
        QTest::qFail("The wait did not fail.", __FILE__, __LINE__);
    } catch (const DbError &e) {
        const qint64 waitedMs = waited.elapsed();
        // On a starved machine the login itself may outrun its limit before the silence after it.
        if (mode == u"silent-after-login" && !peerOutput().contains(QStringLiteral("login7")))
            return -1;
        if (e.kind() != kind || e.description() != DbError::userText(kind))
            QTest::qFail(qPrintable(QString::number(e.number()) + u' ' + e.engineText() + u' ' + e.description()),
                         __FILE__, __LINE__);
        return waitedMs;
    }
    return 0;
}

void tst_ServerLink::sessionSetsItsWaits()
{
    Connection::setBusyTimeout(1234ms);
    QVERIFY(startPeer({QStringLiteral("hold")}));
    Connection connection(options());
    connection.open();
    connection.reopen(false);
    const QString output = peerOutput();
    QVERIFY2(output.count(QStringLiteral("statement SET LOCK_TIMEOUT 1234; SET XACT_ABORT ON\n")) == 2,
             qPrintable(output));
}

void tst_ServerLink::liftedCommandLimitStaysLifted()
{
    Connection::setServerTimeouts(kPatientLogin, 1s);
    // Released well past the limit and before the peer gives up.
    QVERIFY(startPeer({QStringLiteral("hold"), QStringLiteral("--hold"), kHeld, QStringLiteral("--release-after"),
               QStringLiteral("3")}));
    Connection connection(options());
    connection.open();
    connection.reopen(true);
    QVERIFY_THROWS_NO_EXCEPTION(connection.execute(kHeldStatement));
    connection.reopen(false);
    QVERIFY_THROWS_NO_EXCEPTION(connection.execute(kHeldStatement));
    QVERIFY2(!peerOutput().contains(QStringLiteral("attention")), qPrintable(m_output));
}

void tst_ServerLink::declinedEncryptionGetsNoLogin()
{
    QVERIFY(startPeer({QStringLiteral("decline-encryption")}));
    Connection connection(options());
    QVERIFY_THROWS_EXCEPTION(DbError, connection.open());
    QVERIFY2(peerOutput(QStringLiteral("closed")).contains(QStringLiteral("closed login7=no")), qPrintable(m_output));
}

void tst_ServerLink::certificateIsChecked_data()
{
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("opens");
    QTest::newRow("signed for this host") << "server" << "hold" << true;
    QTest::newRow("signed by itself") << "self" << "hold" << false;
    QTest::newRow("signed for another host") << "elsewhere" << "hold" << false;
    // A machine in the middle answers ENCRYPT_OFF: FreeTDS still takes the login into TLS.
    QTest::newRow("talked down, signed by itself") << "self" << "encrypt-off" << false;
}

// Named by DBConfig/Svr, the server is reached through the program's own entry, which checks its
// certificate against the desk's authorities and its host name: a machine in the middle, with a
// certificate of its own, is not sent the login, and the desk hears why.
void tst_ServerLink::certificateIsChecked()
{
    QFETCH(QString, certificate);
    QFETCH(QString, mode);
    QFETCH(bool, opens);
    QVERIFY(startPeer({mode}, certificate));
    Connection connection(options());
    if (opens) {
        connection.open();
        QVERIFY2(peerOutput().contains(QStringLiteral("login7")), qPrintable(m_output));
        return;
    }
    try {
        connection.open();
        QFAIL("The link was kept.");
    } catch (const DbError &e) {
        QVERIFY2(e.kind() == DbError::Kind::CertificateRefused, qPrintable(QString::number(e.number()) + u' ' + e.engineText()));
        QVERIFY2(e.description().contains(QStringLiteral("数据库服务器 127.0.0.1 出示的证书没有通过核对")),
                 qPrintable(e.description()));
    }
    QVERIFY2(!peerOutput().contains(QStringLiteral("login7")), qPrintable(m_output));
}

void tst_ServerLink::ownEntryIsPrivate_data()
{
    QTest::addColumn<QByteArray>("named"); // FREETDSCONF before the open; null when unset
    QTest::newRow("FREETDSCONF unset") << QByteArray();
    QTest::newRow("FREETDSCONF set") << QByteArrayLiteral("/etc/freetds/freetds.conf");
}

// The entry holds where the server is and what checks it, never the password; it is the user's
// alone, written over a link put in its place rather than through it, and named to FreeTDS only
// while the connection opens.
void tst_ServerLink::ownEntryIsPrivate()
{
    QFETCH(QByteArray, named);
    const QString file = ServerTrust::entryFile();
    const QString folder = QFileInfo(file).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    const QString decoy = m_dir.filePath(QStringLiteral("decoy"));
    QFile::remove(decoy);
    QFile::remove(file);
    QVERIFY(QFile(decoy).open(QIODevice::WriteOnly));
    QVERIFY(QFile::link(decoy, file));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    if (named.isNull())
        qunsetenv("FREETDSCONF");
    else
        qputenv("FREETDSCONF", named);
    const auto unset = qScopeGuard([] { qunsetenv("FREETDSCONF"); });
    QVERIFY(startPeer({QStringLiteral("hold")}));
    Connection connection(options());
    connection.open();

    QCOMPARE(qEnvironmentVariableIsSet("FREETDSCONF"), !named.isNull());
    QCOMPARE(qgetenv("FREETDSCONF"), named);
    QCOMPARE(QFileInfo(decoy).size(), 0);
    QVERIFY(!QFileInfo(file).isSymLink());
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0600));
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0700));
    QFile entry(file);
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    for (const QString &line : {QStringLiteral("\thost = 127.0.0.1\n"), QStringLiteral("\tport = ") + m_server.section(u',', 1),
                                QStringLiteral("\tencryption = require\n"),
                                QStringLiteral("\tca file = ") + m_dir.filePath(QStringLiteral("authority.pem")),
                                QStringLiteral("\tcheck certificate hostname = yes\n")})
        QVERIFY2(text.contains(line), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("secret")), qPrintable(text));
}

void tst_ServerLink::refusedLoginIsSaid()
{
    QVERIFY(startPeer({QStringLiteral("refuse-login")}));
    Connection connection(options());
    try {
        connection.open();
        QFAIL("The refused login opened.");
    } catch (const DbError &e) {
        QVERIFY2(e.kind() == DbError::Kind::LoginRefused, qPrintable(e.engineText()));
        QCOMPARE(e.description(), QStringLiteral("数据库服务器拒绝了登录(用户名或密码不对)，请与系统管理员联系。"));
    }
}

void tst_ServerLink::certificateIsCheckedThroughAnEntry_data()
{
    QTest::addColumn<QString>("authority");
    QTest::addColumn<bool>("opens");
    QTest::newRow("the server's authority") << "authority.pem" << true;
    QTest::newRow("another authority") << "self.pem" << false;
    // FreeTDS would take any certificate: the desk does not connect.
    QTest::newRow("no authority named") << "" << false;
}

// Through an entry of freetds.conf, FreeTDS checks the server's certificate against the authority
// the entry names: a machine in the middle, with a certificate of its own, is not sent the login.
void tst_ServerLink::certificateIsCheckedThroughAnEntry()
{
    QFETCH(QString, authority);
    QFETCH(bool, opens);
    QVERIFY(startPeer({QStringLiteral("hold")}));
    QFile conf(m_dir.filePath(QStringLiteral("freetds.conf")));
    QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QString caFile = authority.isEmpty() ? QString() : QStringLiteral("\tca file = %1\n").arg(m_dir.filePath(authority));
    conf.write(QStringLiteral("[office]\n\thost = localhost\n\tport = %1\n\ttds version = 7.4\n"
                              "%2\tcheck certificate hostname = yes\n")
                   .arg(m_server.section(u',', 1), caFile)
                   .toUtf8());
    conf.close();
    qputenv("FREETDSCONF", QFile::encodeName(conf.fileName()));
    const auto systemConf = qScopeGuard([] { qunsetenv("FREETDSCONF"); });
    Connection::Options entry = options();
    entry.server = QStringLiteral("nowhere.invalid"); // the entry, not the host, says where
    entry.serverEntry = QStringLiteral("office");
    Connection connection(entry);
    if (opens) {
        connection.open();
    } else {
        try {
            connection.open();
            QFAIL("The link was kept.");
        } catch (const DbError &e) {
            if (authority.isEmpty())
                QVERIFY2(e.description().contains(QStringLiteral("ca file")), qPrintable(e.description()));
        }
        QVERIFY2(!peerOutput().contains(QStringLiteral("login7")), qPrintable(m_output));
    }
}

QStringList tst_ServerLink::parametersSeen()
{
    QStringList seen;
    const QStringList lines = peerOutput().split(u'\n');
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("parameter ")))
            seen << line.section(u' ', 2);
    }
    return seen;
}

namespace {

QString utf16Hex(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

void tst_ServerLink::textReachesTheServerWhole_data()
{
    QTest::addColumn<QString>("collation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("declared");
    const QString outsideGbk = QStringLiteral("¥1,234.00 • € 𠀀 😀");
    const QString longText(4001, QChar(0x4E2D));
    for (const QString &collation : {QStringLiteral("latin1"), QStringLiteral("chinese")}) {
        const QByteArray name = collation.toLatin1();
        QTest::newRow(name + ", inside GBK") << collation << QStringLiteral("票据入库 张敏") << "nvarchar(4000)";
        QTest::newRow(name + ", outside GBK") << collation << outsideGbk << "nvarchar(4000)";
        QTest::newRow(name + ", longer than 4 000") << collation << longText << "nvarchar(max)";
    }
}

// A text goes as NVARCHAR, in UTF-16 as it stands, whatever the database's collation; the server
// would keep a VARCHAR in the collation's code page, which lacks most of these characters.
void tst_ServerLink::textReachesTheServerWhole()
{
    QFETCH(QString, collation);
    QFETCH(QString, text);
    QFETCH(QString, declared);
    QVERIFY(startPeer({QStringLiteral("hold"), QStringLiteral("--collation"), collation}));
    Connection connection(options());
    connection.open();
    connection.execute(QStringLiteral("UPDATE [摘要] SET [内容] = ? WHERE [ID] = ?"), {text, 7});
    const QStringList seen = parametersSeen();
    QVERIFY2(seen.contains(declared + u' ' + utf16Hex(text)), qPrintable(m_output.left(2000)));
}

// Each kind of value in one declaration whatever its value, so the server plans a statement once:
// money as an exact decimal, dates in binary.
void tst_ServerLink::valuesKeepTheirTypes()
{
    QVERIFY(startPeer({QStringLiteral("hold")}));
    Connection connection(options());
    connection.open();
    const QString update = QStringLiteral("UPDATE [报销单表] SET [金额] = ?, [摘要] = ?, [日期] = ?, [时间] = ? WHERE [ID] = ?");
    const QDateTime when(QDate(2026, 12, 18), QTime(9, 30, 15, 250));
    connection.execute(update, {QVariant::fromValue(Money::fromUnits(-12345678)), QStringLiteral("短"),
                                QDate(2026, 12, 18), when, qint64(9)});
    connection.execute(update, {QVariant::fromValue(Money::fromUnits(1)), QString(300, u'长'), QDate(), when, qint64(10)});
    const QStringList seen = parametersSeen();
    // -1 234.5678 as DECIMAL(19, 4): sign 0 (negative), then 12 345 678 in little-endian bytes.
    QVERIFY2(seen.contains(QStringLiteral("decimal(19,4) 004e61bc0000000000")), qPrintable(seen.join(u'\n')));
    QVERIFY2(seen.contains(QStringLiteral("date NULL")), qPrintable(seen.join(u'\n')));
    QStringList declarations;
    for (const QString &parameter : seen) {
        if (parameter.startsWith(QLatin1String("ntext")) || parameter.startsWith(QLatin1String("nvarchar(max)"))) {
            const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(
                QByteArray::fromHex(parameter.section(u' ', 1).toLatin1()).constData()),
                parameter.section(u' ', 1).size() / 4);
            if (text.startsWith(QLatin1String("@P1")))
                declarations << text;
        }
    }
    QCOMPARE(declarations.size(), 2);
    QCOMPARE(declarations.at(0), declarations.at(1));
    QVERIFY2(declarations.at(0).contains(QStringLiteral("@P1 DECIMAL(19,4),@P2 NVARCHAR(4000),@P3 DATE")),
             qPrintable(declarations.at(0)));
}

// The largest statement each set write makes, an INSERT of as many rows as its values allow and an
// IN list of the budget's keys, reaches the server within the 2 100 parameters it takes, sp_prepexec's
// three included; one value more is refused before anything is sent.
void tst_ServerLink::fullestStatementsFitTheServer()
{
    // Thousands of values take a starved machine's peer a while to read.
    Connection::setServerTimeouts(kPatientLogin, kPatientLogin);
    QVERIFY(startPeer({QStringLiteral("hold")}));
    Connection connection(options());
    connection.open();
    QList<QVariantList> rows;
    for (int i = 0; i < rowsPerInsert(3); ++i)
        rows << QVariantList{i, QStringLiteral("No.%1").arg(i), QDate(2026, 12, 18)};
    connection.insertRows(QStringLiteral("票据明细"), {QStringLiteral("ID"), QStringLiteral("号码"), QStringLiteral("日期")},
                          rows);
    QVariantList keys;
    for (int i = 0; i < kMaxBoundValues; ++i)
        keys << i;
    connection.query(QStringLiteral("SELECT [ID] FROM [票据明细] WHERE [ID] IN (%1)").arg(placeholders(keys.size())),
                     keys);
    QString output = peerOutput();
    QVERIFY2(output.contains(QStringLiteral("rpc 13 parameters=%1\n").arg(3 * rowsPerInsert(3) + 3)),
             qPrintable(output.right(500)));
    QVERIFY2(output.contains(QStringLiteral("rpc 13 parameters=2100\n")), qPrintable(output.right(500)));
    keys << kMaxBoundValues;
    try {
        connection.query(QStringLiteral("SELECT [ID] FROM [票据明细] WHERE [ID] IN (%1)").arg(placeholders(keys.size())),
                         keys);
        QFAIL("A statement of more values than the server takes was sent.");
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::TooManyValues);
    }
    m_output.clear();
    QVERIFY2(!peerOutput().contains(QStringLiteral("rpc")), qPrintable(m_output.left(500)));
}

void tst_ServerLink::nextStatementRunsAfterAFailure_data()
{
    QTest::addColumn<QStringList>("peer");
    QTest::addColumn<int>("values");
    QTest::addColumn<DbError::Kind>("kind");
    // A server that takes fewer parameters than the program's budget allows stands for a
    // statement past SQL Server's own limit: the program is at fault, and says so.
    QTest::newRow("more parameters than the server takes")
        << QStringList{QStringLiteral("--most-parameters"), QStringLiteral("10")} << 8 << DbError::Kind::TooManyValues;
    QTest::newRow("a lock held past the wait") << QStringList{QStringLiteral("--hold"), kHeld} << 1
                                               << DbError::Kind::Busy;
}

// A statement the server refuses fails in its cause's words, and the connection takes the next one.
void tst_ServerLink::nextStatementRunsAfterAFailure()
{
    QFETCH(QStringList, peer);
    QFETCH(int, values);
    QFETCH(DbError::Kind, kind);
    Connection::setBusyTimeout(200ms);
    QVERIFY(startPeer(QStringList{QStringLiteral("hold")} + peer));
    Connection connection(options());
    connection.open();
    QVariantList keys;
    for (int i = 0; i < values; ++i)
        keys << i;
    try {
        connection.execute(QStringLiteral("UPDATE %1 SET n = 1 WHERE id IN (%2)").arg(kHeld, placeholders(values)), keys);
        QFAIL("The statement did not fail.");
    } catch (const DbError &e) {
        QVERIFY2(e.kind() == kind, qPrintable(QString::number(e.number()) + u' ' + e.engineText()));
        QCOMPARE(e.description(), DbError::userText(kind));
    }
    QVERIFY_THROWS_NO_EXCEPTION(connection.execute(QStringLiteral("UPDATE [摘要] SET [内容] = ? WHERE [ID] = ?"),
                                                   {QStringLiteral("下一句"), 2}));
    QVERIFY2(parametersSeen().contains(QStringLiteral("nvarchar(4000) ") + utf16Hex(QStringLiteral("下一句"))),
             qPrintable(m_output.right(1000)));
}

QTEST_GUILESS_MAIN(tst_ServerLink)
#include "tst_serverlink.moc"
