/*
 * Counts bill books by state, with one figure column per bill type, and exports the result. The
 * constructor builds the controls first because loadTypes writes its headings into the grid that
 * buildControls creates. A run empties that grid, has the document count, and shows what the
 * document then holds.
 */
#include "frm票据库存情况统计.h"

#include "CountGrid.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/Twips.h"
#include "ui/WindowFrame.h"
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
    Presenter::run([&] { return m_document.loadTypes(); }, this, kFailure);
    QString format = QStringLiteral("<序  |<票据状态   ");
    // The bar starts a new column and ">" aligns it right: code 01 with name A adds "|>01 A".
    for (const BillType &type : m_document.types())
        format += QStringLiteral("|>") + type.code + u' ' + type.name; // counts: figures
    m_countGrid->setRows(1);
    setFormatString(m_countGrid, format);
    m_countGrid->setFixedRows(1);
    // Number and state name stay fixed, so the bill types start at column 2.
    m_countGrid->setFixedCols(2);
}

void frm票据库存情况统计::runStatistics()
{
    // Emptied first, so that figures of an earlier run do not stand while the new count is made.
    CountGrid::show(m_countGrid, {}, {});
    Presenter::run([&] { return m_document.count(); }, this, kFailure);
    CountGrid::show(m_countGrid, m_document.counts(), {});
}

void frm票据库存情况统计::exportGrid()
{
    CountGrid::exportGrid(m_countGrid, kTitle);
}

void frm票据库存情况统计::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The number column 0 keeps its width; the others are spread again whenever the window changes
    // size.
    spreadColumns(m_countGrid, 1, m_countGrid->cols() - 1, 40);
}
