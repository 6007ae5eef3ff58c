/*
 * Lists the bill books one department holds and exports that list. The constructor builds the
 * controls, then fills the box from the document, each entry carrying its department code as data.
 * Choosing an entry hands that code to the document, and the books it returns reach the grid
 * through bookColumns.
 */
#include "frm管理处现有票据查询.h"

#include "CountGrid.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/TypedList.h"
#include "ui/Twips.h"
#include "ui/WindowFrame.h"
#include "session/Presenter.h"
#include "session/Utilities.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSheet = QStringLiteral("票据信息列表");

// An invalid date gives an empty text, so a book that has no such date leaves its cell blank.
QString dayText(const QDate &day)
{
    return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// The grid's columns after the number; the last one stays hidden and empty.
QList<ListColumn<DepartmentHoldings::HeldBook>> bookColumns()
{
    using Book = DepartmentHoldings::HeldBook;
    using Column = ListColumn<Book>;
    // These eight columns stand in the order of the eight headings in buildControls; a column
    // added or moved here must be added or moved there too. The number range is joined from two
    // fields: start 001 and end 100 read "001-100".
    return {Column::numbering({}),
            {{}, [](const Book &b) { return b.typeName; }},
            {{}, [](const Book &b) { return b.number; }},
            {{}, [](const Book &b) { return dayText(b.stockDate); }},
            {{}, [](const Book &b) { return dayText(b.issueDate); }},
            {{}, [](const Book &b) { return b.start + u'-' + b.end; }},
            {{}, [](const Book &b) { return QString::number(b.copies); }},
            Column::blank()};
}

} // namespace

frm管理处现有票据查询::frm管理处现有票据查询()
{
    setObjectName(QStringLiteral("frm管理处现有票据查询"));
    setWindowTitle(QStringLiteral("管理处现有票据查询"));
    buildControls();
    resize(twipsToPixels(10500), twipsToPixels(6600));
    CenterInMDIWhenShown(this);
    Presenter::run([&] { return m_document.loadDepartments(); }, this, Presenter::FailureForm::InformedDescription);
    for (const DepartmentHoldings::Department &d : m_document.departments())
        m_departmentCombo->addItem(d.code + u' ' + d.name, d.code);
    // Adding the first entry to an empty box selects it; -1 takes that back, so no department
    // looks chosen while the grid is still empty.
    m_departmentCombo->setCurrentIndex(-1);
    // Width 0 hides the last column. This needs the columns that buildControls has laid out by
    // now.
    m_bookGrid->setColWidth(m_bookGrid->cols() - 1, 0);
}

void frm管理处现有票据查询::buildControls()
{
    m_departmentCombo = new QComboBox(this);
    m_departmentCombo->setObjectName(QStringLiteral("Combo1"));
    m_departmentCombo->setEditable(true);
    m_departmentCombo->setMinimumWidth(twipsToPixels(3600));
    auto *label = new QLabel(QStringLiteral("部门"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_bookGrid = new FlexGrid(this);
    m_bookGrid->setObjectName(QStringLiteral("MSFlexGrid2"));
    // The bar at the end opens an eighth column without a heading, the one that bookColumns leaves
    // blank.
    setFormatString(m_bookGrid, QStringLiteral("序|票据类型|票据本编号|<入库时间|<领用时间|^票据号码范围|>份数|"));
    m_bookGrid->setFixedCols(1);
    m_bookGrid->setRows(1); // no rows until a department is chosen
    auto *exportButton = new QPushButton(QStringLiteral("导出至Excel"), this);
    exportButton->setObjectName(QStringLiteral("Command1"));
    auto *close = new QPushButton(QStringLiteral("退出"), this);
    close->setObjectName(QStringLiteral("Command3"));
    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(m_departmentCombo);
    top->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_bookGrid, 1);
    layout->addLayout(buttons);
    // Only a choice from the list queries; typed text does not.
    connect(m_departmentCombo, &QComboBox::activated, this, [this] { listBooks(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportGrid(); });
    connect(close, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

void frm管理处现有票据查询::listBooks()
{
    // Index -1 means that no entry is chosen; the grid then keeps what it shows.
    if (m_departmentCombo->currentIndex() < 0)
        return;
    // The code comes from the entry's data, since its text also holds the name.
    const QString department = m_departmentCombo->currentData().toString();
    Presenter::run([&] { return m_document.listBooks(department); }, this,
                   Presenter::FailureForm::InformedDescription);
    makeTypedList(m_document.books(), bookColumns())->show(m_bookGrid);
}

void frm管理处现有票据查询::exportGrid()
{
    CountGrid::exportGrid(m_bookGrid, kSheet);
}
