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
    enum Kind { FontSize, ThinBorder, Horizontal, Vertical, NumberFormat, FontName, FontColor, FillColor };
    Kind kind;
    // Points, an alignment enum's value, a number format's id, a font name's index
    // (CellStyles::fontNameIndex) or an RGB colour value.
    double value = 0;
};

class CellStyles
{
public:
    bool load(const QByteArray &xml, QString *error);
    void load(pugi::xml_document &&document);
    int derive(int xf, const CellStyleChange &change);
    // The id of a number format code such as "0.00", added to the style sheet when new.
    int numberFormatId(const QString &code);
    int fontNameIndex(const QString &name);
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

    int findOrAddNumberFormat(const QByteArray &utf8);
    void openList(List &list, const char *name, const char *item, const char *defaultItem);
    int intern(List &list, pugi::xml_node candidate);
    pugi::xml_node entry(const List &list, pugi::xml_node xf, const char *idAttribute);
    void applyFontSize(pugi::xml_node xf, double points);
    void applyThinBorder(pugi::xml_node xf);
    void applyAlignment(pugi::xml_node xf, const char *attribute, const char *value);
    void applyFont(pugi::xml_node xf, const char *element, const QByteArray &attribute, const QByteArray &value);
    void applyFill(pugi::xml_node xf, unsigned rgb);

    pugi::xml_document m_document;
    pugi::xml_document m_scratch;
    QByteArray m_prefix;
    List m_fonts;
    List m_fills;
    List m_borders;
    List m_cellXfs;
    pugi::xml_node m_numFmts;
    std::map<std::tuple<int, int, double>, int> m_derived;
    std::vector<QString> m_fontNames;
    QString m_lastNumberFormat;
    int m_lastNumberFormatId = 0;
    bool m_changed = false;
};
