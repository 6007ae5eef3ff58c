#include "MappingReportPanel.h"

#include "MappingReport.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/Twips.h"

#include <QLabel>

MappingReportPanel::MappingReportPanel(QWidget *parent)
    : PopupPanel(parent, QStringLiteral("Picture9"), QStringLiteral("第三方软件会计科目对照表"), QStringLiteral("Image1(2)"))
{
    title()->setObjectName(QStringLiteral("Label4(2)"));
    legend = new QLabel(QStringLiteral("说明:红字表示该科目无没有设置对应科目！"), this);
    legend->setObjectName(QStringLiteral("Label4(3)"));
    legend->setStyleSheet(QStringLiteral("color: red;"));
    legend->move(8, twipsToPixels(360));
    grid = new FlexGrid(this);
    grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    grid->setFixedCols(1);
    setFormatString(grid, MappingReport::kFormat);
    grid->setRows(1);
    grid->setFixedRows(1);
    grid->move(8, twipsToPixels(720));
}

void MappingReportPanel::placeOver(const QRect &area)
{
    setGeometry(area);
    const int bottomMargin = twipsToPixels(105);
    grid->resize(width() - 2 * grid->x(), height() - grid->y() - bottomMargin);
}
