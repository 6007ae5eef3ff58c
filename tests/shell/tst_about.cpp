#include "session/core/LoginRecord.h"
#include "shell/MDIForm1.h"
#include "shell/frmAbout.h"
#include "base/Registry.h"
#include "base/Settings.h"
#include "base/Version.h"
#include "support/Controls.h"
#include "support/TestResponder.h"

#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

class tst_About : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();
    void showsNameVersionAndCompany_data();
    void showsNameVersionAndCompany();
    void bannerShowsTheSystemNameWhole();
    void systemInformation_data();
    void systemInformation();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_About::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    Settings::useFolder(m_dir->path());
}

void tst_About::cleanupTestCase()
{
    MDIForm1::destroy();
}

void tst_About::showsNameVersionAndCompany_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("companyEng");
    QTest::newRow("names set") << "星河物业管理有限公司" << "Xinghe Property";
    QTest::newRow("names empty") << "" << "";
}

void tst_About::showsNameVersionAndCompany()
{
    QFETCH(QString, company);
    QFETCH(QString, companyEng);
    UserCompanyName = company;
    UserCompanyNameEng = companyEng;
    frmAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("关于Corvanta系统2011版"));
    // The build's own version, whole on the label.
    const auto *version = control<QLabel>(&about, "Label7");
    QCOMPARE(version->text(), QStringLiteral("Finora系统") + finoraVersion());
    QVERIFY(version->fontMetrics().horizontalAdvance(version->text()) <= version->width());
    QCOMPARE(control<QLabel>(&about, "lblTitle")->text(), QStringLiteral("Corvanta系统2011版的一部分"));
    QCOMPARE(control<QLabel>(&about, "Label4")->text(), company);
    QCOMPARE(control<QLabel>(&about, "Label5")->text(), companyEng);
}

void tst_About::bannerShowsTheSystemNameWhole()
{
    frmAbout about;
    const QImage shown = about.grab(QRect(0, 0, about.width(), 54)).toImage();
    // The system's name is the light text right of x 250; find where it ends.
    int lastTextColumn = -1;
    for (int x = 250; x < shown.width(); ++x) {
        for (int y = 0; y < 50; ++y) {
            const QColor c = shown.pixelColor(x, y);
            if (c.red() > 150 && c.green() > 150)
                lastTextColumn = x;
        }
    }
    const QFontMetrics metrics(QFont(QStringLiteral("微软雅黑"), 9));
    QVERIFY2(lastTextColumn >= 250 + metrics.horizontalAdvance(QStringLiteral("Corvanta系统2011版")) - 4,
             qPrintable(QString::number(lastTextColumn)));
}

void tst_About::systemInformation_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("programInFolder");
    QTest::addColumn<QString>("started");
    QTest::newRow("neither value") << "" << "" << false << "";
    QTest::newRow("path value") << "/opt/sysinfo/run" << "" << false << "/opt/sysinfo/run";
    QTest::newRow("folder without the program") << "" << "FOLDER" << false << "";
    QTest::newRow("folder with the program") << "" << "FOLDER" << true << "FOLDER/MSINFO32.EXE";
}

void tst_About::systemInformation()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(bool, programInFolder);
    QFETCH(QString, started);
    const QString hklm = QStringLiteral("HKEY_LOCAL_MACHINE");
    if (!path.isEmpty())
        Registry::setValue(hklm, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"), path);
    folder.replace(QStringLiteral("FOLDER"), m_dir->path());
    started.replace(QStringLiteral("FOLDER"), m_dir->path());
    if (!folder.isEmpty())
        Registry::setValue(hklm, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"), QStringLiteral("MSINFO"), folder);
    if (programInFolder) {
        QFile program(m_dir->filePath(QStringLiteral("MSINFO32.EXE")));
        QVERIFY(program.open(QIODevice::WriteOnly));
    }

    TestResponder responder;
    frmAbout about;
    about.show();
    about.StartSysInfo();
    QCOMPARE(responder.started, started.isEmpty() ? QStringList() : QStringList{started});
    QCOMPARE(responder.texts(), started.isEmpty() ? QStringList{QStringLiteral("此时系统信息不可用")} : QStringList());
    QVERIFY(about.isVisible());
}

QTEST_MAIN(tst_About)
#include "tst_about.moc"
