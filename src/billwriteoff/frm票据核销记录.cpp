/*
 * Lists write-off records in one grid and the books of the picked record in another, and prints or
 * previews that record as a sheet. One window exists at a time: open() creates or reuses it, shows
 * it and passes a department on, which ends in refresh(). Both grids draw from lists held by
 * m_document, so a step first asks the document to load, then redraws the grids, and stops early
 * if the load did not succeed. Picking a record fills the book grid and enables the two sheet
 * buttons, and a new listing disables them until another pick.
 */
#include "frm票据核销记录.h"

#include "BillDetail.h"
#include "ListGridParts.h"
#include "base/DateText.h"
#include "ui/CalendarPopup.h"
#include "ui/DateBox.h"
#include "ui/Dialogs.h"
#include "ui/DropDown.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/NamedWidgets.h"
#include "ui/PagePicture.h"
#include "ui/Printer.h"
#include "ui/Twips.h"
#include "ui/WindowFrame.h"
#include "reporting/frm打印预览.h"
#include "session/Presenter.h"
#include "session/WindowHost.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("票据核销记录");

// The window deletes itself on close, and QPointer then turns null by itself, so open() can test
// it to decide between reusing and creating.
QPointer<frm票据核销记录> g_window;

// The book list's columns, in the table's order.
enum BookColumn { BookNumbering, TypeName, BookNumber, StockedIn, NumberRange, WrittenOff, Issued, Voided, Blank,
                  Unpaid, UnpaidAmount, IssuedAmount, Detail };

// A missing amount shows as a bare 0 in the grid, whereas picked() formats a default Money for a
// missing issued amount on the sheet.
QString amount(const std::optional<Money> &m)
{
    return m ? m->toString(2) : QStringLiteral("0");
}

// The numbers are text, so leading zeros survive: 0001 and 0050 give 0001-0050. The grid and the
// printed sheet share this form.
QString range(const WriteOffLine &l)
{
    return l.firstNumber + u'-' + l.lastNumber;
}

QString stockedIn(const WriteOffLine &l)
{
    return shortDateText(l.stockedIn.date());
}

QList<ListColumn<WriteOffRecord>> recordColumns()
{
    using Record = WriteOffRecord;
    using Column = ListColumn<Record>;
    return {
        Column::numbering(QStringLiteral("序  ")),
        {QStringLiteral("<编号      "), [](const Record &r) { return r.number; }},
        {QStringLiteral("<核销日期"), [](const Record &r) { return shortDateText(r.date); }},
        {QStringLiteral("<核销部门"), [](const Record &r) { return r.department; }},
        {QStringLiteral("<核销人"), [](const Record &r) { return r.operatorName; }},
        {QStringLiteral(">核销数量"), [](const Record &r) { return QString::number(r.books); }, {}, {}, false},
        {QStringLiteral(">核销票面金额"), [](const Record &r) { return r.issuedAmount.toString(2); }, {}, {}, false},
    };
}

// The order must match BookColumn, because the window addresses cells by those values: WrittenOff
// is 5, Voided is 7 and Detail, the last, is 12. A column inserted here without its enum entry
// would shift the alignment exceptions and the cell that opens a book.
QList<ListColumn<WriteOffLine>> bookColumns()
{
    using Line = WriteOffLine;
    // Turns a pointer to an int member into a cell text function, so one helper serves the five
    // count columns: count(&Line::voided) on a line with 3 voided gives the text 3.
    const auto count = [](int Line::*field) {
        return [field](const Line &l) { return QString::number(l.*field); };
    };
    return {
        ListColumn<Line>::numbering(QStringLiteral("^序  ")),
        {QStringLiteral("<票据类型   "), [](const Line &l) { return l.typeName; }},
        {QStringLiteral("<票据本编号      "), [](const Line &l) { return l.bookNumber; }},
        {QStringLiteral("<入库时间   "), stockedIn},
        {QStringLiteral("^票据号码范围          "), range},
        {QStringLiteral(">核销份数  "), count(&Line::writtenOff)},
        {QStringLiteral(">开票份数  "), count(&Line::issued)},
        {QStringLiteral(">作废份数  "), count(&Line::voided)},
        {QStringLiteral(">未用份数  "), count(&Line::blank)},
        {QStringLiteral(">预开份数  "), count(&Line::unpaid)},
        {QStringLiteral(">预开金额合计  "), [](const Line &l) { return amount(l.unpaidAmount); }},
        {QStringLiteral(">开票金额合计"), [](const Line &l) { return amount(l.issuedAmount); }},
        {QStringLiteral("查看"), [](const Line &) { return QStringLiteral("…"); }},
    };
}

// Whole rows selected, headings centred.
void styleGrid(FlexGrid *grid)
{
    grid->setSelectionMode(FlexGrid::SelectionByRow);
    for (int col = 0; col < grid->cols(); ++col)
        grid->setFixedAlignment(col, FlexGrid::CenterCenter);
}

} // namespace

// The manager id is set again even on a fresh window, so that a reused one lists for the present
// caller. handOver() comes last because it lists at once with the id and the filter as they then
// stand. The returned pointer dangles once the user closes the window, so it should not be kept.
frm票据核销记录 *frm票据核销记录::open(int managerId, const QString &department)
{
    if (!g_window) {
        g_window = new frm票据核销记录(managerId);
    }
    g_window->m_document.setManagerId(managerId);
    showInHost(g_window);
    g_window->handOver(department);
    return g_window;
}

// Both lists are built from m_document's records and lines. Members are initialized in declaration
// order, so m_document has to stay declared ahead of them in the class.
frm票据核销记录::frm票据核销记录(int managerId)
    : m_document(managerId)
    , m_recordList(makeTypedList(m_document.records(), recordColumns()))
    , m_bookList(makeTypedList(m_document.lines(), bookColumns()))
{
    setObjectName(QStringLiteral("frm票据核销记录"));
    setWindowTitle(QStringLiteral("票据核销记录"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Set before any child is built, since buildFilter() sizes the date boxes by the font they
    // inherit.
    setFont(QFont(QStringLiteral("微软雅黑"), 9));

    bookGrid = makeListGrid(this, QStringLiteral("MSFlexGrid2"), *m_bookList);
    styleGrid(bookGrid);
    // Centres the cells of every book column but WrittenOff and Voided, which keep the alignment
    // makeListGrid() left them with.
    for (int col = 0; col < bookGrid->cols(); ++col) {
        if (col != WrittenOff && col != Voided)
            bookGrid->setColAlignment(col, FlexGrid::CenterCenter);
    }
    auto *work = new QHBoxLayout;
    recordPanel = buildLeftPanel();
    work->addWidget(recordPanel);
    work->addWidget(bookGrid, 1);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Picture1(1)"));
    auto *buttons = new QHBoxLayout(bar);
    refreshButton = namedButton(bar, QStringLiteral("Command1"), QStringLiteral("刷新列表"));
    previewButton = namedButton(bar, QStringLiteral("Command2"), QStringLiteral("核销清单预览"));
    printButton = namedButton(bar, QStringLiteral("Command4"), QStringLiteral("打印核销清单"));
    exitButton = namedButton(bar, QStringLiteral("Command3"), QStringLiteral("退出"));
    previewButton->setEnabled(false);
    printButton->setEnabled(false);
    buttons->addStretch(1);
    for (QPushButton *b : {refreshButton, previewButton, printButton, exitButton})
        buttons->addWidget(b);
    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar2"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(work, 1);
    layout->addWidget(bar);
    layout->addWidget(statusBar);
    resize(twipsToPixels(14000), twipsToPixels(7500));
    // Needs the left panel, its grid and its filter to exist and the window to have its starting
    // size, because half of width() is the limit for the record list.
    fitRecordPanel();
    connectControls();

    fillDepartments();
    const QString year = QString::number(QDate::currentDate().year());
    // The default range is the whole current year. It must be in the boxes before open() calls
    // handOver(), whose refresh() reads them.
    fromEdit->setText(year + QStringLiteral("/01/01"));
    toEdit->setText(year + QStringLiteral("/12/31"));
}

QWidget *frm票据核销记录::buildLeftPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Picture1(0)"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    recordsLabel = new QLabel(QStringLiteral("核销记录"), panel);
    recordsLabel->setObjectName(QStringLiteral("Label1(0)"));
    recordGrid = makeListGrid(panel, QStringLiteral("MSFlexGrid1"), *m_recordList);
    styleGrid(recordGrid);
    filterPanel = buildFilter(panel);
    column->addWidget(recordsLabel);
    column->addWidget(recordGrid, 1);
    column->addWidget(filterPanel);
    // One calendar serves both date boxes, and m_calendarFor tells which one it is filling. It is
    // kept out of the column layout because calendarPopup places it beside a box on demand.
    calendar = new QCalendarWidget(panel);
    calendar->setObjectName(QStringLiteral("MonthView1"));
    calendarPopup = new CalendarPopup(calendar);
    return panel;
}

// The record list shows its columns whole, without scrolling sideways: the left panel is wider
// than its usual width where the list's headings or texts, or the filter's texts, need it, up
// to half the window.
void frm票据核销记录::fitRecordPanel()
{
    // Comes first because the header length read next depends on the column widths set here.
    widenToHeadings(recordGrid);
    const int list = recordGrid->horizontalHeader()->length() + 2 * recordGrid->frameWidth()
                     + recordGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, recordGrid);
    // Only the list is capped at half the window; the usual width and the filter's minimum are
    // not. With a usual width of 300, a filter of 320, a list of 700 and a window of 930, the list
    // is cut to 465 and the panel becomes 465. A filter needing 500 would make it 500.
    recordPanel->setFixedWidth(
        std::max({twipsToPixels(4545), filterPanel->minimumSizeHint().width(), std::min(list, width() / 2)}));
}

QWidget *frm票据核销记录::buildFilter(QWidget *parent)
{
    auto *filter = new QWidget(parent);
    filter->setObjectName(QStringLiteral("Picture2"));
    auto *rows = new QGridLayout(filter);
    // Builds one date box with its arrow button inside it. The arrow is passed by reference, so
    // the call sets the button field while the box itself is returned.
    const auto dateBox = [&](const QString &name, QPushButton *&arrow, const QString &arrowName) {
        auto *box = new QLineEdit(filter);
        box->setObjectName(name);
        arrow = namedButton(box, arrowName, QStringLiteral("▼"));
        auto *inside = new QHBoxLayout(box);
        inside->setContentsMargins(0, 0, 1, 0);
        inside->addStretch(1);
        inside->addWidget(arrow);
        // Fixed before the text margin and the minimum width are worked out, as both read
        // arrow->width().
        arrow->setFixedWidth(twipsToPixels(255));
        // The text stops short of the arrow, and the box holds a whole date beside it.
        box->setTextMargins(0, 0, arrow->width(), 0);
        const QFontMetrics metrics(box->font());
        // The sample date has two digits in both month and day, so shorter dates fit as well.
        const int date = metrics.horizontalAdvance(shortDateText(QDate(2000, 12, 28)));
        // Three average characters are left as slack: a date 70 wide, an arrow of 17 and
        // characters of 6 give 70 + 17 + 18 = 105.
        box->setMinimumWidth(date + arrow->width() + 3 * metrics.averageCharWidth());
        return box;
    };
    fromEdit = dateBox(QStringLiteral("Text1(0)"), fromCalendarButton, QStringLiteral("Command5(0)"));
    toEdit = dateBox(QStringLiteral("Text1(1)"), toCalendarButton, QStringLiteral("Command5(1)"));
    refuseImpossibleDates(fromEdit);
    refuseImpossibleDates(toEdit);
    rows->addWidget(new QLabel(QStringLiteral("日期范围 从"), filter), 0, 0);
    rows->addWidget(fromEdit, 0, 1);
    rows->addWidget(new QLabel(QStringLiteral("到"), filter), 0, 2);
    rows->addWidget(toEdit, 0, 3);
    byDepartmentBox = new QCheckBox(QStringLiteral("选择部门"), filter);
    byDepartmentBox->setObjectName(QStringLiteral("Check1"));
    departmentCombo = new QComboBox(filter);
    departmentCombo->setObjectName(QStringLiteral("Combo1"));
    // Matches the unticked box. The toggled signal fires only on a change, so the starting state
    // has to be set by hand.
    departmentCombo->setEnabled(false);
    rows->addWidget(byDepartmentBox, 1, 0);
    rows->addWidget(departmentCombo, 1, 1, 1, 3);
    return filter;
}

void frm票据核销记录::connectControls()
{
    connect(byDepartmentBox, &QCheckBox::toggled, departmentCombo, &QWidget::setEnabled);
    connect(refreshButton, &QPushButton::clicked, this, [this] { refresh(); });
    // Grid row 0 holds the headings, so grid row 1 is record 0. A choice on the heading row gives
    // -1, which pick() ignores.
    connect(recordGrid, &FlexGrid::rowChosen, this, [this] { pick(recordGrid->row() - 1); });
    connect(bookGrid, &FlexGrid::clicked, this, [this] { lineClicked(); });
    // Space and Return on the 查看 cell open the book as a click on it does.
    connect(bookGrid, &FlexGrid::tickKeyPressed, this, [this] { lookAtCurrentBook(); });
    connect(bookGrid, &FlexGrid::returnPressed, this, [this] { lookAtCurrentBook(); });
    connect(fromCalendarButton, &QPushButton::clicked, this, [this] { openCalendar(0); });
    connect(toCalendarButton, &QPushButton::clicked, this, [this] { openCalendar(1); });
    openDropDownByKeys(fromCalendarButton, fromEdit);
    openDropDownByKeys(toCalendarButton, toEdit);
    // A click on a day takes it, and so does Return on the day the arrows reached.
    for (auto picked : {&QCalendarWidget::clicked, &QCalendarWidget::activated})
        connect(calendar, picked, this, [this](const QDate &d) { pickDate(d); });
    connect(previewButton, &QPushButton::clicked, this, [this] { preview(); });
    connect(printButton, &QPushButton::clicked, this, [this] { printRecord(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

// Items are added in the order of departments(), and refresh() hands the combo's index straight to
// the document, so sorting or adding entries here would filter by the wrong department.
void frm票据核销记录::fillDepartments()
{
    m_presenter.show(m_document.loadDepartments());
    for (const GroupDepartment &d : m_document.departments())
        departmentCombo->addItem(d.name);
    // Qt makes the first item added to an empty combo current. This clears it, so no department is
    // chosen until the user or handOver() picks one.
    departmentCombo->setCurrentIndex(-1);
}

void frm票据核销记录::lineClicked()
{
    const int row = bookGrid->row() - 1;
    if (row < 0 || row >= m_document.lines().size())
        return;
    lookAtCurrentBook();
    // Extends the selection to the last column only after lookAtCurrentBook() has read which
    // column was clicked.
    bookGrid->setColSel(bookGrid->cols() - 1);
}

// Does nothing unless the current cell is in the Detail column of a real line. The row is checked
// here too because the key signals arrive without passing through lineClicked().
void frm票据核销记录::lookAtCurrentBook()
{
    const int row = bookGrid->row() - 1;
    if (bookGrid->col() == Detail && row >= 0 && row < m_document.lines().size())
        showBillDetail(m_document.lines()[row].bookNumber);
}

// An empty department leaves the filter as it was and just lists again. A name found in the list
// is selected, and ticking the box enables the combo through its toggled signal.
void frm票据核销记录::handOver(const QString &department)
{
    if (!department.isEmpty()) {
        if (const int index = m_document.departmentIndex(department); index >= 0)
            departmentCombo->setCurrentIndex(index);
        byDepartmentBox->setChecked(true);
    }
    refresh();
}

// The dates are parsed from the text at this moment, so edits in the boxes count only from the
// next refresh. When the listing does not succeed, the method returns before touching the grids or
// buttons, and the earlier contents stay on screen.
void frm票据核销记录::refresh()
{
    if (!m_presenter.show(m_document.list(typedDate(fromEdit->text()), typedDate(toEdit->text()), byDepartmentBox->isChecked(),
                             departmentCombo->currentIndex())))
        return;
    m_recordList->show(recordGrid, 150);
    // Runs after the list is filled, since the new texts can change the width the columns need.
    fitRecordPanel();
    m_bookList->show(bookGrid, 120);
    previewButton->setEnabled(false);
    printButton->setEnabled(false);
}

// Takes a record index counted from 0. The row is highlighted before its books are loaded, and the
// sheet buttons are enabled only once that load has succeeded.
void frm票据核销记录::pick(int row)
{
    if (row < 0 || row >= m_document.records().size())
        return;
    selectListRow(recordGrid, row);
    if (!m_presenter.show(m_document.pick(row)))
        return;
    m_bookList->show(bookGrid, 120);
    previewButton->setEnabled(true);
    printButton->setEnabled(true);
}

// Copies the picked record and its books into plain texts, so the sheet no longer depends on the
// document. Without a picked record the sheet is empty. The values are positional and must keep
// the order the sheet expects.
WriteOffSheets::RecordSheet frm票据核销记录::picked() const
{
    const std::optional<WriteOffRecord> &r = m_document.picked();
    if (!r)
        return {};
    WriteOffSheets::RecordSheet sheet{r->department, r->operatorName, shortDateText(r->date), r->number,
                                      r->issuedAmount.toString(2), {}};
    for (int i = 0; i < m_document.lines().size(); ++i) {
        const WriteOffLine &l = m_document.lines()[i];
        // Lines are numbered from 1, and the date and number range come from the same helpers as
        // the grid, so paper and screen agree.
        sheet.lines.append({QString::number(i + 1), l.typeName, l.bookNumber, stockedIn(l), range(l),
                            QString::number(l.writtenOff), QString::number(l.issued),
                            l.issuedAmount.value_or(Money()).toString(2)});
    }
    return sheet;
}

// Only a PrintError is handled here: the shared printer's document is killed first, then the error
// text is shown. Other exceptions pass through to the caller.
void frm票据核销记录::printRecord()
{
    if (!m_document.picked())
        return;
    WaitCursor wait;
    try {
        WriteOffSheets::printRecord(Printer::instance(), picked());
    } catch (const PrintError &e) {
        Printer::instance().killDoc();
        Dialogs::message(e.description(), Dialogs::Buttons::Ok, Dialogs::Icon::Critical, {}, this);
    }
}

// The preview prints the record it shows, and only while this window is open.
void frm票据核销记录::preview()
{
    if (!m_document.picked())
        return;
    frm打印预览 *page = frm打印预览::open();
    // Captured by value in the print callback, so a later pick or refresh in this window cannot
    // change what the preview prints.
    const WriteOffSheets::RecordSheet shown = picked();
    WriteOffSheets::drawPreview(page->page(), shown);
    page->setTag(kTag, this, [shown] {
        WriteOffSheets::printRecord(Printer::instance(), shown);
    });
    page->setPrintEnabled(true);
    // The page is the connection's context object, so if it is destroyed first Qt drops the
    // connection and the captured pointer is never used.
    connect(this, &QObject::destroyed, page, [page] { page->setPrintEnabled(false); });
    page->showPreview();
}

void frm票据核销记录::openCalendar(int index)
{
    QLineEdit *box = index == 0 ? fromEdit : toEdit;
    m_calendarFor = index;
    // Text that does not parse as a date leaves the calendar on its previous selection.
    if (const std::optional<QDate> d = typedDate(box->text()))
        calendar->setSelectedDate(*d);
    // Over the left panel: the "from" calendar on the box's left edge, the "to" one on its right.
    calendarPopup->showBy(box, index == 0 ? fromCalendarButton : toCalendarButton, this,
                          index == 0 ? Qt::LeftEdge : Qt::RightEdge);
}

// Writes to the box that openCalendar() remembered, then returns the keyboard focus to it. The
// records are not listed again until refresh() runs.
void frm票据核销记录::pickDate(const QDate &day)
{
    QLineEdit *box = m_calendarFor == 0 ? fromEdit : toEdit;
    box->setText(shortDateText(day));
    calendar->hide();
    box->setFocus();
}

