#include "frm票据库存情况统计.h"

#include "CountGrid.h"
#include "billstock/core/StockStatistics.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/Twips.h"
#include "ui/WindowFrame.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "session/Presenter.h"
#include "session/WindowHost.h"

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
    maximiseOnActivation(this);
    loadTypes();
}

void frm票据库存情况统计::buildControls()
{
    QWidget *bar = CountGrid::makeButtonBar(this, &m_runButton, &m_exportButton, &m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(CountGrid::makeResultArea(this, kTitle, &m_countGrid));
    layout->addWidget(bar, 0, Qt::AlignRight);
    layout->addWidget(CountGrid::makeReportStatusBar(this, LoginRecord.LoginDeptName, LoginRecord.LoginPostName));
    connect(m_runButton, &QPushButton::clicked, this, [this] { runStatistics(); });
    connect(m_exportButton, &QPushButton::clicked, this, [this] { exportGrid(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

void frm票据库存情况统计::loadTypes()
{
    Presenter::run([&] {
        m_types = BillTypes::stockTypes(DBConnection());
        return Outcome::done();
    }, this, kFailure);
    QString format = QStringLiteral("<序  |<票据状态   ");
    for (const BillType &type : m_types)
        format += QStringLiteral("|>") + type.code + u' ' + type.name; // counts: figures
    m_countGrid->setRows(1);
    setFormatString(m_countGrid, format);
    m_countGrid->setFixedRows(1);
    m_countGrid->setFixedCols(2);
}

void frm票据库存情况统计::runStatistics()
{
    m_counts.clear();
    CountGrid::show(m_countGrid, m_counts, {});
    if (m_types.isEmpty()) {
        // Without types there is nothing to count by.
        Presenter::show(Outcome::refused(QStringLiteral("没有票据类型，无法统计！"), Dialogs::Icon::Information), this);
        return;
    }
    QStringList codes;
    for (const BillType &type : m_types)
        codes << type.code;
    QList<CountRow> counts;
    const bool counted = Presenter::run([&] {
        for (const QString &state : StockStatistics::kStates)
            CountRows::append(counts, state, StockStatistics::countsOf(DBConnection(), state, codes));
        return Outcome::done();
    }, this, kFailure);
    if (counted)
        CountRows::appendTotals(counts, QStringLiteral("合计"), int(codes.size()));
    m_counts = counts;
    CountGrid::show(m_countGrid, m_counts, {});
}

void frm票据库存情况统计::exportGrid()
{
    CountGrid::exportGrid(m_countGrid, kTitle);
}

void frm票据库存情况统计::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    spreadColumns(m_countGrid, 1, m_countGrid->cols() - 1, 40);
}
