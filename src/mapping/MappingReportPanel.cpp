#include "MappingReportPanel.h"

#include "MappingReportGrid.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/Twips.h"

#include <QLabel>

MappingReportPanel::MappingReportPanel(QWidget *parent)
    : PopupPanel(parent, QStringLiteral("Picture9"), QStringLiteral("第三方软件会计科目对照表"), QStringLiteral("Image1(2)"))
{
    title()->setObjectName(QStringLiteral("Label4(2)"));
    auto *legend = new QLabel(QStringLiteral("说明:红字表示该科目无没有设置对应科目！"), this);
    legend->setObjectName(QStringLiteral("Label4(3)"));
    legend->setStyleSheet(QStringLiteral("color: red;"));
    legend->move(8, twipsToPixels(360));
    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setFixedCols(1);
    setFormatString(m_grid, MappingReport::kFormat);
    m_grid->setRows(1);
    m_grid->setFixedRows(1);
    m_grid->move(8, twipsToPixels(720));
}

void MappingReportPanel::placeOver(const QRect &area)
{
    setGeometry(area);
    const int bottomMargin = twipsToPixels(105);
    m_grid->resize(width() - 2 * m_grid->x(), height() - m_grid->y() - bottomMargin);
}

void MappingReportPanel::clearReport()
{
    m_grid->setRows(m_grid->fixedRows());
}

void MappingReportPanel::showReport(const QList<MappingReport::Row> &rows)
{
    MappingReport::fill(m_grid, rows);
}
