#include "SheetHead.h"

#include "XlsxPackage.h"

#include <pugixml.hpp>

namespace {

bool endsName(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// The element's name without its namespace prefix; `tag` starts after the '<'.
QByteArrayView localName(QByteArrayView tag)
{
    qsizetype end = 0;
    while (end < tag.size() && !endsName(tag[end]))
        ++end;
    const QByteArrayView name = tag.first(end);
    return name.sliced(name.lastIndexOf(':') + 1);
}

// Just after the '>' of the tag starting at `at`, past quoted values; -1 when the tag is cut off.
qsizetype tagEnd(const QByteArray &bytes, qsizetype at)
{
    char quote = 0;
    for (qsizetype i = at + 1; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quote)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            return i + 1;
    }
    return -1;
}

pugi::xml_attribute tabSelected(const pugi::xml_document &views)
{
    return XlsxPackage::child(views.document_element(), "sheetView").attribute("tabSelected");
}

} // namespace

SheetHead::State SheetHead::append(QByteArrayView bytes)
{
    if (m_state != State::Incomplete)
        return m_state;
    m_bytes.append(bytes);
    m_state = scan();
    if (m_state == State::Incomplete && m_bytes.size() > kMaxBytes)
        m_state = State::Unreadable;
    return m_state;
}

// Walks the tags from the start: declarations and comments are passed over, the worksheet's
// children before the views may only be its properties and dimension.
SheetHead::State SheetHead::scan()
{
    qsizetype at = m_bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    int depth = 0;
    m_viewsBegin = -1;
    for (;;) {
        at = m_bytes.indexOf('<', at);
        if (at < 0 || m_bytes.size() - at < 4)
            return State::Incomplete;
        const QByteArrayView rest = QByteArrayView(m_bytes).sliced(at);
        if (rest.startsWith("<?") || rest.startsWith("<!--")) {
            const QByteArrayView close = rest.startsWith("<?") ? "?>" : "-->";
            const qsizetype end = m_bytes.indexOf(close, at + 2);
            if (end < 0)
                return State::Incomplete;
            at = end + close.size();
            continue;
        }
        if (rest.startsWith("<!")) // a document type or CDATA: left to the parser
            return State::Unreadable;
        const qsizetype end = tagEnd(m_bytes, at);
        if (end < 0)
            return State::Incomplete;
        if (rest.startsWith("</")) {
            if (--depth == 1 && m_viewsBegin >= 0)
                return views(end);
            if (depth <= 0)
                return State::Unselected;
        } else {
            const QByteArrayView name = localName(rest.sliced(1));
            const bool empty = m_bytes.at(end - 2) == '/';
            if (depth == 1 && name == "sheetViews") {
                m_viewsBegin = at;
                if (empty)
                    return State::Unselected;
            } else if (depth == 1 && name != "sheetPr" && name != "dimension") {
                return State::Unselected;
            }
            if (!empty && ++depth > XlsxPackage::kMaxNesting)
                return State::Unreadable;
        }
        at = end;
    }
}

SheetHead::State SheetHead::views(qsizetype end)
{
    m_viewsEnd = end;
    pugi::xml_document document;
    if (!XlsxPackage::parseXml(m_bytes.sliced(m_viewsBegin, end - m_viewsBegin), &document, nullptr))
        return State::Unreadable;
    return tabSelected(document).as_bool() ? State::Selected : State::Unselected;
}

QByteArray SheetHead::unselected() const
{
    if (m_state != State::Selected)
        return m_bytes;
    pugi::xml_document document;
    XlsxPackage::parseXml(m_bytes.sliced(m_viewsBegin, m_viewsEnd - m_viewsBegin), &document, nullptr);
    pugi::xml_node view = XlsxPackage::child(document.document_element(), "sheetView");
    view.remove_attribute(tabSelected(document));
    return m_bytes.first(m_viewsBegin) + XlsxPackage::nodeBytes(document.document_element()) + m_bytes.sliced(m_viewsEnd);
}
