#pragma once

// The floor of a workbook export: the same package written with zlib and plain file writes alone.
// The data rows are formatted from UTF-8 cell texts into one reused byte buffer, deflated as
// they come and written straight into a file without a name, which is synced and linked into
// place as the program's save does (the path must not exist). No Qt container, no code of the
// program.
//
// It leaves out what the program decides and the floor is told:
// - per column, whether its cells are numbers or text and their style, read from the first
//   data row the program wrote (the program decides per cell, from the grid's text);
// - the rows above the data (title and headings) and everything after it, and the other
//   parts of the package (workbook, styles, relationships): copied as the program saved them,
//   under 2 kB in all;
// - escapes of control characters and blanks kept at a text's ends (the data has none).
// The bench checks that the floor's sheet equals the program's byte for byte.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace SheetFloor {

inline const char *const kSheetPart = "xl/worksheets/sheet1.xml";

// What the floor copies from the program's saved file, and what it is told per column.
struct Package
{
    std::vector<std::pair<std::string, std::string>> otherParts; // name and bytes
    std::string head; // the sheet up to its first data row
    std::string tail; // the sheet after its last row
    int firstRow = 0;
    std::vector<int> styles;   // per column
    std::vector<bool> numeric; // per column
    bool valid = false;
};

inline std::string readPart(zip_t *archive, zip_uint64_t index)
{
    zip_stat_t stat;
    std::string bytes;
    if (zip_stat_index(archive, index, 0, &stat) != 0)
        return bytes;
    bytes.resize(stat.size);
    zip_file_t *file = zip_fopen_index(archive, index, 0);
    if (!file || zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
        bytes.clear();
    if (file)
        zip_fclose(file);
    return bytes;
}

// The parts of a saved package by name, in the order of the zip.
inline std::vector<std::pair<std::string, std::string>> savedParts(const QString &path)
{
    std::vector<std::pair<std::string, std::string>> parts;
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return parts;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        parts.emplace_back(zip_get_name(archive, zip_uint64_t(i), 0), readPart(archive, zip_uint64_t(i)));
    zip_close(archive);
    return parts;
}

inline std::string savedSheet(const QString &path)
{
    for (auto &[name, bytes] : savedParts(path)) {
        if (name == kSheetPart)
            return bytes;
    }
    return {};
}

// The style (s="..") and kind of each cell of the row that starts at `at`.
inline void readFirstRow(Package &package, const std::string &sheet, size_t at)
{
    const size_t end = sheet.find("</row>", at);
    for (size_t cell = sheet.find("<c ", at); cell < end; cell = sheet.find("<c ", cell + 1)) {
        const size_t close = sheet.find('>', cell);
        const std::string_view tag(sheet.data() + cell, close - cell);
        const size_t s = tag.find(" s=\"");
        package.styles.push_back(s == std::string_view::npos ? 0 : std::atoi(tag.data() + s + 4));
        package.numeric.push_back(tag.find("t=\"inlineStr\"") == std::string_view::npos);
    }
}

inline Package fromSaved(const QString &path, int firstRow)
{
    Package package;
    package.firstRow = firstRow;
    std::string sheet;
    for (auto &[name, bytes] : savedParts(path)) {
        if (name == kSheetPart)
            sheet = std::move(bytes);
        else
            package.otherParts.emplace_back(name, std::move(bytes));
    }
    const size_t first = sheet.find("<row r=\"" + std::to_string(firstRow) + "\"");
    const size_t last = sheet.rfind("</row>");
    if (first == std::string::npos || last == std::string::npos)
        return package;
    package.head = sheet.substr(0, first);
    package.tail = sheet.substr(last + 6);
    readFirstRow(package, sheet, first);
    package.valid = !package.styles.empty();
    return package;
}

// A zip written entry by entry straight into a file: each entry deflated as its bytes come,
// its header completed in place when it ends.
class ZipFile
{
public:
    ZipFile(const std::string &folder, const std::string &path)
        : m_fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0644))
        , m_path(path)
    {
        std::memset(&m_stream, 0, sizeof m_stream);
        deflateInit2(&m_stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    }
    ~ZipFile() { deflateEnd(&m_stream); }

    void begin(const std::string &name)
    {
        m_entries.push_back({name, m_offset, 0, 0, 0});
        std::string header;
        localHeader(header, m_entries.back());
        put(header.data(), header.size());
        deflateReset(&m_stream);
        m_crc = crc32(0, nullptr, 0);
    }

    void add(const char *data, size_t size)
    {
        m_crc = crc32(m_crc, reinterpret_cast<const Bytef *>(data), uInt(size));
        m_entries.back().size += size;
        compress(data, size, Z_NO_FLUSH);
    }

    void end()
    {
        compress(nullptr, 0, Z_FINISH);
        Entry &entry = m_entries.back();
        entry.crc = m_crc;
        std::string header;
        localHeader(header, entry);
        m_ok = m_ok && ::pwrite(m_fd, header.data(), header.size(), off_t(entry.offset)) == ssize_t(header.size());
    }

    // The central directory, then the bytes made durable and given their name.
    bool finish()
    {
        std::string directory;
        for (const Entry &entry : m_entries) {
            put32(directory, 0x02014b50);
            put16(directory, 20);
            common(directory, entry);
            put16(directory, 0); // comment
            put16(directory, 0); // disk
            put16(directory, 0); // internal attributes
            put32(directory, 0); // external attributes
            put32(directory, uint32_t(entry.offset));
            directory += entry.name;
        }
        const size_t directorySize = directory.size();
        put32(directory, 0x06054b50);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, uint16_t(m_entries.size()));
        put16(directory, uint16_t(m_entries.size()));
        put32(directory, uint32_t(directorySize));
        put32(directory, uint32_t(m_offset));
        put16(directory, 0);
        put(directory.data(), directory.size());
        m_ok = m_ok && m_fd >= 0 && ::fdatasync(m_fd) == 0;
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        m_ok = m_ok && ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, m_path.c_str(), AT_SYMLINK_FOLLOW) == 0;
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return m_ok;
    }

private:
    struct Entry
    {
        std::string name;
        uint64_t offset;
        uint64_t size;
        uint64_t compressed;
        uint32_t crc;
    };

    static void put16(std::string &out, uint16_t value)
    {
        out += char(value & 0xff);
        out += char(value >> 8);
    }
    static void put32(std::string &out, uint32_t value)
    {
        put16(out, uint16_t(value & 0xffff));
        put16(out, uint16_t(value >> 16));
    }
    static void common(std::string &out, const Entry &entry)
    {
        put16(out, 20);     // version needed
        put16(out, 0x0800); // UTF-8 names
        put16(out, 8);      // deflated
        put16(out, 0);      // time
        put16(out, 0x21);   // 1 January 1980
        put32(out, entry.crc);
        put32(out, uint32_t(entry.compressed));
        put32(out, uint32_t(entry.size));
        put16(out, uint16_t(entry.name.size()));
        put16(out, 0); // extra field
    }
    static void localHeader(std::string &out, const Entry &entry)
    {
        put32(out, 0x04034b50);
        common(out, entry);
        out += entry.name;
    }

    void put(const char *data, size_t size)
    {
        m_ok = m_ok && m_fd >= 0 && ::write(m_fd, data, size) == ssize_t(size);
        m_offset += size;
    }

    void compress(const char *data, size_t size, int flush)
    {
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        m_stream.avail_in = uInt(size);
        do {
            m_stream.next_out = reinterpret_cast<Bytef *>(m_out);
            m_stream.avail_out = sizeof m_out;
            deflate(&m_stream, flush);
            const size_t produced = sizeof m_out - m_stream.avail_out;
            put(m_out, produced);
            m_entries.back().compressed += produced;
        } while (m_stream.avail_out == 0);
    }

    int m_fd;
    std::string m_path;
    bool m_ok = true;
    uint64_t m_offset = 0;
    z_stream m_stream;
    uLong m_crc = 0;
    std::vector<Entry> m_entries;
    char m_out[64 * 1024];
};

inline void appendInt(std::string &out, long value)
{
    char digits[24];
    out.append(digits, size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
}

inline void appendEscaped(std::string &out, const std::string &text)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
}

// One data row; `cells` holds the row's UTF-8 texts, one per column.
inline void appendRow(std::string &out, const Package &package, int row, const std::string *cells)
{
    out += "<row r=\"";
    appendInt(out, row);
    out += "\">";
    for (size_t column = 0; column < package.styles.size(); ++column) {
        out += "<c r=\"";
        char letters[4];
        int count = 0;
        for (int c = int(column) + 1; c > 0; c = (c - 1) / 26)
            letters[count++] = char('A' + (c - 1) % 26);
        while (count > 0)
            out += letters[--count];
        appendInt(out, row);
        out += "\" s=\"";
        appendInt(out, package.styles[column]);
        const std::string &text = cells[column];
        if (package.numeric[column]) {
            double value = 0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            out += "\"><v>";
            if (value == 0) {
                out += '0';
            } else {
                char digits[32];
                const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 15);
                out.append(digits, size_t(written.ptr - digits));
            }
            out += "</v></c>";
        } else {
            out += "\" t=\"inlineStr\"><is><t>";
            appendEscaped(out, text);
            out += "</t></is></c>";
        }
    }
    out += "</row>";
}

// Milliseconds to write the package with `cells` (row by row) as its data rows into a new file
// at `path` in `folder`.
inline double writeMs(const Package &package, const std::vector<std::string> &cells, const std::string &folder,
                      const std::string &path)
{
    const auto started = std::chrono::steady_clock::now();
    ZipFile zip(folder, path);
    for (const auto &[name, bytes] : package.otherParts) {
        zip.begin(name);
        zip.add(bytes.data(), bytes.size());
        zip.end();
    }
    zip.begin(kSheetPart);
    zip.add(package.head.data(), package.head.size());
    constexpr size_t kChunk = 64 * 1024;
    std::string chunk;
    chunk.reserve(kChunk + 4096);
    const size_t columns = package.styles.size();
    const size_t rows = cells.size() / columns;
    for (size_t row = 0; row < rows; ++row) {
        appendRow(chunk, package, package.firstRow + int(row), &cells[row * columns]);
        if (chunk.size() >= kChunk) {
            zip.add(chunk.data(), chunk.size());
            chunk.clear();
        }
    }
    zip.add(chunk.data(), chunk.size());
    zip.add(package.tail.data(), package.tail.size());
    zip.end();
    const bool ok = zip.finish();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (!ok)
        std::printf("floor write failed\n");
    return ms;
}

} // namespace SheetFloor
