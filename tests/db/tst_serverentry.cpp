#include "db/ServerEntry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Which freetds.conf holds the desk's server entry, and whether FreeTDS will check the server's
// certificate through it.
class tst_ServerEntry : public QObject
{
    Q_OBJECT
private slots:
    void entryNamesItsAuthority_data();
    void entryNamesItsAuthority();

private:
    QString written(const QString &name, const QByteArray &text);
    QTemporaryDir m_dir;
};

QString tst_ServerEntry::written(const QString &name, const QByteArray &text)
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return {};
    return file.fileName();
}

void tst_ServerEntry::entryNamesItsAuthority_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("foundIn"); // 0 none, 1 the first file, 2 the second
    QTest::addColumn<bool>("namesAuthority");
    const QByteArray withAuthority = "[office]\n\thost = db\n\tca file = /etc/ssl/office.pem\n";
    const QByteArray without = "[office]\n\thost = db\n";
    QTest::newRow("in the entry") << withAuthority << QByteArray() << 1 << true;
    QTest::newRow("nowhere") << without << QByteArray() << 1 << false;
    QTest::newRow("in the file's [global]") << "[global]\nca file = /a.pem\n" + without << QByteArray() << 1 << true;
    QTest::newRow("names as FreeTDS reads them") << QByteArray("[Office]\n  CA   File=/a.pem\n") << QByteArray() << 1
                                                 << true;
    QTest::newRow("another entry's") << "[other]\nca file = /a.pem\n" + without << QByteArray() << 1 << false;
    QTest::newRow("commented out") << QByteArray("[office]\n;ca file = /a.pem\n#ca file = /a.pem\n") << QByteArray() << 1
                                   << false;
    QTest::newRow("empty") << QByteArray("[office]\nca file =\n") << QByteArray() << 1 << false;
    // The first file holding the entry is the one read, as FreeTDS reads them.
    QTest::newRow("the first file that holds it") << without << withAuthority << 1 << false;
    QTest::newRow("a later file") << QByteArray("[other]\nhost = x\n") << withAuthority << 2 << true;
    QTest::newRow("no file holds it") << QByteArray("[other]\n") << QByteArray() << 0 << false;
}

void tst_ServerEntry::entryNamesItsAuthority()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(int, foundIn);
    QFETCH(bool, namesAuthority);
    const QStringList files{written(QStringLiteral("first.conf"), first), written(QStringLiteral("second.conf"), second)};
    const ServerEntry::Found found = ServerEntry::lookUpIn(QStringLiteral("office"), files);
    QCOMPARE(found.file, foundIn == 0 ? QString() : files.at(foundIn - 1));
    QCOMPARE(found.namesAuthority, namesAuthority);
}

QTEST_GUILESS_MAIN(tst_ServerEntry)
#include "tst_serverentry.moc"
