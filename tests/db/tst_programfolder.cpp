// A file that comes with the program is read from the program folder when it holds one, else
// from where an installation puts it: <prefix>/share/finora beside <prefix>/bin.
#include "base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_ProgramFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void findsSuppliedFile_data();
    void findsSuppliedFile();

private:
    QTemporaryDir m_folder;
    QString m_installedFolder;
    QString m_fileName;
};

namespace {

void writeFile(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("BM");
}

} // namespace

void tst_ProgramFolder::init()
{
    QVERIFY(m_folder.isValid());
    ProgramFolder::setOverride(m_folder.path());
    // The test's own executable stands for the installed one; its name keeps parallel runs apart.
    m_installedFolder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/finora"));
    QVERIFY(QDir().mkpath(m_installedFolder));
    m_fileName = QStringLiteral("picture-%1.BMP").arg(QCoreApplication::applicationPid());
}

void tst_ProgramFolder::cleanup()
{
    QFile::remove(m_folder.filePath(m_fileName));
    QFile::remove(m_installedFolder + u'/' + m_fileName);
    ProgramFolder::setOverride({});
}

void tst_ProgramFolder::findsSuppliedFile_data()
{
    QTest::addColumn<bool>("inProgramFolder");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("fromProgramFolder");
    QTest::newRow("installed alone") << false << true << false;
    QTest::newRow("the program folder's own copy first") << true << true << true;
    QTest::newRow("the program folder's alone") << true << false << true;
}

void tst_ProgramFolder::findsSuppliedFile()
{
    QFETCH(bool, inProgramFolder);
    QFETCH(bool, installed);
    QFETCH(bool, fromProgramFolder);
    if (inProgramFolder)
        writeFile(m_folder.filePath(m_fileName));
    if (installed)
        writeFile(m_installedFolder + u'/' + m_fileName);
    const QString expected = fromProgramFolder ? m_folder.filePath(m_fileName) : m_installedFolder + u'/' + m_fileName;
    QCOMPARE(ProgramFolder::suppliedFilePath(m_fileName), expected);
}

QTEST_GUILESS_MAIN(tst_ProgramFolder)
#include "tst_programfolder.moc"
