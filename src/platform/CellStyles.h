#pragma once

#include "XlsxPackage.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

// CellStyles: the cellXfs of styles.xml with their fonts, borders and number formats. Entries
// are only ever added, so a cell nobody touched keeps the look it had.

struct CellStyleChange
{
    enum Kind { FontSize, ThinBorder, Horizontal, Vertical, NumberFormat };
    Kind kind;
    double value = 0; // points, an alignment enum's value, or a number format's id
};

class CellStyles
{
public:
    bool load(const QByteArray &xml, QString *error);
    int derive(int xf, const CellStyleChange &change);
    // The id of a number format code such as "0.00", added to the style sheet when new.
    int numberFormatId(const QString &code);
    bool isChanged() const { return m_changed; }
    void markSaved() { m_changed = false; }
    QByteArray toXml() const { return XlsxPackage::xmlBytes(m_document); }

private:
    struct List
    {
        pugi::xml_node node;
        std::vector<pugi::xml_node> items;
        std::unordered_map<std::string, int> index; // entry's content -> first entry with it
    };

    void openList(List &list, const char *name, const char *item, const char *defaultItem);
    int intern(List &list, pugi::xml_node candidate);
    pugi::xml_node entry(const List &list, pugi::xml_node xf, const char *idAttribute);
    void applyFontSize(pugi::xml_node xf, double points);
    void applyThinBorder(pugi::xml_node xf);
    void applyAlignment(pugi::xml_node xf, const char *attribute, const char *value);

    pugi::xml_document m_document;
    pugi::xml_document m_scratch;
    QByteArray m_prefix;
    List m_fonts;
    List m_borders;
    List m_cellXfs;
    pugi::xml_node m_numFmts;
    std::map<std::tuple<int, int, double>, int> m_derived;
    bool m_changed = false;
};
