#include "frm管理处现有票据查询.h"

#include "CountGrid.h"
#include "DepartmentHoldings.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "session/DbConnection.h"
#include "session/Presenter.h"
#include "session/Utilities.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSheet = QStringLiteral("票据信息列表");
constexpr int kDataCols = 7;

QString dayText(const QDate &day)
{
    return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

frm管理处现有票据查询::frm管理处现有票据查询()
{
    setObjectName(QStringLiteral("frm管理处现有票据查询"));
    setWindowTitle(QStringLiteral("管理处现有票据查询"));
    buildControls();
    resize(twipsToPixels(10500), twipsToPixels(6600));
    CenterInMDI(this);
    QList<DepartmentHoldings::Department> departments;
    Presenter::run([&] {
        departments = DepartmentHoldings::receivingDepartments(DBConnection());
        return Outcome::done();
    }, this, Presenter::FailureForm::InformedDescription);
    for (const DepartmentHoldings::Department &d : departments)
        m_departments->addItem(d.code + u' ' + d.name);
    m_departments->setCurrentIndex(-1);
    m_grid->setColWidth(m_grid->cols() - 1, 0);
}

void frm管理处现有票据查询::buildControls()
{
    m_departments = new QComboBox(this);
    m_departments->setObjectName(QStringLiteral("Combo1"));
    m_departments->setEditable(true);
    m_departments->setMinimumWidth(twipsToPixels(3600));
    auto *label = new QLabel(QStringLiteral("部门"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid2"));
    setFormatString(m_grid, QStringLiteral("序|票据类型|票据本编号|<入库时间|<领用时间|^票据号码范围|>份数|"));
    m_grid->setFixedCols(1);
    auto *exportButton = new QPushButton(QStringLiteral("导出至Excel"), this);
    exportButton->setObjectName(QStringLiteral("Command1"));
    auto *close = new QPushButton(QStringLiteral("退出"), this);
    close->setObjectName(QStringLiteral("Command3"));
    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(m_departments);
    top->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    // Only a choice from the list queries; typed text does not.
    connect(m_departments, &QComboBox::activated, this, [this] { listBooks(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportGrid(); });
    connect(close, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
}

void frm管理处现有票据查询::listBooks()
{
    if (m_departments->currentIndex() < 0)
        return;
    const QString department = m_departments->itemText(m_departments->currentIndex()).section(u' ', 0, 0);
    m_grid->setRows(1);
    const QFontMetrics metrics(m_grid->font());
    Presenter::run([&] {
        int line = 0;
        for (const DepartmentHoldings::HeldBook &book : DepartmentHoldings::booksOf(DBConnection(), department)) {
            const QStringList cells = {QString::number(++line), book.typeName, book.number, dayText(book.stockDate),
                                       dayText(book.issueDate), book.start + u'-' + book.end,
                                       QString::number(book.copies)};
            m_grid->addItem(cells.join(u'\t'));
            for (int col = 0; col < kDataCols; ++col)
                widenToText(m_grid, m_grid->rows() - 1, col, metrics);
        }
        return Outcome::done();
    }, this, Presenter::FailureForm::InformedDescription);
}

void frm管理处现有票据查询::exportGrid()
{
    CountGrid::exportGrid(m_grid, kSheet);
}
