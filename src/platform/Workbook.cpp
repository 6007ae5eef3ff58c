/*
 * Reads, edits and writes Excel workbooks while leaving what it does not model as it was.
 * Workbook::open() loads an existing package or creates one, and sheet() parses a worksheet when
 * it is first asked for. A Worksheet keeps rows as a cell model and the rest of its XML as a
 * document; its setters change the model and mark the sheet changed. Formatting goes through one
 * CellStyles shared by the sheets, which turns a style index and a change into a new index.
 * writeChanges() hands the changed parts to the package and commits it, and close() invalidates
 * the Worksheet pointers handed out before.
 */
#include "Workbook.h"

#include "XlsxPackage.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

namespace {

// The last cell of the grid is XFD1048576. Both limits are inclusive and rows and columns count
// from 1, so 0 is free to mean "none" or "invalid" in the parsers below.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// Compared with QString::size(), so it counts UTF-16 units: a character outside the basic plane
// uses up two of them.
constexpr int kMaxTextLength = 32767;
constexpr int kMaxSheetNameLength = 31;
// Width in pixels of a digit of the default font (11 pt): Excel's unit for column widths.
constexpr double kDigitWidth = 7;

// Text of the comment that stands in for the rows while they live in the cell model.
// Worksheet::load() puts it inside sheetData and toXml() searches for it, so both must use this
// constant.
const char kRowsMarker[] = "rows";

const char kWorksheetType[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char kStylesType[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
const char kWorkbookType[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
const char kOfficeDocumentRelation[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
const char kWorksheetRelation[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char kStylesRelation[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
// Workbooks come with either of these two namespaces, and relationshipsPrefix() accepts both. The
// first one is declared when a workbook has neither.
const char kRelationshipsNamespace[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char kStrictRelationshipsNamespace[] = "http://purl.oclc.org/ooxml/officeDocument/relationships";

// The empty sheets element has to be here: addSheet() appends to it and refuses a workbook part
// that has no such list.
const char kEmptyWorkbook[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView/></bookViews><sheets/></workbook>";

// Parsed by Worksheet::load() like a sheet from a file, so it needs the sheetData element that
// load() insists on.
const char kEmptySheet[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<dimension ref=\"A1\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"13.5\"/><sheetData/>"
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
    "</worksheet>";

// Holds one entry in each list CellStyles indexes (fonts, borders, cellXfs). Loading it therefore
// adds nothing and leaves the styles unchanged, which loadStyles() relies on to avoid writing a
// style sheet before a format is used.
const char kDefaultStyles[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"宋体\"/><family val=\"3\"/><charset val=\"134\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"常规\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// A null `error` is allowed and drops the message; checkRange() uses that to test single cells
// without reporting them.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

void appendInt(QByteArray &out, int value)
{
    // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion cannot run out
    // of room and its result code needs no check.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, qsizetype(result.ptr - buffer));
}

void appendColumnName(QByteArray &out, int column)
{
    // Three letters reach column 18278 (ZZZ), beyond the limit of 16384 (XFD).
    char letters[4];
    int count = 0;
    // Column names are base 26 with digits 1 to 26 and no zero, hence the c - 1. Column 28 gives
    // (27 % 26) = 1, "B", then 27 / 26 = 1, "A"; the letters come out last first and are appended
    // in reverse as "AB".
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters[count++] = char('A' + (c - 1) % 26);
    while (count > 0)
        out += letters[--count];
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
    // The scan must have reached the terminator, so "B12x" and "$B$12" fail. Missing letters leave
    // c at 0 and missing digits leave r at 0, and both are rejected. The outputs are written after
    // this test, so a failure leaves them as they were.
    if (*name || c < 1 || c > kMaxColumns || r < 1 || r > kMaxRows)
        return false;
    *row = r;
    *column = c;
    return true;
}

// Reads just the leading capitals and ignores what follows, because readRow() already knows the
// row: "AB7" gives 1 * 26 + 2 = 28. A name without leading capitals gives 0, which the caller's
// range test discards.
int columnOfCellName(const char *name)
{
    int c = 0;
    for (; *name >= 'A' && *name <= 'Z'; ++name)
        c = c * 26 + (*name - 'A' + 1);
    return c;
}

bool parseRangeName(const QByteArray &name, CellRange *range)
{
    const QList<QByteArray> ends = name.split(':');
    if (ends.size() > 2 || !parseCellName(ends.first().constData(), &range->firstRow, &range->firstColumn))
        return false;
    // A single name such as "B2" stands for a range of one cell, so its first corner is copied to
    // the last.
    if (ends.size() == 1) {
        range->lastRow = range->firstRow;
        range->lastColumn = range->firstColumn;
        return true;
    }
    // When this half fails the first corner has already been stored, so the contents of *range
    // mean nothing after a false result.
    return parseCellName(ends.last().constData(), &range->lastRow, &range->lastColumn);
}

// Attribute values arrive from pugixml with entities already decoded, so they have to be escaped
// again before they go into raw XML text. The quote is included because appendAttribute() delimits
// values with it.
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

// Starts with the separating space, so the result can be appended directly after an element name
// or after another attribute. The row and cell text built in readRow() depends on that.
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
    // The length test comes first because the fixed offsets up to p[6] are read without further
    // checks. The caller has already seen the underscore at p[0].
    if (end - p < 7 || p[1] != 'x' || p[6] != '_')
        return false;
    return std::all_of(p + 2, p + 6, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// `text` is UTF-8. Unchanged bytes are copied in runs: `run` marks the start of the stretch not
// yet written, and it is flushed when a byte needs replacing and once more at the end. Bytes of
// multi-byte characters are 0x80 or above, so they match none of the special cases.
void appendCellText(QByteArray &out, const QByteArray &text)
{
    const char *p = text.constData();
    const char *end = p + text.size();
    const char *run = p;
    for (; p < end; ++p) {
        const auto ch = static_cast<unsigned char>(*p);
        // Tab and newline may stand in XML text as they are. Carriage return is escaped although
        // XML permits it, because a parser would turn a raw one into a newline. Byte 0x07 becomes
        // _x0007_ and a carriage return becomes _x000D_.
        const bool control = ch < 0x20 && ch != '\t' && ch != '\n';
        if (ch != '&' && ch != '<' && ch != '>' && !control && !(ch == '_' && looksLikeEscape(p, end)))
            continue;
        // The special byte is left out of the flushed run and the next run starts behind it. For
        // "_x0041_" just the first underscore is replaced, giving "_x005F_x0041_", and the
        // remaining characters follow in the next run.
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

// Blanks at either end of a text element can be dropped by a reader unless xml:space="preserve" is
// set; blanks in the middle do not need it. The emptiness test must come first, since front() and
// back() require a character.
bool needsSpacePreserved(const QByteArray &text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return !text.isEmpty() && (blank(text.front()) || blank(text.back()));
}

QByteArray numberText(double value)
{
    if (value == 0)
        return QByteArrayLiteral("0"); // not "-0"
    char buffer[32];
    // Fifteen significant digits are what Excel keeps, and they hide binary rounding: 0.1 + 0.2 is
    // written as 0.3 rather than 0.30000000000000004. std::to_chars ignores the locale, so the
    // decimal separator is a point everywhere.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return QByteArray(buffer, qsizetype(result.ptr - buffer));
}

// A plain decimal, optionally with an exponent: no thousands separators, no hexadecimal.
std::optional<double> parseDecimal(const QString &text)
{
    QByteArray latin1 = text.trimmed().toLatin1();
    // std::from_chars does not accept a leading plus, so it is stripped. "+-5" keeps its plus and
    // is rejected as a result; removing it would let the text pass as -5.
    if (latin1.startsWith('+') && !latin1.startsWith("+-"))
        latin1.remove(0, 1);
    const char *end = latin1.constData() + latin1.size();
    double value = 0;
    const auto result = std::from_chars(latin1.constData(), end, value, std::chars_format::general);
    // The whole text must be consumed: "1,234" stops at the comma and "0x10" at the x. "inf" and
    // "nan" do parse as doubles, so the finiteness test is what rejects them.
    if (latin1.isEmpty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Excel keeps a column's width with the cell padding included.
double fileColumnWidth(double characters)
{
    if (characters <= 0)
        return 0;
    // Adds 5 pixels of padding and cuts down to 1/256 of a character. For 10 characters: (10 * 7 +
    // 5) / 7 * 256 = 2742.86, truncated to 2742, and 2742 / 256 = 10.7109375. Zero is returned
    // early, because the padding would otherwise give a hidden column a width.
    return std::trunc((characters * kDigitWidth + 5) / kDigitWidth * 256) / 256;
}

bool checkCell(int row, int column, QString *error)
{
    if (row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns)
        return true;
    setError(error, QStringLiteral("单元格超出工作表范围: 行 %1, 列 %2").arg(row).arg(column));
    return false;
}

// Accepts corners inside the grid with first not after last. The single-cell checks get a null
// error so that a failure yields one message describing the whole range.
bool checkRange(const CellRange &range, QString *error)
{
    if (checkCell(range.firstRow, range.firstColumn, nullptr) && checkCell(range.lastRow, range.lastColumn, nullptr)
        && range.firstRow <= range.lastRow && range.firstColumn <= range.lastColumn)
        return true;
    setError(error, QStringLiteral("单元格区域无效: 行 %1-%2, 列 %3-%4")
                        .arg(range.firstRow).arg(range.lastRow).arg(range.firstColumn).arg(range.lastColumn));
    return false;
}

// Borrows the range check with column 1 at both ends, so just the rows can make it fail.
bool checkRows(int firstRow, int lastRow, QString *error)
{
    return checkRange({firstRow, 1, lastRow, 1}, error);
}

bool checkFontSize(double points, QString *error)
{
    // Written as a positive test so that NaN, for which both comparisons are false, ends up
    // rejected.
    if (points >= 1 && points <= 409)
        return true;
    setError(error, QStringLiteral("字号无效: %1").arg(points));
    return false;
}

// Overwrites an existing attribute in place and appends otherwise, so repeated calls do not create
// duplicates, which would make the XML malformed.
void setAttribute(pugi::xml_node node, const char *name, const char *value)
{
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(value);
}

void setAttribute(pugi::xml_node node, const char *name, int value)
{
    setAttribute(node, name, std::to_string(value).c_str());
}

// The last child with one of `localNames`; the new element goes after it.
pugi::xml_node lastOf(pugi::xml_node parent, std::initializer_list<const char *> localNames)
{
    // Position in the document decides, not the order of the names given. With none of them
    // present the returned node is empty, which insertAfter() takes as "insert at the front".
    pugi::xml_node last;
    for (pugi::xml_node node : parent.children()) {
        for (const char *name : localNames) {
            if (XlsxPackage::hasLocalName(node, name))
                last = node;
        }
    }
    return last;
}

// The schema fixes the order of child elements and Excel is strict about it, so callers pass the
// last element that may precede the new one. `name` must already carry the namespace prefix.
pugi::xml_node insertAfter(pugi::xml_node parent, const QByteArray &name, pugi::xml_node after)
{
    return after ? parent.insert_child_after(name.constData(), after) : parent.prepend_child(name.constData());
}

// The prefix the workbook part gives the relationships namespace, declared when missing.
QByteArray relationshipsPrefix(pugi::xml_node root)
{
    for (pugi::xml_attribute attribute : root.attributes()) {
        const QByteArray name = attribute.name();
        // The name after "xmlns:" is the prefix, so xmlns:r yields "r", without a colon. Callers
        // have to add the colon themselves.
        if (name.startsWith("xmlns:")
            && (qstrcmp(attribute.value(), kRelationshipsNamespace) == 0
                || qstrcmp(attribute.value(), kStrictRelationshipsNamespace) == 0))
            return name.mid(6);
    }
    root.append_attribute("xmlns:r").set_value(kRelationshipsNamespace);
    return "r";
}

} // namespace

// ---------------------------------------------------------------------------
// CellRange

bool CellRange::contains(const CellRange &other) const
{
    return other.firstRow >= firstRow && other.lastRow <= lastRow && other.firstColumn >= firstColumn
           && other.lastColumn <= lastColumn;
}

// Bounds are inclusive, so two ranges that share a single row and column do intersect, while A1:B2
// and C1:D2 do not.
bool CellRange::intersects(const CellRange &other) const
{
    return other.firstRow <= lastRow && other.lastRow >= firstRow && other.firstColumn <= lastColumn
           && other.lastColumn >= firstColumn;
}

// Gives "B2" for a single cell and "B2:C5" for more, the form that dimension and mergeCell
// references use. An empty range gives an empty string, so updateDimension() substitutes a
// reference of its own.
QString CellRange::toString() const
{
    if (isEmpty())
        return {};
    QByteArray name;
    appendCellName(name, firstRow, firstColumn);
    if (lastRow != firstRow || lastColumn != firstColumn) {
        name += ':';
        appendCellName(name, lastRow, lastColumn);
    }
    return QString::fromLatin1(name);
}

// ---------------------------------------------------------------------------
// CellStyles: the cellXfs of styles.xml with their fonts and borders. Entries
// are only ever added, so a cell nobody touched keeps the look it had.

struct CellStyleChange
{
    // The kind decides how `value` is read: points for FontSize, the enum's integer for the two
    // alignments, and unused for ThinBorder, which callers leave at 0 so that all border changes
    // share one key in m_derived.
    enum Kind { FontSize, ThinBorder, Horizontal, Vertical };
    Kind kind;
    double value = 0; // points, or an alignment enum's value
};

class CellStyles
{
public:
    bool load(const QByteArray &xml, QString *error);
    int derive(int xf, const CellStyleChange &change);
    bool isChanged() const { return m_changed; }
    void markSaved() { m_changed = false; }
    QByteArray toXml() const { return XlsxPackage::xmlBytes(m_document); }

private:
    // `items` holds nodes in file order, so a position in it is the id that xf elements and cells
    // refer to. Nodes are appended and not removed or reordered, which keeps ids already stored in
    // cells valid.
    struct List
    {
        pugi::xml_node node;
        std::vector<pugi::xml_node> items;
        std::unordered_map<std::string, int> index; // entry's content -> first entry with it
    };

    void openList(List &list, const char *name, const char *item, const char *defaultItem);
    int intern(List &list, pugi::xml_node candidate);
    // Takes the id from an attribute of `xf` and falls back to the first entry when the id is out
    // of range. openList() guarantees that there is one.
    pugi::xml_node entry(const List &list, pugi::xml_node xf, const char *idAttribute);
    void applyFontSize(pugi::xml_node xf, double points);
    void applyThinBorder(pugi::xml_node xf);
    void applyAlignment(pugi::xml_node xf, const char *attribute, const char *value);

    pugi::xml_document m_document;
    // Workspace for copies that are altered before being interned. The document itself is not
    // edited until an entry proves to be new, and each copy is removed again after use.
    pugi::xml_document m_scratch;
    // Namespace prefix of the style sheet, put directly in front of element names when new ones
    // are created; it is empty or ends in a colon.
    QByteArray m_prefix;
    List m_fonts;
    List m_borders;
    List m_cellXfs;
    // Remembers results by source xf, kind of change and value, so formatting a large range costs
    // one lookup per cell instead of building and comparing XML each time.
    std::map<std::tuple<int, int, double>, int> m_derived;
    bool m_changed = false;
};

namespace {

// Entries compare by content, whatever the order of their attributes.
void appendKey(std::string &key, pugi::xml_node node)
{
    key += node.name();
    std::vector<std::pair<std::string_view, std::string_view>> attributes;
    // The views point into the document's own strings, which stay put because nothing is modified
    // while the key is being built.
    for (pugi::xml_attribute attribute : node.attributes())
        attributes.emplace_back(attribute.name(), attribute.value());
    std::sort(attributes.begin(), attributes.end());
    for (const auto &[name, value] : attributes) {
        key += ' ';
        key += name;
        key += '=';
        key += value;
    }
    key += '{';
    key += node.value();
    for (pugi::xml_node child : node.children())
        appendKey(key, child);
    key += '}';
}

std::string keyOf(pugi::xml_node node)
{
    std::string key;
    appendKey(key, node);
    return key;
}

// Default entries are written without a prefix, so in a sheet that uses "x:" a "font" must become
// "x:font" to belong to the same namespace. Nodes that are not elements have no name to change and
// end the recursion.
void addPrefix(pugi::xml_node node, const QByteArray &prefix)
{
    if (node.type() != pugi::node_element)
        return;
    node.set_name((prefix + node.name()).constData());
    for (pugi::xml_node child : node.children())
        addPrefix(child, prefix);
}

// Null stands for the default alignment, which is expressed by leaving the attribute out;
// applyAlignment() removes it in that case. verticalName() treats Bottom the same way.
const char *horizontalName(HorizontalAlignment alignment)
{
    switch (alignment) {
    case HorizontalAlignment::Left: return "left";
    case HorizontalAlignment::Center: return "center";
    case HorizontalAlignment::Right: return "right";
    case HorizontalAlignment::General: break;
    }
    return nullptr;
}

const char *verticalName(VerticalAlignment alignment)
{
    switch (alignment) {
    case VerticalAlignment::Top: return "top";
    case VerticalAlignment::Center: return "center";
    case VerticalAlignment::Bottom: break;
    }
    return nullptr;
}

} // namespace

// To be called once on a fresh object, since the lists are appended to and not cleared. m_prefix
// must be set before openList(), which uses it to name missing elements.
bool CellStyles::load(const QByteArray &xml, QString *error)
{
    if (!XlsxPackage::parseXml(xml, &m_document, error))
        return false;
    m_prefix = XlsxPackage::prefixOf(m_document.document_element());
    openList(m_fonts, "fonts", "font",
             "<font><sz val=\"11\"/><name val=\"宋体\"/><family val=\"3\"/><charset val=\"134\"/></font>");
    openList(m_borders, "borders", "border", "<border><left/><right/><top/><bottom/><diagonal/></border>");
    openList(m_cellXfs, "cellXfs", "xf", "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>");
    return true;
}

void CellStyles::openList(List &list, const char *name, const char *item, const char *defaultItem)
{
    pugi::xml_node root = m_document.document_element();
    list.node = XlsxPackage::child(root, name);
    if (!list.node) {
        // A missing list has to go where the schema expects it: numFmts, fonts, fills, borders,
        // cellStyleXfs, cellXfs. The names given are those that come before the list, and with
        // none present it becomes the first child.
        const pugi::xml_node after = std::strcmp(name, "fonts") == 0 ? lastOf(root, {"numFmts"})
                                     : std::strcmp(name, "borders") == 0
                                         ? lastOf(root, {"numFmts", "fonts", "fills"})
                                         : lastOf(root, {"numFmts", "fonts", "fills", "borders", "cellStyleXfs"});
        list.node = insertAfter(root, m_prefix + name, after);
    }
    for (pugi::xml_node node : list.node.children()) {
        if (XlsxPackage::hasLocalName(node, item)) {
            // try_emplace keeps the first index when a file contains identical entries, while
            // `items` still receives the duplicate so that later ids do not shift.
            list.index.try_emplace(keyOf(node), int(list.items.size()));
            list.items.push_back(node);
        }
    }
    if (!list.items.empty())
        return;
    // A list Excel needs but the file left out: give it the default entry.
    pugi::xml_document fragment;
    fragment.load_string(defaultItem);
    addPrefix(fragment.first_child(), m_prefix);
    // Goes through intern(), which marks the styles as changed; the completed list is therefore
    // written with the next save even if no format is set.
    intern(list, fragment.first_child());
}

// Returns the id of an entry with the same content, or appends a copy and returns the new id. The
// candidate stays the caller's and may be discarded afterwards. Sharing equal entries stops the
// lists from growing when the same format is reached by different routes.
int CellStyles::intern(List &list, pugi::xml_node candidate)
{
    std::string key = keyOf(candidate);
    const auto found = list.index.find(key);
    if (found != list.index.end())
        return found->second;
    // The new id equals the number of entries before the append, and the count attribute is
    // updated afterwards to include it.
    const int index = int(list.items.size());
    list.items.push_back(list.node.append_copy(candidate));
    list.index.emplace(std::move(key), index);
    setAttribute(list.node, "count", int(list.items.size()));
    m_changed = true;
    return index;
}

pugi::xml_node CellStyles::entry(const List &list, pugi::xml_node xf, const char *idAttribute)
{
    const int id = xf.attribute(idAttribute).as_int();
    return list.items[id >= 0 && id < int(list.items.size()) ? size_t(id) : 0];
}

// Returns the id of a style that equals `xf` apart from one change. The source entry is left alone
// because other cells may use it. Changes combine by chaining: the result of one call can be
// passed to the next.
int CellStyles::derive(int xf, const CellStyleChange &change)
{
    // A file may refer to a style that does not exist; such a cell is treated as having style 0.
    // This happens before the key is built, so those ids share cached results with style 0.
    if (xf < 0 || xf >= int(m_cellXfs.items.size()))
        xf = 0;
    const auto key = std::make_tuple(xf, int(change.kind), change.value);
    const auto found = m_derived.find(key);
    if (found != m_derived.end())
        return found->second;
    pugi::xml_node candidate = m_scratch.append_copy(m_cellXfs.items[size_t(xf)]);
    switch (change.kind) {
    case CellStyleChange::FontSize:
        applyFontSize(candidate, change.value);
        break;
    case CellStyleChange::ThinBorder:
        applyThinBorder(candidate);
        break;
    case CellStyleChange::Horizontal:
        applyAlignment(candidate, "horizontal", horizontalName(HorizontalAlignment(int(change.value))));
        break;
    case CellStyleChange::Vertical:
        applyAlignment(candidate, "vertical", verticalName(VerticalAlignment(int(change.value))));
        break;
    }
    // The candidate must be complete by now, including the ids of its new font or border, because
    // its content decides whether an existing entry is reused.
    const int derived = intern(m_cellXfs, candidate);
    m_scratch.remove_child(candidate);
    m_derived.emplace(key, derived);
    return derived;
}

void CellStyles::applyFontSize(pugi::xml_node xf, double points)
{
    // Works on a copy, since the font may serve other styles too. Name, colour, bold and the like
    // are carried over, and just the size differs.
    pugi::xml_node font = m_scratch.append_copy(entry(m_fonts, xf, "fontId"));
    pugi::xml_node size = XlsxPackage::child(font, "sz");
    if (!size) {
        // Where Excel writes it: before the colour and the name.
        const pugi::xml_node next = [&] {
            for (pugi::xml_node node : font.children()) {
                for (const char *name : {"color", "name", "family", "charset", "scheme"}) {
                    if (XlsxPackage::hasLocalName(node, name))
                        return node;
                }
            }
            return pugi::xml_node();
        }();
        const QByteArray name = m_prefix + "sz";
        size = next ? font.insert_child_before(name.constData(), next) : font.append_child(name.constData());
    }
    setAttribute(size, "val", numberText(points).constData());
    // Interned after the size is set, so the key includes it; a second style asking for the same
    // font at the same size gets the same id.
    setAttribute(xf, "fontId", intern(m_fonts, font));
    // Marks the xf's own font as the one to apply instead of that of the named cell style it is
    // based on.
    setAttribute(xf, "applyFont", "1");
    m_scratch.remove_child(font);
}

void CellStyles::applyThinBorder(pugi::xml_node xf)
{
    pugi::xml_node border = m_scratch.append_copy(entry(m_borders, xf, "borderId"));
    // Old edges are removed with whatever style they had. "start" and "end" are alternative names
    // for left and right and would otherwise compete with the new ones. Other children, such as
    // the diagonal, stay behind the new edges.
    for (const char *edge : {"start", "end", "left", "right", "top", "bottom"})
        border.remove_child(XlsxPackage::child(border, edge));
    // Prepended in reverse: the edges must come first, as left, right, top, bottom.
    for (const char *edge : {"bottom", "top", "right", "left"}) {
        pugi::xml_node node = border.prepend_child((m_prefix + edge).constData());
        node.append_attribute("style").set_value("thin");
        node.append_child((m_prefix + "color").constData()).append_attribute("indexed").set_value(64);
    }
    setAttribute(xf, "borderId", intern(m_borders, border));
    setAttribute(xf, "applyBorder", "1");
    m_scratch.remove_child(border);
}

void CellStyles::applyAlignment(pugi::xml_node xf, const char *attribute, const char *value)
{
    pugi::xml_node alignment = XlsxPackage::child(xf, "alignment");
    // Inserted at the front because alignment comes before protection inside an xf.
    if (!alignment)
        alignment = xf.prepend_child((m_prefix + "alignment").constData());
    if (value)
        setAttribute(alignment, attribute, value);
    else
        alignment.remove_attribute(attribute);
    // Removing the last attribute can leave an empty element. It is dropped so that the entry does
    // not differ by content from one that has no alignment at all.
    if (!alignment.first_attribute() && !alignment.first_child())
        xf.remove_child(alignment);
    setAttribute(xf, "applyAlignment", "1");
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

CellRange Worksheet::usedRange() const
{
    // Rows are visited in ascending order and their cells are sorted by column, so the first row
    // with cells fixes the top, the latest one the bottom, and just the front and back cells
    // matter for the width. Cells that carry nothing but a format count as used.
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
    // Remembers the last row because writing tends to stay in one row for many cells. The pointer
    // is dropped by clear(), which may erase the row it refers to. A row that does not exist yet
    // is created.
    if (!m_lastRow || m_lastRowNumber != row) {
        m_lastRow = &m_rows[row];
        m_lastRowNumber = row;
    }
    return *m_lastRow;
}

int Worksheet::columnStyle(int column) const
{
    // Spans are inclusive at both ends and the first match wins. Columns without a recorded span
    // get style 0, the default.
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
    // The row's format wins over the column's, but just when customFormat is set; a bare style
    // number on the row is not applied to its cells.
    cell.style = row.customFormat ? row.style : columnStyle(column);
    return cell;
}

Worksheet::Cell &Worksheet::cellAt(int row, int column)
{
    Row &r = rowAt(row);
    std::vector<Cell> &cells = r.cells;
    // Filling a row from left to right ends here with a plain append. It also guarantees that the
    // search below finds a cell at or beyond `column`, so `at` can be dereferenced without
    // comparing it to end().
    if (cells.empty() || cells.back().column < column) {
        cells.push_back(newCell(r, column));
        return cells.back();
    }
    const auto at = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const Cell &cell, int c) { return cell.column < c; });
    if (at->column == column)
        return *at;
    // Inserting at the lower bound keeps the row sorted. The returned reference is valid until the
    // row's vector changes again.
    return *cells.insert(at, newCell(r, column));
}

// Makes the row hold every cell from firstColumn to lastColumn, in one pass over the row.
std::vector<Worksheet::Cell>::iterator Worksheet::ensureCells(Row &row, int firstColumn, int lastColumn)
{
    std::vector<Cell> &cells = row.cells;
    const auto byColumn = [](const Cell &cell, int c) { return cell.column < c; };
    const auto first = std::lower_bound(cells.begin(), cells.end(), firstColumn, byColumn);
    // Searching for lastColumn + 1 makes `last` point just behind the range. If the distance
    // equals the number of columns, the row is already complete and nothing has to move.
    const auto last = std::lower_bound(first, cells.end(), lastColumn + 1, byColumn);
    if (last - first == lastColumn - firstColumn + 1)
        return first;
    std::vector<Cell> filled;
    filled.reserve(size_t(lastColumn - firstColumn + 1));
    auto existing = first;
    // Merges the existing cells with new ones: with B and D present and B to E requested, the
    // result is B, a new C, D and a new E. Building the stretch separately avoids shifting the
    // tail of the row once per missing cell.
    for (int column = firstColumn; column <= lastColumn; ++column) {
        if (existing != last && existing->column == column)
            filled.push_back(std::move(*existing++));
        else
            filled.push_back(newCell(row, column));
    }
    // Kept as an offset because erase() and insert() invalidate iterators into the vector.
    const auto offset = first - cells.begin();
    cells.erase(first, last);
    cells.insert(cells.begin() + offset, std::make_move_iterator(filled.begin()),
                 std::make_move_iterator(filled.end()));
    return cells.begin() + offset;
}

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

bool Worksheet::keptCellHasFormula(const Cell &cell) const
{
    if (cell.kind != CellKind::Kept)
        return false;
    // Searches the stored XML text instead of parsing it. The character after the tag has to end
    // the name, so <f>, <f t="shared"> and <f/> count while a longer element name starting with f
    // does not. Literal "<f" in cell text is stored escaped and cannot match.
    const QByteArray tag = '<' + m_prefix + 'f';
    for (qsizetype at = cell.value.indexOf(tag); at >= 0; at = cell.value.indexOf(tag, at + 1)) {
        const qsizetype after = at + tag.size();
        const char next = after < cell.value.size() ? cell.value.at(after) : '\0';
        if (next == '>' || next == ' ' || next == '/')
            return true;
    }
    return false;
}

// A formula that goes away must also leave the calculation chain, or Excel calls the file damaged.
void Worksheet::forget(const Cell &cell)
{
    if (keptCellHasFormula(cell))
        m_droppedFormula = true;
}

bool Worksheet::setText(int row, int column, const QString &text, QString *error)
{
    // All checks come before cellAt(), because that call creates the cell; a rejected value must
    // not leave an empty one behind.
    if (!checkCell(row, column, error))
        return false;
    if (text.size() > kMaxTextLength) {
        setError(error, QStringLiteral("单元格文字超过%1个字符").arg(kMaxTextLength));
        return false;
    }
    Cell &cell = cellAt(row, column);
    // Must run before kind and value are overwritten, since it looks for a formula in the old
    // content.
    forget(cell);
    // As in Excel, empty text leaves an empty cell, keeping its format.
    cell.kind = text.isEmpty() ? CellKind::Blank : CellKind::Text;
    cell.value = text.toUtf8();
    m_changed = true;
    return true;
}

bool Worksheet::setNumber(int row, int column, double value, QString *error)
{
    if (!checkCell(row, column, error))
        return false;
    // Infinity and NaN have no representation in a numeric cell, so they are refused before the
    // cell is touched.
    if (!std::isfinite(value)) {
        setError(error, QStringLiteral("不是有效的数值"));
        return false;
    }
    Cell &cell = cellAt(row, column);
    forget(cell);
    cell.kind = CellKind::Number;
    cell.value = numberText(value);
    m_changed = true;
    return true;
}

// Parses the text first and then shares the checks of the overload above. The cell stores the
// reformatted number, so "1.50" reads back as "1.5".
bool Worksheet::setNumber(int row, int column, const QString &decimal, QString *error)
{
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
    // Written numbers and texts are stored as UTF-8 and returned directly, while cells kept from
    // the file have to be parsed first. A missing cell and a blank one both give an empty string.
    switch (cell->kind) {
    case CellKind::Blank: return {};
    case CellKind::Number:
    case CellKind::Text: return QString::fromUtf8(cell->value);
    case CellKind::Kept: return keptText(*cell);
    }
    return {};
}

QString Worksheet::keptText(const Cell &cell) const
{
    pugi::xml_document document;
    // Puts back the start of the element that readRow() cut off: the stored value begins with
    // attributes or ">", so for a cell stored as ` t="s"><v>7</v></c>` this restores `<c
    // t="s"><v>7</v></c>`.
    const QByteArray xml = "<" + m_prefix + "c" + cell.value;
    if (!document.load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata_single))
        return {};
    const pugi::xml_node node = document.document_element();
    const QByteArray type = node.attribute("t").value();
    const pugi::xml_node value = XlsxPackage::child(node, "v");
    // For type "s" the value is an index into the shared strings. A missing one becomes -1, which
    // sharedString() answers with an empty text.
    if (type == "s")
        return m_book->sharedString(value.text().as_int(-1));
    if (type != "inlineStr")
        return QString::fromUtf8(value.text().get());
    QString text;
    // Rich text is split into several runs, so the pieces are joined. Text below rPh is a
    // pronunciation hint, not part of what the cell says.
    for (pugi::xpath_node t : node.select_nodes(".//*[local-name()='t'][not(ancestor::*[local-name()='rPh'])]"))
        text += QString::fromUtf8(t.node().text().get());
    return text;
}

// Removes cells together with their formats, unlike setting an empty text, which keeps the format.
// Merged ranges go if they lie completely inside `range`; those that merely overlap it remain.
bool Worksheet::clear(const CellRange &range, QString *error)
{
    if (!checkRange(range, error))
        return false;
    // The row's own format is reset just when the range spans all columns, because it also applies
    // to cells outside a narrower range. Other row attributes, such as the height, are kept even
    // then.
    const bool wholeRows = range.firstColumn == 1 && range.lastColumn == kMaxColumns;
    const auto byColumn = [](const Cell &cell, int c) { return cell.column < c; };
    for (auto it = m_rows.lower_bound(range.firstRow); it != m_rows.end() && it->first <= range.lastRow;) {
        Row &row = it->second;
        const auto first = std::lower_bound(row.cells.begin(), row.cells.end(), range.firstColumn, byColumn);
        const auto last = std::lower_bound(first, row.cells.end(), range.lastColumn + 1, byColumn);
        std::for_each(first, last, [this](const Cell &cell) { forget(cell); });
        row.cells.erase(first, last);
        if (wholeRows) {
            row.style = 0;
            row.customFormat = false;
        }
        // A row with attributes of its own must survive without cells, or its height and similar
        // settings would be lost.
        const bool unused = row.cells.empty() && !row.customFormat && row.style == 0 && row.attributes.isEmpty();
        it = unused ? m_rows.erase(it) : std::next(it);
    }
    // A merge contained in the range also starts in it, so looking at first rows from
    // range.firstRow on is enough here, unlike in merge().
    for (auto it = m_merges.lower_bound(range.firstRow); it != m_merges.end() && it->first <= range.lastRow;)
        it = range.contains(it->second) ? m_merges.erase(it) : std::next(it);
    m_lastRow = nullptr;
    m_changed = true;
    return true;
}

bool Worksheet::merge(const CellRange &range, QString *error)
{
    if (!checkRange(range, error))
        return false;
    // Merging one cell with itself has no effect, so it succeeds without recording a range or
    // marking the sheet as changed.
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn)
        return true;
    // Merges are ordered by first row, so one that starts higher up can still reach into the
    // range. With a tallest merge of 5 rows and a range starting at row 10, row 6 is the earliest
    // start that can reach it: 10 - 5 + 1. Overlapping merges are replaced, as a file must not
    // contain them.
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
    // An upper bound that is not lowered when merges are removed. A value that is too large just
    // makes merge() look further back, whereas one that is too small would miss overlaps.
    m_tallestMerge = std::max(m_tallestMerge, range.lastRow - range.firstRow + 1);
}

QList<CellRange> Worksheet::merges() const
{
    QList<CellRange> list;
    for (const auto &[row, range] : m_merges)
        list.append(range);
    return list;
}

// Creates the missing cells of the range, as an empty cell needs an element of its own to carry a
// format. Each cell's style is derived from the one it has, so differing formats within the range
// stay different.
bool Worksheet::formatRange(const CellRange &range, const CellStyleChange &change, QString *error)
{
    if (!checkRange(range, error))
        return false;
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        auto cell = ensureCells(rowAt(r), range.firstColumn, range.lastColumn);
        for (int column = range.firstColumn; column <= range.lastColumn; ++column, ++cell)
            cell->style = m_styles->derive(cell->style, change);
    }
    m_changed = true;
    return true;
}

// Formats whole rows without creating cells for all columns. Existing cells are changed one by one
// because their own style takes precedence, and cells added later pick up the row's style through
// newCell().
bool Worksheet::formatRows(int firstRow, int lastRow, const CellStyleChange &change, QString *error)
{
    if (!checkRows(firstRow, lastRow, error))
        return false;
    for (int r = firstRow; r <= lastRow; ++r) {
        Row &row = rowAt(r);
        row.style = m_styles->derive(row.style, change);
        row.customFormat = true;
        for (Cell &cell : row.cells)
            cell.style = m_styles->derive(cell.style, change);
    }
    m_changed = true;
    return true;
}

bool Worksheet::setHorizontalAlignment(const CellRange &range, HorizontalAlignment alignment, QString *error)
{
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
    // Negated so that NaN is rejected too. A width of 0 is valid and hides the column.
    if (!(characters >= 0 && characters <= 255)) {
        setError(error, QStringLiteral("列宽无效: %1").arg(characters));
        return false;
    }
    pugi::xml_node col = columnElement(column);
    setAttribute(col, "width", numberText(fileColumnWidth(characters)).constData());
    setAttribute(col, "customWidth", "1");
    // Giving a hidden column a width again has to remove the flag, or the column would stay
    // invisible.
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
    // cols must stand before sheetData, which load() has made sure exists.
    if (!cols)
        cols = root.insert_child_before((m_prefix + "cols").constData(), XlsxPackage::child(root, "sheetData"));
    pugi::xml_node before;
    for (pugi::xml_node col : cols.children()) {
        if (!XlsxPackage::hasLocalName(col, "col"))
            continue;
        const int min = col.attribute("min").as_int();
        const int max = col.attribute("max").as_int();
        // Spans are expected in ascending order. `before` ends up as the last one left of the
        // column, the place behind which a new element belongs if none covers it.
        if (max < column) {
            before = col;
            continue;
        }
        if (min > column)
            break;
        // Splits a span into up to three parts: for columns 2 to 6 and column 4 the result is 2-3,
        // 4 and 5-6. The copies carry the original's width and style, so the neighbours keep their
        // look and m_columnStyles stays correct.
        if (min < column)
            cols.insert_copy_before(col, col).attribute("max").set_value(column - 1);
        if (max > column)
            cols.insert_copy_after(col, col).attribute("min").set_value(column + 1);
        col.attribute("min").set_value(column);
        col.attribute("max").set_value(column);
        return col;
    }
    pugi::xml_node col = insertAfter(cols, m_prefix + "col", before);
    setAttribute(col, "min", column);
    setAttribute(col, "max", column);
    return col;
}

// ---------------------------------------------------------------------------
// Worksheet: the sheet's XML. Rows are read into the cell model and written
// back by streaming; the rest of the sheet stays as a document.

bool Worksheet::load(const QByteArray &xml, QString *error)
{
    auto document = std::make_unique<pugi::xml_document>();
    if (!XlsxPackage::parseXml(xml, document.get(), error))
        return false;
    const pugi::xml_node root = document->document_element();
    pugi::xml_node sheetData = XlsxPackage::child(root, "sheetData");
    if (!XlsxPackage::hasLocalName(root, "worksheet") || !sheetData) {
        setError(error, QStringLiteral("工作表 %1 的内容无法识别").arg(m_name));
        return false;
    }
    // Stored after the checks, so a sheet that cannot be recognised leaves no document behind. The
    // root handle stays valid, as just ownership of the document moves.
    m_document = std::move(document);
    m_prefix = XlsxPackage::prefixOf(root);
    readRows(sheetData);
    // The rows now live in the cell model, and keeping them here as well would have them written
    // twice. The marker takes their place so that toXml() knows where to insert them.
    while (sheetData.first_child())
        sheetData.remove_child(sheetData.first_child());
    sheetData.append_child(pugi::node_comment).set_value(kRowsMarker);
    readMerges();
    readColumnStyles();
    return true;
}

void Worksheet::readRows(pugi::xml_node sheetData)
{
    int number = 0;
    for (pugi::xml_node node : sheetData.children()) {
        if (!XlsxPackage::hasLocalName(node, "row"))
            continue;
        // A row without a number follows the one before it, so rows "3" and "" are 3 and 4.
        // Numbers outside the grid are skipped.
        number = node.attribute("r").as_int(number + 1);
        if (number >= 1 && number <= kMaxRows)
            readRow(m_rows[number], node);
    }
}

// Splits a row into fields the code works with and raw XML it passes through. `r` is written again
// from the map key, and `spans` is dropped because edits can make it wrong while it is optional.
void Worksheet::readRow(Row &row, pugi::xml_node node)
{
    for (pugi::xml_attribute attribute : node.attributes()) {
        const QByteArray name = attribute.name();
        if (name == "s")
            row.style = attribute.as_int();
        else if (name == "customFormat")
            row.customFormat = attribute.as_bool();
        else if (name != "r" && name != "spans")
            appendAttribute(row.attributes, attribute);
    }
    int column = 0;
    for (pugi::xml_node c : node.children()) {
        if (!XlsxPackage::hasLocalName(c, "c"))
            continue;
        const pugi::xml_attribute name = c.attribute("r");
        // A cell without a reference takes the column after the previous one: B2 followed by an
        // unnamed cell gives columns 2 and 3.
        column = name ? columnOfCellName(name.value()) : column + 1;
        if (column < 1 || column > kMaxColumns)
            continue;
        Cell cell;
        cell.column = column;
        cell.style = c.attribute("s").as_int();
        // Keeps everything but position and style as text: `<c r="B2" s="3" t="s"><v>7</v></c>`
        // becomes column 2, style 3 and the value ` t="s"><v>7</v></c>`. Formulas, types and
        // extensions come back unaltered, and the style can change without parsing them.
        for (pugi::xml_attribute attribute : c.attributes()) {
            if (qstrcmp(attribute.name(), "r") != 0 && qstrcmp(attribute.name(), "s") != 0)
                appendAttribute(cell.value, attribute);
        }
        if (c.first_child()) {
            cell.value += '>';
            for (pugi::xml_node child : c.children())
                cell.value += XlsxPackage::nodeBytes(child);
            cell.value += "</" + QByteArray(c.name()) + '>';
        }
        // A cell with neither further attributes nor children has nothing to keep and stays blank,
        // with its style alone. One with attributes but no children needs its closing "/>" added,
        // because writeCell() copies the value as it is.
        if (!cell.value.isEmpty()) {
            cell.kind = CellKind::Kept;
            if (!c.first_child())
                cell.value += "/>";
        }
        row.cells.push_back(std::move(cell));
    }
    // The binary searches in cellAt(), findCell() and ensureCells() need ascending columns, which
    // a file is not bound to deliver.
    std::stable_sort(row.cells.begin(), row.cells.end(),
                     [](const Cell &a, const Cell &b) { return a.column < b.column; });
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
    // From here on m_merges is the sole record of merges; updateMerges() builds the element again
    // from it.
    root.remove_child(mergeCells);
}

void Worksheet::readColumnStyles()
{
    const pugi::xml_node cols = XlsxPackage::child(m_document->document_element(), "cols");
    for (pugi::xml_node col : cols.children()) {
        const int style = col.attribute("style").as_int();
        // Style 0 is what columnStyle() returns anyway, so those spans are not worth storing.
        if (style > 0)
            m_columnStyles.push_back({col.attribute("min").as_int(), col.attribute("max").as_int(), style});
    }
}

// Can be called repeatedly: the marker stays in the document, and the two updates replace their
// elements instead of adding to them. They must run before the document is turned into text.
QByteArray Worksheet::toXml()
{
    updateDimension();
    updateMerges();
    const QByteArray skeleton = XlsxPackage::xmlBytes(*m_document);
    const QByteArray marker = QByteArray("<!--") + kRowsMarker + "-->";
    const qsizetype at = skeleton.indexOf(marker);
    QByteArray out;
    out.reserve(skeleton.size() + 64 * qsizetype(m_rows.size()));
    // Splices the rows in between the text before and after the marker. Streaming them avoids
    // building a node for each cell.
    out.append(skeleton.constData(), at);
    writeRows(out);
    out.append(skeleton.constData() + at + marker.size(), skeleton.size() - at - marker.size());
    return out;
}

void Worksheet::updateDimension()
{
    pugi::xml_node root = m_document->document_element();
    pugi::xml_node dimension = XlsxPackage::child(root, "dimension");
    // Belongs directly behind sheetPr, or at the front if there is none.
    if (!dimension)
        dimension = insertAfter(root, m_prefix + "dimension", XlsxPackage::child(root, "sheetPr"));
    const CellRange used = usedRange();
    setAttribute(dimension, "ref", used.isEmpty() ? "A1" : used.toString().toLatin1().constData());
}

void Worksheet::updateMerges()
{
    pugi::xml_node root = m_document->document_element();
    // Removes the element from an earlier save first. When no merges are left it stays away
    // altogether, since an empty mergeCells is not valid.
    root.remove_child(XlsxPackage::child(root, "mergeCells"));
    if (m_merges.empty())
        return;
    // These are the elements that may come between the start of the rows and mergeCells. sheetData
    // is present at least, so the new element lands behind the rows.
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

void Worksheet::writeRows(QByteArray &out) const
{
    for (const auto &[number, row] : m_rows) {
        // Rows that were read or created but hold neither cells, format nor attributes would add
        // nothing to the file.
        if (row.cells.empty() && !row.customFormat && row.style == 0 && row.attributes.isEmpty())
            continue;
        out += '<' + m_prefix + "row r=\"";
        appendInt(out, number);
        out += '"';
        // A style without customFormat is written as well, so a row that came that way is written
        // back the same.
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
            writeCell(out, number, cell);
        out += "</" + m_prefix + "row>";
    }
}

void Worksheet::writeCell(QByteArray &out, int row, const Cell &cell) const
{
    out += '<';
    out += m_prefix;
    out += "c r=\"";
    appendCellName(out, row, cell.column);
    out += '"';
    if (cell.style != 0) {
        out += " s=\"";
        appendInt(out, cell.style);
        out += '"';
    }
    switch (cell.kind) {
    case CellKind::Blank:
        out += "/>";
        return;
    case CellKind::Kept:
        // The stored text already contains the remaining attributes, the content and the closing
        // tag, so it continues the element opened above.
        out += cell.value;
        return;
    case CellKind::Number:
        out += '>';
        out += '<' + m_prefix + "v>";
        out += cell.value;
        out += "</" + m_prefix + "v></" + m_prefix + "c>";
        return;
    case CellKind::Text:
        // Text is written inside the cell instead of as an index, so the shared string table,
        // which other cells refer to, does not have to be rewritten.
        out += " t=\"inlineStr\"><" + m_prefix + "is><" + m_prefix + 't';
        if (needsSpacePreserved(cell.value))
            out += " xml:space=\"preserve\"";
        out += '>';
        appendCellText(out, cell.value);
        out += "</" + m_prefix + "t></" + m_prefix + "is></" + m_prefix + "c>";
        return;
    }
}

// ---------------------------------------------------------------------------
// Workbook

struct Workbook::SheetEntry
{
    QString name;
    // Name of the part inside the package, resolved through the workbook's relationships.
    QString part;
    // False for entries such as chart sheets. They stay in the list so that their names count as
    // taken, but sheet() does not open them.
    bool isWorksheet = true;
    std::unique_ptr<Worksheet> sheet; // read when first asked for
};

// Constructor and destructor are defined here because the unique_ptr members need the complete
// types SheetEntry and CellStyles to destroy them.
Workbook::Workbook() = default;

Workbook::~Workbook() = default;

void Workbook::close()
{
    // The sheets go first, because they hold plain pointers to the styles released next.
    m_sheets.clear();
    m_styles.reset();
    m_sharedStrings.reset();
    m_workbookXml.reset();
    m_package.reset();
    m_workbookPart.clear();
    m_stylesPart.clear();
    m_sharedStringsPart.clear();
    m_workbookChanged = false;
    m_stylesIsNew = false;
}

bool Workbook::open(const QString &path, QString *error)
{
    close();
    QString detail;
    const bool exists = QFileInfo::exists(path);
    // A path that does not exist is not an error: a new workbook is created there. On failure
    // everything is closed again, so path() is empty and save() reports that no workbook is open.
    if (exists ? load(path, &detail) : create(path, &detail))
        return true;
    close();
    const QString what = exists ? QStringLiteral("无法打开工作簿") : QStringLiteral("无法创建工作簿");
    setError(error, QStringLiteral("%1 %2: %3").arg(what, path, detail));
    return false;
}

QString Workbook::path() const
{
    return m_package ? m_package->path() : QString();
}

bool Workbook::load(const QString &path, QString *error)
{
    m_package = std::make_unique<XlsxPackage>();
    QList<XlsxPackage::Relationship> relationships;
    if (!m_package->open(path, error) || !m_package->relationships({}, &relationships, error))
        return false;
    for (const XlsxPackage::Relationship &relationship : std::as_const(relationships)) {
        // Just the end of the type is compared, because the part before it differs between the two
        // forms of the standard. The same holds for the other type tests in this class.
        if (relationship.type.endsWith(QLatin1String("/officeDocument")))
            m_workbookPart = relationship.part;
    }
    if (m_workbookPart.isEmpty() || !m_package->contains(m_workbookPart)) {
        setError(error, QStringLiteral("不是Excel工作簿(找不到工作簿部件)"));
        return false;
    }
    // The order matters: loadWorkbookPart() finds the name of the styles part that loadStyles()
    // then reads.
    return loadWorkbookPart(error) && loadStyles(error);
}

bool Workbook::loadWorkbookPart(QString *error)
{
    QByteArray bytes;
    QList<XlsxPackage::Relationship> relationships;
    m_workbookXml = std::make_unique<pugi::xml_document>();
    if (!m_package->read(m_workbookPart, &bytes, error) || !XlsxPackage::parseXml(bytes, m_workbookXml.get(), error)
        || !m_package->relationships(m_workbookPart, &relationships, error))
        return false;
    const pugi::xml_node sheets = XlsxPackage::child(m_workbookXml->document_element(), "sheets");
    for (pugi::xml_node node : sheets.children()) {
        if (!XlsxPackage::hasLocalName(node, "sheet"))
            continue;
        auto entry = std::make_unique<SheetEntry>();
        entry->name = QString::fromUtf8(node.attribute("name").value());
        for (pugi::xml_attribute attribute : node.attributes()) {
            const QString name = QString::fromUtf8(attribute.name());
            // The id attribute is recognised by its local name, as the prefix is up to the file.
            // The colon in the test keeps sheetId from matching.
            if (!name.endsWith(QLatin1String(":id")))
                continue;
            for (const XlsxPackage::Relationship &relationship : std::as_const(relationships)) {
                if (relationship.id == QString::fromUtf8(attribute.value())) {
                    entry->part = relationship.part;
                    entry->isWorksheet = relationship.type.endsWith(QLatin1String("/worksheet"));
                }
            }
        }
        m_sheets.push_back(std::move(entry));
    }
    for (const XlsxPackage::Relationship &relationship : std::as_const(relationships)) {
        if (relationship.type.endsWith(QLatin1String("/styles")))
            m_stylesPart = relationship.part;
        else if (relationship.type.endsWith(QLatin1String("/sharedStrings")))
            m_sharedStringsPart = relationship.part;
    }
    return true;
}

bool Workbook::loadStyles(QString *error)
{
    m_styles = std::make_unique<CellStyles>();
    // Used when the package has no style sheet, so that formats can be derived from it just as
    // from a real one. If a part exists, reading it replaces these bytes.
    QByteArray bytes = kDefaultStyles;
    if (!m_stylesPart.isEmpty() && m_package->contains(m_stylesPart)) {
        if (!m_package->read(m_stylesPart, &bytes, error))
            return false;
    } else {
        // No style sheet yet: one is added when the first format is saved.
        m_stylesPart = XlsxPackage::folderOf(m_workbookPart) + QStringLiteral("styles.xml");
        m_stylesIsNew = true;
    }
    return m_styles->load(bytes, error);
}

bool Workbook::create(const QString &path, QString *error)
{
    m_package = std::make_unique<XlsxPackage>();
    m_package->create(path);
    m_workbookPart = QStringLiteral("xl/workbook.xml");
    m_package->addRelationship({}, QString::fromLatin1(kOfficeDocumentRelation), m_workbookPart);
    m_workbookXml = std::make_unique<pugi::xml_document>();
    XlsxPackage::parseXml(kEmptyWorkbook, m_workbookXml.get(), nullptr);
    // The content type is given here; writeChanges() later writes the same part without one, once
    // Sheet1 has been added to the XML.
    m_package->write(m_workbookPart, XlsxPackage::xmlBytes(*m_workbookXml), QString::fromLatin1(kWorkbookType));
    m_workbookChanged = true;
    m_stylesPart = QStringLiteral("xl/styles.xml");
    m_package->addRelationship(m_workbookPart, QString::fromLatin1(kStylesRelation), QStringLiteral("styles.xml"));
    m_package->write(m_stylesPart, kDefaultStyles, QString::fromLatin1(kStylesType));
    m_styles = std::make_unique<CellStyles>();
    // The styles must exist before addSheet(), which hands their address to the new sheet.
    // Committing right away means that a path that cannot be written is reported by open() and not
    // by a later save().
    return m_styles->load(kDefaultStyles, error) && addSheet(QStringLiteral("Sheet1"), error) && writeChanges(error);
}

bool Workbook::save(QString *error)
{
    if (!m_package) {
        setError(error, QStringLiteral("没有打开的工作簿"));
        return false;
    }
    QString detail;
    if (writeChanges(&detail))
        return true;
    setError(error, QStringLiteral("无法保存工作簿 %1: %2").arg(m_package->path(), detail));
    return false;
}

// Passes just the changed parts to the package: sheets that were not opened or not modified are
// skipped.
bool Workbook::writeChanges(QString *error)
{
    for (const auto &entry : m_sheets) {
        Worksheet *sheet = entry->sheet.get();
        if (!sheet || !sheet->m_changed)
            continue;
        m_package->write(entry->part, sheet->toXml(), QString::fromLatin1(kWorksheetType));
        if (sheet->m_droppedFormula)
            dropCalcChain();
    }
    if (m_styles->isChanged()) {
        // The relationship target is relative to the workbook's folder: with the workbook in xl/,
        // xl/styles.xml becomes styles.xml. The flag is cleared even if the commit fails later,
        // since the relationship is already in the package and a retry must not add a second one.
        if (m_stylesIsNew)
            m_package->addRelationship(m_workbookPart, QString::fromLatin1(kStylesRelation),
                                       m_stylesPart.mid(XlsxPackage::folderOf(m_workbookPart).size()));
        m_stylesIsNew = false;
        m_package->write(m_stylesPart, m_styles->toXml(), QString::fromLatin1(kStylesType));
    }
    if (m_workbookChanged)
        m_package->write(m_workbookPart, XlsxPackage::xmlBytes(*m_workbookXml));
    if (!m_package->commit(error))
        return false;
    // Reset after a successful commit and not before, so that after a failure the next save()
    // writes the same changes again.
    for (const auto &entry : m_sheets) {
        if (entry->sheet) {
            entry->sheet->m_changed = false;
            entry->sheet->m_droppedFormula = false;
        }
    }
    m_styles->markSaved();
    m_workbookChanged = false;
    return true;
}

// Removes the whole chain instead of single entries, as Excel rebuilds it when it is absent. The
// part and the relationship pointing to it have to go together. The loop runs over its own list,
// so removing relationships does not disturb it.
void Workbook::dropCalcChain()
{
    QList<XlsxPackage::Relationship> relationships;
    if (!m_package->relationships(m_workbookPart, &relationships, nullptr))
        return;
    for (const XlsxPackage::Relationship &relationship : std::as_const(relationships)) {
        if (relationship.type.endsWith(QLatin1String("/calcChain"))) {
            m_package->remove(relationship.part);
            m_package->removeRelationship(m_workbookPart, relationship.id);
        }
    }
}

QStringList Workbook::sheetNames() const
{
    QStringList names;
    for (const auto &entry : m_sheets)
        names.append(entry->name);
    return names;
}

// The name must match exactly, including case. The returned sheet belongs to the workbook and is
// valid until close() or the next open(); repeated calls return the same object.
Worksheet *Workbook::sheet(const QString &name, QString *error)
{
    const auto found = std::find_if(m_sheets.begin(), m_sheets.end(),
                                    [&](const auto &entry) { return entry->name == name; });
    if (found == m_sheets.end() || !(*found)->isWorksheet) {
        setError(error, QStringLiteral("找不到工作表: %1").arg(name));
        return nullptr;
    }
    SheetEntry &entry = **found;
    if (!entry.sheet) {
        auto sheet = std::unique_ptr<Worksheet>(new Worksheet(entry.name, this, m_styles.get()));
        QByteArray bytes;
        if (!m_package->read(entry.part, &bytes, error) || !sheet->load(bytes, error))
            return nullptr;
        // Stored after a successful load, so a sheet that failed to load is tried again on the
        // next call instead of being returned half read.
        entry.sheet = std::move(sheet);
    }
    return entry.sheet.get();
}

bool Workbook::checkSheetName(const QString &name, QString *error) const
{
    static const QRegularExpression forbidden(QStringLiteral("[:\\\\/?*\\[\\]]"));
    QString problem;
    if (name.isEmpty())
        problem = QStringLiteral("工作表名称不能为空");
    else if (name.size() > kMaxSheetNameLength)
        problem = QStringLiteral("工作表名称不能超过%1个字符: %2").arg(kMaxSheetNameLength).arg(name);
    else if (name.contains(forbidden))
        problem = QStringLiteral("工作表名称不能包含 : \\ / ? * [ ] 字符: %1").arg(name);
    else if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        problem = QStringLiteral("工作表名称不能以单引号开头或结尾: %1").arg(name);
    else if (sheetNames().contains(name, Qt::CaseInsensitive))
        problem = QStringLiteral("工作表名称已存在: %1").arg(name);
    if (problem.isEmpty())
        return true;
    setError(error, problem);
    return false;
}

// Starts at the number of sheets plus one and counts up until a name is free. The sheet list is
// checked along with the package, as an added sheet is not written to the package before
// writeChanges().
QString Workbook::unusedSheetPart() const
{
    const QString folder = XlsxPackage::folderOf(m_workbookPart) + QStringLiteral("worksheets/");
    for (int number = int(m_sheets.size()) + 1;; ++number) {
        const QString part = folder + QStringLiteral("sheet%1.xml").arg(number);
        const bool taken = m_package->contains(part) || std::any_of(m_sheets.begin(), m_sheets.end(), [&](const auto &e) {
                               return e->part.compare(part, Qt::CaseInsensitive) == 0;
                           });
        if (!taken)
            return part;
    }
}

// Ids need not be consecutive after sheets were deleted, so the new one is the highest plus one: 1
// and 5 give 6. A node without an id counts as 0.
int Workbook::nextSheetId() const
{
    unsigned highest = 0;
    const pugi::xml_node sheets = XlsxPackage::child(m_workbookXml->document_element(), "sheets");
    for (pugi::xml_node node : sheets.children())
        highest = std::max(highest, node.attribute("sheetId").as_uint());
    return int(highest + 1);
}

Worksheet *Workbook::addSheet(const QString &name, QString *error)
{
    if (!m_package) {
        setError(error, QStringLiteral("没有打开的工作簿"));
        return nullptr;
    }
    pugi::xml_node root = m_workbookXml->document_element();
    pugi::xml_node sheets = XlsxPackage::child(root, "sheets");
    // The checks come before the first change to the package or the XML, so a rejected name leaves
    // the workbook as it was.
    if (!checkSheetName(name, error))
        return nullptr;
    if (!sheets) {
        setError(error, QStringLiteral("工作簿部件缺少工作表列表"));
        return nullptr;
    }
    auto sheet = std::unique_ptr<Worksheet>(new Worksheet(name, this, m_styles.get()));
    sheet->load(kEmptySheet, nullptr);
    // Makes writeChanges() write the part even if no cell is ever set; otherwise the workbook
    // would refer to a sheet that is not in the package.
    sheet->m_changed = true;
    auto entry = std::make_unique<SheetEntry>();
    entry->name = name;
    entry->part = unusedSheetPart();
    const QString target = entry->part.mid(XlsxPackage::folderOf(m_workbookPart).size());
    const QString id = m_package->addRelationship(m_workbookPart, QString::fromLatin1(kWorksheetRelation), target);
    pugi::xml_node node = sheets.append_child((XlsxPackage::prefixOf(sheets) + "sheet").constData());
    node.append_attribute("name").set_value(name.toUtf8().constData());
    // The new node is already in the list at this point but has no id yet, so it does not
    // influence the number.
    node.append_attribute("sheetId").set_value(nextSheetId());
    node.append_attribute((relationshipsPrefix(root) + ":id").constData()).set_value(id.toUtf8().constData());
    entry->sheet = std::move(sheet);
    m_sheets.push_back(std::move(entry));
    m_workbookChanged = true;
    return m_sheets.back()->sheet.get();
}

QString Workbook::sharedString(int index) const
{
    // Read on first use, since many edits never need the table. The list is created before
    // reading, so a missing or unreadable part leaves it empty and is not tried again.
    if (!m_sharedStrings) {
        m_sharedStrings = std::make_unique<QStringList>();
        QByteArray bytes;
        pugi::xml_document document;
        if (!m_sharedStringsPart.isEmpty() && m_package->read(m_sharedStringsPart, &bytes, nullptr)
            && XlsxPackage::parseXml(bytes, &document, nullptr)) {
            for (pugi::xml_node si : document.document_element().children()) {
                QString text;
                for (pugi::xpath_node t : si.select_nodes(".//*[local-name()='t'][not(ancestor::*[local-name()='rPh'])]"))
                    text += QString::fromUtf8(t.node().text().get());
                m_sharedStrings->append(text);
            }
        }
    }
    // QStringList::value() returns an empty string for an index outside the list, which covers -1
    // and an empty table.
    return m_sharedStrings->value(index);
}
