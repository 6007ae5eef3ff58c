/*
 * Runs the stock-in window: a tree of bill types, a grid of books and a panel for editing one
 * book, all working on one StockInDocument. Choosing a manager group fills the tree and the
 * machine list, a click on a type prepares the panel, and save() either adds a book or changes the
 * current row, depending on the document's mode. Grid row 0 is the heading, so grid row n shows
 * document row n - 1 throughout. Button states are set by hand at each step, and some handlers
 * read them back as state.
 */
#include "frm票据入库.h"

#include "BillNumberBox.h"
#include "RegisterQueryPanel.h"
#include "common/frm票据详细.h"
#include "ui/DateBox.h"
#include "ui/Dialogs.h"
#include "ui/SelectOnEntry.h"
#include "ui/TextLimit.h"

#include "billstock/core/BillNumbers.h"
#include "frm批量生成票据.h"
#include "ui/FlexGrid.h"
#include "ui/NamedWidgets.h"
#include "ui/Twips.h"
#include "ui/WindowFrame.h"
#include "reporting/frmToExcel.h"
#include "session/core/LoginRecord.h"
#include "session/Presenter.h"
#include "session/Utilities.h"
#include "session/WheelHook.h"
#include "session/WindowHost.h"
#include "ui/RowChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

const QString kNew = QStringLiteral("新增");
const QString kCancelNew = QStringLiteral("取消新增");
// Shown in the number box while numbering is automatic. It is display text, and entryFromPanel()
// sends an empty number in its place.
const QString kGenerated = QStringLiteral("<保存时自动生成>");
// Takes index 0 of the machine box, so machine i of the document sits at index i + 1.
const QString kNoMachine = QStringLiteral("[无]");
const QColor kTaxBlue(0, 0, 255);
// These two are positions in kHeadings, 份数 and 查看, and must move with them when a column is added
// or reordered.
constexpr int kCopiesColumn = 4;
constexpr int kLookColumn = 10;

// The order here is the column order of the grid, and the length sets its number of columns.
const QStringList kHeadings = {QStringLiteral("序"),       QStringLiteral("票据类型"),   QStringLiteral("票据本编号"),
                               QStringLiteral("税控机编号"), QStringLiteral("份数"),       QStringLiteral("票据号码范围"),
                               QStringLiteral("入库时间"),   QStringLiteral("领用时间"),   QStringLiteral("核销时间"),
                               QStringLiteral("税务注销时间"), QStringLiteral("查看"),     QStringLiteral("备注"),
                               QStringLiteral("状态")};

} // namespace

frm票据入库::frm票据入库()
{
    setObjectName(QStringLiteral("frm票据入库"));
    setWindowTitle(QStringLiteral("票据入库"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    resize(twipsToPixels(15000), twipsToPixels(9000));
    // The controls must exist before connectControls() uses their pointers.
    buildControls();
    connectControls();
    m_stockDateEdit->setDate(QDate::currentDate());
    listManagerGroups();
    // A single group leaves nothing to choose. setCurrentIndex() does not emit activated(), so
    // groupChosen() has to be called here.
    if (m_document.groups().size() == 1) {
        m_groupCombo->setCurrentIndex(0);
        groupChosen();
    }
}

void frm票据入库::buildControls()
{
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("票据管理组"), this));
    m_groupCombo = new QComboBox(this);
    m_groupCombo->setObjectName(QStringLiteral("Combo4"));
    m_groupCombo->setMinimumWidth(twipsToPixels(3000));
    top->addWidget(m_groupCombo);
    top->addStretch();
    m_exitButton = namedButton(this, QStringLiteral("Command4"), QStringLiteral("退出"));
    top->addWidget(m_exitButton);

    m_typeTree = new QTreeWidget(this);
    m_typeTree->setObjectName(QStringLiteral("TreeView1"));
    m_typeTree->setHeaderHidden(true);
    m_bookGrid = new FlexGrid(this);
    m_bookGrid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_bookGrid->setCols(kHeadings.size());
    m_bookGrid->setFixedCols(1);
    m_bookGrid->setRows(1);
    m_bookGrid->setFixedRows(1);
    for (int c = 0; c < kHeadings.size(); ++c) {
        m_bookGrid->setTextMatrix(0, c, kHeadings[c]);
        m_bookGrid->setFixedAlignment(c, FlexGrid::CenterCenter);
    }
    m_bookGrid->setColAlignment(kCopiesColumn, FlexGrid::RightCenter); // a count: figures
    m_bookGrid->setSelectionMode(FlexGrid::SelectionByRow);
    // Hands the document's rows to the grid once. Later code changes the document and then adjusts
    // only column widths and the current row.
    showBookList(m_bookGrid, m_document.rows());

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_bookGrid, 1);
    rightLayout->addWidget(buildPanel());
    auto *split = new QSplitter(this);
    split->addWidget(m_typeTree);
    split->addWidget(right);
    split->setSizes({twipsToPixels(2800), twipsToPixels(12000)});

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar2"));
    m_progressPanel = new QLabel(this);
    m_statusBar->addWidget(m_progressPanel, 2);
    // The login names are read when the window is built; the labels do not follow a later change
    // of LoginRecord.
    m_statusBar->addWidget(new QLabel(LoginRecord.LoginDeptName + u' ', this), 1);
    m_statusBar->addWidget(new QLabel(LoginRecord.LoginPostName + u' ', this), 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addWidget(m_statusBar);
}

QWidget *frm票据入库::buildPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(panel);
    m_numberEdit = namedBox(panel, QStringLiteral("Text1"));
    m_autoNumberCheck = new QCheckBox(QStringLiteral("自动生成编号"), panel);
    m_autoNumberCheck->setObjectName(QStringLiteral("Check1"));
    // Set before the toggled handler is connected, so the box is not filled here. typeClicked()
    // and newOrCancel() put the placeholder in.
    m_autoNumberCheck->setChecked(true);
    m_machineCombo = new QComboBox(panel);
    m_machineCombo->setObjectName(QStringLiteral("Combo2"));
    m_copiesEdit = namedBox(panel, QStringLiteral("Text2"));
    m_stockDateEdit = new DateBox(panel);
    m_stockDateEdit->setObjectName(QStringLiteral("dtDate"));
    m_stockDateEdit->setCalendarPopup(true);
    m_stockDateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_startEdit = namedBox(panel, QStringLiteral("Text3"));
    m_endEdit = namedBox(panel, QStringLiteral("Text4"));
    m_remarkEdit = namedBox(panel, QStringLiteral("Text5"));
    limitText(m_numberEdit, u"票据入库单", u"入库单编号", QStringLiteral("票据本编号"));
    limitText(m_startEdit, u"票据入库单", u"起始编号", QStringLiteral("票据起始号码"));
    limitText(m_endEdit, u"票据入库单", u"终止编号", QStringLiteral("终止号码"));
    limitToBillNumber(m_startEdit, QStringLiteral("票据起始号码"));
    limitToBillNumber(m_endEdit, QStringLiteral("终止号码"));
    limitText(m_remarkEdit, u"票据入库单", u"备注", QStringLiteral("备注"));
    grid->addWidget(new QLabel(QStringLiteral("票据本编号"), panel), 0, 0);
    grid->addWidget(m_numberEdit, 0, 1);
    grid->addWidget(m_autoNumberCheck, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("税控机"), panel), 0, 3);
    grid->addWidget(m_machineCombo, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("每本份数"), panel), 0, 5);
    grid->addWidget(m_copiesEdit, 0, 6);
    grid->addWidget(new QLabel(QStringLiteral("入库时间"), panel), 0, 7);
    grid->addWidget(m_stockDateEdit, 0, 8);
    grid->addWidget(new QLabel(QStringLiteral("票据起始号码"), panel), 1, 0);
    grid->addWidget(m_startEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("终止号码"), panel), 1, 3);
    grid->addWidget(m_endEdit, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("备注"), panel), 1, 5);
    grid->addWidget(m_remarkEdit, 1, 6, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_batchButton = namedButton(panel, QStringLiteral("Command5"), QStringLiteral("批量生成"));
    m_newButton = namedButton(panel, QStringLiteral("Command1"), kNew);
    m_saveButton = namedButton(panel, QStringLiteral("Command2"), QStringLiteral("确定"));
    m_deleteButton = namedButton(panel, QStringLiteral("Command3"), QStringLiteral("删除"));
    m_exportButton = namedButton(panel, QStringLiteral("Command9"), QStringLiteral("输出EXCEL"));
    m_queryButton = namedButton(panel, QStringLiteral("Command7"), QStringLiteral("票据查询"));
    // All six start disabled. groupChosen() turns on four of them; 确定 and 删除 wait for a new entry
    // or a changeable book.
    for (QPushButton *b : {m_batchButton, m_newButton, m_saveButton, m_deleteButton, m_exportButton, m_queryButton}) {
        buttons->addWidget(b);
        b->setEnabled(false);
    }
    grid->addLayout(buttons, 2, 0, 1, 9);
    return panel;
}

void frm票据入库::connectControls()
{
    connect(m_exitButton, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
    // activated() comes from the user's choice alone, so filling the box in listManagerGroups()
    // does not load a group.
    connect(m_groupCombo, &QComboBox::activated, this, [this] { groupChosen(); });
    // itemClicked() is not raised by setCurrentItem(), so loadRow() can mark a book's type without
    // typeClicked() emptying the panel.
    connect(m_typeTree, &QTreeWidget::itemClicked, this, [this] { typeClicked(); });
    chooseRowsByGestures(m_typeTree, [this] { typeClicked(); });
    connect(m_newButton, &QPushButton::clicked, this, [this] { newOrCancel(); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { removeBook(); });
    connect(m_batchButton, &QPushButton::clicked, this, [this] { openBatch(); });
    connect(m_exportButton, &QPushButton::clicked, this, [this] { exportList(); });
    connect(m_bookGrid, &FlexGrid::rowChosen, this, [this] { bookChosen(); });
    connect(m_bookGrid, &FlexGrid::lostFocus, this, [this] {
        // Pairs with HookWheel() in bookChosen(). The flag keeps it to one unhook for each hook,
        // even if the focus is lost without a row having been chosen.
        if (m_wheelHooked)
            UnhookWheel(m_bookGrid);
        m_wheelHooked = false;
    });
    // Turning the check off empties the box as well as unlocking it, so the placeholder cannot be
    // taken for a typed number.
    connect(m_autoNumberCheck, &QCheckBox::toggled, this, [this](bool on) {
        m_numberEdit->setReadOnly(on);
        m_numberEdit->setText(on ? kGenerated : QString());
    });
    // eventFilter() needs all three: leaving the start or copies box proposes the end number, and
    // Enter in the start or end box moves on.
    for (QLineEdit *b : {m_startEdit, m_endEdit, m_copiesEdit})
        b->installEventFilter(this);
    for (QLineEdit *b : {m_numberEdit, m_copiesEdit, m_startEdit, m_endEdit})
        selectOnEntry(b);
    connectRegisterQuery();
}

void frm票据入库::connectRegisterQuery()
{
    m_registerPanel = new RegisterQueryPanel(m_document, this);
    // Asked through a callback because the type may change while the panel exists; nullopt means
    // that no type is selected.
    m_registerPanel->chosenType = [this]() -> std::optional<BillType> {
        const int i = typeIndex();
        if (i < 0)
            return std::nullopt;
        return m_document.types()[i];
    };
    m_registerPanel->listed = [this] { registerListed(); };
    connect(m_queryButton, &QPushButton::clicked, this, [this] { m_registerPanel->showOver(m_bookGrid); });
    // A second handler on the same signal. Qt calls handlers in the order of connection, so
    // typeClicked() has already run. The panel gets the node's whole text, code and name together.
    connect(m_typeTree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *node) { m_registerPanel->typeClicked(node->text(0)); });
    chooseRowsByGestures(m_typeTree, [this] {
        if (const QTreeWidgetItem *node = m_typeTree->currentItem())
            m_registerPanel->typeClicked(node->text(0));
    });
    // Space and Return on the 查看 cell open the book as a click on it does.
    for (auto pressed : {&FlexGrid::clicked, &FlexGrid::tickKeyPressed, &FlexGrid::returnPressed})
        connect(m_bookGrid, pressed, this, [this] { lookAtCurrentBook(); });
}

void frm票据入库::lookAtCurrentBook()
{
    // The heading gives -1 here, so a click on the 查看 heading opens nothing.
    const int row = m_bookGrid->row() - 1;
    if (m_bookGrid->col() == kLookColumn && row >= 0 && row < m_document.rows().size())
        showBookBills(m_document.rows()[row].stock.book.number);
}

void frm票据入库::showBookBills(const QString &bookNumber)
{
    frm票据详细 detail;
    detail.bookNumber()->setText(bookNumber);
    detail.exec();
}

void frm票据入库::registerListed()
{
    widenRegisterColumns(m_bookGrid, this);
    // 新增 being off also serves as a marker: typeClicked() takes it to mean that the rows come from
    // a register query and clears them.
    for (QPushButton *b : {m_newButton, m_deleteButton, m_batchButton})
        b->setEnabled(false);
    for (QLineEdit *b : {m_numberEdit, m_copiesEdit, m_startEdit, m_endEdit, m_remarkEdit})
        b->clear();
    // -1 is a blank box, which differs from index 0, "[无]": entryFromPanel() then reports that no
    // machine was chosen.
    m_machineCombo->setCurrentIndex(-1);
}

void frm票据入库::listManagerGroups()
{
    // Loading returns nothing of its own, so the lambda supplies the Outcome that Presenter::run()
    // works with.
    Presenter::run([this] {
        m_document.loadManagerGroups(LoginRecord.LoginPostCode);
        return Outcome::done();
    }, this);
    m_groupCombo->clear();
    for (const ManagerGroup &g : m_document.groups())
        m_groupCombo->addItem(g.name, g.managerId);
    // Adding the first item to an empty QComboBox makes it current. This undoes that, so no group
    // looks chosen before groupChosen() has loaded it.
    m_groupCombo->setCurrentIndex(-1);
}

void frm票据入库::groupChosen()
{
    const int index = m_groupCombo->currentIndex();
    if (index < 0)
        return;
    // On failure the method ends before any button, tree node or machine entry has been touched.
    if (!Presenter::run([&] {
            m_document.chooseGroup(index, QDate::currentDate());
            return Outcome::done();
        }, this))
        return;
    for (QPushButton *b : {m_newButton, m_batchButton, m_queryButton, m_exportButton})
        b->setEnabled(true);
    m_typeTree->clear();
    // Remembers the last tax type, which becomes the current node. With types plain, tax, tax the
    // third is selected; with no tax type nothing is selected here.
    QTreeWidgetItem *lastTax = nullptr;
    for (const BillType &t : m_document.types()) {
        auto *node = new QTreeWidgetItem(m_typeTree, {t.code + u' ' + t.name});
        node->setIcon(0, style()->standardIcon(t.taxControl ? QStyle::SP_DriveHDIcon : QStyle::SP_FileIcon));
        if (t.taxControl) {
            node->setForeground(0, kTaxBlue);
            lastTax = node;
        }
    }
    if (lastTax)
        m_typeTree->setCurrentItem(lastTax);
    m_machineCombo->clear();
    // "[无]" must go in first, since chosenMachine() and loadRow() both count on the machines
    // starting at index 1.
    m_machineCombo->addItem(kNoMachine);
    for (const MachineInUse &m : m_document.machines())
        m_machineCombo->addItem(m.caption());
    m_machineCombo->setCurrentIndex(0);
}

int frm票据入库::typeIndex() const
{
    QTreeWidgetItem *node = m_typeTree->currentItem();
    // Nodes are added at top level in the order of types(), so a node's position is also the index
    // of its type. Sorting or nesting the tree would break this. -1 means no current node.
    return node ? m_typeTree->indexOfTopLevelItem(node) : -1;
}

bool frm票据入库::isTaxNode() const
{
    const int i = typeIndex();
    return i >= 0 && m_document.types()[i].taxControl;
}

QString frm票据入库::typeNameOf(int index) const
{
    // Takes -1 from typeIndex() and answers with an empty name, so callers need no check of their
    // own.
    return index >= 0 ? m_document.types()[index].name : QString();
}

void frm票据入库::typeClicked()
{
    const int i = typeIndex();
    if (i < 0)
        return;
    // "新增" is off after a register query: its rows give way to the new type.
    if (!m_newButton->isEnabled())
        m_document.clearRows();
    m_numberEdit->setReadOnly(m_autoNumberCheck->isChecked());
    m_numberEdit->setText(m_autoNumberCheck->isChecked() ? kGenerated : QString());
    // The type's own number of copies is only a starting value; the box stays editable.
    m_copiesEdit->setText(QString::number(m_document.types()[i].copies));
    m_startEdit->clear();
    m_endEdit->clear();
    m_stockDateEdit->setDate(QDate::currentDate());
    // Clicking a type also abandons a new entry in progress, and the button text goes back to 新增.
    m_document.setMode(StockInDocument::Mode::Browsing);
    showMode();
    m_newButton->setEnabled(true);
    m_saveButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
    m_batchButton->setEnabled(true);
    // A machine applies to tax types only. For the others the box is locked and put back to "[无]",
    // which makes chosenMachine() empty.
    m_machineCombo->setEnabled(isTaxNode());
    if (!isTaxNode())
        m_machineCombo->setCurrentIndex(0);
}

void frm票据入库::showMode()
{
    // The button text mirrors the mode, so each setMode() in this window is followed by a call to
    // this method.
    m_newButton->setText(m_document.mode() == StockInDocument::Mode::New ? kCancelNew : kNew);
}

void frm票据入库::newOrCancel()
{
    // The same button starts and cancels an entry. Cancelling changes the mode and the buttons but
    // leaves the typed values in the panel.
    if (m_document.mode() == StockInDocument::Mode::New) {
        m_document.setMode(StockInDocument::Mode::Browsing);
        showMode();
        m_saveButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
        return;
    }
    m_document.setMode(StockInDocument::Mode::New);
    showMode();
    m_saveButton->setEnabled(true);
    m_deleteButton->setEnabled(false);
    const int i = typeIndex();
    if (i < 0) {
        Dialogs::message(QStringLiteral("请选择票据类型！"), Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                         Dialogs::programTitle(), this);
        return;
    }
    m_copiesEdit->setText(QString::number(m_document.types()[i].copies));
    if (m_autoNumberCheck->isChecked()) {
        m_numberEdit->setText(kGenerated);
        m_numberEdit->setReadOnly(true);
        (m_machineCombo->isEnabled() ? static_cast<QWidget *>(m_machineCombo) : m_copiesEdit)->setFocus();
    } else {
        // Stays empty if the proposal fails; the box is then opened for typing without a
        // suggestion.
        QString proposed;
        Presenter::run([&] {
            proposed = m_document.proposedNumber();
            return Outcome::done();
        }, this);
        m_numberEdit->setReadOnly(false);
        m_numberEdit->setText(proposed);
        m_numberEdit->setFocus();
        m_numberEdit->selectAll();
    }
    // Continues from the end number still in the panel: 100 there gives 101, padded to a width of
    // 8. It has to be read before the end box is cleared below.
    const QString next = BillNumbers::add(BillNumbers::valueOf(m_endEdit->text()), 1);
    m_startEdit->setText(BillNumbers::padded(next, 8));
    m_endEdit->clear();
    m_remarkEdit->clear();
    m_stockDateEdit->setDate(QDate::currentDate());
}

QString frm票据入库::chosenMachine() const
{
    // Index 0, "[无]", becomes -1 and a blank box becomes -2, and both give an empty number. Index
    // 1 becomes 0, the first machine.
    const int i = m_machineCombo->currentIndex() - 1;
    return i >= 0 && i < m_document.machines().size() ? m_document.machines().at(i).number : QString();
}

StockInEntry frm票据入库::entryFromPanel() const
{
    StockInEntry e;
    const int i = typeIndex();
    // With no type selected, e.type keeps its default value.
    if (i >= 0)
        e.type = m_document.types()[i];
    // True for "[无]" as well, so the document can tell a deliberate "no machine" from a blank box.
    e.machineChosen = m_machineCombo->currentIndex() >= 0;
    e.machine = chosenMachine();
    e.autoNumber = m_autoNumberCheck->isChecked();
    // Under automatic numbering the box holds the placeholder or the number of a loaded book, and
    // neither may be sent as the new number.
    e.number = m_autoNumberCheck->isChecked() ? QString() : m_numberEdit->text();
    e.copies = m_copiesEdit->text();
    e.start = m_startEdit->text();
    e.end = m_endEdit->text();
    e.stockDate = m_stockDateEdit->date();
    e.remark = m_remarkEdit->text();
    return e;
}

void frm票据入库::save()
{
    const bool adding = m_document.mode() == StockInDocument::Mode::New;
    StockInEntry entry = entryFromPanel();
    if (adding) {
        m_progressPanel->setText(QStringLiteral("正在生成票据..."));
        // repaint() draws the text at once. An ordinary update would wait for the event loop,
        // which does not run again until the save is over.
        m_progressPanel->repaint();
        const bool saved = Presenter::run(
            [&] { return m_document.saveNew(entry, QDate::currentDate().year(), typeNameOf(typeIndex())); }, this,
            Presenter::FailureForm::NumberAndDescription);
        m_progressPanel->clear();
        // A failed save stays in New mode with the panel untouched, so the user can correct the
        // entry and try again.
        if (!saved)
            return;
        // The new book is taken to be the last row of the document; issueSavedBook() relies on the
        // same order.
        const int row = m_document.rows().size() - 1;
        widenColumns();
        m_bookGrid->setRow(row + 1);
        m_numberEdit->setText(m_document.rows()[row].stock.book.number);
        m_numberEdit->setReadOnly(true);
        // From here the panel shows the stored book, with its final number and state in place of
        // what was typed.
        m_progressPanel->setText(m_document.rows()[row].stock.book.state);
        m_document.setMode(StockInDocument::Mode::Browsing);
        showMode();
        m_newButton->setEnabled(true);
        m_saveButton->setEnabled(false);
        m_deleteButton->setEnabled(true);
        // Direct issue is offered for tax types only. It comes after the switch to Browsing, so
        // declining it leaves the window in a finished state.
        if (isTaxNode()
            && Dialogs::message(QStringLiteral("税控发票是否要立即做领用处理"), Dialogs::Buttons::YesNo,
                                Dialogs::Icon::None, {}, this) == Dialogs::Answer::Yes)
            issueSavedBook();
        return;
    }
    // Outside New mode the entry is written to the grid's current row. The check covers the
    // heading row and an empty list.
    const int row = m_bookGrid->row() - 1;
    if (row < 0 || row >= m_document.rows().size())
        return;
    if (Presenter::run([&] { return m_document.saveChange(row, entry, typeNameOf(typeIndex())); }, this,
                       Presenter::FailureForm::NumberAndDescription))
        widenColumns();
}

void frm票据入库::issueSavedBook()
{
    // Works on the last row, not on the grid's current one, so it must follow a save before the
    // rows change again.
    const int row = m_document.rows().size() - 1;
    if (row < 0)
        return;
    const QString machine = chosenMachine();
    if (!Presenter::run([&] { return m_document.issueDirectly(row, machine, QDate::currentDate()); }, this,
                        Presenter::FailureForm::NumberAndDescription))
        return;
    widenColumns();
    m_bookGrid->setRow(row + 1);
    // Read again after the issue, so the panel shows the state the book has now.
    m_progressPanel->setText(m_document.rows()[row].stock.book.state);
    Dialogs::message(QStringLiteral("直接领用处理完成"), Dialogs::Buttons::Ok, Dialogs::Icon::None, {}, this);
}

// The grid follows the document's books; their columns grow to what a change wrote.
void frm票据入库::widenColumns()
{
    AutoSizeColumns(m_bookGrid, this);
}

void frm票据入库::removeBook()
{
    const int row = m_bookGrid->row() - 1;
    if (row < 0 || row >= m_document.rows().size())
        return;
    // Not read again once remove() has succeeded, because the row it refers to is gone by then.
    const StockInRow &r = m_document.rows()[row].stock;
    // For a book that is issued, used or no longer in stock no confirmation is asked; the outcome
    // of remove() is shown directly.
    if (!r.issueDate.isEmpty() || r.book.used || r.book.state != BillBooks::kInStock) {
        Presenter::show(m_document.remove(row), this);
        return;
    }
    if (!Dialogs::confirmDestroying(QStringLiteral("确认是否要删除") + r.book.number + QStringLiteral("票据本?"),
                                    Dialogs::Icon::Information, {}, this))
        return;
    if (!Presenter::run([&] { return m_document.remove(row); }, this, Presenter::FailureForm::NumberAndDescription))
        return;
    // With no book left there is no row to load. The window goes to New mode with 新增 off, and the
    // next click on a type turns it on again.
    if (m_document.rows().isEmpty()) {
        m_document.setMode(StockInDocument::Mode::New);
        showMode();
        m_newButton->setEnabled(false);
        m_deleteButton->setEnabled(false);
        return;
    }
    // Stays at the same position, or moves to the new last row. Deleting row 2 of three leaves two
    // rows, so qMin(2, 1) gives row 1, which is grid row 2.
    const int current = qMin(row, m_document.rows().size() - 1);
    m_bookGrid->setRow(current + 1);
    loadRow(current);
}

void frm票据入库::bookChosen()
{
    // Choosing several rows in turn hooks the wheel once; the hook is released when the grid loses
    // focus.
    if (!m_wheelHooked) {
        HookWheel(m_bookGrid);
        m_wheelHooked = true;
    }
    // WheelGrid lives outside this window, so it is set at each choice, even when the hook is
    // already on.
    WheelGrid = m_bookGrid;
    // Both go off first, and loadRow() turns them on again for a changeable book. Leaving early on
    // the heading row therefore keeps them off.
    m_deleteButton->setEnabled(false);
    m_saveButton->setEnabled(false);
    m_document.setMode(StockInDocument::Mode::Browsing);
    showMode();
    const int row = m_bookGrid->row() - 1;
    if (row < 0 || row >= m_document.rows().size())
        return;
    loadRow(row);
}

void frm票据入库::loadRow(int row)
{
    const StockInRow &r = m_document.rows()[row].stock;
    m_numberEdit->setText(r.book.number);
    m_numberEdit->setReadOnly(true);
    for (int i = 0; i < m_document.types().size(); ++i) {
        // Type codes are compared without regard to case, and the first match ends the search.
        if (m_document.types()[i].code.compare(r.book.typeCode, Qt::CaseInsensitive) != 0)
            continue;
        m_typeTree->setCurrentItem(m_typeTree->topLevelItem(i));
        if (!m_document.types()[i].taxControl) {
            m_machineCombo->setCurrentIndex(0);
        } else {
            // Looks the machine up by number; "[无]" at index 0 is why machine m is selected as m +
            // 1.
            for (int m = 0; m < m_document.machines().size(); ++m)
                if (m_document.machines().at(m).number == r.book.machine)
                    m_machineCombo->setCurrentIndex(m + 1);
        }
        break;
    }
    m_copiesEdit->setText(QString::number(r.book.copies));
    m_startEdit->setText(r.book.start);
    m_endEdit->setText(r.book.end);
    // A book without a valid stock date shows today's date instead.
    m_stockDateEdit->setDate(r.book.stockDate.isValid() ? r.book.stockDate : QDate::currentDate());
    m_remarkEdit->setText(r.book.remark);
    m_progressPanel->setText(r.book.state);
    // The same three conditions as in removeBook(), which tests their opposite; a change to one
    // belongs in both.
    const bool changeable = r.issueDate.isEmpty() && r.book.state == BillBooks::kInStock && !r.book.used;
    m_saveButton->setEnabled(changeable);
    m_deleteButton->setEnabled(changeable);
}

void frm票据入库::openBatch()
{
    // The dialog gets just the manager's id and works on a document of its own, so this window's
    // rows are not touched here.
    frm批量生成票据 batch(m_document.managerId());
    batch.exec();
}

void frm票据入库::exportList()
{
    // The export window is obtained through instance() and not owned here. raise() brings it to
    // the front when it is already open behind another window.
    frmToExcel *window = frmToExcel::instance();
    window->setTag(QString());
    window->Config(m_bookGrid, QStringLiteral("票据清单"), QStringLiteral("票据清单"));
    window->show();
    window->raise();
}

void frm票据入库::proposeEnd()
{
    if (m_startEdit->text().isEmpty())
        return;
    bool ok = false;
    const qint64 copies = m_copiesEdit->text().trimmed().toLongLong(&ok);
    // A copies text that is not a whole number leaves the end box as it was.
    if (!ok)
        return;
    const QString start = BillNumbers::valueOf(m_startEdit->text());
    // The range includes both ends, hence copies - 1: start 101 with 25 copies ends at 125. Zero
    // or negative copies give the start number itself.
    const QString end = copies >= 1 ? BillNumbers::add(start, copies - 1) : start;
    // The end takes the width of the start text, so a start typed with 8 digits gives an end
    // padded to 8, up to a limit of 69.
    m_endEdit->setText(BillNumbers::padded(end, int(qMin<qsizetype>(m_startEdit->text().size(), 69))));
}

bool frm票据入库::eventFilter(QObject *watched, QEvent *event)
{
    // Runs each time one of these boxes loses focus, so it replaces an end number entered earlier.
    // The event itself still goes on to the base class.
    if (event->type() == QEvent::FocusOut && (watched == m_startEdit || watched == m_copiesEdit))
        proposeEnd();
    if (event->type() != QEvent::KeyPress || (watched != m_startEdit && watched != m_endEdit))
        return QWidget::eventFilter(watched, event);
    // What is typed is held to digits by the boxes themselves (limitToBillNumber), as a paste is.
    auto *key = static_cast<QKeyEvent *>(event);
    // Enter leads from the start box to the end box and from there to the stock date; other keys
    // pass through unchanged.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QWidget::eventFilter(watched, event);
    (watched == m_startEdit ? static_cast<QWidget *>(m_endEdit) : m_stockDateEdit)->setFocus();
    // The key is used up here, so the box does not handle Enter a second time.
    return true;
}

void frm票据入库::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    maximiseOnActivation(this);
}
