#include "frm票据入库.h"

#include "RegisterQueryPanel.h"
#include "common/frm票据详细.h"
#include "platform/Dialogs.h"

#include "BillNumbers.h"
#include "frm批量生成票据.h"
#include "platform/FlexGrid.h"
#include "platform/NamedWidgets.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "reporting/frmToExcel.h"
#include "session/DbConnection.h"
#include "session/LoginRecord.h"
#include "session/Presenter.h"
#include "session/Utilities.h"
#include "session/WheelHook.h"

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
#include <QTimer>
#include <QTreeWidget>

namespace {

const QString kNew = QStringLiteral("新增");
const QString kCancelNew = QStringLiteral("取消新增");
const QString kGenerated = QStringLiteral("<保存时自动生成>");
const QString kNoMachine = QStringLiteral("[无]");
const QColor kTaxBlue(0, 0, 255);
constexpr int kLookColumn = 10;

const QStringList kHeadings = {QStringLiteral("序"),       QStringLiteral("票据类型"),   QStringLiteral("票据本编号"),
                               QStringLiteral("税控机编号"), QStringLiteral("份数"),       QStringLiteral("票据号码范围"),
                               QStringLiteral("入库时间"),   QStringLiteral("领用时间"),   QStringLiteral("核销时间"),
                               QStringLiteral("税务注销时间"), QStringLiteral("查看"),     QStringLiteral("备注"),
                               QStringLiteral("状态")};

QString firstWord(const QString &text)
{
    return text.section(u' ', 0, 0);
}

} // namespace

frm票据入库::frm票据入库() : m_desk(DBConnection())
{
    setObjectName(QStringLiteral("frm票据入库"));
    setWindowTitle(QStringLiteral("票据入库"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    resize(twipsToPixels(15000), twipsToPixels(9000));
    buildControls();
    connectControls();
    m_date->setDate(QDate::currentDate());
    获取管理人ID();
    if (m_desk.groups().size() == 1) {
        m_groups->setCurrentIndex(0);
        groupChosen();
    }
}

void frm票据入库::buildControls()
{
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("票据管理组"), this));
    m_groups = new QComboBox(this);
    m_groups->setObjectName(QStringLiteral("Combo4"));
    m_groups->setMinimumWidth(twipsToPixels(3000));
    top->addWidget(m_groups);
    top->addStretch();
    m_exit = namedButton(this, QStringLiteral("Command4"), QStringLiteral("退出"));
    top->addWidget(m_exit);

    m_types = new QTreeWidget(this);
    m_types->setObjectName(QStringLiteral("TreeView1"));
    m_types->setHeaderHidden(true);
    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setCols(kHeadings.size());
    m_grid->setFixedCols(1);
    m_grid->setRows(1);
    m_grid->setFixedRows(1);
    for (int c = 0; c < kHeadings.size(); ++c) {
        m_grid->setTextMatrix(0, c, kHeadings[c]);
        m_grid->setFixedAlignment(c, FlexGrid::CenterCenter);
    }
    m_grid->setSelectionMode(FlexGrid::SelectionByRow);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_grid, 1);
    rightLayout->addWidget(buildPanel());
    auto *split = new QSplitter(this);
    split->addWidget(m_types);
    split->addWidget(right);
    split->setSizes({twipsToPixels(2800), twipsToPixels(12000)});

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar2"));
    m_progress = new QLabel(this);
    m_status->addWidget(m_progress, 2);
    m_status->addWidget(new QLabel(LoginRecord.LoginDeptName + u' ', this), 1);
    m_status->addWidget(new QLabel(LoginRecord.LoginPostName + u' ', this), 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addWidget(m_status);
}

QWidget *frm票据入库::buildPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(panel);
    m_number = namedBox(panel, QStringLiteral("Text1"));
    m_autoNumber = new QCheckBox(QStringLiteral("自动生成编号"), panel);
    m_autoNumber->setObjectName(QStringLiteral("Check1"));
    m_autoNumber->setChecked(true);
    m_machines = new QComboBox(panel);
    m_machines->setObjectName(QStringLiteral("Combo2"));
    m_copies = namedBox(panel, QStringLiteral("Text2"));
    m_date = new QDateEdit(panel);
    m_date->setObjectName(QStringLiteral("dtDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_start = namedBox(panel, QStringLiteral("Text3"));
    m_end = namedBox(panel, QStringLiteral("Text4"));
    m_remark = namedBox(panel, QStringLiteral("Text5"));
    grid->addWidget(new QLabel(QStringLiteral("票据本编号"), panel), 0, 0);
    grid->addWidget(m_number, 0, 1);
    grid->addWidget(m_autoNumber, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("税控机"), panel), 0, 3);
    grid->addWidget(m_machines, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("每本份数"), panel), 0, 5);
    grid->addWidget(m_copies, 0, 6);
    grid->addWidget(new QLabel(QStringLiteral("入库时间"), panel), 0, 7);
    grid->addWidget(m_date, 0, 8);
    grid->addWidget(new QLabel(QStringLiteral("票据起始号码"), panel), 1, 0);
    grid->addWidget(m_start, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("终止号码"), panel), 1, 3);
    grid->addWidget(m_end, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("备注"), panel), 1, 5);
    grid->addWidget(m_remark, 1, 6, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_batch = namedButton(panel, QStringLiteral("Command5"), QStringLiteral("批量生成"));
    m_new = namedButton(panel, QStringLiteral("Command1"), kNew);
    m_save = namedButton(panel, QStringLiteral("Command2"), QStringLiteral("确定"));
    m_delete = namedButton(panel, QStringLiteral("Command3"), QStringLiteral("删除"));
    m_export = namedButton(panel, QStringLiteral("Command9"), QStringLiteral("输出EXCEL"));
    m_query = namedButton(panel, QStringLiteral("Command7"), QStringLiteral("票据查询"));
    for (QPushButton *b : {m_batch, m_new, m_save, m_delete, m_export, m_query}) {
        buttons->addWidget(b);
        b->setEnabled(false);
    }
    grid->addLayout(buttons, 2, 0, 1, 9);
    return panel;
}

void frm票据入库::connectControls()
{
    connect(m_exit, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
    connect(m_groups, &QComboBox::activated, this, [this] { groupChosen(); });
    connect(m_types, &QTreeWidget::itemClicked, this, [this] { typeClicked(); });
    connect(m_new, &QPushButton::clicked, this, [this] { newOrCancel(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { removeBook(); });
    connect(m_batch, &QPushButton::clicked, this, [this] { openBatch(); });
    connect(m_export, &QPushButton::clicked, this, [this] { exportList(); });
    connect(m_grid, &FlexGrid::clicked, this, [this] { gridClicked(); });
    connect(m_grid, &FlexGrid::lostFocus, this, [this] {
        if (m_wheelHooked)
            UnhookWheel(m_grid);
        m_wheelHooked = false;
    });
    connect(m_autoNumber, &QCheckBox::toggled, this, [this](bool on) {
        m_number->setReadOnly(on);
        m_number->setText(on ? kGenerated : QString());
    });
    for (QLineEdit *b : {m_start, m_end, m_copies})
        b->installEventFilter(this);
    connectRegisterQuery();
}

void frm票据入库::connectRegisterQuery()
{
    m_register = new RegisterQueryPanel(m_desk, this);
    m_register->chosenType = [this]() -> std::optional<std::pair<BillType, QString>> {
        const int i = typeIndex();
        if (i < 0)
            return std::nullopt;
        return std::pair{m_desk.types()[i], m_types->currentItem()->text(0)};
    };
    m_register->listed = [this](const QList<BookRegister::Row> &rows) { registerListed(rows); };
    connect(m_query, &QPushButton::clicked, this, [this] { m_register->showOver(m_grid); });
    connect(m_types, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *node) { m_register->typeClicked(node->text(0)); });
    connect(m_grid, &FlexGrid::clicked, this, [this] {
        const int row = m_grid->row() - 1;
        if (m_grid->col() == kLookColumn && row >= 0 && row < m_desk.rows().size())
            查询(m_desk.rows()[row].book.number);
    });
}

void frm票据入库::查询(const QString &bookNumber)
{
    frm票据详细 detail;
    detail.bookNumber()->setText(bookNumber);
    detail.exec();
}

void frm票据入库::registerListed(const QList<BookRegister::Row> &rows)
{
    QList<StockInRow> shown;
    for (const BookRegister::Row &r : rows)
        shown << r.stock;
    m_desk.showRows(shown);
    fillRegisterGrid(m_grid, rows, this);
    for (QPushButton *b : {m_new, m_delete, m_batch})
        b->setEnabled(false);
    for (QLineEdit *b : {m_number, m_copies, m_start, m_end, m_remark})
        b->clear();
    m_machines->setCurrentIndex(-1);
}

void frm票据入库::获取管理人ID()
{
    Presenter::run([this] {
        m_desk.获取管理人ID(LoginRecord.LoginPostCode);
        return Outcome::done();
    }, this);
    m_groups->clear();
    for (const ManagerGroup &g : m_desk.groups())
        m_groups->addItem(g.name, g.managerId);
    m_groups->setCurrentIndex(-1);
}

void frm票据入库::groupChosen()
{
    const int index = m_groups->currentIndex();
    if (index < 0)
        return;
    if (!Presenter::run([&] {
            m_desk.chooseGroup(index, QDate::currentDate());
            return Outcome::done();
        }, this))
        return;
    for (QPushButton *b : {m_new, m_batch, m_query, m_export})
        b->setEnabled(true);
    m_types->clear();
    QTreeWidgetItem *lastTax = nullptr;
    for (const BillType &t : m_desk.types()) {
        auto *node = new QTreeWidgetItem(m_types, {t.code + u' ' + t.name});
        node->setIcon(0, style()->standardIcon(t.taxControl ? QStyle::SP_DriveHDIcon : QStyle::SP_FileIcon));
        if (t.taxControl) {
            node->setForeground(0, kTaxBlue);
            lastTax = node;
        }
    }
    if (lastTax)
        m_types->setCurrentItem(lastTax);
    m_machines->clear();
    m_machines->addItem(kNoMachine);
    for (const MachineInUse &m : m_desk.machines())
        m_machines->addItem(m.caption());
    m_machines->setCurrentIndex(0);
}

int frm票据入库::typeIndex() const
{
    QTreeWidgetItem *node = m_types->currentItem();
    return node ? m_types->indexOfTopLevelItem(node) : -1;
}

bool frm票据入库::isTaxNode() const
{
    const int i = typeIndex();
    return i >= 0 && m_desk.types()[i].taxControl;
}

QString frm票据入库::typeNameOf(int index) const
{
    return index >= 0 ? m_desk.types()[index].name : QString();
}

void frm票据入库::typeClicked()
{
    const int i = typeIndex();
    if (i < 0)
        return;
    // "新增" is off after a register query: its rows give way to the new type.
    if (!m_new->isEnabled()) {
        m_desk.showRows({});
        m_grid->setRows(1);
    }
    m_number->setReadOnly(m_autoNumber->isChecked());
    m_number->setText(m_autoNumber->isChecked() ? kGenerated : QString());
    m_copies->setText(QString::number(m_desk.types()[i].copies));
    m_start->clear();
    m_end->clear();
    m_date->setDate(QDate::currentDate());
    m_new->setText(kNew);
    m_new->setEnabled(true);
    m_save->setEnabled(false);
    m_delete->setEnabled(false);
    m_batch->setEnabled(true);
    m_machines->setEnabled(isTaxNode());
    if (!isTaxNode())
        m_machines->setCurrentIndex(0);
}

void frm票据入库::newOrCancel()
{
    if (m_new->text() == kCancelNew) {
        m_new->setText(kNew);
        m_save->setEnabled(false);
        m_delete->setEnabled(false);
        return;
    }
    m_new->setText(kCancelNew);
    m_save->setEnabled(true);
    m_delete->setEnabled(false);
    const int i = typeIndex();
    if (i < 0) {
        Dialogs::message(QStringLiteral("请选择票据类型！"), Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                         Dialogs::programTitle(), this);
        return;
    }
    m_copies->setText(QString::number(m_desk.types()[i].copies));
    if (m_autoNumber->isChecked()) {
        m_number->setText(kGenerated);
        m_number->setReadOnly(true);
        (m_machines->isEnabled() ? static_cast<QWidget *>(m_machines) : m_copies)->setFocus();
    } else {
        QString proposed;
        Presenter::run([&] {
            proposed = m_desk.proposedNumber();
            return Outcome::done();
        }, this);
        m_number->setReadOnly(false);
        m_number->setText(proposed);
        m_number->setFocus();
        m_number->selectAll();
    }
    const QString next = BillNumbers::add(BillNumbers::valueOf(m_end->text()), 1);
    m_start->setText(BillNumbers::padded(next, 8));
    m_end->clear();
    m_remark->clear();
    m_date->setDate(QDate::currentDate());
}

StockInEntry frm票据入库::entryFromPanel() const
{
    StockInEntry e;
    const int i = typeIndex();
    if (i >= 0)
        e.type = m_desk.types()[i];
    e.machineChosen = m_machines->currentIndex() >= 0;
    if (m_machines->currentIndex() > 0)
        e.machine = firstWord(m_machines->currentText());
    e.autoNumber = m_autoNumber->isChecked();
    e.number = m_autoNumber->isChecked() ? QString() : m_number->text();
    e.copies = m_copies->text();
    e.start = m_start->text();
    e.end = m_end->text();
    e.stockDate = m_date->date();
    e.remark = m_remark->text();
    return e;
}

void frm票据入库::save()
{
    const bool adding = m_new->text() == kCancelNew;
    StockInEntry entry = entryFromPanel();
    if (adding) {
        m_progress->setText(QStringLiteral("正在生成票据..."));
        m_progress->repaint();
        const bool saved = Presenter::run(
            [&] { return m_desk.saveNew(entry, QDate::currentDate().year(), typeNameOf(typeIndex())); }, this,
            Presenter::FailureForm::NumberAndDescription);
        m_progress->clear();
        if (!saved)
            return;
        const int row = int(m_desk.rows().size()) - 1;
        showRow(row);
        m_number->setText(m_desk.rows()[row].book.number);
        m_number->setReadOnly(true);
        m_progress->setText(m_desk.rows()[row].book.state);
        m_new->setText(kNew);
        m_new->setEnabled(true);
        m_save->setEnabled(false);
        m_delete->setEnabled(true);
        if (isTaxNode()
            && Dialogs::message(QStringLiteral("税控发票是否要立即做领用处理"), Dialogs::Buttons::YesNo,
                                Dialogs::Icon::None, {}, this) == Dialogs::Answer::Yes)
            领用处理();
        return;
    }
    const int row = m_grid->row() - 1;
    if (row < 0 || row >= m_desk.rows().size())
        return;
    if (Presenter::run([&] { return m_desk.saveChange(row, entry, typeNameOf(typeIndex())); }, this,
                       Presenter::FailureForm::NumberAndDescription))
        showRow(row);
}

void frm票据入库::领用处理()
{
    const int row = int(m_desk.rows().size()) - 1;
    if (row < 0)
        return;
    const QString machine = m_machines->currentIndex() > 0 ? firstWord(m_machines->currentText()) : QString();
    if (!Presenter::run([&] { return m_desk.issueDirectly(row, machine, QDate::currentDate()); }, this,
                        Presenter::FailureForm::NumberAndDescription))
        return;
    showRow(row);
    m_progress->setText(m_desk.rows()[row].book.state);
    Dialogs::message(QStringLiteral("直接领用处理完成"), Dialogs::Buttons::Ok, Dialogs::Icon::None, {}, this);
}

void frm票据入库::showRow(int row)
{
    const StockInRow &r = m_desk.rows()[row];
    const int gridRow = row + 1;
    if (m_grid->rows() <= gridRow)
        m_grid->setRows(gridRow + 1);
    const QStringList texts = {QString::number(gridRow), r.typeName, r.book.number, r.book.machine,
                               QString::number(r.book.copies), r.book.start + QStringLiteral(" - ") + r.book.end,
                               r.book.stockDate.toString(QStringLiteral("yyyy-MM-dd")), r.issueDate, QString(),
                               QString(), QStringLiteral("…"), r.book.remark, r.book.state};
    for (int c = 0; c < texts.size(); ++c)
        m_grid->setTextMatrix(gridRow, c, texts[c]);
    m_grid->setRow(gridRow);
    AutoSizeColumns(m_grid, this);
}

void frm票据入库::removeBook()
{
    const int row = m_grid->row() - 1;
    if (row < 0 || row >= m_desk.rows().size())
        return;
    const StockInRow &r = m_desk.rows()[row];
    if (!r.issueDate.isEmpty() || r.book.used || r.book.state != BillBooks::kInStock) {
        Presenter::show(m_desk.remove(row), this);
        return;
    }
    if (Dialogs::message(QStringLiteral("确认是否要删除") + m_number->text() + QStringLiteral("票据本?"),
                         Dialogs::Buttons::YesNo, Dialogs::Icon::Information, {}, this) != Dialogs::Answer::Yes)
        return;
    if (!Presenter::run([&] { return m_desk.remove(row); }, this, Presenter::FailureForm::NumberAndDescription))
        return;
    m_grid->removeItem(row + 1);
    if (m_desk.rows().isEmpty()) {
        m_grid->setRows(1);
        m_new->setText(kCancelNew);
        m_new->setEnabled(false);
        m_delete->setEnabled(false);
        return;
    }
    for (int i = row; i < m_desk.rows().size(); ++i)
        m_grid->setTextMatrix(i + 1, 0, QString::number(i + 1));
    const int current = qMin(row, int(m_desk.rows().size()) - 1);
    m_grid->setRow(current + 1);
    loadRow(current);
}

void frm票据入库::gridClicked()
{
    if (!m_wheelHooked) {
        HookWheel(m_grid);
        m_wheelHooked = true;
    }
    WheelGrid = m_grid;
    m_delete->setEnabled(false);
    m_save->setEnabled(false);
    m_new->setText(kNew);
    const int row = m_grid->row() - 1;
    if (row < 0 || row >= m_desk.rows().size())
        return;
    loadRow(row);
}

void frm票据入库::loadRow(int row)
{
    const StockInRow &r = m_desk.rows()[row];
    m_number->setText(r.book.number);
    m_number->setReadOnly(true);
    for (int i = 0; i < m_desk.types().size(); ++i) {
        if (m_desk.types()[i].code.compare(r.book.typeCode, Qt::CaseInsensitive) != 0)
            continue;
        m_types->setCurrentItem(m_types->topLevelItem(i));
        if (!m_desk.types()[i].taxControl) {
            m_machines->setCurrentIndex(0);
        } else {
            for (int m = 1; m < m_machines->count(); ++m)
                if (firstWord(m_machines->itemText(m)) == r.book.machine)
                    m_machines->setCurrentIndex(m);
        }
        break;
    }
    m_copies->setText(QString::number(r.book.copies));
    m_start->setText(r.book.start);
    m_end->setText(r.book.end);
    m_date->setDate(r.book.stockDate.isValid() ? r.book.stockDate : QDate::currentDate());
    m_remark->setText(r.book.remark);
    m_progress->setText(r.book.state);
    const bool changeable = r.issueDate.isEmpty() && r.book.state == BillBooks::kInStock && !r.book.used;
    m_save->setEnabled(changeable);
    m_delete->setEnabled(changeable);
}

void frm票据入库::openBatch()
{
    frm批量生成票据 batch(m_desk.managerId());
    batch.exec();
}

void frm票据入库::exportList()
{
    frmToExcel *window = frmToExcel::instance();
    window->setTag(QString());
    window->Config(m_grid, QStringLiteral("票据清单"), QStringLiteral("票据清单"));
    window->show();
    window->raise();
}

void frm票据入库::proposeEnd()
{
    if (m_start->text().isEmpty())
        return;
    bool ok = false;
    const qint64 copies = m_copies->text().trimmed().toLongLong(&ok);
    if (!ok)
        return;
    const QString start = BillNumbers::valueOf(m_start->text());
    const QString end = copies >= 1 ? BillNumbers::add(start, copies - 1) : start;
    m_end->setText(BillNumbers::padded(end, int(qMin<qsizetype>(m_start->text().size(), 69))));
}

bool frm票据入库::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == m_start || watched == m_copies))
        proposeEnd();
    // Typing replaces the proposed start; after the click that placed the cursor.
    if (event->type() == QEvent::FocusIn && watched == m_start)
        QTimer::singleShot(0, m_start, &QLineEdit::selectAll);
    if (event->type() != QEvent::KeyPress || (watched != m_start && watched != m_end))
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        (watched == m_start ? static_cast<QWidget *>(m_end) : m_date)->setFocus();
        return true;
    }
    const QString text = key->text();
    if (text.isEmpty() || key->key() == Qt::Key_Backspace || (text.size() == 1 && text[0].isDigit() && text[0] < u'\x80')
        || !text[0].isPrint())
        return QWidget::eventFilter(watched, event);
    Dialogs::message(QStringLiteral("只能输入数字"), Dialogs::Buttons::Ok, Dialogs::Icon::None, {}, this);
    return true;
}

void frm票据入库::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (parentWidget())
        parentWidget()->showMaximized();
}
