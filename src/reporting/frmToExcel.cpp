#include "frmToExcel.h"

#include "ui/Dialogs.h"
#include "files/ExportFileName.h"
#include "ui/FlexGrid.h"
#include "base/ProgramFolder.h"
#include "ui/Twips.h"
#include "files/Workbook.h"
#include "session/Presenter.h"
#include "session/Utilities.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <array>

namespace {

QPointer<frmToExcel> g_window;

const QString kMark = QStringLiteral("√");

QString programFileName()
{
    return QFileInfo(QApplication::applicationFilePath()).completeBaseName();
}

// Equal headings side by side merge across; a heading equal to the one under it merges down.
bool mergeTwoRowHeadings(Worksheet *sheet, int columns, QString *error)
{
    for (int c = 1; c <= columns; ++c) {
        const QString top = sheet->text(4, c);
        int last = c;
        while (last < columns && sheet->text(4, last + 1) == top)
            ++last;
        if (last > c) {
            for (int k = last; k > c; --k)
                sheet->setText(4, k, QString());
            if (!sheet->merge({4, c, 4, last}, error))
                return false;
            c = last;
        }
        if (sheet->text(4, c) == sheet->text(5, c)) {
            sheet->setText(5, c, QString());
            if (!sheet->merge({4, c, 5, c}, error))
                return false;
        }
    }
    return true;
}

struct ExcelDate
{
    double serial = 0;
    QString format;
};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The number the digits at `at` make, reading at most `most` of them; -1 for fewer than `least`.
int readDigits(QStringView text, qsizetype &at, int least, int most)
{
    int value = 0;
    int count = 0;
    for (; count < most && at < text.size() && isDigit(text[at]); ++count, ++at)
        value = value * 10 + (text[at].unicode() - u'0');
    return count >= least ? value : -1;
}

// A year-first date as the grid shows it ("2026/12/15", "2026-1-5"), as Excel takes a typed
// date: the day's serial number, shown in the same form. Read by hand: it is asked of every cell.
std::optional<ExcelDate> excelDate(QStringView text)
{
    qsizetype at = 0;
    const int year = readDigits(text, at, 4, 4);
    if (year < 0 || at >= text.size() || (text[at] != u'-' && text[at] != u'/'))
        return std::nullopt;
    const QChar separator = text[at++];
    const qsizetype monthAt = at;
    const int month = readDigits(text, at, 1, 2);
    const bool paddedMonth = at - monthAt == 2;
    if (month < 0 || at >= text.size() || text[at++] != separator)
        return std::nullopt;
    const qsizetype dayAt = at;
    const int dayOfMonth = readDigits(text, at, 1, 2);
    if (dayOfMonth < 0 || at != text.size())
        return std::nullopt;
    const QDate day(year, month, dayOfMonth);
    // Excel counts 1900 as a leap year: serial numbers agree from March 1900 on.
    if (!day.isValid() || day < QDate(1900, 3, 1))
        return std::nullopt;
    const bool padded = paddedMonth && at - dayAt == 2;
    static const QString formats[2][2] = {{QStringLiteral("yyyy-m-d"), QStringLiteral("yyyy-mm-dd")},
                                          {QStringLiteral("yyyy/m/d"), QStringLiteral("yyyy/mm/dd")}};
    return ExcelDate{double(QDate(1899, 12, 30).daysTo(day)), formats[separator == u'/'][padded]};
}

// A column whose figures the list right-aligns holds amounts or counts. Every other column
// holds codes, names, card and bill numbers: text, even where it is all digits.
bool holdsNumbers(const FlexGrid *grid, int column)
{
    switch (grid->colAlignment(column)) {
    case FlexGrid::RightTop:
    case FlexGrid::RightCenter:
    case FlexGrid::RightBottom:
        return true;
    default:
        return false;
    }
}

// A date where the grid shows one, and a number where a column of figures shows one, so that
// sums and sorting count every cell.
bool writeGridText(Worksheet *sheet, int row, int column, const QString &text, bool figures, QString *error)
{
    if (const std::optional<ExcelDate> date = excelDate(text)) {
        return sheet->setNumber(row, column, date->serial, error)
               && sheet->setNumberFormat({row, column, row, column}, date->format, error);
    }
    const std::optional<QString> format = figures ? exactNumberFormat(text) : std::nullopt;
    if (!format)
        return sheet->setText(row, column, text, error);
    return sheet->setNumber(row, column, text.contains(u',') ? QString(text).remove(u',') : text, error)
           && sheet->setNumberFormat({row, column, row, column}, *format, error);
}

// A caption wider than its designed room pushes its box's left edge over; the right edge stays.
void keepClearOf(const QLabel *caption, QLineEdit *box)
{
    constexpr int kGap = 4;
    const int clear = caption->x() + caption->sizeHint().width() + kGap;
    if (box->x() < clear)
        box->setGeometry(clear, box->y(), box->x() + box->width() - clear, box->height());
}

} // namespace

namespace {

constexpr int kMostDecimals = 30; // Excel's limit

enum class WholePart { None, Plain, Grouped };

// The format of every shape a figure can have, made once: it is asked of every cell of a column of figures.
const QString &numberFormat(WholePart whole, qsizetype decimals)
{
    static const auto formats = [] {
        std::array<std::array<QString, kMostDecimals + 1>, 3> made;
        const QString wholes[] = {QStringLiteral("#"), QStringLiteral("0"), QStringLiteral("#,##0")};
        for (int w = 0; w < 3; ++w) {
            made[w][0] = wholes[w];
            for (int d = 1; d <= kMostDecimals; ++d)
                made[w][d] = wholes[w] + u'.' + QString(d, u'0');
        }
        return made;
    }();
    return formats[int(whole)][decimals];
}

// Reads the whole part at `at`: "0", digits without a leading zero, or such digits grouped by
// thousands. Counts its significant digits into `significant`; false for any other shape.
bool readWholePart(QStringView text, qsizetype &at, WholePart &whole, int &significant)
{
    whole = WholePart::None;
    if (at >= text.size() || !isDigit(text[at]))
        return true;
    if (text[at] == u'0') {
        ++at;
        whole = WholePart::Plain;
        return true;
    }
    const qsizetype first = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    significant = int(at - first);
    whole = WholePart::Plain;
    if (at >= text.size() || text[at] != u',')
        return true;
    if (significant > 3)
        return false;
    whole = WholePart::Grouped;
    while (at < text.size() && text[at] == u',') {
        const qsizetype group = ++at;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        if (at - group != 3)
            return false;
        significant += 3;
    }
    return true;
}

} // namespace

std::optional<QString> exactNumberFormat(const QString &text)
{
    // A minus, a whole part without leading zeros, grouped by thousands or not (left out as
    // in ".5"), and at most 30 decimals.
    qsizetype at = text.startsWith(u'-') ? 1 : 0;
    WholePart whole = WholePart::None;
    int significant = 0; // digits from the first that is not 0
    if (!readWholePart(text, at, whole, significant))
        return std::nullopt;
    qsizetype decimals = 0;
    if (at < text.size() && text[at] == u'.') {
        const qsizetype first = ++at;
        for (; at < text.size() && isDigit(text[at]); ++at) {
            if (significant > 0 || text[at] != u'0')
                ++significant;
        }
        decimals = at - first;
        if (decimals == 0 || decimals > kMostDecimals)
            return std::nullopt;
    }
    if (at != text.size() || (whole == WholePart::None && decimals == 0))
        return std::nullopt;
    if (significant == 0 ? text.startsWith(u'-') : significant > 15)
        return std::nullopt; // zero cannot show a minus; a number keeps only 15 digits
    return numberFormat(whole, decimals);
}

frmToExcel *frmToExcel::instance()
{
    if (!g_window)
        g_window = new frmToExcel;
    return g_window;
}

frmToExcel::frmToExcel()
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmToExcel"));
    setWindowTitle(QStringLiteral("输出到Excel表"));
    setAttribute(Qt::WA_DeleteOnClose); // the next opening starts from an empty window
    setFixedSize(twipsToPixels(6555), twipsToPixels(2505));
    buildControls();
    CenterInMDI(this);
}

void frmToExcel::buildControls()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Picture1"));
    panel->setGeometry(twipsRect(0, 0, 6525, 2145));
    const QFont uiFont(QStringLiteral("微软雅黑"), 9);
    const QString green = QStringLiteral("color: #004000;");

    const QStringList captions = {QStringLiteral("Excel文件路径和名称"), QStringLiteral("文档标题"), QStringLiteral("工作表名称")};
    const QList<QPoint> labelAt = {{30, 105}, {30, 450}, {2910, 450}};
    const QList<QRect> boxAt = {twipsRect(1770, 45, 4755, 300), twipsRect(780, 390, 2055, 300),
                                twipsRect(3840, 390, 2685, 300)};
    for (int i = 0; i < FieldCount; ++i) {
        fieldCaptions[i] = new QLabel(captions[i], panel);
        fieldCaptions[i]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        fieldCaptions[i]->setFont(uiFont);
        fieldCaptions[i]->setStyleSheet(green);
        fieldCaptions[i]->move(twipsToPixels(labelAt[i].x()), twipsToPixels(labelAt[i].y()) - 4);
        fieldEdits[i] = new QLineEdit(panel);
        fieldEdits[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        fieldEdits[i]->setGeometry(boxAt[i]);
        keepClearOf(fieldCaptions[i], fieldEdits[i]);
    }

    auto *browse = new QPushButton(panel);
    browse->setObjectName(QStringLiteral("Command1"));
    browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    browse->setGeometry(twipsRect(6240, 68, 255, 255));
    browse->raise(); // it lies over the path box, as designed
    browse->setAutoDefault(false); // Return in the dialog never opens the file dialog
    connect(browse, &QPushButton::clicked, this, [this] { chooseWorkbook(); });

    openExcelBox = new QCheckBox(QStringLiteral("输出时启动Microsoft Excel程序"), panel);
    openExcelBox->setObjectName(QStringLiteral("Check1"));
    openExcelBox->setFont(uiFont);
    openExcelBox->setStyleSheet(green);
    openExcelBox->setGeometry(twipsRect(30, 780, 2925, 225));
    openExcelBox->setChecked(true);

    toolbar = new QToolBar(panel);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setGeometry(twipsRect(4140, 720, 2985, 405));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exportButton = toolbar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral(" 输  出 "));
    exportButton->setObjectName(QStringLiteral("输出"));
    quitButton = toolbar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral(" 退  出 "));
    quitButton->setObjectName(QStringLiteral("退出"));
    for (QAction *command : toolbar->actions())
        toolbar->widgetForAction(command)->setFocusPolicy(Qt::TabFocus); // Tab reaches them, Space presses
    connect(exportButton, &QAction::triggered, this, [this] { exportList(); });
    connect(quitButton, &QAction::triggered, this, [this] { close(); });

    columnGrid = new FlexGrid(panel);
    columnGrid->setObjectName(QStringLiteral("Grid1"));
    columnGrid->setFont(uiFont);
    columnGrid->setGeometry(twipsRect(60, 1170, 6435, 945));
    columnGrid->setRows(2);
    columnGrid->setFixedCols(0);
    connect(columnGrid, &FlexGrid::clicked, this, [this] { chooseColumn(); });
    connect(columnGrid, &FlexGrid::doubleClicked, this, [this] { leaveOutColumn(); });
    // Here a heading is the column's name, not a row: a click on it ticks the column, a double
    // click unticks it, as on the mark below. The press ticks, so that the second press of a
    // double click ticks before its double click unticks.
    QHeaderView *headings = columnGrid->horizontalHeader();
    headings->setSectionsClickable(true);
    connect(headings, &QHeaderView::sectionPressed, this, [this](int column) {
        columnGrid->setCol(column);
        chooseColumn();
    });
    connect(headings, &QHeaderView::sectionDoubleClicked, this, [this](int column) {
        columnGrid->setCol(column);
        leaveOutColumn();
    });
    connect(columnGrid, &FlexGrid::tickKeyPressed, this, [this] { switchColumn(); });

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setGeometry(0, height() - twipsToPixels(285), width(), twipsToPixels(285));
}

void frmToExcel::Config(FlexGrid *grid, const QString &sheetName, const QString &title)
{
    m_source = grid;
    columnGrid->setCols(grid->cols());
    QStringList headings;
    for (int c = 0; c < grid->cols(); ++c) {
        QString heading = grid->textMatrix(0, c);
        if (grid->fixedRows() == 2) {
            const QString second = grid->textMatrix(1, c);
            if (second.trimmed() != heading.trimmed())
                heading += u'(' + second + u')';
        }
        headings << heading;
        columnGrid->setTextMatrix(0, c, heading);
        columnGrid->setFixedAlignment(c, grid->fixedAlignment(c));
        columnGrid->setTextMatrix(1, c, kMark);
    }
    AutoSizeColumns(columnGrid, this);
    // A column without a heading is neither offered nor written.
    m_chosen = QList<bool>(grid->cols(), true);
    m_offered = QList<bool>(grid->cols(), true);
    for (int c = 0; c < headings.size(); ++c) {
        if (headings[c].isEmpty()) {
            m_offered[c] = false;
            columnGrid->setColWidth(c, 0);
            setColumnChosen(c, false);
        }
    }
    fieldEdits[TitleField]->setText(title);
    fieldEdits[SheetField]->setText(sheetName);
}

void frmToExcel::setColumnChosen(int column, bool chosen)
{
    m_chosen[column] = chosen;
    columnGrid->setTextMatrix(1, column, chosen ? kMark : QString());
}

void frmToExcel::chooseColumn()
{
    const int c = columnGrid->col();
    if (c < 0 || c >= m_offered.size() || !m_offered[c])
        return; // a column without a heading cannot be chosen
    setColumnChosen(c, true);
    columnGrid->setColAlignment(c, FlexGrid::CenterCenter);
}

void frmToExcel::leaveOutColumn()
{
    const int c = columnGrid->col();
    if (c >= 0 && c < m_chosen.size())
        setColumnChosen(c, false);
}

void frmToExcel::switchColumn()
{
    const int c = columnGrid->col();
    if (c >= 0 && c < m_chosen.size() && m_chosen[c])
        leaveOutColumn();
    else
        chooseColumn();
}

void frmToExcel::chooseWorkbook()
{
    // A save dialog, so that a new workbook can be named; an existing one is not replaced
    // but gets a sheet, so the dialog does not ask to overwrite it.
    const QString file = Dialogs::saveFileName(QString(), QStringLiteral("Excel Flie (*.xlsx);;Excel Flie (*.xls);;All flie (*)"),
                                               ProgramFolder::path(), this);
    if (!file.isEmpty())
        fieldEdits[PathField]->setText(file);
}

void frmToExcel::exportList()
{
    const QString title = fieldEdits[TitleField]->text();
    const QString sheetName = fieldEdits[SheetField]->text();
    if (title.isEmpty() || sheetName.isEmpty()) {
        Dialogs::message(QStringLiteral("请输入标题内容"));
        return;
    }
    if (!m_source) {
        Dialogs::message(QStringLiteral("输出到Execl失败: ") + QStringLiteral("要输出的列表已经关闭"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Information);
        return;
    }
    if (To_Execl(m_source, title, sheetName)) {
        close();
        return;
    }
    Dialogs::message(QStringLiteral("输出到Execl失败: ") + m_lastError, Dialogs::Buttons::Ok, Dialogs::Icon::Information);
}

QList<int> frmToExcel::chosenColumns() const
{
    QList<int> columns;
    for (int c = 0; c < m_chosen.size(); ++c) {
        if (m_chosen[c])
            columns << c;
    }
    return columns;
}

bool frmToExcel::To_Execl(FlexGrid *grid, const QString &title, const QString &sheetName)
{
    m_lastError.clear();
    if (fieldEdits[PathField]->text().isEmpty()) {
        Dialogs::message(QStringLiteral("请确定输出的文件名"), Dialogs::Buttons::Ok, Dialogs::Icon::None, programFileName());
        return false;
    }
    const ExportFileName::Choice name = ExportFileName::workbook(fieldEdits[PathField]->text());
    if (name.path.isEmpty()) {
        m_lastError = name.refusal;
        return false;
    }
    const QString path = name.path;
    fieldEdits[PathField]->setText(path);
    bool ok = false;
    {
        const WaitCursor wait; // a large workbook takes a while to open and save
        ok = writeSheet(grid, title, sheetName, &m_lastError);
    }
    if (!ok)
        return false;
    if (openExcelBox->isChecked() && !Dialogs::openWithProgram(path))
        Dialogs::message(Dialogs::savedButNotOpened(QStringLiteral("工作簿"), path), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Information);
    else
        Dialogs::message(QStringLiteral("清单已导出到 %1").arg(path), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
    return true;
}

bool frmToExcel::writeSheet(FlexGrid *grid, const QString &title, const QString &sheetName, QString *error)
{
    const QList<int> columns = chosenColumns();
    if (columns.isEmpty()) {
        *error = QStringLiteral("没有选择要输出的列");
        return false;
    }
    Workbook book;
    if (!book.open(fieldEdits[PathField]->text(), error))
        return false;
    Worksheet *sheet = book.sheetToWrite(sheetName, error);
    if (!sheet)
        return false;
    // As large as the used range but from A1, wherever the used range starts: cells
    // beyond that rectangle stay.
    const CellRange used = sheet->usedRange();
    if (!used.isEmpty() && !sheet->clear({1, 1, used.rowCount(), used.columnCount()}, error))
        return false;

    const int n = columns.size();
    const int lastRow = grid->rows() + 3;
    bool ok = sheet->setText(1, 1, title, error) && sheet->setText(2, 1, m_tag, error)
              && sheet->setText(3, 1, QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")), error);
    for (int j = 0; ok && j < n; ++j)
        ok = sheet->setColumnWidth(j + 1, grid->colWidth(columns[j]) / 100.0, error);
    for (int r = 0; ok && r < grid->rows(); ++r) {
        for (int j = 0; ok && j < n; ++j) {
            const QString text = grid->textMatrix(r, columns[j]);
            // Headings are text, without the blanks that only widen the grid's columns.
            ok = r < grid->fixedRows() ? sheet->setText(r + 4, j + 1, text.trimmed(), error)
                                       : writeGridText(sheet, r + 4, j + 1, text, holdsNumbers(grid, columns[j]), error);
        }
    }
    ok = ok && sheet->merge({1, 1, 1, n}, error) && sheet->merge({2, 1, 2, n}, error) && sheet->merge({3, 1, 3, n}, error)
         && sheet->setRowsHorizontalAlignment(1, 2, HorizontalAlignment::Center, error)
         && sheet->setRowsHorizontalAlignment(3, 3, HorizontalAlignment::Right, error)
         && sheet->setRowsHorizontalAlignment(4, 4, HorizontalAlignment::Center, error)
         && sheet->setRowsVerticalAlignment(1, 4, VerticalAlignment::Center, error)
         && sheet->setThinBorders({4, 1, lastRow, n}, error) && sheet->setRowsFontSize(1, 1, 14, error)
         && sheet->setRowsFontSize(2, 3, 10, error) && sheet->setFontSize({4, 1, lastRow, n}, 10.5, error);
    if (ok && grid->fixedRows() == 2)
        ok = mergeTwoRowHeadings(sheet, n, error);
    return ok && book.save(error);
}
