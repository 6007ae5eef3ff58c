#include "ApplicationSetup.h"

#include "Artwork.h"

#include <QApplication>
#include <QLibraryInfo>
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
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(FINORA_VERSION_MAJOR).arg(FINORA_VERSION_MINOR).arg(FINORA_VERSION_PATCH));
    QApplication::setWindowIcon(Artwork::programIcon());
    installChineseTranslations();
}
