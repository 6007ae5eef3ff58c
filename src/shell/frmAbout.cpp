#include "frmAbout.h"

#include "Artwork.h"
#include "session/LoginRecord.h"
#include "session/Utilities.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/Twips.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

QLabel *label(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    return l;
}

QFrame *etchedLine(QWidget *parent, int y, const QColor &colour)
{
    auto *line = new QFrame(parent);
    line->setGeometry(twipsToPixels(60), twipsToPixels(y), twipsToPixels(8640 - 60), 1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(colour.name()));
    return line;
}

const QString kLocalMachine = QStringLiteral("HKEY_LOCAL_MACHINE");

} // namespace

bool GetKeyValue(const QString &rootKey, const QString &keyPath, const QString &valueName, QString *valueText)
{
    return Registry::value(rootKey, keyPath, valueName, valueText);
}

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于Corvanta系统2011版"));
    setFixedSize(twipsToPixels(8640), twipsToPixels(7080));

    // A picture of the window's own width: the main window's stretching would cut the system's name.
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(Artwork::aboutBanner());
    Picture1->setGeometry(QRect(QPoint(0, 0), Picture1->pixmap().size()));

    Label7 = label(this, "Label7", twipsRect(240, 1080, 4935, 255));
    lblTitle = label(this, "lblTitle", twipsRect(240, 1320, 4515, 255));
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Picture2"));
    panel->setGeometry(twipsRect(60, 3030, 8535, 1155));
    Label4 = label(panel, "Label4", twipsRect(60, 120, 8400, 255));
    Label5 = label(panel, "Label5", twipsRect(60, 420, 8400, 255));
    etchedLine(this, 5760, QColor(0x80, 0x80, 0x80));
    etchedLine(this, 5790, Qt::white);

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(7395, 6075, 1140, 345));
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("系统信息"), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setGeometry(twipsRect(7410, 6525, 1125, 345));
    cmdSysInfo->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(); });

    CenterInMDI(this);
    Label7->setText(QStringLiteral("Finora系统%1.%2.%3")
                        .arg(FINORA_VERSION_MAJOR)
                        .arg(FINORA_VERSION_MINOR)
                        .arg(FINORA_VERSION_PATCH));
    lblTitle->setText(QStringLiteral("Corvanta系统2011版的一部分"));
    Label4->setText(UserCompanyName);
    Label5->setText(UserCompanyNameEng);
}

void frmAbout::StartSysInfo()
{
    QString program;
    if (GetKeyValue(kLocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                    QStringLiteral("PATH"), &program)) {
        if (Dialogs::startProgram(program))
            return;
    } else if (GetKeyValue(kLocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                           QStringLiteral("MSINFO"), &program)) {
        program = QDir(program).filePath(QStringLiteral("MSINFO32.EXE"));
        if (QFileInfo::exists(program) && Dialogs::startProgram(program))
            return;
    }
    Dialogs::message(QStringLiteral("此时系统信息不可用"));
}
