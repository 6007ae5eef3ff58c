/*
 * Converts text between Qt strings and GBK bytes through iconv, with UTF-8 as the form in between.
 * Writing encodes line by line and hands PrivateFile the joined bytes only after the last line has
 * converted, so one character without a GBK form stops the save before the file is touched.
 */
#include "AnsiTextFile.h"

#include "PrivateFile.h"

#include <iconv.h>

#include <cerrno>

namespace AnsiTextFile {

namespace {

// Empty input skips the loop and gives an empty array, not nullopt. Ten bytes of input start with
// a 36-byte buffer.
std::optional<QByteArray> convert(const char *to, const char *from, const QByteArray &input)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return std::nullopt;
    QByteArray output(input.size() * 2 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = size_t(input.size());
    char *out = output.data();
    size_t outLeft = size_t(output.size());
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != size_t(-1))
            continue;
        // E2BIG only means that the output is full, and iconv has already moved its pointers past
        // what it converted. An invalid or cut-off sequence ends the conversion instead.
        if (errno != E2BIG) {
            ok = false;
            break;
        }
        // The offset is taken first because resize may move the buffer and leave out dangling.
        const qsizetype used = out - output.data();
        output.resize(output.size() * 2);
        out = output.data() + used;
        outLeft = size_t(output.size() - used);
    }
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    output.resize(out - output.data());
    return output;
}

// glibc's iconv drops the tag characters (U+E0000 to U+E007F) without a word.
bool holdsTagCharacter(const QString &text)
{
    constexpr char32_t kFirstTag = 0xE0000;
    constexpr char32_t kLastTag = 0xE007F;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (!text[i].isHighSurrogate() || !text[i + 1].isLowSurrogate())
            continue;
        const char32_t c = QChar::surrogateToUcs4(text[i], text[i + 1]);
        if (c >= kFirstTag && c <= kLastTag)
            return true;
    }
    return false;
}

} // namespace

std::optional<QByteArray> encode(const QString &text)
{
    // Checked beforehand, since iconv would report success with these characters missing.
    if (holdsTagCharacter(text))
        return std::nullopt;
    return convert("GBK", "UTF-8", text.toUtf8());
}

std::optional<QString> decode(const QByteArray &bytes)
{
    const auto utf8 = convert("UTF-8", "GBK", bytes);
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(*utf8);
}

bool write(const QString &path, const QStringList &lines, QString *error)
{
    QByteArray content;
    for (const QString &line : lines) {
        const auto bytes = encode(line);
        if (!bytes) {
            if (error)
                *error = QStringLiteral("无法用GBK编码的文字：") + line;
            return false;
        }
        content += *bytes;
        content += "\r\n";
    }
    return PrivateFile::write(path, content, error);
}

} // namespace AnsiTextFile
