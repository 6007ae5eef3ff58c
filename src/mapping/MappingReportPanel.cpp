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
    Label4_3 = new QLabel(QStringLiteral("说明:红字表示该科目无没有设置对应科目！"), this);
    Label4_3->setObjectName(QStringLiteral("Label4(3)"));
    Label4_3->setStyleSheet(QStringLiteral("color: red;"));
    Label4_3->move(8, twipsToPixels(360));
    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFixedCols(1);
    setFormatString(MSFlexGrid1, MappingReport::kFormat);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->move(8, twipsToPixels(720));
}

void MappingReportPanel::placeOver(const QRect &area)
{
    setGeometry(area);
    const int bottomMargin = twipsToPixels(105);
    MSFlexGrid1->resize(width() - 2 * MSFlexGrid1->x(), height() - MSFlexGrid1->y() - bottomMargin);
}
