#pragma once

// A workbook of many sheets, as years of monthly sheets leave one, and the floor of an export
// adding one sheet to it: libzip and pugixml alone, nothing of Qt or of the program.
//
// The floor reads the workbook part, its relationships and the content types, looks each sheet's
// relationship up by id, reads the first 4 kB of each sheet for a selected tab and clears it where
// one is (reading that sheet whole), adds the new sheet, its relationship, its content type and its
// entry shown on opening, and has libzip write the package, then syncs it, as the program's save does.
// It leaves out what the program does besides: the style sheet read (one format, under 1 kB), the
// checks of the new sheet's name against Excel's rules and every other name, the new sheet's cells
// as typed values with their format (the floor writes the same 20 rows as ready text), and the new
// package built in memory before it is written.

#include <pugixml.hpp>
#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ManySheets {

constexpr int kNewRows = 20;

inline const char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const char kRelations[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline const char kWorksheetType[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

inline void addPart(zip_t *archive, const char *name, const std::string &bytes)
{
    char *copy = static_cast<char *>(std::malloc(bytes.size()));
    std::memcpy(copy, bytes.data(), bytes.size());
    zip_source_t *source = zip_source_buffer(archive, copy, bytes.size(), 1);
    const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
}

// A month's sheet: a heading and 30 rows of a date, an account, an amount and a balance.
inline std::string monthSheet(int month, bool selected)
{
    std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet xmlns=\"")
                      + kMain + "\"><dimension ref=\"A1:D31\"/><sheetViews><sheetView "
                      + (selected ? "tabSelected=\"1\" " : "") + "workbookViewId=\"0\"/></sheetViews><sheetData>"
                      + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>日期</t></is></c><c r=\"B1\" t=\"inlineStr\"><is>"
                        "<t>账号</t></is></c><c r=\"C1\" t=\"inlineStr\"><is><t>金额</t></is></c></row>";
    for (int row = 2; row <= 31; ++row) {
        const std::string r = std::to_string(row);
        xml += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + std::to_string(40000 + month * 30 + row) + "</v></c><c r=\"B"
               + r + "\" t=\"inlineStr\"><is><t>6222000012345" + std::to_string(month * 100 + row) + "</t></is></c><c r=\"C"
               + r + "\"><v>" + std::to_string(month * 1000 + row * 7) + ".25</v></c><c r=\"D" + r + "\"><v>"
               + std::to_string(month * 31000 + row * 211) + ".5</v></c></row>";
    }
    return xml + "</sheetData></worksheet>";
}

// `sheets` monthly sheets, the last one's tab selected as Excel leaves the sheet it was closed on.
// When `matched` is false, the sheets' ids name no relationship and no sheet part is there.
inline bool write(const std::string &path, int sheets, bool matched)
{
    int code = 0;
    zip_t *archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Types xmlns=\"http://schemas."
                        "openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" ContentType=\""
                        "application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
                        "ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" ContentType=\""
                        "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    std::string book = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<workbook xmlns=\"")
                       + kMain + "\" xmlns:r=\"" + kRelations + "\"><bookViews><workbookView activeTab=\""
                       + std::to_string(sheets - 1) + "\"/></bookViews><sheets>";
    std::string relations = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Relationships xmlns=\""
                            "http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\""
                            + std::string(kRelations) + "/styles\" Target=\"styles.xml\"/>";
    for (int i = 1; i <= sheets; ++i) {
        const std::string n = std::to_string(i);
        const std::string id = "rId" + std::to_string(matched ? i + 1 : sheets + i + 1);
        book += "<sheet name=\"" + std::to_string(2000 + (i - 1) / 12) + "年" + std::to_string((i - 1) % 12 + 1)
                + "月\" sheetId=\"" + n + "\" r:id=\"" + id + "\"/>";
        if (!matched)
            continue;
        relations += "<Relationship Id=\"" + id + "\" Type=\"" + kRelations + "/worksheet\" Target=\"worksheets/sheet" + n
                     + ".xml\"/>";
        types += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"" + kWorksheetType + "\"/>";
        addPart(archive, ("xl/worksheets/sheet" + n + ".xml").c_str(), monthSheet(i, i == sheets));
    }
    addPart(archive, "[Content_Types].xml", types + "</Types>");
    addPart(archive, "_rels/.rels",
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Relationships xmlns=\"http://schemas."
            "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\""
                + std::string(kRelations) + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    addPart(archive, "xl/workbook.xml", book + "</sheets></workbook>");
    addPart(archive, "xl/_rels/workbook.xml.rels", relations + "</Relationships>");
    addPart(archive, "xl/styles.xml",
            std::string("<styleSheet xmlns=\"") + kMain + "\"><fonts count=\"1\"><font><sz val=\"11\"/></font></fonts>"
                "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills><borders count=\"1\"><border/>"
                "</borders><cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellXfs>"
                "</styleSheet>");
    return zip_close(archive) == 0;
}

struct Part
{
    std::string bytes;
    pugi::xml_document document;
};

inline bool readPart(zip_t *archive, const char *name, Part &part, size_t limit = std::string::npos)
{
    zip_stat_t stat;
    zip_file_t *file = zip_stat(archive, name, 0, &stat) == 0 ? zip_fopen(archive, name, 0) : nullptr;
    if (!file)
        return false;
    part.bytes.resize(std::min<size_t>(stat.size, limit));
    const bool read = zip_fread(file, part.bytes.data(), part.bytes.size()) == zip_int64_t(part.bytes.size());
    zip_fclose(file);
    return read;
}

inline bool parsePart(zip_t *archive, const char *name, Part &part)
{
    return readPart(archive, name, part) && part.document.load_buffer(part.bytes.data(), part.bytes.size());
}

inline std::string xmlOf(const pugi::xml_document &document)
{
    struct Writer : pugi::xml_writer
    {
        std::string bytes;
        void write(const void *data, size_t size) override { bytes.append(static_cast<const char *>(data), size); }
    } writer;
    document.save(writer, "", pugi::format_raw);
    return writer.bytes;
}

// Clears the selected tab of each sheet; false when a sheet's id names no relationship.
inline bool unselectSheets(zip_t *archive, pugi::xml_node sheets,
                           const std::unordered_map<std::string_view, std::string_view> &targets)
{
    for (pugi::xml_node sheet : sheets.children("sheet")) {
        const auto target = targets.find(sheet.attribute("r:id").value());
        if (target == targets.end())
            return false;
        const std::string name = "xl/" + std::string(target->second);
        Part head;
        if (!readPart(archive, name.c_str(), head, 4096))
            return false;
        if (head.bytes.find("tabSelected=\"1\"") == std::string::npos)
            continue;
        Part whole;
        if (!readPart(archive, name.c_str(), whole))
            return false;
        whole.bytes.erase(whole.bytes.find(" tabSelected=\"1\""), 16);
        addPart(archive, name.c_str(), whole.bytes);
    }
    return true;
}

inline std::string newSheet()
{
    std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet xmlns=\"")
                      + kMain + "\"><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews><sheetData>";
    for (int row = 1; row <= kNewRows; ++row) {
        const std::string r = std::to_string(row);
        xml += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"inlineStr\"><is><t>户名" + r + "</t></is></c><c r=\"B" + r
               + "\"><v>" + r + ".5</v></c></row>";
    }
    return xml + "</sheetData></worksheet>";
}

// The export's work on the workbook at `path`; `written` is false when it was refused as the program refuses it.
inline void floor(const std::string &path, bool *written)
{
    int code = 0;
    zip_t *archive = zip_open(path.c_str(), 0, &code);
    Part book;
    Part relations;
    Part types;
    *written = archive && parsePart(archive, "xl/workbook.xml", book)
               && parsePart(archive, "xl/_rels/workbook.xml.rels", relations)
               && parsePart(archive, "[Content_Types].xml", types);
    std::unordered_map<std::string_view, std::string_view> targets;
    for (pugi::xml_node relation : relations.document.document_element().children("Relationship"))
        targets.emplace(relation.attribute("Id").value(), relation.attribute("Target").value());
    pugi::xml_node root = book.document.document_element();
    pugi::xml_node sheets = root.child("sheets");
    *written = *written && unselectSheets(archive, sheets, targets);
    if (*written) {
        const std::string n = std::to_string(targets.size() + 1);
        pugi::xml_node relation = relations.document.document_element().append_child("Relationship");
        relation.append_attribute("Id") = ("rId" + n).c_str();
        relation.append_attribute("Type") = (std::string(kRelations) + "/worksheet").c_str();
        relation.append_attribute("Target") = ("worksheets/sheet" + n + ".xml").c_str();
        pugi::xml_node type = types.document.document_element().append_child("Override");
        type.append_attribute("PartName") = ("/xl/worksheets/sheet" + n + ".xml").c_str();
        type.append_attribute("ContentType") = kWorksheetType;
        pugi::xml_node sheet = sheets.append_child("sheet");
        sheet.append_attribute("name") = "导出";
        sheet.append_attribute("sheetId") = n.c_str();
        sheet.append_attribute("r:id") = ("rId" + n).c_str();
        root.child("bookViews").child("workbookView").attribute("activeTab") = int(targets.size() - 1);
        root.insert_child_after("calcPr", sheets).append_attribute("fullCalcOnLoad") = "1";
        addPart(archive, ("xl/worksheets/sheet" + n + ".xml").c_str(), newSheet());
        addPart(archive, "xl/workbook.xml", xmlOf(book.document));
        addPart(archive, "xl/_rels/workbook.xml.rels", xmlOf(relations.document));
        addPart(archive, "[Content_Types].xml", xmlOf(types.document));
        *written = zip_close(archive) == 0;
        const int fd = ::open(path.c_str(), O_RDONLY);
        *written = *written && fd >= 0 && ::fdatasync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
    } else if (archive) {
        zip_discard(archive);
    }
}

} // namespace ManySheets
