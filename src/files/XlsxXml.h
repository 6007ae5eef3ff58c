#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <pugixml.hpp>

#include <initializer_list>

// Small XML and error helpers the workbook layer's parts share.
namespace XlsxXml {

// A number as a cell holds it: up to 15 significant digits, "0" never "-0".
QByteArray numberText(double value);
// The same digits in `buffer`, without an allocation.
QByteArrayView numberText(double value, char (&buffer)[32]);
void setAttribute(pugi::xml_node node, const char *name, const char *value);
void setAttribute(pugi::xml_node node, const char *name, int value);
// The last child with one of `localNames`; the new element goes after it.
pugi::xml_node lastOf(pugi::xml_node parent, std::initializer_list<const char *> localNames);
pugi::xml_node insertAfter(pugi::xml_node parent, const QByteArray &name, pugi::xml_node after);
void setError(QString *error, const QString &text);

} // namespace XlsxXml
