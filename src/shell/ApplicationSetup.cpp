#include "ApplicationSetup.h"

#include "Artwork.h"
#include "documents/frm报销单附件.h"
#include "db/DbFailureLog.h"
#include "base/Settings.h"
#include "base/Version.h"
#include "session/core/LoginRecord.h"
#include "voucherprint/frm财务凭证打印.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installChineseTranslations()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("Finora"));
    QApplication::setApplicationVersion(finoraVersion());
    QApplication::setWindowIcon(Artwork::programIcon());
    // Month and day names, calendars and date pickers speak Chinese whatever the desktop's language.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    installChineseTranslations();
    // The user's settings hold the database password: a file found readable by others is closed first.
    Settings::protectUserFile();
    // The administrator's log of database failures names who was signed in.
    DbFailureLog::setUserSource([] { return LoginRecord.LoginUserID; });
    // The voucher window's attachment icon shows the documents of a claim line for viewing.
    frm财务凭证打印::setDocumentsOpener([](qint64 claimLineId, QWidget *parent) {
        frm报销单附件 window(parent);
        window.setTag(QStringLiteral("审核"));
        window.setLineTag(QString::number(claimLineId));
        window.exec();
    });
}
