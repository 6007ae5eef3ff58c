/*
 * Builds a fixed-size about box in its constructor and starts the system information program on
 * request. Positions are given in twips and converted to pixels. The company names are copied from
 * the shared login globals once, at construction, so they must be filled before the box is
 * created. StartSysInfo looks the program up through GetKeyValue and falls back to a message.
 */
#include "frmAbout.h"

#include "Artwork.h"
#include "session/core/LoginRecord.h"
#include "session/Utilities.h"
#include "ui/Dialogs.h"
#include "base/Registry.h"
#include "base/Version.h"
#include "ui/Twips.h"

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

// One pixel high whatever the scale. It runs from 60 to 8640 twips, the window's right edge.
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

// CustomizeWindowHint with only the title hint leaves the title bar without a close button.
frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于Corvanta系统2011版"));
    setFixedSize(twipsToPixels(8640), twipsToPixels(7080));

    // A picture of the window's own width: the main window's stretching would cut the system's name.
    banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("Picture1"));
    banner->setPixmap(Artwork::aboutBanner());
    // The device-independent size divides out the pixel ratio: a picture 1152 pixels wide at ratio
    // 2 takes 576 here, not double the width.
    banner->setGeometry(QRect(QPoint(0, 0), banner->pixmap().deviceIndependentSize().toSize()));

    versionLabel = label(this, "Label7", twipsRect(240, 1080, 4935, 255));
    titleLabel = label(this, "lblTitle", twipsRect(240, 1320, 4515, 255));
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Picture2"));
    panel->setGeometry(twipsRect(60, 3030, 8535, 1155));
    // Placed from the panel's corner, not the window's: 60 twips here is 120 from the window's
    // left edge.
    companyLabel = label(panel, "Label4", twipsRect(60, 120, 8400, 255));
    companyEnglishLabel = label(panel, "Label5", twipsRect(60, 420, 8400, 255));
    // Grey with white just below looks like a groove; at 15 twips to the pixel the 30 between them
    // make 2 pixels.
    etchedLine(this, 5760, QColor(0x80, 0x80, 0x80));
    etchedLine(this, 5790, Qt::white);

    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName(QStringLiteral("cmdOK"));
    okButton->setGeometry(twipsRect(7395, 6075, 1140, 345));
    okButton->setDefault(true);
    systemInfoButton = new QPushButton(QStringLiteral("系统信息"), this);
    systemInfoButton->setObjectName(QStringLiteral("cmdSysInfo"));
    systemInfoButton->setGeometry(twipsRect(7410, 6525, 1125, 345));
    // Without this, focus on the button would make it the default, and Return would no longer mean
    // 确定.
    systemInfoButton->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, &QDialog::close);
    connect(systemInfoButton, &QPushButton::clicked, this, [this] { StartSysInfo(); });

    CenterInMDI(this);
    versionLabel->setText(QStringLiteral("Finora系统") + finoraVersion());
    titleLabel->setText(QStringLiteral("Corvanta系统2011版的一部分"));
    companyLabel->setText(UserCompanyName);
    companyEnglishLabel->setText(UserCompanyNameEng);
}

void frmAbout::StartSysInfo()
{
    QString program;
    // The second key is read only when this one is absent. A program found here that does not
    // start leads to the message below.
    if (GetKeyValue(kLocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                    QStringLiteral("PATH"), &program)) {
        if (Dialogs::startProgram(program))
            return;
    } else if (GetKeyValue(kLocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                           QStringLiteral("MSINFO"), &program)) {
        // This value is a folder, so the program's name is added and the file must exist before it
        // is started.
        program = QDir(program).filePath(QStringLiteral("MSINFO32.EXE"));
        if (QFileInfo::exists(program) && Dialogs::startProgram(program))
            return;
    }
    Dialogs::message(QStringLiteral("此时系统信息不可用"));
}
