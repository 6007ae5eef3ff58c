#include "frm报销支付确认单.h"

#include "ListWindowParts.h"
#include "RowValues.h"
#include "common/LoginStatusBar.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "reporting/frmToExcel.h"
#include "session/DbConnection.h"
#include "session/LoginRecord.h"
#include "session/Presenter.h"
#include "voucherprint/frm财务凭证打印.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

namespace {

frm报销支付确认单 *g_instance = nullptr;

const QFont kUiFont(QStringLiteral("微软雅黑"), 9);
const QString kExportTitle = QStringLiteral("支付凭证列表");

constexpr int kStatusBarTwips = 315;

int twips(int pixels)
{
    return pixelsToTwips(pixels);
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    return b;
}

} // namespace

frm报销支付确认单 *frm报销支付确认单::instance()
{
    if (!g_instance)
        g_instance = new frm报销支付确认单;
    return g_instance;
}

frm报销支付确认单 *frm报销支付确认单::existing()
{
    return g_instance;
}

frm报销支付确认单::frm报销支付确认单()
    : m_document(DBConnection())
{
    setObjectName(QStringLiteral("frm报销支付确认单"));
    setWindowTitle(QStringLiteral("报销支付确认单"));
    setFont(kUiFont);
    buildControls();
    buildStatusBar();
    resize(twipsToPixels(14475), twipsToPixels(8940));
    load();
}

frm报销支付确认单::~frm报销支付确认单()
{
    if (g_instance == this)
        g_instance = nullptr;
}

void frm报销支付确认单::buildControls()
{
    Label1[0] = new QLabel(QStringLiteral("支付确认单"), this);
    Label1[0]->setGeometry(twipsRect(120, 60, 900, 255));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(twipsRect(60, 300, 4215, 6690));

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::StyledPanel);
    Frame2->setGeometry(twipsRect(4320, 300, 7785, 945));
    const QStringList captions = {QStringLiteral("支付确认单编号"), QStringLiteral("支付日期"), QStringLiteral("支付方式"),
                                  QStringLiteral("支付确认人"), QStringLiteral("支付金额")};
    const QPoint captionAt[5] = {{120, 180}, {3900, 180}, {120, 560}, {2900, 560}, {5400, 560}};
    QFont bold = kUiFont;
    bold.setBold(true);
    for (int i = 0; i < 5; ++i) {
        Label1[i + 1] = new QLabel(captions[i], Frame2);
        Label1[i + 1]->setObjectName(QStringLiteral("Label1(%1)").arg(i + 1));
        Label1[i + 1]->setFont(bold);
        Label1[i + 1]->adjustSize();
        Label1[i + 1]->move(twipsToPixels(captionAt[i].x()), twipsToPixels(captionAt[i].y()));
        Label2[i] = new QLabel(Frame2);
        Label2[i]->setObjectName(QStringLiteral("Label2(%1)").arg(i));
        Label2[i]->move(Label1[i + 1]->geometry().right() + 8, Label1[i + 1]->y());
        Label2[i]->resize(0, Label1[i + 1]->height());
    }

    const QString formats[3] = {
        QStringLiteral("序 |凭证编号|银行              |卡号                  |姓名          |金额          |支付部门"),
        QStringLiteral("序 |凭证编号|对方单位            |账号            |银行       |金额        |支付部门"),
        QStringLiteral("序 |<凭证编号    |<单位              |<用途                  |>金额          |<支付部门"),
    };
    FlexGrid *grids[3];
    for (int i = 0; i < 3; ++i) {
        grids[i] = new FlexGrid(this);
        grids[i]->setObjectName(QStringLiteral("MSFlexGrid%1").arg(i + 1));
        grids[i]->setFont(kUiFont);
        setFormatString(grids[i], formats[i]);
        grids[i]->setRows(4);
        grids[i]->setGeometry(twipsRect(4320, 1320, 7785, 5865));
    }
    MSFlexGrid1 = grids[0];
    MSFlexGrid2 = grids[1];
    MSFlexGrid3 = grids[2];
    MSFlexGrid1->raise();
    connect(MSFlexGrid1, &FlexGrid::clicked, this, [this] { selectWholeRow(MSFlexGrid1); });
    connect(MSFlexGrid2, &FlexGrid::clicked, this, [this] { selectWholeRow(MSFlexGrid2); });

    Frame1 = new QGroupBox(QStringLiteral("查询条件"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(60, 7020, 7470, 1575));
    const struct {
        const char *caption;
        QRect geometry;
    } checks[3] = {{"日期范围", twipsRect(105, 345, 1020, 255)},
                   {"部门", twipsRect(105, 1155, 660, 255)},
                   {"支付确认单编号", twipsRect(105, 735, 1575, 255)}};
    for (int i = 0; i < 3; ++i) {
        Check1[i] = new QCheckBox(QString::fromUtf8(checks[i].caption), Frame1);
        Check1[i]->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        Check1[i]->setGeometry(checks[i].geometry);
    }
    Check1[0]->setChecked(true);
    const QRect pickers[2] = {twipsRect(1185, 285, 1425, 375), twipsRect(2625, 285, 1470, 375)};
    for (int i = 0; i < 2; ++i) {
        DTPicker1[i] = new QDateEdit(Frame1);
        DTPicker1[i]->setObjectName(QStringLiteral("DTPicker1(%1)").arg(i));
        DTPicker1[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        DTPicker1[i]->setCalendarPopup(true);
        DTPicker1[i]->setGeometry(pickers[i]);
    }
    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(1665, 690, 2415, 375));
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setGeometry(twipsRect(780, 1095, 3315, 375));
    const char *options[4] = {"现金", "支票", "贷记凭证", "全部"};
    for (int i = 0; i < 4; ++i) {
        Option1[i] = new QRadioButton(QString::fromUtf8(options[i]), Frame1);
        Option1[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        Option1[i]->setGeometry(twipsRect(4500, 225 + 335 * i, 1155, 255));
    }
    Option1[3]->setChecked(true);
    Command2 = button(Frame1, "Command2", QStringLiteral("刷新"), twipsRect(6000, 540, 1155, 435));

    Frame3 = new QFrame(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setFrameShape(QFrame::StyledPanel);
    Frame3->setGeometry(twipsRect(8115, 7020, 3885, 1575));
    Command4 = button(Frame3, "Command4", QStringLiteral("打印支付凭证"), twipsRect(150, 390, 1785, 375));
    Command5 = button(Frame3, "Command5", QStringLiteral("导出支付凭证"), twipsRect(1980, 390, 1785, 375));
    Command1 = button(Frame3, "Command1", QStringLiteral("打印支付确认单"), twipsRect(150, 930, 1785, 375));
    Command3 = button(Frame3, "Command3", QStringLiteral("退出"), twipsRect(1980, 930, 1785, 375));

    // The chosen item is the selected one: the list's focus may move its current row without choosing.
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] { showChosenSlip(); });
    connect(Command1, &QPushButton::clicked, this, [this] { reissueFile(); });
    connect(Command2, &QPushButton::clicked, this, [this] { refresh(); });
    connect(Command3, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
    connect(Command4, &QPushButton::clicked, this, [this] { printLineVoucher(); });
    connect(Command5, &QPushButton::clicked, this, [this] { exportLines(); });
}

void frm报销支付确认单::buildStatusBar()
{
    StatusBar1 = makeLoginStatusBar(this);
}

void frm报销支付确认单::load()
{
    fillDepartments();
    for (QDateEdit *picker : DTPicker1)
        picker->setDate(QDate::currentDate());
}

void frm报销支付确认单::fillDepartments()
{
    Combo1->clear();
    Presenter::run([this] {
        m_document.loadDepartments();
        return Outcome::done();
    }, this);
    for (const PaymentSlips::Department &department : m_document.departments())
        Combo1->addItem(department.code + u' ' + department.name);
    Combo1->setCurrentIndex(-1);
}

bool frm报销支付确认单::event(QEvent *event)
{
    m_activation.windowEvent(event);
    return QWidget::event(event);
}

void frm报销支付确认单::activate()
{
    refresh();
    if (m_tag == QStringLiteral("现金"))
        MSFlexGrid1->raise();
    else if (m_tag == QStringLiteral("转账"))
        MSFlexGrid2->raise();
}

// A department counts only when one of the list's items is chosen, not a typed text.
PaymentSlips::Filter frm报销支付确认单::chosenFilter() const
{
    PaymentSlips::Filter filter;
    if (Option1[0]->isChecked())
        filter.kinds = PaymentSlips::KindFilter::Cash;
    else if (Option1[1]->isChecked())
        filter.kinds = PaymentSlips::KindFilter::Cheque;
    else if (Option1[2]->isChecked())
        filter.kinds = PaymentSlips::KindFilter::OnlineBank;
    if (Check1[0]->isChecked()) {
        filter.from = DTPicker1[0]->date();
        filter.to = DTPicker1[1]->date();
    }
    const int department = Combo1->currentIndex();
    if (Check1[1]->isChecked() && department >= 0 && department < m_document.departments().size()
        && Combo1->itemText(department) == Combo1->currentText())
        filter.departmentCode = m_document.departments()[department].code;
    if (Check1[2]->isChecked())
        filter.slipNumber = Text1->text().trimmed();
    return filter;
}

void frm报销支付确认单::ShouNotesToList()
{
    const PaymentSlips::Filter filter = chosenFilter();
    if (!Presenter::run([&] {
            m_document.findSlips(filter);
            return Outcome::done();
        }, this))
        return;
    // Hidden while it fills, so it is drawn once.
    List1->blockSignals(true);
    List1->clear();
    List1->hide();
    for (const PaymentSlips::ListedSlip &slip : m_document.slips())
        List1->addItem(slip.number + QStringLiteral(" [") + slip.paidAt.toString(QStringLiteral("yyyy/MM/dd")) + u']');
    List1->blockSignals(false);
    List1->show();
}

FlexGrid *frm报销支付确认单::gridOf(LineGrid grid) const
{
    switch (grid) {
    case LineGrid::Cash: return MSFlexGrid1;
    case LineGrid::OnlineBank: return MSFlexGrid2;
    case LineGrid::Cheque: return MSFlexGrid3;
    }
    return MSFlexGrid3;
}

QListWidgetItem *frm报销支付确认单::chosenItem() const
{
    return List1->selectedItems().value(0);
}

// Clicking where no item is chooses nothing and changes nothing.
void frm报销支付确认单::showChosenSlip()
{
    const QListWidgetItem *item = chosenItem();
    const int row = item ? List1->row(item) : -1;
    Presenter::run([&] {
        m_document.chooseSlip(row);
        return Outcome::done();
    }, this);
    showDocument();
}

void frm报销支付确认单::showDocument()
{
    if (const auto &header = m_document.shownHeader()) {
        const QString values[5] = {header->number, ListWindowParts::shortDateTime(header->paidAt), header->method,
                                   header->confirmedBy, amountText(header->amount)};
        for (int i = 0; i < 5; ++i) {
            Label2[i]->setText(values[i]);
            Label2[i]->adjustSize();
        }
    }
    if (const auto visible = m_document.visibleGrid()) {
        for (LineGrid grid : {LineGrid::Cash, LineGrid::OnlineBank, LineGrid::Cheque})
            gridOf(grid)->setVisible(grid == *visible);
    }
    for (LineGrid grid : {LineGrid::Cash, LineGrid::OnlineBank, LineGrid::Cheque}) {
        if (m_shownRevisions[int(grid)] != m_document.revision(grid))
            showLines(grid);
    }
}

// The fill leaves the last line current.
void frm报销支付确认单::showLines(LineGrid kind)
{
    FlexGrid *grid = gridOf(kind);
    const QFontMetrics metrics(font());
    QList<QStringList> rows;
    for (const PaymentSlips::Line &line : m_document.lines(kind)) {
        const QString amount = amountText(line.amount);
        switch (kind) {
        case LineGrid::Cash:
            rows.append({line.voucherNumber, line.bank, line.cardNumber, line.payeeName, amount, line.departmentName});
            break;
        case LineGrid::OnlineBank:
            rows.append({line.voucherNumber, line.unit, line.cardNumber, line.bank, amount, line.departmentName});
            break;
        case LineGrid::Cheque:
            rows.append({line.voucherNumber, line.unit, line.purpose, amount, line.departmentName});
            break;
        }
    }
    ListWindowParts::fillNumberedRows(grid, rows, grid->cols() - 1, metrics, 90);
    m_shownRevisions[int(kind)] = m_document.revision(kind);
}

void frm报销支付确认单::selectWholeRow(FlexGrid *grid)
{
    grid->setCol(0);
    grid->setColSel(grid->cols() - 1);
}

int frm报销支付确认单::chosenLineClaim()
{
    const auto kind = m_document.printGrid();
    if (!kind)
        return 0;
    const FlexGrid *grid = gridOf(*kind);
    return m_document.claimOfLine(grid->row() - grid->fixedRows()).value_or(0);
}

void frm报销支付确认单::printLineVoucher()
{
    int claim = 0;
    if (!Presenter::run([&] {
            claim = chosenLineClaim();
            return Outcome::done();
        }, this))
        return;
    if (claim != 0)
        frm财务凭证打印::showForClaim(claim, this);
}

FlexGrid *frm报销支付确认单::exportGrid() const
{
    return gridOf(m_document.exportGrid());
}

void frm报销支付确认单::exportLines()
{
    frmToExcel *window = frmToExcel::instance();
    window->Config(exportGrid(), kExportTitle, kExportTitle);
    window->exec();
}

void frm报销支付确认单::reissueFile()
{
    const PaymentFiles::Written written = m_document.reissueFile(PaymentFiles::askToReplace);
    Presenter::show(written.outcome, this, Presenter::FailureForm::NumberAndDescription);
}

// Empties the cash and online-bank grids and lists again; no slip is chosen afterwards.
void frm报销支付确认单::refresh()
{
    m_document.emptyCashAndBankLines();
    showDocument();
    ShouNotesToList();
}

void frm报销支付确认单::resizeEvent(QResizeEvent *)
{
    layoutControls();
}

// Each step is skipped when the window is too small for it; the others still run.
void frm报销支付确认单::layoutControls()
{
    const int w = twips(width());
    const int h = twips(height());
    const int statusHeight = twipsToPixels(kStatusBarTwips);
    StatusBar1->setGeometry(0, height() - statusHeight, width(), statusHeight);

    const auto setHeight = [](QWidget *widget, int heightTwips) {
        if (heightTwips >= 0)
            widget->resize(widget->width(), twipsToPixels(heightTwips));
    };
    const auto setWidth = [](QWidget *widget, int widthTwips) {
        if (widthTwips >= 0)
            widget->resize(twipsToPixels(widthTwips), widget->height());
    };

    setHeight(List1, h - twips(List1->y()) - kStatusBarTwips - twips(Frame1->height()) - 120);
    Frame1->move(Frame1->x(), List1->y() + twipsToPixels(twips(List1->height()) + 60));
    Frame2->move(Frame2->x(), List1->y());
    setWidth(Frame2, w - twips(Frame2->x()) - 45);
    MSFlexGrid2->move(Frame2->x(), MSFlexGrid2->y());
    setHeight(MSFlexGrid2, twips(Frame1->y()) - twips(MSFlexGrid2->y()) - 60);
    setWidth(MSFlexGrid2, w - twips(MSFlexGrid2->x()) - 45);
    for (FlexGrid *grid : {MSFlexGrid1, MSFlexGrid3})
        grid->resize(MSFlexGrid2->size());
    Frame3->move(MSFlexGrid2->x() + MSFlexGrid2->width() - Frame3->width() - twipsToPixels(120), Frame1->y());
}
