#include "frm票据税务注销记录.h"

#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/NamedWidgets.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "session/DbConnection.h"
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

FlexGrid *grid(const QString &name, const QString &format, QWidget *parent)
{
    FlexGrid *g = makeListGrid(parent, name, format);
    g->setSelectionMode(FlexGrid::SelectionByRow);
    return g;
}

std::optional<QDate> dateOf(const QString &text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy/M/d"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

} // namespace

frm票据税务注销记录 *frm票据税务注销记录::open()
{
    if (!g_window)
        g_window = new frm票据税务注销记录;
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    g_window->Command1_Click();
    return g_window;
}

frm票据税务注销记录::frm票据税务注销记录()
    : m_recordRows(std::make_shared<ListGrid>())
    , m_lineRows(std::make_shared<ListGrid>())
{
    setObjectName(QStringLiteral("frm票据税务注销记录"));
    setWindowTitle(QStringLiteral("票据注销记录"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(QStringLiteral("宋体"), 9));
    m_recordRows->rowCount = [this] { return int(m_records.size()); };
    m_recordRows->cellText = [this](int row, int col) {
        const TaxCancellationRecord &r = m_records[row];
        switch (col) {
        case 0: return QString::number(row + 1);
        case 1: return r.number;
        case 2: return r.date.toString(QStringLiteral("yyyy/MM/dd"));
        case 3: return r.operatorName;
        case 4: return QString::number(r.books);
        default: return QString();
        }
    };
    m_lineRows->rowCount = [this] { return int(m_lines.size()); };
    m_lineRows->cellText = [this](int row, int col) {
        const TaxCancellationLine &l = m_lines[row];
        switch (col) {
        case 0: return QString::number(row + 1);
        case 1: return l.typeName;
        case 2: return l.bookNumber;
        case 3: return l.stockedIn.date().toString(QStringLiteral("yyyy-MM-dd"));
        case 4: return l.firstNumber + u'-' + l.lastNumber;
        case 5: return QString::number(l.copies);
        default: return QString();
        }
    };
    Text1_0 = new QLineEdit(this);
    Text1_0->setObjectName(QStringLiteral("Text1(0)"));
    Text1_1 = new QLineEdit(this);
    Text1_1->setObjectName(QStringLiteral("Text1(1)"));
    Command1 = namedButton(this, QStringLiteral("Command1"), QStringLiteral("刷新列表"));
    Command3 = namedButton(this, QStringLiteral("Command3"), QStringLiteral("退出"));
    MSFlexGrid1 = grid(QStringLiteral("MSFlexGrid1"), QStringLiteral("^序|<编号|<注销日期|<注销人|>注销数量"), this);
    MSFlexGrid2 = grid(QStringLiteral("MSFlexGrid2"),
                       QStringLiteral("^序  |<票据类型   |<票据本编号      |<入库时间   |^票据号码范围          |>注销份数  "),
                       this);
    for (int col = 0; col < 5; ++col)
        MSFlexGrid1->setColAlignment(col, FlexGrid::CenterCenter);
    for (int col = 0; col < 5; ++col)
        MSFlexGrid2->setColAlignment(col, FlexGrid::CenterCenter);
    StatusBar2 = new QStatusBar(this);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("日期范围 从"), this), 0, 0);
    layout->addWidget(Text1_0, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("到"), this), 0, 2);
    layout->addWidget(Text1_1, 0, 3);
    layout->addWidget(Command1, 0, 4);
    layout->addWidget(Command3, 0, 5);
    layout->addWidget(new QLabel(QStringLiteral("注销记录"), this), 1, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("注销记录明细"), this), 1, 3, 1, 3);
    layout->addWidget(MSFlexGrid1, 2, 0, 1, 3);
    layout->addWidget(MSFlexGrid2, 2, 3, 1, 4);
    layout->addWidget(StatusBar2, 3, 0, 1, 7);
    layout->setColumnStretch(6, 1);
    resize(twipsToPixels(12000), twipsToPixels(6000));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
    const QString year = QString::number(QDate::currentDate().year());
    Text1_0->setText(year + QStringLiteral("/01/01"));
    Text1_1->setText(year + QStringLiteral("/12/31"));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
    connect(MSFlexGrid1, &FlexGrid::clicked, this, [this] { showLines(MSFlexGrid1->row() - 1); });
}

void frm票据税务注销记录::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A box closing hands the activation back: after a refusal or a failure only the button lists
    // again, or the box would come back without end.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_listed)
        Command1_Click();
}

void frm票据税务注销记录::Command1_Click()
{
    m_listed = false;
    const std::optional<QDate> from = dateOf(Text1_0->text());
    const std::optional<QDate> to = dateOf(Text1_1->text());
    if (!from || !to) {
        Dialogs::message(QStringLiteral("日期范围请输入日期"), Dialogs::Buttons::Ok, Dialogs::Icon::None, {}, this);
        return;
    }
    m_listed = Presenter::show(outcomeOf([&] {
                                   m_records = TaxCancellations::records(DBConnection(), *from, *to);
                                   return Outcome::done();
                               }),
                               this, Presenter::FailureForm::NumberAndDescription);
    if (m_listed)
        ListGrid::show(MSFlexGrid1, m_recordRows, 0, 4, 150);
}

void frm票据税务注销记录::showLines(int row)
{
    if (row < 0 || row >= m_records.size())
        return;
    ListGrid::selectRow(MSFlexGrid1, row);
    if (Presenter::show(outcomeOf([&] {
                            m_lines = TaxCancellations::lines(DBConnection(), m_records[row].number);
                            return Outcome::done();
                        }),
                        this, Presenter::FailureForm::NumberAndDescription))
        ListGrid::show(MSFlexGrid2, m_lineRows, 0, 5, 120);
}
