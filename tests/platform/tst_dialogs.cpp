#include "platform/Dialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Opening with the desktop's program, through a stand-in xdg-open found on PATH.
class tst_Dialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openingSaysWhetherAProgramTookTheFile_data();
    void openingSaysWhetherAProgramTookTheFile();
    void openingWithoutXdgOpenFails();

private:
    void installOpener(int exitCode);

    std::unique_ptr<QTemporaryDir> m_bin;
    QByteArray m_path;
};

void tst_Dialogs::init()
{
    m_bin = std::make_unique<QTemporaryDir>();
    m_path = qgetenv("PATH");
    qputenv("PATH", m_bin->path().toLocal8Bit());
}

void tst_Dialogs::cleanup()
{
    qputenv("PATH", m_path);
    m_bin.reset();
}

void tst_Dialogs::installOpener(int exitCode)
{
    QFile script(m_bin->filePath(QStringLiteral("xdg-open")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho \"$1\" > \"${0%/*}/asked\"\nexit %1\n").arg(exitCode).toUtf8());
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void tst_Dialogs::openingSaysWhetherAProgramTookTheFile_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("opened");
    QTest::newRow("a program took it") << 0 << true;
    QTest::newRow("no program for the file") << 3 << false;
    QTest::newRow("the program failed") << 4 << false;
}

void tst_Dialogs::openingSaysWhetherAProgramTookTheFile()
{
    QFETCH(int, exitCode);
    QFETCH(bool, opened);
    installOpener(exitCode);
    const QString file = m_bin->filePath(QStringLiteral("付款文件 1.TXT"));
    QCOMPARE(Dialogs::openWithProgram(file), opened);
    QFile asked(m_bin->filePath(QStringLiteral("asked")));
    QVERIFY(asked.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(asked.readAll()).trimmed(), file);
}

void tst_Dialogs::openingWithoutXdgOpenFails()
{
    QVERIFY(!Dialogs::openWithProgram(m_bin->filePath(QStringLiteral("a.xlsx"))));
}

QTEST_MAIN(tst_Dialogs)
#include "tst_dialogs.moc"
