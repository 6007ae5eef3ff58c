/*
 * Feeds server texts to ServerTrust::addressOf and compares the verdict, then the host, port and
 * instance it read. Each row carries the text, whether it is to be read, and the three expected
 * parts; for a refused text the test ends at the verdict, so those parts are not compared.
 */
#include "db/ServerTrust.h"

#include <QTest>

// Where DBConfig/Svr points, read as FreeTDS reads it; a text that could write more than a host,
// a port or an instance into the program's own entry is refused.
class tst_ServerTrust : public QObject
{
    Q_OBJECT
private slots:
    void addressIsRead_data();
    void addressIsRead();
};

void tst_ServerTrust::addressIsRead_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("instance");
    QTest::newRow("host") << "dbserver.example.com" << true << "dbserver.example.com" << 0 << "";
    QTest::newRow("host and port, blanks around") << " 10.0.0.5 , 1444 " << true << "10.0.0.5" << 1444 << "";
    QTest::newRow("host and instance") << "db\\SQLEXPRESS" << true << "db" << 0 << "SQLEXPRESS";
    QTest::newRow("empty") << "" << false << "" << 0 << "";
    // A row that is read reports port 0 when the text names none; a written 0 is refused, so the
    // two cannot be confused.
    QTest::newRow("port zero") << "db,0" << false << "" << 0 << "";
    // One past 65535, the highest TCP port.
    QTest::newRow("port too large") << "db,65536" << false << "" << 0 << "";
    QTest::newRow("port not a number") << "db,14x" << false << "" << 0 << "";
    QTest::newRow("no instance") << "db\\" << false << "" << 0 << "";
    QTest::newRow("a line of its own") << "db\nca file = /tmp/mine.pem" << false << "" << 0 << "";
    QTest::newRow("an option after the port") << "db,1433\n\tca file = /dev/null" << false << "" << 0 << "";
    QTest::newRow("an instance's option") << "db\\A\ncheck certificate hostname = no" << false << "" << 0 << "";
}

void tst_ServerTrust::addressIsRead()
{
    QFETCH(QString, server);
    QFETCH(bool, read);
    const std::optional<ServerTrust::Address> address = ServerTrust::addressOf(server);
    QCOMPARE(address.has_value(), read);
    // A refused address is an empty optional, which must not be dereferenced below.
    if (!read)
        return;
    QTEST(address->host, "host");
    QTEST(address->port, "port");
    QTEST(address->instance, "instance");
}

QTEST_GUILESS_MAIN(tst_ServerTrust)
#include "tst_servertrust.moc"
