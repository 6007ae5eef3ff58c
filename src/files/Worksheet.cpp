/*
 * Holds one sheet as rows of cells sorted by column, edits them and turns them back into XML. A
 * successful load comes first: it moves rows and merges out of the document into members and
 * leaves a marker where the rows stood. The cell setters check their arguments, find or create
 * cells through rowAt, cellAt or ensureCells, and store value bytes in the shared buffer m_values,
 * while formats are style numbers derived by CellStyles. Column widths are edited in the document
 * itself. writeXml refreshes the dimension and merges, then streams the rows in place of the
 * marker.
 */
#include "Worksheet.h"

#include "CellStyles.h"
#include "DeflatedPart.h"
#include "Workbook.h"
#include "XlsxPackage.h"
#include "XlsxXml.h"

#include <QStringEncoder>
#include <QVarLengthArray>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>

namespace {

using XlsxXml::insertAfter;
using XlsxXml::lastOf;
using XlsxXml::numberText;
using XlsxXml::setAttribute;
using XlsxXml::setError;

constexpr int kMaxRows = 1048576;
// With columns capped here a column name has at most three letters (16384 is XFD), which the
// buffer in appendColumnName relies on.
constexpr int kMaxColumns = 16384;
// Compared with QString::size, so it counts UTF-16 units: a character outside the basic plane uses
// up two.
constexpr int kMaxTextLength = 32767;
constexpr int kMaxNumberFormatLength = 255;
// Width in pixels of a digit of the default font (11 pt): Excel's unit for column widths.
constexpr double kDigitWidth = 7;

// load puts this text into a comment node inside sheetData and writeXml searches for the same
// text, so both must keep using this constant.
const char kRowsMarker[] = "rows";

void appendInt(QByteArray &out, int value)
{
    // The longest int, -2147483648, has 11 characters, so to_chars cannot run out of room and its
    // error code is not looked at.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, qsizetype(result.ptr - buffer));
}

void appendColumnName(QByteArray &out, int column)
{
    // The letters come out last one first, with no digit for zero, hence the c - 1. Column 28
    // gives B, then (28 - 1) / 26 = 1 gives A, and the reversal makes AB.
    char letters[4];
    int count = 0;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters[count++] = char('A' + (c - 1) % 26);
    std::reverse(letters, letters + count);
    out.append(letters, count); // one append: a char at a time costs a call into QtCore each
}

void appendCellName(QByteArray &out, int row, int column)
{
    appendColumnName(out, column);
    appendInt(out, row);
}

// "B12" -> row 12, column 2; false for anything else.
bool parseCellName(const char *name, int *row, int *column)
{
    int c = 0;
    for (; *name >= 'A' && *name <= 'Z'; ++name)
        c = c * 26 + (*name - 'A' + 1);
    int r = 0;
    for (; *name >= '0' && *name <= '9'; ++name)
        r = r * 10 + (*name - '0');
    // Letters and digits must use up the whole name. B12 passes; B and 12 fail on a zero row or
    // column, and $B$12 fails on the characters left over. The outputs are written only on
    // success.
    if (*name || c < 1 || c > kMaxColumns || r < 1 || r > kMaxRows)
        return false;
    *row = r;
    *column = c;
    return true;
}

// Ignores whatever follows the capital letters, because readRow already knows the row: AB7 gives 1
// * 26 + 2 = 28. A name that starts with no capital letter gives 0, which readRow skips as out of
// range.
int columnOfCellName(const char *name)
{
    int c = 0;
    for (; *name >= 'A' && *name <= 'Z'; ++name)
        c = c * 26 + (*name - 'A' + 1);
    return c;
}

// B2:D5 fills rows 2 to 5 and columns 2 to 4; B2 alone becomes a range of one cell. On false the
// range may already be partly filled, so a caller must not use it then.
bool parseRangeName(const QByteArray &name, CellRange *range)
{
    const QList<QByteArray> ends = name.split(':');
    if (ends.size() > 2 || !parseCellName(ends.first().constData(), &range->firstRow, &range->firstColumn))
        return false;
    if (ends.size() == 1) {
        range->lastRow = range->firstRow;
        range->lastColumn = range->firstColumn;
        return true;
    }
    return parseCellName(ends.last().constData(), &range->lastRow, &range->lastColumn);
}

// pugixml hands out attribute values with their entities decoded. They are escaped again here
// because the result is spliced into the saved XML as raw bytes.
void appendEscapedAttribute(QByteArray &out, const char *text)
{
    for (; *text; ++text) {
        switch (*text) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += *text;
        }
    }
}

// The leading space lets attributes be appended one after another, straight behind an element name
// or an earlier attribute.
void appendAttribute(QByteArray &out, pugi::xml_attribute attribute)
{
    out += ' ';
    out += attribute.name();
    out += "=\"";
    appendEscapedAttribute(out, attribute.value());
    out += '"';
}

// Excel writes characters XML cannot hold as _xHHHH_; text that merely looks
// like such an escape gets its underscore escaped, so it reads back unchanged.
bool looksLikeEscape(const char *p, const char *end)
{
    // The length test has to come first, since it guards the reads of p[1] to p[6]. An escape such
    // as _x000D_ is seven characters long.
    if (end - p < 7 || p[1] != 'x' || p[6] != '_')
        return false;
    return std::all_of(p + 2, p + 6, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// A carriage return comes out as _x000D_, while a cell that literally holds the text _x000D_ comes
// out as _x005F_x000D_.
void appendCellText(QByteArray &out, QByteArrayView text)
{
    const char *p = text.constData();
    const char *end = p + text.size();
    // Marks the first byte not yet copied, so ordinary stretches go out in one append instead of
    // byte by byte.
    const char *run = p;
    for (; p < end; ++p) {
        // Scanning bytes is enough for UTF-8: the bytes of a multi-byte character are all 0x80 or
        // above and match none of the tests below.
        const auto ch = static_cast<unsigned char>(*p);
        // Tab and newline may stand in XML as they are. A carriage return counts as a control
        // character because an XML parser would turn a literal one into a newline.
        const bool control = ch < 0x20 && ch != '\t' && ch != '\n';
        if (ch != '&' && ch != '<' && ch != '>' && !control && !(ch == '_' && looksLikeEscape(p, end)))
            continue;
        out.append(run, qsizetype(p - run));
        run = p + 1;
        if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else if (control)
            out += QByteArray("_x00") + QByteArray::number(ch, 16).toUpper().rightJustified(2, '0') + '_';
        else
            out += "_x005F_";
    }
    out.append(run, qsizetype(end - run));
}

// Blanks at either end of a text can get lost on reading unless the element asks for them to be
// preserved; blanks between words need no such mark.
bool needsSpacePreserved(QByteArrayView text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return !text.isEmpty() && (blank(text.front()) || blank(text.back()));
}

// A plain decimal, optionally with an exponent: no thousands separators, no hexadecimal.
std::optional<double> parseDecimal(QStringView text)
{
    text = text.trimmed();
    // from_chars takes no leading plus, so one is removed. In "+-5" it stays, which makes the
    // parse fail instead of yielding -5.
    if (text.startsWith(u'+') && !text.startsWith(u"+-"))
        text = text.sliced(1);
    QVarLengthArray<char, 64> ascii(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() > 0x7f)
            return std::nullopt; // no digit, sign, point or exponent
        ascii[i] = char(text[i].unicode());
    }
    const char *end = ascii.constData() + ascii.size();
    double value = 0;
    const auto result = std::from_chars(ascii.constData(), end, value, std::chars_format::general);
    // The parse must reach the end of the text, so "1,234" and "12 kg" are refused. from_chars
    // also understands "inf" and "nan", which isfinite turns away.
    if (ascii.isEmpty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Excel keeps a column's width with the cell padding included.
double fileColumnWidth(double characters)
{
    if (characters <= 0)
        return 0;
    // Ten characters take 10 * 7 + 5 = 75 pixels, which is 10.714 digit widths; cut down to a
    // whole 256th that is stored as 10.7109375.
    return std::trunc((characters * kDigitWidth + 5) / kDigitWidth * 256) / 256;
}

bool checkCell(int row, int column, QString *error)
{
    if (row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns)
        return true;
    setError(error, QStringLiteral("单元格超出工作表范围: 行 %1, 列 %2").arg(row).arg(column));
    return false;
}

bool checkRange(const CellRange &range, QString *error)
{
    // The corner checks get no error pointer, so that the caller receives one message naming the
    // whole range.
    if (checkCell(range.firstRow, range.firstColumn, nullptr) && checkCell(range.lastRow, range.lastColumn, nullptr)
        && range.firstRow <= range.lastRow && range.firstColumn <= range.lastColumn)
        return true;
    setError(error, QStringLiteral("单元格区域无效: 行 %1-%2, 列 %3-%4")
                        .arg(range.firstRow).arg(range.lastRow).arg(range.firstColumn).arg(range.lastColumn));
    return false;
}

bool checkRows(int firstRow, int lastRow, QString *error)
{
    return checkRange({firstRow, 1, lastRow, 1}, error);
}

bool checkFontSize(double points, QString *error)
{
    // NaN fails both comparisons and is refused along with sizes out of range.
    if (points >= 1 && points <= 409)
        return true;
    setError(error, QStringLiteral("字号无效: %1").arg(points));
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// CellRange

bool CellRange::contains(const CellRange &other) const
{
    return other.firstRow >= firstRow && other.lastRow <= lastRow && other.firstColumn >= firstColumn
           && other.lastColumn <= lastColumn;
}

// Two ranges meet when they overlap in rows and in columns alike. Sharing one corner cell is
// enough: B2:C3 and C3:D4 intersect.
bool CellRange::intersects(const CellRange &other) const
{
    return other.firstRow <= lastRow && other.lastRow >= firstRow && other.firstColumn <= lastColumn
           && other.lastColumn >= firstColumn;
}

QString CellRange::toString() const
{
    if (isEmpty())
        return {};
    QByteArray name;
    appendCellName(name, firstRow, firstColumn);
    // A single cell is written as B2, not as B2:B2.
    if (lastRow != firstRow || lastColumn != firstColumn) {
        name += ':';
        appendCellName(name, lastRow, lastColumn);
    }
    return QString::fromLatin1(name);
}

// ---------------------------------------------------------------------------
// Worksheet: cells and formats

Worksheet::Worksheet(const QString &name, Workbook *book, CellStyles *styles)
    : m_name(name)
    , m_book(book)
    , m_styles(styles)
{
}

Worksheet::~Worksheet() = default;

// Relies on m_rows running in row order and on cells being sorted by column, so the first and last
// cell of a row give its extent. Cells that carry only a format count too; rows without cells do
// not.
CellRange Worksheet::usedRange() const
{
    CellRange used;
    for (const auto &[number, row] : m_rows) {
        if (row.cells.empty())
            continue;
        if (used.isEmpty()) {
            used = {number, row.cells.front().column, number, row.cells.back().column};
            continue;
        }
        used.lastRow = number;
        used.firstColumn = std::min(used.firstColumn, row.cells.front().column);
        used.lastColumn = std::max(used.lastColumn, row.cells.back().column);
    }
    return used;
}

Worksheet::Row &Worksheet::rowAt(int row)
{
    // The row used last is kept at hand, so filling a row cell by cell looks it up once. The
    // pointer stays good while other rows are added, but clear, which erases rows, has to reset
    // it.
    if (!m_lastRow || m_lastRowNumber != row) {
        // The width of the row being left becomes the guess for the next new one; cellAt reserves
        // that much.
        if (m_lastRow)
            m_rowWidthHint = m_lastRow->cells.size();
        // Rows mostly come in order: the end is the place to look first.
        m_lastRow = &m_rows.try_emplace(m_rows.end(), row)->second;
        m_lastRowNumber = row;
    }
    return *m_lastRow;
}

// The spans are those read at load. They stay right when columnElement splits a column entry,
// because the copies keep the style of the original.
int Worksheet::columnStyle(int column) const
{
    for (const ColumnStyle &span : m_columnStyles) {
        if (column >= span.first && column <= span.last)
            return span.style;
    }
    return 0;
}

// A new cell looks like the empty one it replaces: formatted by its row or its column.
Worksheet::Cell Worksheet::newCell(const Row &row, int column) const
{
    Cell cell;
    cell.column = column;
    // A row with its own format wins over the column, as in Excel. The row's style number counts
    // only while customFormat is set.
    cell.style = row.customFormat ? row.style : columnStyle(column);
    return cell;
}

// Returns the existing cell or creates it in its sorted place. The reference holds only until
// another cell is added to the same row, since the vector may move its elements.
Worksheet::Cell &Worksheet::cellAt(int row, int column)
{
    Row &r = rowAt(row);
    std::vector<Cell> &cells = r.cells;
    // Filling a row from left to right ends up here, which avoids both the search and the shifting
    // of later cells.
    if (cells.empty() || cells.back().column < column) {
        if (cells.capacity() == 0)
            cells.reserve(std::max<size_t>(m_rowWidthHint, 1));
        cells.push_back(newCell(r, column));
        return cells.back();
    }
    const auto at = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const Cell &cell, int c) { return cell.column < c; });
    // The search cannot have hit the end, because the branch above has dealt with every row whose
    // last column lies before this one.
    if (at->column == column)
        return *at;
    return *cells.insert(at, newCell(r, column));
}

// Makes the row hold every cell from firstColumn to lastColumn, in one pass over the row.
std::vector<Worksheet::Cell>::iterator Worksheet::ensureCells(Row &row, int firstColumn, int lastColumn)
{
    std::vector<Cell> &cells = row.cells;
    const auto byColumn = [](const Cell &cell, int c) { return cell.column < c; };
    const auto first = std::lower_bound(cells.begin(), cells.end(), firstColumn, byColumn);
    // Searching for lastColumn + 1 gives the position just past the last wanted cell, whether or
    // not that cell exists.
    const auto last = std::lower_bound(first, cells.end(), lastColumn + 1, byColumn);
    // Columns are sorted and normally distinct, so a count equal to the width of the span means
    // that nothing is missing.
    if (last - first == lastColumn - firstColumn + 1)
        return first;
    std::vector<Cell> filled;
    filled.reserve(size_t(lastColumn - firstColumn + 1));
    auto existing = first;
    // Existing cells are moved over with value and style, and gaps get a new cell. A row holding
    // columns 2 and 5, asked for 2 to 4, keeps 2, gains 3 and 4, and leaves 5 alone.
    for (int column = firstColumn; column <= lastColumn; ++column) {
        if (existing != last && existing->column == column)
            filled.push_back(std::move(*existing++));
        else
            filled.push_back(newCell(row, column));
    }
    // Kept as an offset because the erase and the insert below both invalidate iterators into the
    // row.
    const auto offset = first - cells.begin();
    cells.erase(first, last);
    cells.insert(cells.begin() + offset, std::make_move_iterator(filled.begin()),
                 std::make_move_iterator(filled.end()));
    return cells.begin() + offset;
}

// The reading counterpart of cellAt: it returns null where nothing is stored and creates neither
// row nor cell, so reading leaves the sheet as it was.
const Worksheet::Cell *Worksheet::findCell(int row, int column) const
{
    const auto r = m_rows.find(row);
    if (r == m_rows.end())
        return nullptr;
    const std::vector<Cell> &cells = r->second.cells;
    const auto at = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const Cell &cell, int c) { return cell.column < c; });
    return at != cells.end() && at->column == column ? &*at : nullptr;
}

QByteArrayView Worksheet::valueOf(const Cell &cell) const
{
    return m_values.at(cell.value, cell.length);
}

void Worksheet::dropValue(Cell &cell)
{
    // The bytes remain in m_values and are only counted here; compactValues uses the count to
    // decide when copying pays off. It must be added before the length is reset.
    m_droppedValueBytes += cell.length;
    cell.value = {};
    cell.length = 0;
}

void Worksheet::setValue(Cell &cell, QByteArrayView value)
{
    // The old value is dropped before compacting, so its bytes are not copied along, and the new
    // one is added afterwards, so its position belongs to the buffer that stays.
    dropValue(cell);
    compactValues();
    cell.value = m_values.add(value);
    cell.length = int(value.size());
}

void Worksheet::setTextValue(Cell &cell, QStringView text)
{
    QStringEncoder encoder(QStringEncoder::Utf8);
    // requiredSpace is an upper bound for the encoded size, so the text is encoded in one go; the
    // real length comes from the end pointer. Short texts need no heap allocation.
    QVarLengthArray<char, 256> utf8(encoder.requiredSpace(text.size()));
    const char *end = encoder.appendToBuffer(utf8.data(), text);
    setValue(cell, QByteArrayView(utf8.constData(), end - utf8.constData()));
}

// Values written over or cleared stay in the buffer until they are most of it.
void Worksheet::compactValues()
{
    constexpr qsizetype kLeastWorthCompacting = 1024 * 1024;
    // Both conditions must hold: with 3 MB dropped, a buffer of 5 MB is rewritten and one of 10 MB
    // is left. A rewrite therefore copies no more live bytes than it gets rid of.
    if (m_droppedValueBytes < kLeastWorthCompacting || m_droppedValueBytes * 2 < m_values.size())
        return;
    CellValues values;
    for (auto &[number, row] : m_rows) {
        // valueOf still reads the old buffer here, which is why the new one is built separately
        // and swapped in only after the last cell.
        for (Cell &cell : row.cells)
            cell.value = values.add(valueOf(cell));
    }
    m_values = std::move(values);
    m_droppedValueBytes = 0;
}

bool Worksheet::keptCellHasFormula(const Cell &cell) const
{
    if (cell.kind != CellKind::Kept)
        return false;
    // A kept cell is raw XML, so a formula is found by its opening tag, with the sheet's namespace
    // prefix. The character after the tag is checked too, as another element's name may merely
    // begin with f.
    const QByteArray tag = '<' + m_prefix + 'f';
    const QByteArrayView value = valueOf(cell);
    for (qsizetype at = value.indexOf(tag); at >= 0; at = value.indexOf(tag, at + 1)) {
        const qsizetype after = at + tag.size();
        const char next = after < value.size() ? value.at(after) : '\0';
        if (next == '>' || next == ' ' || next == '/')
            return true;
    }
    return false;
}

// A formula that goes away must also leave the calculation chain, or Excel calls the file damaged.
void Worksheet::forget(const Cell &cell)
{
    // Has to run before the cell's kind or value changes, because both are read to find the
    // formula. The flag is only raised here, never lowered.
    if (keptCellHasFormula(cell))
        m_droppedFormula = true;
}

bool Worksheet::setText(int row, int column, const QString &text, QString *error)
{
    if (!checkCell(row, column, error))
        return false;
    if (text.size() > kMaxTextLength) {
        setError(error, QStringLiteral("单元格文字超过%1个字符").arg(kMaxTextLength));
        return false;
    }
    // Reached only after the checks, so a refused call leaves no empty cell behind.
    Cell &cell = cellAt(row, column);
    forget(cell);
    // As in Excel, empty text leaves an empty cell, keeping its format.
    cell.kind = text.isEmpty() ? CellKind::Blank : CellKind::Text;
    setTextValue(cell, text);
    m_changed = true;
    return true;
}

bool Worksheet::setNumber(int row, int column, double value, QString *error)
{
    if (!checkCell(row, column, error))
        return false;
    // A cell's number has no spelling for infinity or NaN, so they are stopped before the cell is
    // touched.
    if (!std::isfinite(value)) {
        setError(error, QStringLiteral("不是有效的数值"));
        return false;
    }
    Cell &cell = cellAt(row, column);
    forget(cell);
    cell.kind = CellKind::Number;
    char digits[32];
    setValue(cell, numberText(value, digits));
    m_changed = true;
    return true;
}

bool Worksheet::setNumber(int row, int column, const QString &decimal, QString *error)
{
    // The text is judged before the cell position, so when both are bad the message is about the
    // number.
    const std::optional<double> value = parseDecimal(decimal);
    if (!value) {
        setError(error, QStringLiteral("不是有效的数值: %1").arg(decimal));
        return false;
    }
    return setNumber(row, column, *value, error);
}

QString Worksheet::text(int row, int column) const
{
    const Cell *cell = findCell(row, column);
    if (!cell)
        return {};
    switch (cell->kind) {
    case CellKind::Blank: return {};
    case CellKind::Number:
    // Numbers are stored as the digits that go into the file, so they read back as plain text
    // without their number format applied.
    case CellKind::Text: return QString::fromUtf8(valueOf(*cell));
    case CellKind::Kept: return keptText(*cell);
    }
    return {};
}

// Puts the start of the cell element back in front of the stored bytes and parses that small
// document. The namespace prefix needs no declaration, since pugixml does not resolve namespaces.
QString Worksheet::keptText(const Cell &cell) const
{
    pugi::xml_document document;
    const QByteArray xml = "<" + m_prefix + "c" + valueOf(cell).toByteArray();
    // parse_ws_pcdata_single keeps a text that consists of blanks only, which the default parse
    // would drop.
    if (!document.load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata_single))
        return {};
    const pugi::xml_node node = document.document_element();
    const QByteArray type = node.attribute("t").value();
    const pugi::xml_node value = XlsxPackage::child(node, "v");
    // For type s the value is an index into the workbook's shared strings, not the text itself; -1
    // stands in when it is missing or empty.
    if (type == "s")
        return m_book->sharedString(value.text().as_int(-1));
    // Other types return the stored value as it is: the cached result for a formula, the bare
    // number for a date.
    if (type != "inlineStr")
        return QString::fromUtf8(value.text().get());
    QString text;
    // Rich text is split into several runs, each with its own t element, which are joined here.
    // Those under rPh hold phonetic guides and are not part of the cell's text.
    for (pugi::xpath_node t : node.select_nodes(".//*[local-name()='t'][not(ancestor::*[local-name()='rPh'])]"))
        text += QString::fromUtf8(t.node().text().get());
    return text;
}

bool Worksheet::clear(const CellRange &range, QString *error)
{
    if (!checkRange(range, error))
        return false;
    // Clearing across the full width also resets the row's own format; a narrower range leaves it,
    // and new cells in the row will still take it.
    const bool wholeRows = range.firstColumn == 1 && range.lastColumn == kMaxColumns;
    const auto byColumn = [](const Cell &cell, int c) { return cell.column < c; };
    for (auto it = m_rows.lower_bound(range.firstRow); it != m_rows.end() && it->first <= range.lastRow;) {
        Row &row = it->second;
        const auto first = std::lower_bound(row.cells.begin(), row.cells.end(), range.firstColumn, byColumn);
        const auto last = std::lower_bound(first, row.cells.end(), range.lastColumn + 1, byColumn);
        // Each cell is handled before the erase, as the formula check and the count of dropped
        // bytes need its value.
        std::for_each(first, last, [this](Cell &cell) {
            forget(cell);
            dropValue(cell);
        });
        row.cells.erase(first, last);
        if (wholeRows) {
            row.style = 0;
            row.customFormat = false;
        }
        // A row with a format or other attributes, such as its height, must stay even without
        // cells, or the save would lose them.
        const bool unused = row.cells.empty() && !row.customFormat && row.style == 0 && row.attributes.isEmpty();
        it = unused ? m_rows.erase(it) : std::next(it);
    }
    // Merges are keyed by their first row, and one starting above the range cannot lie inside it.
    // Merges that only partly overlap the range are kept.
    for (auto it = m_merges.lower_bound(range.firstRow); it != m_merges.end() && it->first <= range.lastRow;)
        it = range.contains(it->second) ? m_merges.erase(it) : std::next(it);
    // The row it points to may just have been erased.
    m_lastRow = nullptr;
    m_changed = true;
    return true;
}

bool Worksheet::merge(const CellRange &range, QString *error)
{
    if (!checkRange(range, error))
        return false;
    // One cell needs no merge entry. The call succeeds and leaves a merge already covering that
    // cell in place.
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn)
        return true;
    // A merge starting higher up may still reach into the range, so the search begins as far up as
    // the tallest one could start. With a tallest of 3 rows and a range from row 10 it begins at
    // row 8, as anything from row 7 ends by row 9.
    for (auto it = m_merges.lower_bound(range.firstRow - m_tallestMerge + 1);
         it != m_merges.end() && it->first <= range.lastRow;)
        it = range.intersects(it->second) ? m_merges.erase(it) : std::next(it);
    addMerge(range);
    m_changed = true;
    return true;
}

void Worksheet::addMerge(const CellRange &range)
{
    m_merges.emplace(range.firstRow, range);
    // Grows but is not lowered when merges are erased; too large a value only makes merge look at
    // a few more entries.
    m_tallestMerge = std::max(m_tallestMerge, range.lastRow - range.firstRow + 1);
}

QList<CellRange> Worksheet::merges() const
{
    QList<CellRange> list;
    for (const auto &[row, range] : m_merges)
        list.append(range);
    return list;
}

bool Worksheet::formatRange(const CellRange &range, const CellStyleChange &change, QString *error)
{
    if (!checkRange(range, error))
        return false;
    // Neighbouring cells mostly share a style: the last one derived is kept at hand.
    int from = -1;
    int to = 0;
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        // Missing cells are created, because a format on an empty cell needs a cell to carry it.
        auto cell = ensureCells(rowAt(r), range.firstColumn, range.lastColumn);
        for (int column = range.firstColumn; column <= range.lastColumn; ++column, ++cell) {
            if (cell->style != from) {
                from = cell->style;
                // Derived once per change of style along the way: cells with styles 4, 4 and 7
                // cost two calls, not three.
                to = m_styles->derive(from, change);
            }
            cell->style = to;
        }
    }
    m_changed = true;
    return true;
}

bool Worksheet::formatRows(int firstRow, int lastRow, const CellStyleChange &change, QString *error)
{
    if (!checkRows(firstRow, lastRow, error))
        return false;
    for (int r = firstRow; r <= lastRow; ++r) {
        Row &row = rowAt(r);
        row.style = m_styles->derive(row.style, change);
        row.customFormat = true;
        // A cell's own style overrides the row's, so existing cells must be changed as well.
        // Missing ones are not created; newCell gives them the row's style later.
        for (Cell &cell : row.cells)
            cell.style = m_styles->derive(cell.style, change);
    }
    m_changed = true;
    return true;
}

bool Worksheet::setHorizontalAlignment(const CellRange &range, HorizontalAlignment alignment, QString *error)
{
    // Each property travels as a kind plus one double, so enums, colors and table indexes are
    // converted to that type, which holds them exactly.
    return formatRange(range, {CellStyleChange::Horizontal, double(int(alignment))}, error);
}

bool Worksheet::setVerticalAlignment(const CellRange &range, VerticalAlignment alignment, QString *error)
{
    return formatRange(range, {CellStyleChange::Vertical, double(int(alignment))}, error);
}

bool Worksheet::setThinBorders(const CellRange &range, QString *error)
{
    return formatRange(range, {CellStyleChange::ThinBorder, 0}, error);
}

bool Worksheet::setFontSize(const CellRange &range, double points, QString *error)
{
    return checkFontSize(points, error) && formatRange(range, {CellStyleChange::FontSize, points}, error);
}

bool Worksheet::setFontName(const CellRange &range, const QString &name, QString *error)
{
    if (name.isEmpty() || name.size() > 31) {
        setError(error, QStringLiteral("字体名称无效: %1").arg(name));
        return false;
    }
    return formatRange(range, {CellStyleChange::FontName, double(m_styles->fontNameIndex(name))}, error);
}

bool Worksheet::setFontColor(const CellRange &range, unsigned rgb, QString *error)
{
    // The mask drops anything above the 24 color bits: 0xFF336699 becomes 0x336699.
    return formatRange(range, {CellStyleChange::FontColor, double(rgb & 0xFFFFFF)}, error);
}

bool Worksheet::setFillColor(const CellRange &range, unsigned rgb, QString *error)
{
    return formatRange(range, {CellStyleChange::FillColor, double(rgb & 0xFFFFFF)}, error);
}

bool Worksheet::setNumberFormat(const CellRange &range, const QString &code, QString *error)
{
    if (code.isEmpty() || code.size() > kMaxNumberFormatLength) {
        setError(error, QStringLiteral("数字格式无效: %1").arg(code));
        return false;
    }
    // formatRange checks the range again, but checking it here first keeps a bad range from
    // reaching numberFormatId.
    return checkRange(range, error)
           && formatRange(range, {CellStyleChange::NumberFormat, double(m_styles->numberFormatId(code))}, error);
}

bool Worksheet::setRowsHorizontalAlignment(int firstRow, int lastRow, HorizontalAlignment alignment, QString *error)
{
    return formatRows(firstRow, lastRow, {CellStyleChange::Horizontal, double(int(alignment))}, error);
}

bool Worksheet::setRowsVerticalAlignment(int firstRow, int lastRow, VerticalAlignment alignment, QString *error)
{
    return formatRows(firstRow, lastRow, {CellStyleChange::Vertical, double(int(alignment))}, error);
}

bool Worksheet::setRowsFontSize(int firstRow, int lastRow, double points, QString *error)
{
    return checkFontSize(points, error) && formatRows(firstRow, lastRow, {CellStyleChange::FontSize, points}, error);
}

bool Worksheet::setColumnWidth(int column, double characters, QString *error)
{
    if (!checkCell(1, column, error))
        return false;
    // Written as a negated condition so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(characters >= 0 && characters <= 255)) {
        setError(error, QStringLiteral("列宽无效: %1").arg(characters));
        return false;
    }
    pugi::xml_node col = columnElement(column);
    setAttribute(col, "width", numberText(fileColumnWidth(characters)).constData());
    setAttribute(col, "customWidth", "1");
    // Width 0 hides the column, as in Excel, so a positive width has to take the mark away again
    // or the column would stay invisible.
    if (characters > 0)
        col.remove_attribute("hidden");
    else
        setAttribute(col, "hidden", "1");
    m_changed = true;
    return true;
}

// The <col> of exactly this column, split out of a wider one when needed.
pugi::xml_node Worksheet::columnElement(int column)
{
    pugi::xml_node root = m_document->document_element();
    pugi::xml_node cols = XlsxPackage::child(root, "cols");
    // The format fixes the order of a sheet's elements, and cols must stand before sheetData.
    if (!cols)
        cols = root.insert_child_before((m_prefix + "cols").constData(), XlsxPackage::child(root, "sheetData"));
    pugi::xml_node before;
    for (pugi::xml_node col : cols.children()) {
        if (!XlsxPackage::hasLocalName(col, "col"))
            continue;
        const int min = col.attribute("min").as_int();
        const int max = col.attribute("max").as_int();
        if (max < column) {
            before = col;
            continue;
        }
        if (min > column)
            break;
        // Splitting a col element for columns 2 to 6 at column 4 leaves 2-3, 4 and 5-6. Both
        // copies are made while col still has its old limits, so each needs just one of them
        // corrected; width and style are carried over.
        if (min < column)
            cols.insert_copy_before(col, col).attribute("max").set_value(column - 1);
        if (max > column)
            cols.insert_copy_after(col, col).attribute("min").set_value(column + 1);
        col.attribute("min").set_value(column);
        col.attribute("max").set_value(column);
        return col;
    }
    // No entry covers the column, so a new one goes behind the last entry that ends before it,
    // which keeps the list in column order.
    pugi::xml_node col = insertAfter(cols, m_prefix + "col", before);
    setAttribute(col, "min", column);
    setAttribute(col, "max", column);
    return col;
}

// ---------------------------------------------------------------------------
// Worksheet: the sheet's XML. Rows are read into the cell model and written
// back by streaming; the rest of the sheet stays as a document.

bool Worksheet::load(std::unique_ptr<pugi::xml_document> document, QString *error)
{
    // Everything is checked on the local document first, so on failure the sheet's members are
    // unchanged.
    const pugi::xml_node root = document->document_element();
    pugi::xml_node sheetData = XlsxPackage::child(root, "sheetData");
    if (!XlsxPackage::hasLocalName(root, "worksheet") || !sheetData) {
        setError(error, QStringLiteral("工作表 %1 的内容无法识别").arg(m_name));
        return false;
    }
    m_document = std::move(document);
    m_prefix = XlsxPackage::prefixOf(root);
    // The rows must be read before the nodes are removed below; after that, the cell model is
    // their only holder.
    readRows(sheetData);
    while (sheetData.first_child())
        sheetData.remove_child(sheetData.first_child());
    sheetData.append_child(pugi::node_comment).set_value(kRowsMarker);
    readMerges();
    readColumnStyles();
    return true;
}

void Worksheet::setTabSelected(bool selected)
{
    pugi::xml_node view = XlsxPackage::child(XlsxPackage::child(m_document->document_element(), "sheetViews"), "sheetView");
    pugi::xml_attribute attribute = view.attribute("tabSelected");
    // A sheet without a view is left alone, and when nothing differs m_changed stays as it was.
    if (!view || attribute.as_bool() == selected)
        return;
    if (selected)
        (attribute ? attribute : view.append_attribute("tabSelected")).set_value(1);
    else
        view.remove_attribute(attribute);
    m_changed = true;
}

void Worksheet::readRows(pugi::xml_node sheetData)
{
    int number = 0;
    for (pugi::xml_node node : sheetData.children()) {
        if (!XlsxPackage::hasLocalName(node, "row"))
            continue;
        // The row number may be left out and then follows the previous row: after row 3, an
        // unnumbered one is row 4.
        number = node.attribute("r").as_int(number + 1);
        if (number < 1 || number > kMaxRows)
            continue;
        const auto [at, isNew] = m_rows.try_emplace(number);
        // A row number written again adds its cells only: its attributes a second time would be
        // written twice into the saved row, which no XML reader takes.
        if (isNew)
            readRowAttributes(at->second, node);
        readRow(at->second, node);
    }
    // Sorted once all are read: a program that writes a row number many times would
    // otherwise have the row sorted again for each.
    const auto columnOrder = [](const Cell &a, const Cell &b) { return a.column < b.column; };
    for (auto &[number, row] : m_rows) {
        if (!std::is_sorted(row.cells.begin(), row.cells.end(), columnOrder))
            std::stable_sort(row.cells.begin(), row.cells.end(), columnOrder);
    }
}

void Worksheet::readRowAttributes(Row &row, pugi::xml_node node)
{
    for (pugi::xml_attribute attribute : node.attributes()) {
        const QByteArray name = attribute.name();
        // Style and customFormat become fields because formatting changes them. The row number is
        // written from the map key, and spans is an optional hint that could be wrong once cells
        // change.
        if (name == "s")
            row.style = attribute.as_int();
        else if (name == "customFormat")
            row.customFormat = attribute.as_bool();
        else if (name != "r" && name != "spans")
            appendAttribute(row.attributes, attribute);
    }
}

void Worksheet::readRow(Row &row, pugi::xml_node node)
{
    int column = 0;
    for (pugi::xml_node c : node.children()) {
        if (!XlsxPackage::hasLocalName(c, "c"))
            continue;
        const pugi::xml_attribute name = c.attribute("r");
        // A cell without a name stands right after the one before it.
        column = name ? columnOfCellName(name.value()) : column + 1;
        if (column < 1 || column > kMaxColumns)
            continue;
        Cell cell;
        cell.column = column;
        cell.style = c.attribute("s").as_int();
        // Collects whatever follows name and style in the cell's XML, up to and including its
        // closing tag. writeCell can thus write a changed style in front and add these bytes
        // untouched.
        QByteArray value;
        for (pugi::xml_attribute attribute : c.attributes()) {
            if (qstrcmp(attribute.name(), "r") != 0 && qstrcmp(attribute.name(), "s") != 0)
                appendAttribute(value, attribute);
        }
        if (c.first_child()) {
            value += '>';
            for (pugi::xml_node child : c.children())
                value += XlsxPackage::nodeBytes(child);
            value += "</" + QByteArray(c.name()) + '>';
        }
        // A cell with nothing beyond name and style needs no stored bytes; for attributes without
        // content the self-closing end is added below.
        if (!value.isEmpty()) {
            cell.kind = CellKind::Kept;
            if (!c.first_child())
                value += "/>";
            setValue(cell, value);
        }
        row.cells.push_back(cell);
    }
}

void Worksheet::readMerges()
{
    pugi::xml_node root = m_document->document_element();
    const pugi::xml_node mergeCells = XlsxPackage::child(root, "mergeCells");
    for (pugi::xml_node node : mergeCells.children()) {
        CellRange range;
        if (XlsxPackage::hasLocalName(node, "mergeCell") && parseRangeName(node.attribute("ref").value(), &range))
            addMerge(range);
    }
    // m_merges takes over from here, and updateMerges builds the element anew on saving.
    root.remove_child(mergeCells);
}

void Worksheet::readColumnStyles()
{
    const pugi::xml_node cols = XlsxPackage::child(m_document->document_element(), "cols");
    for (pugi::xml_node col : cols.children()) {
        const int style = col.attribute("style").as_int();
        if (style > 0)
            m_columnStyles.push_back({col.attribute("min").as_int(), col.attribute("max").as_int(), style});
    }
}

void Worksheet::writeXml(DeflatedPart &part)
{
    // Both updates change the document, so they must come before it is turned into bytes.
    updateDimension();
    updateMerges();
    const QByteArray skeleton = XlsxPackage::xmlBytes(*m_document);
    const QByteArray marker = QByteArray("<!--") + kRowsMarker + "-->";
    // The skeleton is cut in two at the marker: the first part goes out, then the rows, then what
    // follows the marker, which itself is not written.
    const qsizetype at = skeleton.indexOf(marker);
    part.append(skeleton.constData(), at);
    writeRows(part);
    part.append(skeleton.constData() + at + marker.size(), skeleton.size() - at - marker.size());
    part.finish();
}

void Worksheet::updateDimension()
{
    pugi::xml_node root = m_document->document_element();
    pugi::xml_node dimension = XlsxPackage::child(root, "dimension");
    if (!dimension)
        dimension = insertAfter(root, m_prefix + "dimension", XlsxPackage::child(root, "sheetPr"));
    const CellRange used = usedRange();
    // A sheet without cells still gets a reference, and A1 is what Excel writes for one.
    setAttribute(dimension, "ref", used.isEmpty() ? "A1" : used.toString().toLatin1().constData());
}

void Worksheet::updateMerges()
{
    pugi::xml_node root = m_document->document_element();
    // Removes what an earlier save put there, so that saving twice does not leave two lists. With
    // no merges left the element is absent altogether.
    root.remove_child(XlsxPackage::child(root, "mergeCells"));
    if (m_merges.empty())
        return;
    // These are the elements that the format places before mergeCells; behind the last one present
    // is the right spot.
    const pugi::xml_node after = lastOf(root, {"sheetData", "sheetCalcPr", "sheetProtection", "protectedRanges",
                                               "scenarios", "autoFilter", "sortState", "dataConsolidate",
                                               "customSheetViews"});
    pugi::xml_node mergeCells = insertAfter(root, m_prefix + "mergeCells", after);
    setAttribute(mergeCells, "count", int(m_merges.size()));
    for (const auto &[row, range] : m_merges) {
        pugi::xml_node node = mergeCells.append_child((m_prefix + "mergeCell").constData());
        node.append_attribute("ref").set_value(range.toString().toLatin1().constData());
    }
}

// The sheet's tags with its namespace prefix, made once per save rather than once per cell.
struct Worksheet::Tags
{
    // rowOpen and cellOpen end inside the r attribute, so the row number or cell name must follow
    // at once, and the writer closes the quote.
    explicit Tags(const QByteArray &p)
        : rowOpen('<' + p + "row r=\"")
        , rowClose("</" + p + "row>")
        , cellOpen('<' + p + "c r=\"")
        , numberOpen("><" + p + "v>")
        , numberClose("</" + p + "v></" + p + "c>")
        , textOpen(" t=\"inlineStr\"><" + p + "is><" + p + 't')
        , textClose("</" + p + "t></" + p + "is></" + p + "c>")
    {}

    QByteArray rowOpen, rowClose, cellOpen, numberOpen, numberClose, textOpen, textClose;
};

// The rows go into the part a few at a time, so the sheet's XML is never held whole.
void Worksheet::writeRows(DeflatedPart &part) const
{
    constexpr qsizetype kChunk = 64 * 1024;
    const Tags tags(m_prefix);
    QByteArray out;
    out.reserve(2 * kChunk);
    for (const auto &[number, row] : m_rows) {
        // Checked between rows, so the buffer can pass the limit by the size of one row; the
        // doubled reserve leaves room for that.
        if (out.size() >= kChunk) {
            part.append(out);
            // resize(0) keeps the memory reserved above, whereas clear would give it up.
            out.resize(0);
        }
        // The same test as in clear: a row with nothing to say is left out of the file.
        if (row.cells.empty() && !row.customFormat && row.style == 0 && row.attributes.isEmpty())
            continue;
        out += tags.rowOpen;
        appendInt(out, number);
        out += '"';
        if (row.style != 0 || row.customFormat) {
            out += " s=\"";
            appendInt(out, row.style);
            out += row.customFormat ? "\" customFormat=\"1\"" : "\"";
        }
        out += row.attributes;
        if (row.cells.empty()) {
            out += "/>";
            continue;
        }
        out += '>';
        for (const Cell &cell : row.cells)
            writeCell(out, tags, number, cell);
        out += tags.rowClose;
    }
    // Sends the rest that stayed below the chunk size.
    part.append(out);
}

void Worksheet::writeCell(QByteArray &out, const Tags &tags, int row, const Cell &cell) const
{
    out += tags.cellOpen;
    appendCellName(out, row, cell.column);
    if (cell.style != 0) {
        out += "\" s=\"";
        appendInt(out, cell.style);
    }
    // Closes the style number when there is one, and otherwise the cell name.
    out += "\"";
    switch (cell.kind) {
    case CellKind::Blank:
        out += "/>";
        return;
    case CellKind::Kept:
        // The stored bytes end with the cell's own closing tag, so nothing is added after them.
        out += valueOf(cell);
        return;
    case CellKind::Number:
        out += tags.numberOpen;
        out += valueOf(cell);
        out += tags.numberClose;
        return;
    case CellKind::Text:
        // Text goes inline into the cell instead of into the shared strings, so writing a sheet
        // leaves that part alone.
        out += tags.textOpen;
        out += needsSpacePreserved(valueOf(cell)) ? " xml:space=\"preserve\">" : ">";
        appendCellText(out, valueOf(cell));
        out += tags.textClose;
        return;
    }
}
