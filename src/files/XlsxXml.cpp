/*
 * Formats doubles as cell text and makes small edits to pugixml trees. lastOf() and insertAfter()
 * work as a pair: the first finds the sibling a new element must follow, and when it finds none
 * its null node makes the second put the element in front of the parent's other children.
 */
#include "XlsxXml.h"

#include "XlsxPackage.h"

#include <charconv>
#include <string>

namespace XlsxXml {

QByteArray numberText(double value)
{
    char buffer[32];
    return numberText(value, buffer).toByteArray();
}

QByteArrayView numberText(double value, char (&buffer)[32])
{
    if (value == 0)
        return "0"; // not "-0"
    // to_chars ignores the locale, so the decimal separator is always a point. Fifteen digits
    // round 0.1 + 0.2 to 0.3. No terminating null is written, so the view's length marks the end
    // of the text.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return QByteArrayView(buffer, qsizetype(result.ptr - buffer));
}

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

pugi::xml_node lastOf(pugi::xml_node parent, std::initializer_list<const char *> localNames)
{
    pugi::xml_node last;
    for (pugi::xml_node node : parent.children()) {
        for (const char *name : localNames) {
            if (XlsxPackage::hasLocalName(node, name))
                last = node;
        }
    }
    return last;
}

pugi::xml_node insertAfter(pugi::xml_node parent, const QByteArray &name, pugi::xml_node after)
{
    return after ? parent.insert_child_after(name.constData(), after) : parent.prepend_child(name.constData());
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace XlsxXml
