/*
 * Lists issue records for a period and an optional department, and shows the lines of the one
 * clicked beside them. Showing the window or activating its MDI frame runs activated(), which
 * applies the opener's department and calls listRecords(). A click on a record goes through
 * recordChosen(), which selects it in m_document, refreshes the line grid and enables printing and
 * preview. Both of those take their slip from chosenSlip(), so the line grid and the slip agree.
 * The grids are filled from m_document through the two typed lists, by showRecords() and
 * showLines().
 */
#include "Frm票据领用记录.h"

#include "DepartmentDropList.h"
#include "IssueListGrid.h"
#include "IssueSlip.h"
#include "ui/DateBox.h"
#include "base/DateText.h"
#include "ui/Dialogs.h"
#include "ui/DropDown.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/NamedWidgets.h"
#include "ui/PagePicture.h"
#include "ui/Twips.h"
#include "ui/TypedList.h"
#include "ui/WindowFrame.h"
#include "reporting/frmToExcel.h"
#include "reporting/frm打印预览.h"
#include "session/Presenter.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// Runs a step each time the watched widget has been resized and laid out.
class AfterResize : public QObject
{
public:
    AfterResize(QWidget *watched, std::function<void()> step)
        : QObject(watched), m_step(std::move(step))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt gives a resize to the widget's layout before the event filters, so the step already
        // finds the children in their new places.
        if (event->type() == QEvent::Resize)
            m_step();
        return false;
    }

private:
    std::function<void()> m_step;
};

// Turns null by itself when the window is destroyed, and open() then makes a new one.
QPointer<Frm票据领用记录> g_window;

const QFont kUiFont(QStringLiteral("宋体"), 9);
const QString kExportTitle = QStringLiteral("票据领用记录列表");
constexpr int kWidenTwips = 110;

QList<ListColumn<IssueRecordRow>> recordColumns()
{
    using Column = ListColumn<IssueRecordRow>;
    return {
        Column::numbering(QStringLiteral("<序")),
        {QStringLiteral("<编号"), [](const IssueRecordRow &r) { return r.number; }},
        {QStringLiteral("<领用日期"),
         [](const IssueRecordRow &r) { return shortDateText(r.date.date()); }},
        {QStringLiteral("<领用部门"), [](const IssueRecordRow &r) { return r.department; }},
        {QStringLiteral("<领用人"), [](const IssueRecordRow &r) { return r.recipient; }},
        {QStringLiteral(">数量"), [](const IssueRecordRow &r) { return QString::number(r.count); }, {}, {}, false},
        {QStringLiteral(">票面金额"), [](const IssueRecordRow &r) { return r.total.toString(2); }, {}, {}, false},
    };
}

QList<ListColumn<IssueLineRow>> lineColumns()
{
    const QStringList headings{QStringLiteral("^票据类型"), QStringLiteral("^票据本编号"), QStringLiteral("^入库时间"),
                               QStringLiteral("^票据号码范围"), QStringLiteral(">份数"),
                               QStringLiteral("^领用票据起始号码"), QStringLiteral(">金额"), QStringLiteral("^状态")};
    QList<ListColumn<IssueLineRow>> columns{ListColumn<IssueLineRow>::numbering(QStringLiteral("^序"))};
    // Headings and cell texts are paired by position, so lineTexts() must supply at least eight
    // entries in this order; the numbering column stands before them and is not counted.
    for (int i = 0; i < headings.size(); ++i)
        columns.append({headings.at(i), IssueRecordsDocument::lineTexts().at(i)});
    return columns;
}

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
    // The constructor loads the departments; on a DbError from it g_window stays null, the error
    // is shown and the caller gets nullptr, which it has to check for.
    try {
        g_window = new Frm票据领用记录(managerId);
    } catch (const DbError &error) {
        Presenter::show(Outcome::failed(error));
        return nullptr;
    }
    return g_window;
}

// m_document is declared before the typed lists in the class and so is constructed first; they are
// made from its records and lines, so that order must stay.
Frm票据领用记录::Frm票据领用记录(int managerId)
    : m_recordList(makeTypedList(m_document.records(), recordColumns()))
    , m_lineList(makeTypedList(m_document.lines(), lineColumns()))
{
    setObjectName(QStringLiteral("Frm票据领用记录"));
    setWindowTitle(QStringLiteral("票据领用记录"));
    setFont(kUiFont);
    m_document.setManagerId(managerId);
    // The controls must exist before the first resize event, because resizeEvent() uses the line
    // grid, the button panel and the department list.
    buildControls();
    connectControls();
    // The given size, or what the bar needs where a scaled screen's font is wider.
    resize(QSize(twipsToPixels(14000), twipsToPixels(7800)).expandedTo(minimumSizeHint()));
    const QDate today = QDate::currentDate();
    // The period starts as the whole current year: opened in mid-2024, it runs from 2024-01-01 to
    // 2024-12-31.
    m_periodPickers[0]->setDate(QDate(today.year(), 1, 1));
    m_periodPickers[1]->setDate(QDate(today.year(), 12, 31));
    fillDepartments();
}

void Frm票据领用记录::buildControls()
{
    m_recordGrid = issueListGrid(QStringLiteral("MSFlexGrid1"), m_recordList->formatString(), this);
    m_lineGrid = issueListGrid(QStringLiteral("MSFlexGrid2"), m_lineList->formatString(), this);
    auto *lists = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("领用记录"), this));
    left->addWidget(m_recordGrid, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("领用记录明细"), this));
    right->addWidget(m_lineGrid, 1);
    lists->addLayout(left, 2);
    lists->addLayout(right, 3);

    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(4, 4, 4, 0);
    window->addLayout(lists, 1);
    window->addWidget(buildBottomBar());
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar2"));
    m_statusBar->setSizeGripEnabled(false);
    window->addWidget(m_statusBar);

    // A child of the window and not of the bar, which would clip a list opening upwards over the
    // grids.
    m_departmentList = new DepartmentDropList(this);
}

QWidget *Frm票据领用记录::buildBottomBar()
{
    m_bottomBar = new QWidget(this);
    m_bottomBar->setObjectName(QStringLiteral("Picture2"));
    // The bar's layout places 刷新列表 only as the bar takes its size, after the window's own resize.
    new AfterResize(m_bottomBar, [this] { placeButtonPanel(); });
    m_departmentFilterBox = new QCheckBox(QStringLiteral("选择部门"), m_bottomBar);
    m_departmentFilterBox->setObjectName(QStringLiteral("Check1"));
    m_departmentEdit = namedBox(m_bottomBar, QStringLiteral("Text1"));
    m_departmentEdit->setReadOnly(true); // the department always comes from the list
    m_departmentEdit->setMinimumWidth(twipsToPixels(2800));
    m_departmentButton = namedButton(m_bottomBar, QStringLiteral("Command5"), QStringLiteral("…"));
    m_departmentButton->setFixedWidth(twipsToPixels(350));
    m_departmentButton->setEnabled(false);
    for (int i = 0; i < 2; ++i) {
        m_periodPickers[i] = new DateBox(m_bottomBar);
        m_periodPickers[i]->setObjectName(QStringLiteral("DTPicker1(%1)").arg(i));
        m_periodPickers[i]->setCalendarPopup(true);
        m_periodPickers[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    m_refreshButton = namedButton(m_bottomBar, QStringLiteral("Command1"), QStringLiteral("刷新列表"));
    m_buttonPanel = buildButtonPanel(m_bottomBar);

    auto *bar = new QHBoxLayout(m_bottomBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(m_departmentFilterBox);
    bar->addWidget(m_departmentEdit);
    bar->addWidget(m_departmentButton);
    bar->addWidget(new QLabel(QStringLiteral("日期范围  从"), m_bottomBar));
    bar->addWidget(m_periodPickers[0]);
    bar->addWidget(new QLabel(QStringLiteral("到"), m_bottomBar));
    bar->addWidget(m_periodPickers[1]);
    bar->addWidget(m_refreshButton);
    bar->addStretch(1);
    // The button panel is placed by hand, centred under the lines, and never nearer 刷新列表 than this.
    bar->addSpacing(twipsToPixels(120) + m_buttonPanel->width());
    return m_bottomBar;
}

QWidget *Frm票据领用记录::buildButtonPanel(QWidget *bar)
{
    auto *panel = new QWidget(bar);
    panel->setObjectName(QStringLiteral("Picture1"));
    // Made in the order they stand, which Tab follows.
    m_previewButton = namedButton(panel, QStringLiteral("Command6"), QStringLiteral("打印预览"));
    m_exitButton = namedButton(panel, QStringLiteral("Command3"), QStringLiteral("退出"));
    m_excelButton = namedButton(panel, QStringLiteral("Command4"), QStringLiteral("导出至Excel"));
    m_printButton = namedButton(panel, QStringLiteral("Command2"), QStringLiteral("打印领用清单"));
    m_printButton->setEnabled(false);
    m_previewButton->setEnabled(false);
    auto *buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {m_previewButton, m_exitButton, m_excelButton, m_printButton})
        buttons->addWidget(b);
    // No layout sizes the panel within the bar, and buildBottomBar() reads its width for the
    // spacing, so it takes its full size here.
    panel->adjustSize();
    return panel;
}

void Frm票据领用记录::connectControls()
{
    // Unticking only disables the button: neither the department text nor the document's choice is
    // cleared here.
    connect(m_departmentFilterBox, &QCheckBox::toggled, this, [this](bool on) { m_departmentButton->setEnabled(on); });
    connect(m_departmentButton, &QPushButton::clicked, this,
            [this] { m_departmentList->toggleAbove(m_departmentEdit); });
    connect(m_departmentList, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *node) { departmentClicked(node); });
    openDropDownByKeys(m_departmentButton, m_departmentEdit);
    connect(m_refreshButton, &QPushButton::clicked, this, [this] { listRecords(); });
    connect(m_recordGrid, &FlexGrid::rowChosen, this, [this] { recordChosen(); });
    connect(m_printButton, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(m_previewButton, &QPushButton::clicked, this, [this] { preview(); });
    connect(m_excelButton, &QPushButton::clicked, this, [this] { exportLines(); });
    connect(m_exitButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

void Frm票据领用记录::fillDepartments()
{
    m_document.loadDepartments();
    m_departmentList->fill(m_document.departments());
}

void Frm票据领用记录::departmentClicked(QTreeWidgetItem *node)
{
    m_document.chooseDepartment(m_departmentList->indexOfTopLevelItem(node));
    m_departmentEdit->setText(m_document.departmentText());
    m_departmentList->hide();
}

void Frm票据领用记录::chooseDepartment(const QString &code)
{
    // Nothing is selected or listed yet; activated() turns the stored code into a choice each time
    // it runs.
    m_document.setOpenerDepartment(code);
    m_departmentFilterBox->setChecked(true);
}

void Frm票据领用记录::activated()
{
    if (!m_document.openerDepartment().isEmpty()) {
        // A negative index means no entry to select: the box and the list keep what they had, but
        // the filter is still ticked below.
        if (const int index = m_document.chooseOpenerDepartment(); index >= 0) {
            m_departmentList->setCurrentItem(m_departmentList->topLevelItem(index));
            m_departmentEdit->setText(m_document.departmentText());
        }
        m_departmentFilterBox->setChecked(true);
    }
    listRecords();
}

void Frm票据领用记录::listRecords()
{
    if (!m_presenter.show(m_document.list(m_departmentFilterBox->isChecked(), m_periodPickers[0]->date(),
                                 m_periodPickers[1]->date())))
        return;
    showRecords();
    showLines();
    // A new list has no record chosen, so there is no slip to print until recordChosen() runs.
    m_printButton->setEnabled(false);
    m_previewButton->setEnabled(false);
}

void Frm票据领用记录::showRecords()
{
    m_recordList->show(m_recordGrid, kWidenTwips);
}

void Frm票据领用记录::showLines()
{
    m_lineList->show(m_lineGrid, kWidenTwips);
}

void Frm票据领用记录::recordChosen()
{
    // One row is the heading alone, so the list is empty and there is nothing to choose.
    if (m_recordGrid->rows() <= 1)
        return;
    m_recordGrid->setCol(0);
    m_recordGrid->setColSel(m_recordGrid->cols() - 1);
    // The heading is row 0, so the first record is row 1, which is how select() counts.
    const int row = m_recordGrid->row();
    if (!m_presenter.show(outcomeOf([&] {
            m_document.select(row);
            return Outcome::done();
        })))
        return;
    m_printButton->setEnabled(true);
    m_previewButton->setEnabled(true);
    showLines();
}

// Callers can't tell a failed read from a missing choice and need not: both give none, and a
// failure has been shown by then.
std::optional<IssueSlip::Content> Frm票据领用记录::chosenSlip(IssueSlip::Variant variant)
{
    std::optional<IssueSlip::Content> slip;
    if (!m_presenter.show(outcomeOf([&] {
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
    // Without a new-page function draw() never breaks the page, so all the rows go on this one.
    IssueSlip::draw(window->page(), IssueSlip::Variant::Preview, *slip, QDate::currentDate());
    // The preview prints the record it shows, even after another record is clicked here.
    const QPointer<Frm票据领用记录> self(this);
    // self becomes null when this window is destroyed, so printing from a preview left open passes
    // no parent instead of a dangling one.
    const IssueSlip::Content shown = *slip;
    const QList<IssueLineRow> lines = m_document.lines();
    window->setTag(QStringLiteral("票据领用记录"), this, [self, shown, lines] {
        // The page was drawn with the slip's own total; each print starts from a fresh copy and
        // replaces that total with one worked out from the captured lines. If fillSums() gives
        // false, nothing is printed.
        IssueSlip::Content printed = shown;
        if (Presenter::fillSums([&] { printed.total = IssueRecordsDocument::printedTotal(lines); }, self))
            printRecordSlip(printed, self);
    });
    window->showPreview();
}

void Frm票据领用记录::exportLines()
{
    frmToExcel *excel = frmToExcel::instance();
    excel->Config(m_lineGrid, kExportTitle, kExportTitle);
    excel->show();
    excel->raise();
}

// Every activation selects the opener's department again and lists afresh.
void Frm票据领用记录::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The parent is an MDI frame only once the window has been added to the area, so the
    // connection is made here and not in the constructor. m_frame remembers the frame connected,
    // since each show comes through here and a second connection would list twice per activation.
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (frame && m_frame != frame) {
        m_frame = frame;
        connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] { activated(); });
    }
    // Also run directly, so the window lists on being shown whether or not its frame reports an
    // activation.
    activated();
}

void Frm票据领用记录::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtonPanel();
    // An open list would otherwise stay where the box used to be.
    if (m_departmentList->isVisible())
        m_departmentList->placeAbove(m_departmentEdit);
}

void Frm票据领用记录::placeButtonPanel()
{
    // Centred under the lines grid, level with 刷新列表, never over the bar's other controls.
    const int gridLeft = m_bottomBar->mapFrom(this, m_lineGrid->mapTo(this, QPoint(0, 0))).x();
    const int centred = gridLeft + (m_lineGrid->width() - m_buttonPanel->width()) / 2;
    const int rightmost = m_bottomBar->width() - m_buttonPanel->width();
    const int leftmost = m_refreshButton->geometry().right() + twipsToPixels(120);
    // With the grid at 400 and 600 wide and a panel of 300, centred is 550; a bar of 1000 allows
    // up to 700, so 550 stands unless leftmost is greater. leftmost is applied last and wins over
    // rightmost too, so in a narrow window the panel passes the bar's right edge before it covers
    // 刷新列表.
    m_buttonPanel->move(std::max(leftmost, std::min(centred, rightmost)), m_refreshButton->y());
}
