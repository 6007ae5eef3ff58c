#include "frm票据税务注销记录.h"

#include "ListGridParts.h"
#include "base/DateText.h"
#include "ui/DateBox.h"
#include "ui/Dialogs.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/NamedWidgets.h"
#include "ui/Twips.h"
#include "ui/WindowFrame.h"
#include "session/Presenter.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

namespace {

QPointer<frm票据税务注销记录> g_window;

QList<ListColumn<TaxCancellationRecord>> recordColumns()
{
    using Record = TaxCancellationRecord;
    return {
        ListColumn<Record>::numbering(QStringLiteral("^序")),
        {QStringLiteral("<编号"), [](const Record &r) { return r.number; }},
        {QStringLiteral("<注销日期"), [](const Record &r) { return shortDateText(r.date); }},
        {QStringLiteral("<注销人"), [](const Record &r) { return r.operatorName; }},
        {QStringLiteral(">注销数量"), [](const Record &r) { return QString::number(r.books); }},
    };
}

QList<ListColumn<TaxCancellationLine>> lineColumns()
{
    using Line = TaxCancellationLine;
    return {
        ListColumn<Line>::numbering(QStringLiteral("^序  ")),
        {QStringLiteral("<票据类型   "), [](const Line &l) { return l.typeName; }},
        {QStringLiteral("<票据本编号      "), [](const Line &l) { return l.bookNumber; }},
        {QStringLiteral("<入库时间   "), [](const Line &l) { return shortDateText(l.stockedIn.date()); }},
        {QStringLiteral("^票据号码范围          "), [](const Line &l) { return l.firstNumber + u'-' + l.lastNumber; }},
        {QStringLiteral(">注销份数  "), [](const Line &l) { return QString::number(l.copies); }},
    };
}

} // namespace

frm票据税务注销记录 *frm票据税务注销记录::open(QWidget *opener)
{
    if (!g_window)
        g_window = new frm票据税务注销记录(opener ? opener->window() : nullptr);
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    g_window->refresh();
    return g_window;
}

// A tool window of its owner stays in front of it: a click into the maximised main window
// would otherwise cover it.
frm票据税务注销记录::frm票据税务注销记录(QWidget *owner)
    : QWidget(owner, owner ? Qt::Tool : Qt::Window)
    , m_recordList(makeTypedList(m_document.records(), recordColumns()))
    , m_lineList(makeTypedList(m_document.lines(), lineColumns()))
{
    setObjectName(QStringLiteral("frm票据税务注销记录"));
    setWindowTitle(QStringLiteral("票据注销记录"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(QStringLiteral("宋体"), 9));
    buildControls();
    resize(twipsToPixels(12000), twipsToPixels(6000));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
    const QString year = QString::number(QDate::currentDate().year());
    fromEdit->setText(year + QStringLiteral("/01/01"));
    toEdit->setText(year + QStringLiteral("/12/31"));
    connect(refreshButton, &QPushButton::clicked, this, [this] { refresh(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
    connect(recordGrid, &FlexGrid::rowChosen, this, [this] { showLines(recordGrid->row() - 1); });
}

void frm票据税务注销记录::buildControls()
{
    fromEdit = namedBox(this, QStringLiteral("Text1(0)"));
    toEdit = namedBox(this, QStringLiteral("Text1(1)"));
    refuseImpossibleDates(fromEdit);
    refuseImpossibleDates(toEdit);
    refreshButton = namedButton(this, QStringLiteral("Command1"), QStringLiteral("刷新列表"));
    exitButton = namedButton(this, QStringLiteral("Command3"), QStringLiteral("退出"));
    recordGrid = makeListGrid(this, QStringLiteral("MSFlexGrid1"), *m_recordList);
    lineGrid = makeListGrid(this, QStringLiteral("MSFlexGrid2"), *m_lineList);
    recordGrid->setSelectionMode(FlexGrid::SelectionByRow);
    lineGrid->setSelectionMode(FlexGrid::SelectionByRow);
    for (int col = 0; col < 5; ++col) {
        recordGrid->setColAlignment(col, FlexGrid::CenterCenter);
        lineGrid->setColAlignment(col, FlexGrid::CenterCenter);
    }
    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar2"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("日期范围 从"), this), 0, 0);
    layout->addWidget(fromEdit, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("到"), this), 0, 2);
    layout->addWidget(toEdit, 0, 3);
    layout->addWidget(refreshButton, 0, 4);
    layout->addWidget(exitButton, 0, 5);
    layout->addWidget(new QLabel(QStringLiteral("注销记录"), this), 1, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("注销记录明细"), this), 1, 3, 1, 3);
    layout->addWidget(recordGrid, 2, 0, 1, 3);
    layout->addWidget(lineGrid, 2, 3, 1, 4);
    layout->addWidget(statusBar, 3, 0, 1, 7);
    layout->setColumnStretch(6, 1);
}

void frm票据税务注销记录::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A box closing hands the activation back: after a refusal or a failure only the button lists
    // again, or the box would come back without end.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_document.listed())
        refresh();
}

void frm票据税务注销记录::refresh()
{
    if (m_presenter.show(m_document.list(typedDate(fromEdit->text()), typedDate(toEdit->text())))) {
        m_recordList->show(recordGrid, 150);
    }
}

void frm票据税务注销记录::showLines(int row)
{
    if (row < 0 || row >= m_document.records().size())
        return;
    selectListRow(recordGrid, row);
    if (m_presenter.show(m_document.pick(row))) {
        m_lineList->show(lineGrid, 120);
    }
}

