#include "StatusPanels.h"

#include <QLabel>
#include <QStatusBar>

QStringList statusPanelTexts(const QStatusBar *bar)
{
    QStringList texts;
    while (const auto *panel = bar->findChild<QLabel *>(QStringLiteral("panel%1").arg(texts.size() + 1)))
        texts << panel->text();
    return texts;
}
