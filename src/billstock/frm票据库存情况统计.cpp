#include "frm票据库存情况统计.h"

#include "CountGrid.h"
#include "StockStatistics.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "session/DbConnection.h"
#include "session/LoginRecord.h"
#include "session/Presenter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

constexpr auto kFailure = Presenter::FailureForm::NumberAndDescription;
const QString kTitle = QStringLiteral("票据库存情况表");

} // namespace

frm票据库存情况统计::frm票据库存情况统计()
{
    setObjectName(QStringLiteral("frm票据库存情况统计"));
    setWindowTitle(QStringLiteral("票据库存情况统计"));
    buildControls();
    resize(twipsToPixels(12000), twipsToPixels(7000));
    CountGrid::maximiseOnActivation(this);
    loadTypes();
}

void frm票据库存情况统计::buildControls()
{
    QWidget *bar = CountGrid::makeButtonBar(this, &m_run, &m_export, &m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(CountGrid::makeResultArea(this, kTitle, &m_grid));
    layout->addWidget(bar, 0, Qt::AlignRight);
    layout->addWidget(CountGrid::makeReportStatusBar(this, LoginRecord.LoginDeptName, LoginRecord.LoginPostName));
    connect(m_run, &QPushButton::clicked, this, [this] { runStatistics(); });
    connect(m_export, &QPushButton::clicked, this, [this] { exportGrid(); });
    connect(m_close, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

void frm票据库存情况统计::loadTypes()
{
    Presenter::run([&] {
        m_types = BillTypes::stockTypes(DBConnection());
        return Outcome::done();
    }, this, kFailure);
    QString format = QStringLiteral("<序  |<票据状态   ");
    for (const BillType &type : m_types)
        format += u'|' + type.code + u' ' + type.name;
    m_grid->setRows(1);
    setFormatString(m_grid, format);
    m_grid->setFixedRows(1);
    m_grid->setFixedCols(2);
}

void frm票据库存情况统计::runStatistics()
{
    m_grid->setRows(1);
    if (m_types.isEmpty()) {
        // Without types there is nothing to count by.
        Presenter::show(Outcome::refused(QStringLiteral("没有票据类型，无法统计！"), Dialogs::Icon::Information), this);
        return;
    }
    QStringList codes;
    for (const BillType &type : m_types)
        codes << type.code;
    const bool counted = Presenter::run([&] {
        for (const QString &state : StockStatistics::kStates)
            CountGrid::appendRow(m_grid, state, StockStatistics::countsOf(DBConnection(), state, codes), QString());
        return Outcome::done();
    }, this, kFailure);
    if (counted)
        CountGrid::appendTotals(m_grid, QStringLiteral("合计"));
}

void frm票据库存情况统计::exportGrid()
{
    CountGrid::exportGrid(m_grid, kTitle);
}

void frm票据库存情况统计::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    spreadColumns(m_grid, 1, m_grid->cols() - 1, 40);
}
