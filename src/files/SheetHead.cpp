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

SheetHead::SheetHead(std::function<void(QByteArrayView)> passOn)
    : m_passOn(std::move(passOn))
{
}

SheetHead::State SheetHead::append(QByteArrayView bytes)
{
    if (m_state != State::Incomplete)
        return m_state;
    m_bytes.append(bytes);
    m_state = scan();
    passOnRead();
    if (m_state == State::Incomplete && m_bytes.size() > kMaxBytes)
        m_state = State::Unreadable;
    return m_state;
}

// Walks the tags where the last piece left off: declarations and comments are passed over, the
// worksheet's children before the views may only be its properties and dimension.
SheetHead::State SheetHead::scan()
{
    for (;;) {
        if (m_markup != Markup::None) {
            const State state = markupEnd();
            if (state != State::Incomplete || m_markup != Markup::None)
                return state;
        }
        const qsizetype at = m_bytes.indexOf('<', m_at);
        m_at = at < 0 ? m_bytes.size() : at;
        if (at < 0 || m_bytes.size() - at < 4)
            return State::Incomplete;
        const QByteArrayView rest = QByteArrayView(m_bytes).sliced(at);
        if (rest.startsWith("<!--") || rest.startsWith("<?")) {
            m_markup = rest.startsWith("<?") ? Markup::Instruction : Markup::Comment;
            m_at = at + (m_markup == Markup::Comment ? 4 : 2);
            continue;
        }
        if (rest.startsWith("<!")) // a document type or CDATA: left to the parser
            return State::Unreadable;
        const qsizetype end = tagEnd(m_bytes, at);
        if (end < 0)
            return State::Incomplete;
        if (rest.startsWith("</")) {
            if (--m_depth == 1 && m_viewsBegin >= 0)
                return views(end);
            if (m_depth <= 0)
                return State::Unselected;
        } else {
            const QByteArrayView name = localName(rest.sliced(1));
            const bool empty = m_bytes.at(end - 2) == '/';
            if (m_depth == 1 && name == "sheetViews") {
                m_viewsBegin = at;
                if (empty)
                    return State::Unselected;
            } else if (m_depth == 1 && name != "sheetPr" && name != "dimension") {
                return State::Unselected;
            }
            if (!empty && ++m_depth > XlsxPackage::kMaxNesting)
                return State::Unreadable;
        }
        m_at = end;
    }
}

// Past the end of the comment or instruction being read, as XML reads them: a comment ends at the
// first "--", which must be followed by '>' ("<!-->" and "<!--->" end nothing).
SheetHead::State SheetHead::markupEnd()
{
    const bool comment = m_markup == Markup::Comment;
    const qsizetype end = m_bytes.indexOf(comment ? "--" : "?>", m_at);
    if (end < 0) {
        // Its last byte may begin the end.
        m_at = qMax(m_at, m_bytes.size() - 1);
        return State::Incomplete;
    }
    m_at = end;
    if (!comment) {
        m_at += 2;
    } else if (end + 2 >= m_bytes.size()) {
        return State::Incomplete;
    } else if (m_bytes.at(end + 2) != '>') {
        return State::Unreadable;
    } else {
        m_at += 3;
    }
    m_markup = Markup::None;
    return State::Incomplete;
}

// What was read before the views stays as it is: it goes on and is no longer held.
void SheetHead::passOnRead()
{
    const qsizetype read = m_viewsBegin >= 0 ? m_viewsBegin : qMin(m_at, m_bytes.size());
    if (read == 0)
        return;
    if (m_passOn)
        m_passOn(QByteArrayView(m_bytes).first(read));
    m_bytes.remove(0, read);
    m_at -= read;
    if (m_viewsBegin >= 0) {
        m_viewsBegin -= read;
        if (m_viewsEnd >= 0)
            m_viewsEnd -= read;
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
