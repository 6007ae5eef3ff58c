#pragma once

#include "Worksheet.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <memory>
#include <vector>

class CellStyles;
class XlsxPackage;

// A spreadsheet file (.xlsx) read and written without Excel. Only the parts an
// export changes are rewritten; everything else in the file keeps its bytes.
class Workbook
{
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // Opens the file at `path` as typed. When no file is there, starts a workbook
    // with one sheet "Sheet1" that the first save writes there.
    bool open(const QString &path, QString *error = nullptr);
    // Replaces the file at once, or leaves it (or its absence) as it was. A read-only
    // file is refused. Excel recalculates the saved workbook's formulas when it opens it.
    bool save(QString *error = nullptr);
    QString path() const;

    QStringList sheetNames() const;
    // Exact name, letter case included. The sheet lives as long as the workbook stays open.
    Worksheet *sheet(const QString &name, QString *error = nullptr);
    // Appends a sheet after the last one; names follow Excel's rules.
    Worksheet *addSheet(const QString &name, QString *error = nullptr);
    // The sheet an export fills, found by name or added; the workbook opens on it. In a
    // workbook new to this open, the Sheet1 nobody asked for gives way to it.
    Worksheet *sheetToWrite(const QString &name, QString *error = nullptr);

private:
    friend class Worksheet;
    struct SheetEntry;

    void close();
    bool load(const QString &path, QString *error);
    bool loadWorkbookPart(QString *error);
    bool loadStyles(QString *error);
    bool create(const QString &path, QString *error);
    bool writeChanges(QString *error);
    bool checkSheetName(const QString &name, QString *error) const;
    QString unusedSheetPart() const;
    int nextSheetId() const;
    void recalculateOnLoad();
    void dropCalcChain();
    QString sharedString(int index) const;
    bool renameUnaskedSheet1(const QString &name, QString *error);
    bool showSheet(const SheetEntry &shown, QString *error);
    Worksheet *readSheet(SheetEntry &entry, QString *error);
    bool unselectUnread(SheetEntry &entry, QString *error);
    bool writeUnselected(const SheetEntry &entry, QString *error);

    std::unique_ptr<XlsxPackage> m_package;
    QString m_workbookPart;
    std::unique_ptr<pugi::xml_document> m_workbookXml;
    bool m_workbookChanged = false;
    QString m_stylesPart;
    bool m_stylesIsNew = false;
    std::unique_ptr<CellStyles> m_styles;
    QString m_sharedStringsPart;
    mutable std::unique_ptr<QStringList> m_sharedStrings;
    std::vector<std::unique_ptr<SheetEntry>> m_sheets;
    QHash<QString, SheetEntry *> m_sheetsByName; // exact names; the first sheet of a name
    bool m_sheet1Unasked = false; // the Sheet1 a new workbook starts with
};
