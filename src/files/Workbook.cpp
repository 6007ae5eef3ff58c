/*
 * Holds one .xlsx workbook as a package of parts: opening reads the workbook part and the styles,
 * while a sheet's tree is parsed when it is first asked for. Callers get Worksheet pointers owned
 * by the sheet list, valid until close() or the next open(). Edits stay in the sheet trees, the
 * styles and the workbook tree, each with a changed flag; save() writes what is flagged into the
 * package, commits it and then clears the flags. Choosing a sheet to write also makes it the
 * active tab, and unread sheets lose their tab selection through a look at the head of their
 * parts.
 */
#include "Workbook.h"

#include "CellStyles.h"
#include "DeflatedPart.h"
#include "SheetHead.h"
#include "XlsxPackage.h"
#include "XlsxXml.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {

using XlsxXml::insertAfter;
using XlsxXml::lastOf;
using XlsxXml::setAttribute;
using XlsxXml::setError;

// Excel's own limit, compared with QString::size(), so a character outside the basic plane counts
// as two.
constexpr int kMaxSheetNameLength = 31;

const char kWorksheetType[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char kStylesType[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
const char kWorkbookType[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
// These full types are for relationships written here. Reading compares just the last segment,
// such as "/worksheet", so files using the strict namespace match too.
const char kOfficeDocumentRelation[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
const char kWorksheetRelation[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char kStylesRelation[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
const char kRelationshipsNamespace[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char kStrictRelationshipsNamespace[] = "http://purl.oclc.org/ooxml/officeDocument/relationships";

// The sheet list has to be present even while empty: addSheet() appends to it and refuses a
// workbook without one.
const char kEmptyWorkbook[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView/></bookViews><sheets/></workbook>";

const char kEmptySheet[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<dimension ref=\"A1\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"13.5\"/><sheetData/>"
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
    "</worksheet>";

// The counts must agree with the entries, and cell formats refer to fonts, fills and borders by
// position. Excel reserves the first two fills for "none" and "gray125", so a custom fill has to
// come after them.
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

// The prefix the workbook part gives the relationships namespace, declared when missing.
QByteArray relationshipsPrefix(pugi::xml_node root)
{
    for (pugi::xml_attribute attribute : root.attributes()) {
        const QByteArray name = attribute.name();
        // The prefix is free for the file to choose: for "xmlns:rel" bound to either namespace,
        // dropping the six characters of "xmlns:" leaves "rel", and addSheet() then writes
        // "rel:id".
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
// Workbook

struct Workbook::SheetEntry
{
    // As in the workbook part; also the key in m_sheetsByName, unless an earlier sheet has the
    // same name.
    QString name;
    QString part;
    // False for other tabs, such as chart sheets. They stay in the list because tab positions and
    // name clashes count them, but sheet() does not hand them out.
    bool isWorksheet = true;
    std::unique_ptr<Worksheet> sheet; // read when first asked for
    bool unselectOnSave = false;      // its tab is selected, and it is not read
};

Workbook::Workbook() = default;

Workbook::~Workbook() = default;

void Workbook::close()
{
    // The sheets go before the styles, since each Worksheet was given a pointer to m_styles. The
    // name map holds plain pointers into m_sheets, so the two are cleared together.
    m_sheets.clear();
    m_sheetsByName.clear();
    m_styles.reset();
    m_sharedStrings.reset();
    m_workbookXml.reset();
    m_package.reset();
    m_workbookPart.clear();
    m_stylesPart.clear();
    m_sharedStringsPart.clear();
    m_workbookChanged = false;
    m_sheet1Unasked = false;
    m_stylesIsNew = false;
}

// Loads a file that exists and creates one otherwise; an existing file that fails to load is
// reported, not replaced by an empty workbook.
bool Workbook::open(const QString &path, QString *error)
{
    close();
    QString detail;
    const bool exists = QFileInfo::exists(path);
    if (exists ? load(path, &detail) : create(path, &detail))
        return true;
    // Drops whatever was half loaded, so that after a failure path() is empty and save() and
    // addSheet() refuse.
    close();
    const QString what = exists ? QStringLiteral("无法打开工作簿") : QStringLiteral("无法创建工作簿");
    // All three values go into one arg() call: a "%1" inside the path or the detail is then left
    // as text, which chained calls would replace.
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
    // The empty part name asks for the relationships of the package itself, which lead to the
    // workbook part wherever it is stored.
    if (!m_package->open(path, error) || !m_package->relationships({}, &relationships, error))
        return false;
    for (const XlsxPackage::Relationship &relationship : std::as_const(relationships)) {
        if (relationship.type.endsWith(QLatin1String("/officeDocument")))
            m_workbookPart = relationship.part;
    }
    if (m_workbookPart.isEmpty() || !m_package->contains(m_workbookPart)) {
        setError(error, QStringLiteral("不是Excel工作簿(找不到工作簿部件)"));
        return false;
    }
    // In this order, because loadWorkbookPart() finds the name of the style part that loadStyles()
    // reads.
    return loadWorkbookPart(error) && loadStyles(error);
}

// Lists the sheets in tab order by joining each sheet's relationship id to the part it names. No
// sheet part is read here, so a damaged one shows up when it is first needed.
bool Workbook::loadWorkbookPart(QString *error)
{
    QList<XlsxPackage::Relationship> relationships;
    m_workbookXml = std::make_unique<pugi::xml_document>();
    if (!m_package->readXml(m_workbookPart, m_workbookXml.get(), error)
        || !m_package->relationships(m_workbookPart, &relationships, error))
        return false;
    // The values point into the list above, which must not change while the map is in use.
    QHash<QByteArray, const XlsxPackage::Relationship *> byId;
    for (const XlsxPackage::Relationship &relationship : std::as_const(relationships))
        byId.insert(relationship.id.toUtf8(), &relationship);
    const pugi::xml_node sheets = XlsxPackage::child(m_workbookXml->document_element(), "sheets");
    for (pugi::xml_node node : sheets.children()) {
        if (!XlsxPackage::hasLocalName(node, "sheet"))
            continue;
        auto entry = std::make_unique<SheetEntry>();
        entry->name = QString::fromUtf8(node.attribute("name").value());
        for (pugi::xml_attribute attribute : node.attributes()) {
            // Matches the id under any prefix, "r:id" as well as "rel:id", but not "sheetId",
            // which has no colon.
            if (!QByteArrayView(attribute.name()).endsWith(":id"))
                continue;
            // An id without a relationship gives a null pointer; the part then stays empty and the
            // file is refused below.
            if (const XlsxPackage::Relationship *relationship = byId.value(attribute.value())) {
                entry->part = relationship->part;
                entry->isWorksheet = relationship->type.endsWith(QLatin1String("/worksheet"));
            }
        }
        // Such a file is damaged: refused here, before the rest of its sheets are listed.
        if (entry->part.isEmpty()) {
            setError(error, QStringLiteral("工作表 %1 没有对应的部件，文件可能已损坏，没有写入这个工作簿").arg(entry->name));
            return false;
        }
        if (!m_sheetsByName.contains(entry->name)) // a later sheet of the same name stays unfound
            m_sheetsByName.insert(entry->name, entry.get());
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
    if (!m_stylesPart.isEmpty() && m_package->contains(m_stylesPart)) {
        pugi::xml_document document;
        if (!m_package->readXml(m_stylesPart, &document, error))
            return false;
        m_styles->load(std::move(document));
        return true;
    }
    // No style sheet yet: one is added when the first format is saved.
    m_stylesPart = XlsxPackage::folderOf(m_workbookPart) + QStringLiteral("styles.xml");
    // Tells writeChanges() that the workbook has no relationship to this part yet. It is added
    // along with the part, and not at all if the styles stay unchanged.
    m_stylesIsNew = true;
    return m_styles->load(kDefaultStyles, error);
}

// Builds the package from the templates above, with one sheet, as Excel does not open a workbook
// that has none.
bool Workbook::create(const QString &path, QString *error)
{
    m_package = std::make_unique<XlsxPackage>();
    m_package->create(path);
    m_workbookPart = QStringLiteral("xl/workbook.xml");
    m_package->addRelationship({}, QString::fromLatin1(kOfficeDocumentRelation), m_workbookPart);
    m_workbookXml = std::make_unique<pugi::xml_document>();
    XlsxPackage::parseXml(kEmptyWorkbook, m_workbookXml.get(), nullptr);
    // Registers the part with its content type; writeChanges() later replaces the bytes without
    // giving a type. The changed flag set next makes sure that happens, since the sheet added
    // below goes into the tree and not into these bytes.
    m_package->write(m_workbookPart, XlsxPackage::xmlBytes(*m_workbookXml), QString::fromLatin1(kWorkbookType));
    m_workbookChanged = true;
    m_stylesPart = QStringLiteral("xl/styles.xml");
    // The relationship is made at once, so m_stylesIsNew stays false as close() left it and saving
    // does not add a second one.
    m_package->addRelationship(m_workbookPart, QString::fromLatin1(kStylesRelation), QStringLiteral("styles.xml"));
    m_package->write(m_stylesPart, kDefaultStyles, QString::fromLatin1(kStylesType));
    m_styles = std::make_unique<CellStyles>();
    // Set after addSheet() has succeeded: Sheet1 is a placeholder that the first sheetToWrite()
    // may take over under another name.
    m_sheet1Unasked = m_styles->load(kDefaultStyles, error) && addSheet(QStringLiteral("Sheet1"), error) != nullptr;
    return m_sheet1Unasked;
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

// Sheets come first, because writing them can change the workbook tree, which is written after
// them. The flags are cleared once the commit has succeeded, so after a failed save the changes
// still count as unsaved.
bool Workbook::writeChanges(QString *error)
{
    for (const auto &entry : m_sheets) {
        // A sheet that has been read since it was marked took the change into its tree in
        // readSheet(), so copying its part as well would be wrong.
        if (entry->unselectOnSave && !entry->sheet && !writeUnselected(*entry, error))
            return false;
        Worksheet *sheet = entry->sheet.get();
        if (!sheet || !sheet->m_changed)
            continue;
        DeflatedPart xml;
        sheet->writeXml(xml);
        m_package->write(entry->part, xml, QString::fromLatin1(kWorksheetType));
        // Done for rewritten sheets and not for the copies above, where the tab selection changes
        // but no cell does.
        recalculateOnLoad();
        if (sheet->m_droppedFormula)
            dropCalcChain();
    }
    if (m_styles->isChanged()) {
        if (m_stylesIsNew)
            m_package->addRelationship(m_workbookPart, QString::fromLatin1(kStylesRelation),
                                       m_stylesPart.mid(XlsxPackage::folderOf(m_workbookPart).size()));
        // Cleared before the commit, so that another save after a failed one does not add the
        // relationship again.
        m_stylesIsNew = false;
        m_package->write(m_stylesPart, m_styles->toXml(), QString::fromLatin1(kStylesType));
    }
    if (m_workbookChanged)
        m_package->write(m_workbookPart, XlsxPackage::xmlBytes(*m_workbookXml));
    if (!m_package->commit(error))
        return false;
    for (const auto &entry : m_sheets) {
        entry->unselectOnSave = false;
        if (entry->sheet) {
            entry->sheet->m_changed = false;
            entry->sheet->m_droppedFormula = false;
        }
    }
    m_styles->markSaved();
    m_workbookChanged = false;
    return true;
}

// Formulas on other sheets may read the cells written: Excel shows their old results
// until it recalculates, so it is asked to do that when it opens the file.
void Workbook::recalculateOnLoad()
{
    pugi::xml_node root = m_workbookXml->document_element();
    pugi::xml_node calcPr = XlsxPackage::child(root, "calcPr");
    // A missing calcPr is a null node whose attribute reads as false, so it goes on to be created.
    // With several changed sheets, the second call stops here.
    if (calcPr.attribute("fullCalcOnLoad").as_bool())
        return;
    // The schema fixes the order of the workbook's children: calcPr follows the defined names, or
    // whichever of the listed elements comes last in this file.
    if (!calcPr)
        calcPr = insertAfter(root, XlsxPackage::prefixOf(root) + "calcPr",
                             lastOf(root, {"sheets", "functionGroups", "externalReferences", "definedNames"}));
    setAttribute(calcPr, "fullCalcOnLoad", "1");
    m_workbookChanged = true;
}

// The calculation chain lists the cells that hold formulas. An entry for a cell that lost its
// formula makes Excel report the file as damaged, while a missing chain is simply rebuilt. Both
// the part and the relationship to it have to go.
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

// In tab order and with chart sheets included, which checkSheetName() relies on: a name must be
// unique among all tabs.
QStringList Workbook::sheetNames() const
{
    QStringList names;
    for (const auto &entry : m_sheets)
        names.append(entry->name);
    return names;
}

// Finds the name exactly as spelled, case included. The pointer stays owned by the workbook.
Worksheet *Workbook::sheet(const QString &name, QString *error)
{
    SheetEntry *found = m_sheetsByName.value(name);
    if (!found || !found->isWorksheet) {
        setError(error, QStringLiteral("找不到工作表: %1").arg(name));
        return nullptr;
    }
    // From here the caller may hold or fill the sheet, so it is no longer a placeholder to be
    // renamed. A failed lookup leaves the flag alone.
    m_sheet1Unasked = false;
    return readSheet(*found, error);
}

Worksheet *Workbook::readSheet(SheetEntry &entry, QString *error)
{
    // The entry takes the tree once it has loaded completely: after an error it stays unread, and
    // the next request tries again.
    if (!entry.sheet) {
        auto sheet = std::unique_ptr<Worksheet>(new Worksheet(entry.name, this, m_styles.get()));
        auto document = std::make_unique<pugi::xml_document>();
        if (!m_package->readXml(entry.part, document.get(), error) || !sheet->load(std::move(document), error))
            return nullptr;
        if (entry.unselectOnSave) // read after its head was: the tree carries the change now
            sheet->setTabSelected(false);
        entry.sheet = std::move(sheet);
    }
    return entry.sheet.get();
}

// Applies Excel's rules for sheet names and reports the first one broken. Names that differ in
// case alone clash, so "data" is refused beside "Data".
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

QString Workbook::unusedSheetPart() const
{
    const QString folder = XlsxPackage::folderOf(m_workbookPart) + QStringLiteral("worksheets/");
    // Parts of added sheets are not in the package before the save, so the entries are checked as
    // well. Part names are equal regardless of case, hence the lower case.
    QSet<QString> taken;
    for (const auto &entry : m_sheets)
        taken.insert(entry->part.toLower());
    // Begins past the number of sheets and goes up to a free name: with two sheets and a leftover
    // sheet3.xml, the result is sheet4.xml.
    for (int number = int(m_sheets.size()) + 1;; ++number) {
        const QString part = folder + QStringLiteral("sheet%1.xml").arg(number);
        if (!m_package->contains(part) && !taken.contains(part.toLower()))
            return part;
    }
}

int Workbook::nextSheetId() const
{
    // Ids need not be consecutive or in tab order: 1, 7 and 3 give 8, and an empty list gives 1.
    // Gaps are not filled.
    unsigned highest = 0;
    const pugi::xml_node sheets = XlsxPackage::child(m_workbookXml->document_element(), "sheets");
    for (pugi::xml_node node : sheets.children())
        highest = std::max(highest, node.attribute("sheetId").as_uint());
    return int(highest + 1);
}

// Appends an empty sheet as the last tab. The checks come before the first change, so a refused
// name leaves the workbook as it was.
Worksheet *Workbook::addSheet(const QString &name, QString *error)
{
    if (!m_package) {
        setError(error, QStringLiteral("没有打开的工作簿"));
        return nullptr;
    }
    pugi::xml_node root = m_workbookXml->document_element();
    pugi::xml_node sheets = XlsxPackage::child(root, "sheets");
    if (!checkSheetName(name, error))
        return nullptr;
    if (!sheets) {
        setError(error, QStringLiteral("工作簿部件缺少工作表列表"));
        return nullptr;
    }
    auto sheet = std::unique_ptr<Worksheet>(new Worksheet(name, this, m_styles.get()));
    auto document = std::make_unique<pugi::xml_document>();
    XlsxPackage::parseXml(kEmptySheet, document.get(), nullptr);
    sheet->load(std::move(document), nullptr);
    // The part does not exist until it is saved, so the sheet has to be written even if nobody
    // fills it.
    sheet->m_changed = true;
    auto entry = std::make_unique<SheetEntry>();
    entry->name = name;
    entry->part = unusedSheetPart();
    // Relationship targets are relative to the folder of the workbook part:
    // "xl/worksheets/sheet2.xml" becomes "worksheets/sheet2.xml".
    const QString target = entry->part.mid(XlsxPackage::folderOf(m_workbookPart).size());
    const QString id = m_package->addRelationship(m_workbookPart, QString::fromLatin1(kWorksheetRelation), target);
    pugi::xml_node node = sheets.append_child((XlsxPackage::prefixOf(sheets) + "sheet").constData());
    node.append_attribute("name").set_value(name.toUtf8().constData());
    node.append_attribute("sheetId").set_value(nextSheetId());
    node.append_attribute((relationshipsPrefix(root) + ":id").constData()).set_value(id.toUtf8().constData());
    entry->sheet = std::move(sheet);
    // The map's pointer survives the move below, which passes on ownership but leaves the entry
    // where it is.
    m_sheetsByName.insert(name, entry.get());
    m_sheets.push_back(std::move(entry));
    m_workbookChanged = true;
    return m_sheets.back()->sheet.get();
}

// Finds the sheet, turns the placeholder into it or adds it, in that order. In a new workbook,
// asking for "Data" renames Sheet1; asking for "More" next adds a second sheet. The name of a
// chart sheet is found in the map and then refused by sheet().
Worksheet *Workbook::sheetToWrite(const QString &name, QString *error)
{
    if (!m_sheetsByName.contains(name) && !renameUnaskedSheet1(name, error) && !addSheet(name, error))
        return nullptr;
    Worksheet *written = sheet(name, error);
    return written && showSheet(*m_sheetsByName.value(name), error) ? written : nullptr;
}

bool Workbook::renameUnaskedSheet1(const QString &name, QString *error)
{
    // The count matters too: addSheet() called directly does not clear the flag, and with a second
    // sheet present the first is left alone.
    if (!m_sheet1Unasked || m_sheets.size() != 1)
        return false;
    m_sheet1Unasked = false; // so that the name check does not count it
    SheetEntry &entry = *m_sheets.front();
    const QString previous = entry.name;
    // Emptied so that the sheet does not clash with its own name: "SHEET1" would otherwise be
    // refused because of "Sheet1".
    entry.name.clear();
    if (!checkSheetName(name, error)) {
        entry.name = previous;
        return false;
    }
    entry.name = name;
    // The name is kept in four places that must agree: the entry, the worksheet, the map and the
    // workbook tree. The worksheet exists, as create() made it through addSheet().
    entry.sheet->m_name = name;
    m_sheetsByName.remove(previous);
    m_sheetsByName.insert(name, &entry);
    pugi::xml_node sheets = XlsxPackage::child(m_workbookXml->document_element(), "sheets");
    // The first child is this sheet's node, because the flag is set for workbooks built from the
    // template and the list has one entry.
    sheets.first_child().attribute("name").set_value(name.toUtf8().constData());
    m_workbookChanged = true;
    return true;
}

// Excel opens on the active tab; a second selected tab would group the sheets. The other sheets
// are not read for it: only the head of each is looked at.
bool Workbook::showSheet(const SheetEntry &shown, QString *error)
{
    // Counts every tab from 0, chart sheets included, as activeTab does. The caller passes an
    // entry of m_sheets, so the loop finds it.
    int index = -1;
    for (int i = 0; i < int(m_sheets.size()); ++i) {
        SheetEntry &entry = *m_sheets[i];
        if (&entry == &shown)
            index = i;
        if (entry.sheet)
            entry.sheet->setTabSelected(&entry == &shown);
        else if (entry.isWorksheet && !unselectUnread(entry, error))
            return false;
    }
    pugi::xml_node root = m_workbookXml->document_element();
    pugi::xml_node views = XlsxPackage::child(root, "bookViews");
    // The schema wants the views before the sheet list, so they cannot simply be appended.
    if (!views)
        views = root.insert_child_before((XlsxPackage::prefixOf(root) + "bookViews").constData(),
                                         XlsxPackage::child(root, "sheets"));
    pugi::xml_node view = views.first_child();
    if (!view)
        view = views.append_child((XlsxPackage::prefixOf(root) + "workbookView").constData());
    const auto setOrAdd = [&](const char *attribute, int value) {
        pugi::xml_attribute a = view.attribute(attribute);
        (a ? a : view.append_attribute(attribute)).set_value(value);
    };
    setOrAdd("activeTab", index);
    // firstSheet is the leftmost tab in view. With 5 there and sheet 2 active, the active tab
    // would be scrolled out of sight, so it becomes 2; a smaller value stays, and a missing one
    // reads as 0.
    if (view.attribute("firstSheet").as_int() > index)
        setOrAdd("firstSheet", index);
    m_workbookChanged = true;
    return true;
}

// Reads the sheet whole only when its head is not plain enough to be read alone.
bool Workbook::unselectUnread(SheetEntry &entry, QString *error)
{
    SheetHead head;
    // True while the head needs more bytes. Without a passOn function, the head drops what it has
    // read before the views.
    const auto take = [&](QByteArrayView piece) { return head.append(piece) == SheetHead::State::Incomplete; };
    if (!m_package->readPieces(entry.part, take, error))
        return false;
    // Just a mark: the part itself is changed by writeUnselected() at the save, or in the tree if
    // the sheet is read before that.
    if (head.state() == SheetHead::State::Selected)
        entry.unselectOnSave = true;
    if (head.state() == SheetHead::State::Selected || head.state() == SheetHead::State::Unselected)
        return true;
    // Reached when the head was unreadable or the part ended before it was complete.
    Worksheet *whole = readSheet(entry, error);
    if (whole)
        whole->setTabSelected(false);
    return whole != nullptr;
}

// The part is copied as it is read, its head changed: it is never held inflated, and its deflated
// copy counts against what the workbook may hold until the save.
bool Workbook::writeUnselected(const SheetEntry &entry, QString *error)
{
    DeflatedPart part;
    // Gets the bytes before the views from inside append(), so they are in the part before the
    // changed views are added.
    SheetHead head([&](QByteArrayView read) { part.append(read.data(), read.size()); });
    // The state is tested before the piece is handed over. The piece that completes the head comes
    // back through unselected(), with any rows behind the views; later pieces are copied directly.
    // The entry must have been found Selected, since bytes still held by an incomplete head would
    // not be copied.
    const auto copy = [&](QByteArrayView piece) {
        if (head.state() != SheetHead::State::Incomplete)
            part.append(piece.data(), piece.size());
        else if (head.append(piece) != SheetHead::State::Incomplete)
            part.append(head.unselected());
    };
    return m_package->writeCopy(entry.part, part, copy, error);
}

QString Workbook::sharedString(int index) const
{
    // Read once, on the first request. If the part is absent or unreadable the list stays empty,
    // and lookups give an empty string without another try.
    if (!m_sharedStrings) {
        m_sharedStrings = std::make_unique<QStringList>();
        pugi::xml_document document;
        if (!m_sharedStringsPart.isEmpty() && m_package->readXml(m_sharedStringsPart, &document, nullptr)) {
            for (pugi::xml_node si : document.document_element().children()) {
                QString text;
                // Formatted text is split into runs, which are joined: "Pay" and "ee" give
                // "Payee". Text under rPh is a phonetic reading, not part of the cell's value.
                // Matching by local name works with any namespace prefix.
                for (pugi::xpath_node t : si.select_nodes(".//*[local-name()='t'][not(ancestor::*[local-name()='rPh'])]"))
                    text += QString::fromUtf8(t.node().text().get());
                // Added even when empty, since cells refer to strings by position and a skipped
                // one would shift those after it.
                m_sharedStrings->append(text);
            }
        }
    }
    // An index that is negative or past the end gives an empty string.
    return m_sharedStrings->value(index);
}
