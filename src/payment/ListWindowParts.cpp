#include "ListWindowParts.h"

#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace ListWindowParts {

void widenToRow(FlexGrid *grid, int row, int firstCol, int lastCol, const QFontMetrics &metrics, int extraTwips)
{
    for (int c = firstCol; c <= lastCol && c < grid->cols(); ++c) {
        const int width = pixelsToTwips(metrics.horizontalAdvance(grid->textMatrix(row, c))) + extraTwips;
        if (width > grid->colWidth(c))
            grid->setColWidth(c, width);
    }
}

void emptyToHeading(FlexGrid *grid)
{
    grid->setRows(grid->fixedRows());
}

QString shortDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy/M/d"));
}

QString shortDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    QString text = shortDate(value.date());
    if (value.time() != QTime(0, 0))
        text += value.time().toString(QStringLiteral(" H:mm:ss"));
    return text;
}

void addClockPanels(QStatusBar *bar)
{
    auto *date = new QLabel(bar);
    auto *time = new QLabel(bar);
    date->setObjectName(QStringLiteral("panelDate"));
    time->setObjectName(QStringLiteral("panelTime"));
    bar->addPermanentWidget(date);
    bar->addPermanentWidget(time);
    const auto tick = [date, time] {
        const QDateTime now = QDateTime::currentDateTime();
        date->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
        time->setText(now.time().toString(QStringLiteral("HH:mm")));
    };
    auto *clock = new QTimer(bar);
    QObject::connect(clock, &QTimer::timeout, bar, tick);
    tick();
    clock->start(15000);
}

} // namespace ListWindowParts
