/*
 * Answers a style index plus one change with the index of a cell format that has that change,
 * adding to the xlsx style sheet only what it does not hold yet. Loading comes first: it indexes
 * the fonts, fills, borders and cell formats by content and gives an empty list a default entry. A
 * change is then made on a scratch copy, whose font, fill or border is interned before the cell
 * format that refers to it. Existing entries are not edited, so indexes already given to cells
 * keep their meaning. A flag records that something was added.
 */
#include "CellStyles.h"

#include "Worksheet.h" // HorizontalAlignment, VerticalAlignment
#include "XlsxXml.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace {

using XlsxXml::insertAfter;
using XlsxXml::lastOf;
using XlsxXml::numberText;
using XlsxXml::setAttribute;

// Entries compare by content, whatever the order of their attributes.
void appendKey(std::string &key, pugi::xml_node node)
{
    // The name goes in with its namespace prefix, so the same entry with and without a prefix
    // gives two keys. An element sz with val 11 becomes "sz val=11{}".
    key += node.name();
    std::vector<std::pair<std::string_view, std::string_view>> attributes;
    for (pugi::xml_attribute attribute : node.attributes())
        attributes.emplace_back(attribute.name(), attribute.value());
    // Sorting by name makes the attribute order of the source irrelevant.
    std::sort(attributes.begin(), attributes.end());
    for (const auto &[name, value] : attributes) {
        key += ' ';
        key += name;
        key += '=';
        key += value;
    }
    // The braces mark where children begin and end, so a child and a following sibling cannot give
    // the same key.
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

// The built-in fragments are written without a prefix. In a style sheet that uses one, they would
// otherwise fall outside its namespace and match none of its entries. Text nodes have no name to
// change and are skipped.
void addPrefix(pugi::xml_node node, const QByteArray &prefix)
{
    if (node.type() != pugi::node_element)
        return;
    node.set_name((prefix + node.name()).constData());
    for (pugi::xml_node child : node.children())
        addPrefix(child, prefix);
}

// Formats every reader knows by id; the style sheet lists only the others.
constexpr std::pair<const char *, int> kBuiltInNumberFormats[] = {
    {"General", 0}, {"0", 1}, {"0.00", 2}, {"#,##0", 3}, {"#,##0.00", 4}, {"@", 49}};

// Ids below this one are Excel's own.
constexpr int kFirstCustomNumberFormat = 164;

// Null stands for General, which is what a missing attribute means; applyAlignment then removes
// the attribute.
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

// Bottom gives null for the same reason: it is the vertical default.
const char *verticalName(VerticalAlignment alignment)
{
    switch (alignment) {
    case VerticalAlignment::Top: return "top";
    case VerticalAlignment::Center: return "center";
    case VerticalAlignment::Bottom: break;
    }
    return nullptr;
}

// An RGB value as the style sheet writes a colour: opaque "FFRRGGBB".
QByteArray argbText(unsigned rgb)
{
    // The mask keeps the result at eight digits. For example, 255 becomes "ff", is padded to
    // "0000ff" and comes out as "FF0000FF".
    return QByteArray("FF") + QByteArray::number(rgb & 0xFFFFFF, 16).rightJustified(6, '0').toUpper();
}

} // namespace

// Parses into a local document, so a failure leaves the styles already held as they were.
bool CellStyles::load(const QByteArray &xml, QString *error)
{
    pugi::xml_document document;
    if (!XlsxPackage::parseXml(xml, &document, error))
        return false;
    load(std::move(document));
    return true;
}

void CellStyles::load(pugi::xml_document &&document)
{
    // The lists keep node handles into m_document, so the document has to be in place before they
    // are opened.
    m_document = std::move(document);
    m_prefix = XlsxPackage::prefixOf(m_document.document_element());
    openList(m_fonts, "fonts", "font",
             "<font><sz val=\"11\"/><name val=\"宋体\"/><family val=\"3\"/><charset val=\"134\"/></font>");
    openList(m_fills, "fills", "fill", "<fill><patternFill patternType=\"none\"/></fill>");
    if (m_fills.items.size() == 1) {
        // Excel keeps its second built-in fill in place 1; a new one goes after it.
        pugi::xml_document gray;
        gray.load_string("<fill><patternFill patternType=\"gray125\"/></fill>");
        addPrefix(gray.first_child(), m_prefix);
        intern(m_fills, gray.first_child());
    }
    openList(m_borders, "borders", "border", "<border><left/><right/><top/><bottom/><diagonal/></border>");
    openList(m_cellXfs, "cellXfs", "xf", "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>");
    // May stay null; findOrAddNumberFormat creates the element when the first custom format needs
    // it.
    m_numFmts = XlsxPackage::child(m_document.document_element(), "numFmts");
}

int CellStyles::numberFormatId(const QString &code)
{
    // An export asks for the same few formats cell after cell.
    if (!m_lastNumberFormat.isEmpty() && code == m_lastNumberFormat)
        return m_lastNumberFormatId;
    m_lastNumberFormat = code;
    m_lastNumberFormatId = findOrAddNumberFormat(code.toUtf8());
    return m_lastNumberFormatId;
}

// Looks among the built-in formats, then among those the file lists, and adds an entry only when
// both fail. "0.00" gives 2 and leaves the document unchanged.
int CellStyles::findOrAddNumberFormat(const QByteArray &utf8)
{
    for (const auto &[builtIn, id] : kBuiltInNumberFormats) {
        if (utf8 == builtIn)
            return id;
    }
    int next = kFirstCustomNumberFormat;
    int count = 0;
    for (pugi::xml_node numFmt : m_numFmts.children()) {
        if (!XlsxPackage::hasLocalName(numFmt, "numFmt"))
            continue;
        if (utf8 == numFmt.attribute("formatCode").value())
            return numFmt.attribute("numFmtId").as_int();
        // A new id goes one above the highest in the file and never below 164: with 164 and 170
        // present, the next is 171.
        next = std::max(next, numFmt.attribute("numFmtId").as_int() + 1);
        ++count;
    }
    if (!m_numFmts)
        m_numFmts = m_document.document_element().prepend_child((m_prefix + "numFmts").constData());
    pugi::xml_node numFmt = m_numFmts.append_child((m_prefix + "numFmt").constData());
    numFmt.append_attribute("numFmtId").set_value(next);
    numFmt.append_attribute("formatCode").set_value(utf8.constData());
    setAttribute(m_numFmts, "count", count + 1);
    m_changed = true;
    return next;
}

// Lets a font name travel as the numeric value of a CellStyleChange. Names are only appended here,
// so an index stays good for derive to look up later.
int CellStyles::fontNameIndex(const QString &name)
{
    const auto found = std::find(m_fontNames.begin(), m_fontNames.end(), name);
    if (found != m_fontNames.end())
        return int(found - m_fontNames.begin());
    m_fontNames.push_back(name);
    return int(m_fontNames.size()) - 1;
}

void CellStyles::openList(List &list, const char *name, const char *item, const char *defaultItem)
{
    pugi::xml_node root = m_document.document_element();
    list.node = XlsxPackage::child(root, name);
    if (!list.node) {
        // The style sheet has a fixed order of elements, so a missing list goes after the last of
        // those that must precede it.
        const pugi::xml_node after = std::strcmp(name, "fonts") == 0 ? lastOf(root, {"numFmts"})
                                     : std::strcmp(name, "fills") == 0   ? lastOf(root, {"numFmts", "fonts"})
        : std::strcmp(name, "borders") == 0
                                         ? lastOf(root, {"numFmts", "fonts", "fills"})
                                         : lastOf(root, {"numFmts", "fonts", "fills", "borders", "cellStyleXfs"});
        list.node = insertAfter(root, m_prefix + name, after);
    }
    for (pugi::xml_node node : list.node.children()) {
        if (XlsxPackage::hasLocalName(node, item)) {
            // Cell formats refer to entries by position, so duplicates keep their place in items
            // while the index keeps the first. Entries A, B, A give three items, with A found at
            // 0.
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
    intern(list, fragment.first_child());
}

// Returns the position of an equal entry, or appends a copy. Because it is a copy, the caller may
// discard its candidate afterwards. The position returned is the id that other entries and cells
// refer to.
int CellStyles::intern(List &list, pugi::xml_node candidate)
{
    std::string key = keyOf(candidate);
    const auto found = list.index.find(key);
    if (found != list.index.end())
        return found->second;
    const int index = int(list.items.size());
    list.items.push_back(list.node.append_copy(candidate));
    list.index.emplace(std::move(key), index);
    setAttribute(list.node, "count", int(list.items.size()));
    m_changed = true;
    return index;
}

// A missing id reads as 0, and one out of range falls back to entry 0, which exists because
// openList leaves no list empty.
pugi::xml_node CellStyles::entry(const List &list, pugi::xml_node xf, const char *idAttribute)
{
    const int id = xf.attribute(idAttribute).as_int();
    return list.items[id >= 0 && id < int(list.items.size()) ? size_t(id) : 0];
}

// Applies one change; for several, the caller passes the returned index back in as xf. An index
// out of range is treated as 0.
int CellStyles::derive(int xf, const CellStyleChange &change)
{
    if (xf < 0 || xf >= int(m_cellXfs.items.size()))
        xf = 0;
    // Remembers the answer for each format and change, so repeated cells skip building and
    // comparing XML.
    const auto key = std::make_tuple(xf, int(change.kind), change.value);
    const auto found = m_derived.find(key);
    if (found != m_derived.end())
        return found->second;
    // Other cells may use the same format, so the change is made on a copy.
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
    case CellStyleChange::NumberFormat:
        // The value is an id from numberFormatId, written as it is.
        setAttribute(candidate, "numFmtId", int(change.value));
        setAttribute(candidate, "applyNumberFormat", "1");
        break;
    case CellStyleChange::FontName:
        applyFont(candidate, "name", "val", m_fontNames[size_t(change.value)].toUtf8());
        break;
    case CellStyleChange::FontColor:
        applyFont(candidate, "color", "rgb", argbText(unsigned(change.value)));
        break;
    case CellStyleChange::FillColor:
        applyFill(candidate, unsigned(change.value));
        break;
    }
    const int derived = intern(m_cellXfs, candidate);
    // The list now has its own copy or an equal entry, so the scratch document does not grow with
    // each call.
    m_scratch.remove_child(candidate);
    m_derived.emplace(key, derived);
    return derived;
}

void CellStyles::applyFontSize(pugi::xml_node xf, double points)
{
    applyFont(xf, "sz", "val", numberText(points));
}

// Sets one element of the cell's font, where Excel writes it: sz, color, name in that order.
void CellStyles::applyFont(pugi::xml_node xf, const char *element, const QByteArray &attribute,
                           const QByteArray &value)
{
    static const char *const order[] = {"b", "i", "strike", "condense", "extend", "outline", "shadow", "u",
                                        "vertAlign", "sz", "color", "name", "family", "charset", "scheme"};
    // Unknown elements rank after the whole table, so a known one is inserted before them.
    const auto rank = [](const char *name) {
        for (size_t i = 0; i < std::size(order); ++i) {
            if (std::strcmp(order[i], name) == 0)
                return int(i);
        }
        return int(std::size(order));
    };
    pugi::xml_node font = m_scratch.append_copy(entry(m_fonts, xf, "fontId"));
    pugi::xml_node node = XlsxPackage::child(font, element);
    if (!node) {
        // Finds the first child that belongs after the new element. In a font with sz, name and
        // family, color (rank 10) goes before name (rank 11). Prefixes are cut off because the
        // table holds plain names.
        const pugi::xml_node next = [&] {
            for (pugi::xml_node child : font.children()) {
                const char *local = std::strchr(child.name(), ':') ? std::strchr(child.name(), ':') + 1 : child.name();
                if (rank(local) > rank(element))
                    return child;
            }
            return pugi::xml_node();
        }();
        const QByteArray name = m_prefix + element;
        node = next ? font.insert_child_before(name.constData(), next) : font.append_child(name.constData());
    }
    for (pugi::xml_attribute a = node.first_attribute(); a;) {
        // Fetched before the removal, which destroys the attribute being looked at.
        const pugi::xml_attribute next = a.next_attribute();
        node.remove_attribute(a); // a colour is one of rgb, theme or indexed, never two
        a = next;
    }
    setAttribute(node, attribute.constData(), value.constData());
    // The changed font is interned as an entry of its own, and only this candidate is pointed at
    // it.
    setAttribute(xf, "fontId", intern(m_fonts, font));
    setAttribute(xf, "applyFont", "1");
    m_scratch.remove_child(font);
}

// Replaces the fill as a whole, so nothing of the cell's earlier pattern is carried over, unlike
// fonts and borders, which start from a copy.
void CellStyles::applyFill(pugi::xml_node xf, unsigned rgb)
{
    pugi::xml_document fragment;
    fragment.load_string(("<fill><patternFill patternType=\"solid\"><fgColor rgb=\"" + argbText(rgb)
                          + "\"/><bgColor indexed=\"64\"/></patternFill></fill>")
                             .constData());
    addPrefix(fragment.first_child(), m_prefix);
    setAttribute(xf, "fillId", intern(m_fills, fragment.first_child()));
    setAttribute(xf, "applyFill", "1");
}

void CellStyles::applyThinBorder(pugi::xml_node xf)
{
    pugi::xml_node border = m_scratch.append_copy(entry(m_borders, xf, "borderId"));
    // The old edges go first, under both namings of the sides, so that none appears twice. Other
    // children, such as diagonal, stay.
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
    // Placed first because alignment precedes protection inside a cell format.
    if (!alignment)
        alignment = xf.prepend_child((m_prefix + "alignment").constData());
    // Only the named attribute changes, so a vertical setting survives a horizontal one.
    if (value)
        setAttribute(alignment, attribute, value);
    else
        alignment.remove_attribute(attribute);
    // An alignment left empty would still count in the key and keep otherwise equal formats apart.
    if (!alignment.first_attribute() && !alignment.first_child())
        xf.remove_child(alignment);
    setAttribute(xf, "applyAlignment", "1");
}
