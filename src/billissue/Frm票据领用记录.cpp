#include "Frm票据领用记录.h"

#include "IssueWindowParts.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "reporting/frmToExcel.h"
#include "reporting/frm打印预览.h"
#include "platform/PagePicture.h"
#include "session/DbConnection.h"
#include "session/Presenter.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace IssueWindowParts;

namespace {

QPointer<Frm票据领用记录> g_window;

const QFont kUiFont(QStringLiteral("宋体"), 9);
const QString kRecordFormat = QStringLiteral("<序|<编号|<领用日期|<领用部门|<领用人|>数量|>票面金额");
const QString kLineFormat =
    QStringLiteral("^序|^票据类型|^票据本编号|^入库时间|^票据号码范围|>份数|^领用票据起始号码|>金额|^状态");
const QString kExportTitle = QStringLiteral("票据领用记录列表");
constexpr int kWidenTwips = 110;

// A stored record's slip on paper; the printer's failure is shown over the window.
void printRecordSlip(const IssueSlip::Content &slip, QWidget *window)
{
    const QString failure = IssueSlip::print(IssueSlip::Variant::RecordsWindow, slip, QDate::currentDate());
    if (!failure.isEmpty())
        Dialogs::message(QStringLiteral("打印失败：") + failure, Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                         {}, window);
}

} // namespace

Frm票据领用记录 *Frm票据领用记录::open(int managerId)
{
    if (g_window) {
        g_window->m_document.setManagerId(managerId);
        return g_window;
    }
    try {
        g_window = new Frm票据领用记录(managerId);
    } catch (const DbError &error) {
        Presenter::show(Outcome::failed(error));
        return nullptr;
    }
    return g_window;
}

Frm票据领用记录::Frm票据领用记录(int managerId)
    : m_document(DBConnection())
{
    setObjectName(QStringLiteral("Frm票据领用记录"));
    setWindowTitle(QStringLiteral("票据领用记录"));
    setFont(kUiFont);
    m_document.setManagerId(managerId);
    buildControls();
    connectControls();
    resize(twipsToPixels(14000), twipsToPixels(7800));
    const QDate today = QDate::currentDate();
    DTPicker1[0]->setDate(QDate(today.year(), 1, 1));
    DTPicker1[1]->setDate(QDate(today.year(), 12, 31));
    fillDepartments();
}

void Frm票据领用记录::buildControls()
{
    MSFlexGrid1 = listGrid(QStringLiteral("MSFlexGrid1"), kRecordFormat, this);
    MSFlexGrid2 = listGrid(QStringLiteral("MSFlexGrid2"), kLineFormat, this);
    auto *lists = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("领用记录"), this));
    left->addWidget(MSFlexGrid1, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("领用记录明细"), this));
    right->addWidget(MSFlexGrid2, 1);
    lists->addLayout(left, 2);
    lists->addLayout(right, 3);

    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(4, 4, 4, 0);
    window->addLayout(lists, 1);
    window->addWidget(buildBottomBar());
    StatusBar2 = new QStatusBar(this);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    StatusBar2->setSizeGripEnabled(false);
    window->addWidget(StatusBar2);

    TreeView1 = departmentList(this);
}

QWidget *Frm票据领用记录::buildBottomBar()
{
    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Check1 = new QCheckBox(QStringLiteral("选择部门"), Picture2);
    Check1->setObjectName(QStringLiteral("Check1"));
    Text1 = new QLineEdit(Picture2);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true); // the department always comes from the list
    Text1->setMinimumWidth(twipsToPixels(2800));
    Command5 = button(QStringLiteral("…"), QStringLiteral("Command5"), Picture2);
    Command5->setFixedWidth(twipsToPixels(350));
    Command5->setEnabled(false);
    for (int i = 0; i < 2; ++i) {
        DTPicker1[i] = new QDateEdit(Picture2);
        DTPicker1[i]->setObjectName(QStringLiteral("DTPicker1(%1)").arg(i));
        DTPicker1[i]->setCalendarPopup(true);
        DTPicker1[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    Command1 = button(QStringLiteral("刷新列表"), QStringLiteral("Command1"), Picture2);

    Picture1 = new QWidget(Picture2);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Command6 = button(QStringLiteral("打印预览"), QStringLiteral("Command6"), Picture1);
    Command2 = button(QStringLiteral("打印领用清单"), QStringLiteral("Command2"), Picture1);
    Command4 = button(QStringLiteral("导出至Excel"), QStringLiteral("Command4"), Picture1);
    Command3 = button(QStringLiteral("退出"), QStringLiteral("Command3"), Picture1);
    Command2->setEnabled(false);
    Command6->setEnabled(false);
    auto *buttons = new QHBoxLayout(Picture1);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {Command6, Command3, Command4, Command2})
        buttons->addWidget(b);
    Picture1->adjustSize();

    auto *bar = new QHBoxLayout(Picture2);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(Check1);
    bar->addWidget(Text1);
    bar->addWidget(Command5);
    bar->addWidget(new QLabel(QStringLiteral("日期范围  从"), Picture2));
    bar->addWidget(DTPicker1[0]);
    bar->addWidget(new QLabel(QStringLiteral("到"), Picture2));
    bar->addWidget(DTPicker1[1]);
    bar->addWidget(Command1);
    bar->addStretch(1);
    bar->addSpacing(Picture1->width()); // the button panel is placed by hand, centred under the lines
    return Picture2;
}

void Frm票据领用记录::connectControls()
{
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) { Command5->setEnabled(on); });
    connect(Command5, &QPushButton::clicked, this, [this] { toggleDepartments(TreeView1, Text1); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        Text1->setText(node->text(0));
        TreeView1->hide();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(MSFlexGrid1, &FlexGrid::clicked, this, [this] { recordClicked(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { preview(); });
    connect(Command4, &QPushButton::clicked, this, [this] { exportLines(); });
    connect(Command3, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

void Frm票据领用记录::fillDepartments()
{
    m_document.loadDepartments();
    IssueWindowParts::fillDepartments(TreeView1, m_document.departments());
}

void Frm票据领用记录::chooseDepartment(const QString &code)
{
    m_departmentTag = code;
    Check1->setChecked(true);
}

void Frm票据领用记录::activated()
{
    if (!m_departmentTag.isEmpty()) {
        for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem *node = TreeView1->topLevelItem(i);
            if (node->data(0, Qt::UserRole).toString() == QStringLiteral("$") + m_departmentTag) {
                TreeView1->setCurrentItem(node);
                Text1->setText(node->text(0));
                break;
            }
        }
        Check1->setChecked(true);
    }
    Command1_Click();
}

void Frm票据领用记录::Command1_Click()
{
    std::optional<QString> department;
    if (QTreeWidgetItem *node = TreeView1->currentItem(); node && !Text1->text().isEmpty())
        department = node->data(0, Qt::UserRole).toString().mid(1);
    if (!present(m_document.list(Check1->isChecked(), department, DTPicker1[0]->date(), DTPicker1[1]->date())))
        return;
    showRecords();
    showLines();
    Command2->setEnabled(false);
    Command6->setEnabled(false);
}

void Frm票据领用记录::showRecords()
{
    QList<QStringList> rows;
    for (int i = 0; i < m_document.records().size(); ++i)
        rows << IssueRecordsDocument::recordCells(i + 1, m_document.records()[i]);
    fill(MSFlexGrid1, rows, 4, kWidenTwips);
}

void Frm票据领用记录::showLines()
{
    QList<QStringList> rows;
    for (int i = 0; i < m_document.lines().size(); ++i)
        rows << IssueRecordsDocument::lineCells(i + 1, m_document.lines()[i]);
    fill(MSFlexGrid2, rows, MSFlexGrid2->cols() - 1, kWidenTwips);
}

void Frm票据领用记录::recordClicked()
{
    if (MSFlexGrid1->rows() <= 1)
        return;
    MSFlexGrid1->setCol(0);
    MSFlexGrid1->setColSel(MSFlexGrid1->cols() - 1);
    const int row = MSFlexGrid1->row();
    if (!present(outcomeOf([&] {
            m_document.select(row);
            return Outcome::done();
        })))
        return;
    Command2->setEnabled(true);
    Command6->setEnabled(true);
    showLines();
}

std::optional<IssueSlip::Content> Frm票据领用记录::chosenSlip(IssueSlip::Variant variant)
{
    std::optional<IssueSlip::Content> slip;
    if (!present(outcomeOf([&] {
            slip = m_document.slip(variant);
            return Outcome::done();
        })))
        return std::nullopt;
    // The slip read the lines afresh: the grid shows what it prints.
    if (slip)
        showLines();
    return slip;
}

void Frm票据领用记录::Command2_Click()
{
    const std::optional<IssueSlip::Content> slip = chosenSlip(IssueSlip::Variant::RecordsWindow);
    if (slip)
        printRecordSlip(*slip, this);
}

void Frm票据领用记录::preview()
{
    const std::optional<IssueSlip::Content> slip = chosenSlip(IssueSlip::Variant::Preview);
    if (!slip)
        return;
    frm打印预览 *window = frm打印预览::open(); // a cleared page
    IssueSlip::draw(window->page(), IssueSlip::Variant::Preview, *slip, QDate::currentDate());
    window->showPreview();
    // The preview prints the record it shows, even after another record is clicked here.
    const QPointer<Frm票据领用记录> self(this);
    const IssueSlip::Content shown = *slip;
    window->setTag(QStringLiteral("票据领用记录"), this, [self, shown] {
        IssueSlip::Content printed = shown;
        if (Presenter::fillSums([&] { printed.total = IssueSlip::printedTotal(printed.rows); }, self))
            printRecordSlip(printed, self);
    });
}

void Frm票据领用记录::exportLines()
{
    frmToExcel *excel = frmToExcel::instance();
    excel->Config(MSFlexGrid2, kExportTitle, kExportTitle);
    excel->show();
    excel->raise();
}

// Every activation selects the opener's department again and lists afresh.
void Frm票据领用记录::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (frame && m_frame != frame) {
        m_frame = frame;
        connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] { activated(); });
    }
    activated();
}

void Frm票据领用记录::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtonPanel();
    if (TreeView1->isVisible())
        placeDepartments(TreeView1, Text1);
}

void Frm票据领用记录::placeButtonPanel()
{
    // Centred under the lines grid, level with 刷新列表, never over the bar's other controls.
    const int gridLeft = Picture2->mapFrom(this, MSFlexGrid2->mapTo(this, QPoint(0, 0))).x();
    const int centred = gridLeft + (MSFlexGrid2->width() - Picture1->width()) / 2;
    const int rightmost = Picture2->width() - Picture1->width();
    const int leftmost = Command1->geometry().right() + twipsToPixels(120);
    Picture1->move(std::max(leftmost, std::min(centred, rightmost)), Command1->y());
}

bool Frm票据领用记录::present(const Outcome &outcome)
{
    return Presenter::show(outcome, this, Presenter::FailureForm::NumberedHint);
}
