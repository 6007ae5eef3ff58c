/*
 * Runs the window in which books are issued: the user picks a group and a type, marks books in
 * stock, moves them to the issue list, names a department and a recipient, and confirms. The
 * handlers pass the action to m_document and then redraw from it through showStock(), showIssue(),
 * showParties() and showMode(), so the widgets follow the document's state. Outcomes of reads and
 * of the confirmation are reported by m_presenter. Both typed lists are made from the document's
 * rows in the initialiser list, which is why m_document has to be constructed before them.
 */
#include "frm票据领用.h"

#include "BillHolderLookup.h"
#include "DepartmentDropList.h"
#include "Frm票据领用记录.h"
#include "IssueBoxPictures.h"
#include "IssueListGrid.h"
#include "IssueSlip.h"
#include "common/LoginStatusBar.h"
#include "ui/DateBox.h"
#include "ui/Dialogs.h"
#include "ui/DropDown.h"
#include "ui/FlexGrid.h"
#include "ui/NamedWidgets.h"
#include "ui/TextLimit.h"
#include "ui/Twips.h"
#include "ui/TypedList.h"
#include "ui/WindowFrame.h"
#include "session/core/LoginRecord.h"
#include "session/Presenter.h"
#include "session/WheelHook.h"
#include "session/WindowHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

const QFont kUiFont(QStringLiteral("宋体"), 9);
// Stands in the number box while numbers are generated. confirm() passes it on together with the
// autoNumber flag and puts the real number over it afterwards.
const QString kAutoNumber = QStringLiteral("<保存时自动生成>");
const QColor kMarked(187, 204, 250);
constexpr int kWidenTwips = 90;

using BookColumn = ListColumn<StockBook>;

// The book's columns after 序 (and the mark), under the list's headings.
QList<BookColumn> bookColumns(const QStringList &headings)
{
    // Headings pair with bookTexts() by position, so there may be fewer headings than texts but
    // not more. The sign in front of a heading is the grid's alignment mark: < left, ^ centre, >
    // right.
    QList<BookColumn> columns;
    for (int i = 0; i < headings.size(); ++i)
        columns.append({headings.at(i), IssueDocument::bookTexts().at(i)});
    return columns;
}

// The in-stock list: the mark a tick box, tinted while marked.
QList<BookColumn> stockColumns()
{
    // The mark column has no text, just a picture and a tint; an unmarked book returns an invalid
    // QColor, which stands for no tint.
    QList<BookColumn> columns{
        BookColumn::numbering(QStringLiteral("<序")),
        {QStringLiteral("^选择"), {},
         [](const StockBook &b) { return b.marked ? IssueBoxPictures::ticked() : IssueBoxPictures::unticked(); },
         [](const StockBook &b, int) { return b.marked ? kMarked : QColor(); }},
    };
    return columns
           + bookColumns({QStringLiteral("<票据类型"), QStringLiteral("<票据本编号"), QStringLiteral("<入库时间"),
                          QStringLiteral("<编号范围"), QStringLiteral(">份数"), QStringLiteral("<可用票据起始号"),
                          QStringLiteral(">金额")});
}

QList<BookColumn> issueColumns()
{
    return QList<BookColumn>{BookColumn::numbering(QStringLiteral("序"))}
           + bookColumns({QStringLiteral("<票据类型"), QStringLiteral("<票据本编号"), QStringLiteral("<入库时间"),
                          QStringLiteral("<票据号码范围"), QStringLiteral(">份数"),
                          QStringLiteral("<领用票据起始号码"), QStringLiteral(">金额")});
}

QLineEdit *readOnlyBox(QWidget *parent, const QString &name)
{
    QLineEdit *box = namedBox(parent, name);
    box->setReadOnly(true);
    return box;
}

} // namespace

frm票据领用::frm票据领用()
    : m_stockList(makeTypedList(m_document.stock(), stockColumns()))
    , m_issueList(makeTypedList(m_document.issue(), issueColumns()))
{
    setObjectName(QStringLiteral("frm票据领用"));
    setWindowTitle(QStringLiteral("票据领用"));
    setFont(kUiFont);
    buildControls();
    connectControls();
    resize(twipsToPixels(15000), twipsToPixels(9000));
    // Comes last because it fills the boxes that buildControls() makes, and may go straight on to
    // groupChosen() and its redraws.
    load();
}

// Made from the top down and left to right, the order Tab follows.
void frm票据领用::buildControls()
{
    QWidget *choices = buildChoices();
    QWidget *lists = buildLists();
    buildIssuePanel();
    // The panel works on this window's document and reports through this window's presenter, so it
    // must not outlive either; as a child widget it goes with the window.
    m_lookupPanel = new BillHolderLookup(m_document, [this](const Outcome &outcome) { return m_presenter.show(outcome); }, this);
    m_bottom = new QStackedWidget(this);
    // The first page added is the one a QStackedWidget shows at the start. openLookup() switches
    // to the second page and the panel's onClosed switches back.
    m_bottom->addWidget(m_issuePanel);
    m_bottom->addWidget(m_lookupPanel);
    // The bottom panel may not grow beyond its size hint, so spare height goes to the lists, which
    // have the stretch of 1.
    m_bottom->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_statusBar = makeLoginStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar2"));

    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(4, 4, 4, 0);
    window->addWidget(choices);
    window->addWidget(lists, 1);
    window->addWidget(m_bottom);
    window->addWidget(m_statusBar);

    // Kept out of the layout: it is placed above the department box when opened, and resizeEvent()
    // moves it along while it is open.
    m_departmentList = new DepartmentDropList(this);
    buildWaitPanel();
}

void frm票据领用::buildWaitPanel()
{
    // Also outside the layout, so that it can lie over the lists; typeChosen() centres, shows and
    // hides it.
    m_waitPanel = new QLabel(QStringLiteral("正在收集在库票据，请稍等......"), this);
    m_waitPanel->setObjectName(QStringLiteral("Picture1"));
    m_waitPanel->setAlignment(Qt::AlignCenter);
    m_waitPanel->setFrameShape(QFrame::Box);
    m_waitPanel->setAutoFillBackground(true);
    m_waitPanel->resize(twipsToPixels(4500), twipsToPixels(900));
    m_waitPanel->hide();
}

QWidget *frm票据领用::buildChoices()
{
    auto *top = new QWidget(this);
    m_groupCombo = new QComboBox(top);
    m_groupCombo->setObjectName(QStringLiteral("Combo4"));
    m_typeCombo = new QComboBox(top);
    m_typeCombo->setObjectName(QStringLiteral("Combo1"));
    m_machineCombo = new QComboBox(top);
    m_machineCombo->setObjectName(QStringLiteral("Combo2"));
    // Stays closed until typeChosen() meets a type that needs a machine.
    m_machineCombo->setEnabled(false);
    for (QComboBox *c : {m_groupCombo, m_typeCombo, m_machineCombo})
        c->setMinimumWidth(twipsToPixels(2800));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("票据管理组"), top));
    row->addWidget(m_groupCombo);
    row->addWidget(new QLabel(QStringLiteral("票据类型"), top));
    row->addWidget(m_typeCombo);
    row->addWidget(new QLabel(QStringLiteral("请选择税控机编号"), top));
    row->addWidget(m_machineCombo);
    row->addStretch(1);
    return top;
}

QWidget *frm票据领用::buildLists()
{
    auto *lists = new QWidget(this);
    m_stockGrid = issueListGrid(QStringLiteral("MSFlexGrid1"), m_stockList->formatString(), lists);
    m_stockGrid->setHighLight(false);
    m_moveButton = namedButton(lists, QStringLiteral("Command6"), QStringLiteral(">"));
    m_moveBackButton = namedButton(lists, QStringLiteral("Command7"), QStringLiteral("<"));
    m_issueGrid = issueListGrid(QStringLiteral("MSFlexGrid2"), m_issueList->formatString(), lists);
    for (QPushButton *b : {m_moveButton, m_moveBackButton}) {
        // Both start closed. showIssue() sets "<" by whether the issue list has rows, and
        // showMode() opens ">" once an issue is being prepared.
        b->setEnabled(false);
        b->setFixedWidth(twipsToPixels(500));
    }

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("在库票据清单（本）"), lists));
    left->addWidget(m_stockGrid, 1);
    auto *hint = new QLabel(QStringLiteral("按住[Shift]按钮，然后在列表中单击鼠标左键，可以选定多条数据。"
                                      "如果鼠标右键，则会清除所有选择。"),
                       lists);
    hint->setWordWrap(true);
    left->addWidget(hint);
    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(m_moveButton);
    middle->addWidget(m_moveBackButton);
    middle->addStretch(1);
    auto *row = new QHBoxLayout(lists);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(left, 1);
    row->addLayout(middle);
    row->addWidget(m_issueGrid, 1);
    return lists;
}

void frm票据领用::buildIssuePanel()
{
    m_issuePanel = new QGroupBox(this);
    m_issuePanel->setObjectName(QStringLiteral("Frame1"));
    // Read-only at first to match the ticked box made below; numberSwitched() changes the two
    // together from then on.
    m_numberEdit = readOnlyBox(m_issuePanel, QStringLiteral("Text3"));
    limitText(m_numberEdit, u"票据领用记录", u"票据领用记录编号", QStringLiteral("记录编号"));
    m_autoNumberBox = new QCheckBox(QStringLiteral("自动生成编号"), m_issuePanel);
    m_autoNumberBox->setObjectName(QStringLiteral("Check1"));
    m_autoNumberBox->setChecked(true);
    m_issueDatePicker = new DateBox(m_issuePanel);
    m_issueDatePicker->setObjectName(QStringLiteral("DTPicker1"));
    m_issueDatePicker->setCalendarPopup(true);
    m_issueDatePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_departmentEdit = readOnlyBox(m_issuePanel, QStringLiteral("Text5"));
    m_departmentButton = namedButton(m_issuePanel, QStringLiteral("Command8"), QStringLiteral("…"));
    m_departmentButton->setFixedWidth(twipsToPixels(350));
    m_recipientCombo = new QComboBox(m_issuePanel);
    m_recipientCombo->setObjectName(QStringLiteral("Combo3"));
    // The totals describe the rows that will be written, so they are not typed.
    m_countEdit = readOnlyBox(m_issuePanel, QStringLiteral("Text1"));
    m_totalEdit = readOnlyBox(m_issuePanel, QStringLiteral("Text2"));
    // Option 0 settles at issue and option 1 does not. Sharing a parent makes the two exclusive,
    // so confirm() needs to look at option 0 alone.
    for (int i = 0; i < 2; ++i) {
        m_settleOptions[i] = new QRadioButton(i == 0 ? QStringLiteral("领用时核销") : QStringLiteral("领用时不核销"),
                                              m_issuePanel);
        m_settleOptions[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
    }
    m_settleOptions[1]->setChecked(true);
    m_newIssueButton = namedButton(m_issuePanel, QStringLiteral("Command5"), QStringLiteral("新增领用"));
    m_confirmButton = namedButton(m_issuePanel, QStringLiteral("Command2"), QStringLiteral("领用确认"));
    m_printButton = namedButton(m_issuePanel, QStringLiteral("Command1"), QStringLiteral("领用清单打印"));
    m_recordsButton = namedButton(m_issuePanel, QStringLiteral("Command3"), QStringLiteral("领用记录查询"));
    m_lookupButton = namedButton(m_issuePanel, QStringLiteral("Command9"), QStringLiteral("票据查询"));
    m_exitButton = namedButton(m_issuePanel, QStringLiteral("Command4"), QStringLiteral("退出"));
    // Both wait for an issue in preparation, and showMode() opens them.
    m_confirmButton->setEnabled(false);
    m_printButton->setEnabled(false);

    auto *fields = new QGridLayout(m_issuePanel);
    fields->addWidget(new QLabel(QStringLiteral("记录编号"), m_issuePanel), 0, 0);
    fields->addWidget(m_numberEdit, 0, 1);
    fields->addWidget(m_autoNumberBox, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("领用日期"), m_issuePanel), 0, 3);
    fields->addWidget(m_issueDatePicker, 0, 4);
    fields->addWidget(new QLabel(QStringLiteral("领用部门"), m_issuePanel), 1, 0);
    auto *department = new QHBoxLayout;
    department->setSpacing(0);
    department->addWidget(m_departmentEdit, 1);
    department->addWidget(m_departmentButton);
    fields->addLayout(department, 1, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("领用人"), m_issuePanel), 1, 3);
    fields->addWidget(m_recipientCombo, 1, 4);
    fields->addWidget(new QLabel(QStringLiteral("领用数量"), m_issuePanel), 2, 0);
    fields->addWidget(m_countEdit, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("领用票面金额合计"), m_issuePanel), 2, 3);
    fields->addWidget(m_totalEdit, 2, 4);
    auto *settle = new QHBoxLayout;
    settle->addWidget(m_settleOptions[0]);
    settle->addWidget(m_settleOptions[1]);
    settle->addWidget(new QLabel(QStringLiteral("(只对定额票据有效）"), m_issuePanel));
    settle->addStretch(1);
    fields->addLayout(settle, 3, 0, 1, 5);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {m_newIssueButton, m_confirmButton, m_printButton, m_recordsButton, m_lookupButton,
                           m_exitButton})
        buttons->addWidget(b);
    fields->addLayout(buttons, 4, 0, 1, 6);
    fields->setColumnStretch(5, 1);
}

void frm票据领用::connectControls()
{
    // activated comes from the user's choice and not from setCurrentIndex(), so these three boxes
    // can be filled and reset in code without running a handler. Code that wants the handler has
    // to call it, as load() does.
    connect(m_groupCombo, &QComboBox::activated, this, [this] { groupChosen(); });
    connect(m_typeCombo, &QComboBox::activated, this, [this] { typeChosen(); });
    connect(m_machineCombo, &QComboBox::activated, this, [this] { machineChosen(); });
    // currentIndexChanged also fires for changes made by code. That keeps the document's recipient
    // equal to the box, but showParties() has to block it while refilling.
    connect(m_recipientCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_document.chooseRecipient(index); });
    connectStockGrid();
    connect(m_issueGrid, &FlexGrid::clicked, this, [this] {
        // The heading counts as a row, so more than one row means there is a book. The selection
        // is then stretched from the first column to the last, which shows the whole row that "<"
        // would take.
        if (m_issueGrid->rows() > 1) {
            m_issueGrid->setCol(0);
            m_issueGrid->setColSel(m_issueGrid->cols() - 1);
        }
    });
    connect(m_moveButton, &QPushButton::clicked, this, [this] { moveMarked(); });
    connect(m_moveBackButton, &QPushButton::clicked, this, [this] { moveBack(); });
    connect(m_departmentButton, &QPushButton::clicked, this,
            [this] { m_departmentList->toggleAbove(m_departmentEdit); });
    connect(m_departmentList, &QTreeWidget::itemClicked, this, [this] { departmentChosen(); });
    openDropDownByKeys(m_departmentButton, m_departmentEdit);
    connect(m_autoNumberBox, &QCheckBox::clicked, this, [this] { numberSwitched(); });
    connect(m_newIssueButton, &QPushButton::clicked, this, [this] { newOrCancel(); });
    connect(m_confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_printButton, &QPushButton::clicked, this, [this] { printSlip(); });
    connect(m_recordsButton, &QPushButton::clicked, this, [this] { openRecords(); });
    connect(m_lookupButton, &QPushButton::clicked, this, [this] { openLookup(); });
    connect(m_exitButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
    m_lookupPanel->onClosed = [this] { m_bottom->setCurrentWidget(m_issuePanel); };
}

void frm票据领用::connectStockGrid()
{
    // Two filters are needed: mouse presses reach the grid's viewport, while the menu key's event
    // goes to the grid itself, which has the focus.
    m_stockGrid->viewport()->installEventFilter(this);
    m_stockGrid->installEventFilter(this);
    // Space and Shift with the arrows mark as a press and a Shift+press on the row do.
    connect(m_stockGrid, &FlexGrid::tickKeyPressed, this, [this] {
        m_document.toggle(m_stockGrid->row());
        showTotals();
    });
    connect(m_stockGrid, &FlexGrid::rangeKeyPressed, this, [this] {
        m_document.markRange(m_stockGrid->row());
        showTotals();
    });
    connect(m_stockGrid, &FlexGrid::gotFocus, this, [this] {
        // The flag keeps a second gotFocus, with no lostFocus in between, from hooking the same
        // grid twice.
        if (!m_wheelHooked) {
            HookWheel(m_stockGrid);
            m_wheelHooked = true;
        }
        WheelGrid = m_stockGrid;
    });
    connect(m_stockGrid, &FlexGrid::lostFocus, this, [this] {
        UnhookWheel(m_stockGrid);
        m_wheelHooked = false;
    });
}

void frm票据领用::load()
{
    m_issueDatePicker->setDate(QDate::currentDate());
    m_numberEdit->setText(kAutoNumber);
    listManagerGroups();
    // A single group leaves nothing to choose, so it is taken at once; groupChosen() is called by
    // hand because setting the index does not raise activated.
    if (m_groupCombo->count() == 1) {
        m_groupCombo->setCurrentIndex(0);
        groupChosen();
    }
}

void frm票据领用::listManagerGroups()
{
    // Cleared before the read, so after a failure no group from an earlier list can be picked.
    m_groupCombo->clear();
    // outcomeOf() turns an error thrown by the read into an Outcome that show() can report. The
    // lambda returns done() because the read has no result of its own.
    if (!m_presenter.show(outcomeOf([this] {
            m_document.loadManagerGroups(LoginRecord.LoginPostCode);
            return Outcome::done();
        })))
        return;
    for (const ManagerGroup &g : m_document.groups())
        m_groupCombo->addItem(g.name, g.managerId);
    // A combo box selects the first item added to it when empty. Going back to -1 leaves the
    // choice open, and groupChosen() ignores that index.
    m_groupCombo->setCurrentIndex(-1);
}

void frm票据领用::groupChosen()
{
    const int index = m_groupCombo->currentIndex();
    if (index < 0)
        return;
    if (!m_presenter.show(outcomeOf([&] {
            m_document.chooseGroup(index, QDate::currentDate());
            return Outcome::done();
        })))
        return;
    m_typeCombo->clear();
    for (const BillType &t : m_document.types())
        m_typeCombo->addItem(t.name);
    // "全部" follows the types, so its index equals types().size(), the value chooseType() takes for
    // all types. With three types they have indexes 0 to 2 and "全部" has 3.
    m_typeCombo->addItem(QStringLiteral("全部"));
    m_typeCombo->setCurrentIndex(-1);
    m_machineCombo->clear();
    for (const MachineInUse &m : m_document.machines())
        m_machineCombo->addItem(m.caption());
    m_machineCombo->setCurrentIndex(-1);
    m_issueDatePicker->setDate(QDate::currentDate());
    m_departmentList->fill(m_document.departments());
    // Choosing a group empties both lists in the document, so the grids and the totals must be
    // redrawn to match.
    showStock();
    showIssue();
}

void frm票据领用::typeChosen()
{
    const int index = m_typeCombo->currentIndex();
    if (index < 0)
        return;
    Outcome outcome = Outcome::done();
    // A type that needs a machine reads no books yet, so this branch does without the wait panel.
    // The machine will decide the department, hence the machine box opens and the department
    // button closes; the other branch does the reverse.
    if (m_document.needsMachine(index)) {
        outcome = m_document.chooseType(index);
        m_machineCombo->setEnabled(true);
        m_machineCombo->setCurrentIndex(-1);
        m_departmentButton->setEnabled(false);
    } else {
        m_machineCombo->setCurrentIndex(-1);
        m_machineCombo->setEnabled(false);
        m_departmentButton->setEnabled(true);
        // Worked out afresh each time, since the window may have been resized: a panel 300 pixels
        // wide in a window of 1000 starts at 350.
        m_waitPanel->move((width() - m_waitPanel->width()) / 2, (height() - m_waitPanel->height()) / 2);
        m_waitPanel->show();
        m_waitPanel->raise();
        // repaint() draws the panel at once. After show() alone it would wait for the event loop,
        // which the read below holds up until it is done.
        m_waitPanel->repaint();
        {
            // The block ends the wait cursor before the panel is hidden and a message can appear.
            WaitCursor wait;
            outcome = outcomeOf([&] { return m_document.chooseType(index); });
        }
        m_waitPanel->hide();
    }
    // Redrawn whatever the outcome, and before it is shown, so that a refusal is read beside lists
    // that already match the document.
    showStock();
    showIssue();
    showParties();
    showMode();
    m_presenter.show(outcome);
}

void frm票据领用::machineChosen()
{
    const int index = m_machineCombo->currentIndex();
    if (index < 0)
        return;
    Outcome outcome = Outcome::done();
    {
        WaitCursor wait;
        outcome = outcomeOf([&] { return m_document.chooseMachine(index, QDate::currentDate()); });
    }
    // The machine brings its department with it, so the department and recipient boxes are redrawn
    // as well as the stock. As in typeChosen(), the message comes after the redraw.
    showParties();
    showStock();
    m_presenter.show(outcome);
}

void frm票据领用::departmentChosen()
{
    QTreeWidgetItem *node = m_departmentList->currentItem();
    // currentItem() is taken first, then the list is hidden, so it does not stand open over a
    // message from the read below.
    m_departmentList->hide();
    if (!node)
        return;
    // The list was filled from departments(), so a node's place at the top level is the index
    // chooseDepartment() expects.
    const int index = m_departmentList->indexOfTopLevelItem(node);
    m_presenter.show(outcomeOf([&] {
        m_document.chooseDepartment(index);
        return Outcome::done();
    }));
    showParties();
}

void frm票据领用::showParties()
{
    m_departmentEdit->setText(m_document.departmentText());
    // Without the blocker, clear() would send -1 and the first addItem() 0 to chooseRecipient().
    // The document's recipient would be overwritten before the last line reads it, and the box
    // would end on the first name.
    const QSignalBlocker block(m_recipientCombo);
    m_recipientCombo->clear();
    for (const Recipient &r : m_document.recipients())
        m_recipientCombo->addItem(r.name);
    m_recipientCombo->setCurrentIndex(m_document.recipient());
}

bool frm票据领用::eventFilter(QObject *watched, QEvent *event)
{
    // The filter acts on the press and then lets it through, so the grid still handles it as usual
    // and moves its own current row.
    if (watched == m_stockGrid->viewport() && event->type() == QEvent::MouseButtonPress)
        stockPressed(static_cast<QMouseEvent *>(event));
    // The menu key is the keys' right press.
    if (watched == m_stockGrid && event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard)
        clearStockMarks();
    return QWidget::eventFilter(watched, event);
}

void frm票据领用::stockPressed(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        clearStockMarks();
        return;
    }
    if (m_document.stock().isEmpty())
        return;
    // indexAt() counts from 0 while the document counts from 1, so the first book gives 0 + 1 = 1.
    // A press below the last book finds no index, whose row is -1, and gives 0, which is no book's
    // row.
    const int row = m_stockGrid->indexAt(event->position().toPoint()).row() + 1;
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
        m_document.markRange(row);
    } else {
        m_document.toggle(row);
    }
    showTotals();
}

void frm票据领用::clearStockMarks()
{
    // With no books there are no marks to clear, so the document and the totals are left alone.
    if (m_document.stock().isEmpty())
        return;
    m_document.clearMarks();
    showTotals();
}

void frm票据领用::moveMarked()
{
    m_document.moveMarked();
    // A move changes both lists, so both grids are redrawn; showIssue() also renews the totals and
    // the state of "<".
    showStock();
    showIssue();
}

void frm票据领用::moveBack()
{
    if (m_document.issue().isEmpty())
        return;
    // The grid's heading is row 0, so its current row is already the book's number counted from 1.
    m_document.moveBack(m_issueGrid->row());
    showStock();
    showIssue();
}

void frm票据领用::showTotals()
{
    // count() is the size of the issue list, so marking books in stock does not change it until
    // ">" moves them.
    m_countEdit->setText(QString::number(m_document.count()));
    Presenter::fillSums([this] { m_totalEdit->setText(m_document.total().toString(2)); }, this);
}

void frm票据领用::numberSwitched()
{
    const bool autoNumber = m_autoNumberBox->isChecked();
    m_numberEdit->setReadOnly(autoNumber);
    // Switching drops what the box held: a typed number gives way to the placeholder, and the
    // placeholder to an empty box ready for typing.
    m_numberEdit->setText(autoNumber ? kAutoNumber : QString());
}

void frm票据领用::newOrCancel()
{
    // One button both starts and cancels, and the document's mode decides which. Cancelling keeps
    // the rows of both lists, so there is nothing to redraw except the mode.
    if (m_document.issuing()) {
        m_document.cancelIssue();
    } else {
        // Resets the number box for the new issue, so the number of the issue confirmed before
        // does not stay in it.
        numberSwitched();
        m_document.startIssue();
        showStock();
        showIssue();
        showParties();
    }
    showMode();
}

void frm票据领用::showMode()
{
    const bool issuing = m_document.mode() == IssueDocument::Mode::Issuing;
    m_newIssueButton->setText(issuing ? QStringLiteral("取消新增") : QStringLiteral("新增领用"));
    m_confirmButton->setEnabled(issuing);
    m_printButton->setEnabled(issuing);
    // The move buttons are opened here but not closed when the issue ends, because books may also
    // be moved while idle. "<" still needs a row to give back.
    if (issuing) {
        m_moveButton->setEnabled(true);
        m_moveBackButton->setEnabled(!m_document.issue().isEmpty());
    }
}

void frm票据领用::confirm()
{
    // Checked before the question, so the user is not asked to confirm an issue that lacks a
    // department or a recipient.
    if (!m_presenter.show(m_document.checkParties()))
        return;
    const bool settle = m_settleOptions[0]->isChecked();
    const QString question = settle ? QStringLiteral("您已选择【领用票据时核销】，是否确定进行此操作？ ")
                                    : QStringLiteral("您已选择【领用票据时不核销】，是否确定进行此操作？ ");
    // Any answer but Yes ends here, before anything is written.
    if (Dialogs::message(question, Dialogs::Buttons::YesNo, Dialogs::Icon::Information, QStringLiteral("提示！"), this)
        != Dialogs::Answer::Yes)
        return;
    const bool autoNumber = m_autoNumberBox->isChecked();
    Outcome outcome = Outcome::done();
    {
        // The wait cursor ends with this block, so it is gone by the time the outcome or the
        // closing message is shown.
        WaitCursor wait;
        outcome = m_document.confirm(settle, autoNumber, m_numberEdit->text(), m_issueDatePicker->date(),
                                 QDate::currentDate());
    }
    if (!m_presenter.show(outcome)) {
        // A typed number that already exists can be corrected on the spot, so the box gets the
        // focus; other failures leave the focus where it is.
        if (m_document.typedNumberTaken())
            m_numberEdit->setFocus();
        return;
    }
    // A generated number is known only once the issue is written, while a typed one is in the box
    // already.
    if (autoNumber)
        m_numberEdit->setText(m_document.lastNumber());
    Dialogs::message(QStringLiteral("票据领用处理完成！"), Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                     QStringLiteral("提醒"), this);
    showIssue();
    showMode();
}

void frm票据领用::printSlip()
{
    const std::optional<IssueSlip::Content> slip = m_document.slip(m_numberEdit->text(), m_issueDatePicker->date());
    if (!slip)
        return;
    // print() answers with the reason for a failure, and an empty text means that it worked. The
    // message waits until the wait cursor's block has ended.
    QString failure;
    {
        WaitCursor wait;
        failure = IssueSlip::print(IssueSlip::Variant::IssueWindow, *slip, QDate::currentDate());
    }
    if (!failure.isEmpty())
        Dialogs::message(QStringLiteral("打印失败：") + failure, Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                         {}, this);
}

void frm票据领用::openRecords()
{
    Frm票据领用记录 *records = Frm票据领用记录::open(m_document.managerId());
    // open() may return no window, and then there is nothing to preset or show.
    if (!records)
        return;
    // The department is handed over by its code and not by its position, since the records window
    // looks it up in a list of its own. It is set before the window is shown.
    if (const std::optional<GroupDepartment> &d = m_document.department())
        records->chooseDepartment(d->code);
    showInHost(records);
}

void frm票据领用::openLookup()
{
    // The page is switched first, so the panel is already the visible one when open() prepares it.
    m_bottom->setCurrentWidget(m_lookupPanel);
    m_lookupPanel->open();
}

void frm票据领用::showStock()
{
    m_stockList->show(m_stockGrid, kWidenTwips);
}

void frm票据领用::showIssue()
{
    m_issueList->show(m_issueGrid, kWidenTwips);
    // ">" may fill the list while idle too, and every book in it may go back.
    m_moveBackButton->setEnabled(!m_document.issue().isEmpty());
    // Totals describe the issue list, so every redraw of that list ends by renewing them.
    showTotals();
}

void frm票据领用::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    maximiseOnActivation(this);
}

void frm票据领用::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout does not move the drop list, so an open one has to follow the department box
    // here, after the base class has had the event. The list must exist before the first resize
    // event, which buildControls() sees to.
    if (m_departmentList->isVisible())
        m_departmentList->placeAbove(m_departmentEdit);
}
