/*
 * Reads and rewrites a zip package of XML parts through libzip and pugixml. open() indexes the
 * entries of the file, and reads then look at changes held in memory before they turn to the file.
 * write() and remove() change that memory and the content types, and the relationship calls change
 * cached XML trees; the file stays as it is until commit(), which stages the metadata, checks the
 * target, writes the new zip and reopens it. A running count of bytes, m_loadedBytes, is shared by
 * the reads that hold whole parts and limits what a workbook may take. open() or create() must
 * come first, since write() and contentTypeOf() rely on the content types they load.
 */
#include "XlsxPackage.h"

#include "DeflatedPart.h"
#include "FileFailure.h"
#include "PackageFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

const char kContentTypesPart[] = "[Content_Types].xml";
const char kRelationshipsType[] = "application/vnd.openxmlformats-package.relationships+xml";

// The two defaults spare ordinary .rels and .xml parts an entry of their own; write() adds an
// Override where a part's type differs from its extension's default.
const char kEmptyContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";

// Said of a file refused by a size limit: nothing tells that it is damaged.
const QString kTooLarge = QStringLiteral("文件太大，本程序无法打开，没有写入这个工作簿");

const char kEmptyRelationships[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";

// Codes that tell of the package's bytes rather than of the file system.
bool contentFault(int code)
{
    switch (code) {
    // Unsupported compression and encryption count as content too: the file was read well enough,
    // but what is in it cannot be used.
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return true;
    default:
        return false;
    }
}

// libzip's texts are English: the user is told the kind of failure instead.
QString zipErrorText(int code)
{
    if (contentFault(code))
        return QStringLiteral("文件已损坏或已加密");
    if (code == ZIP_ER_MEMORY)
        return QStringLiteral("内存不足");
    return QStringLiteral("压缩包处理出错(代码 %1)").arg(code);
}

QString zipErrorText(zip_error_t *error)
{
    // The code is taken before zip_error_fini() ends the error object; the caller must not read
    // the error afterwards.
    const int code = zip_error_code_zip(error);
    zip_error_fini(error);
    return zipErrorText(code);
}

// Why the file at `path` could not be opened as a package: its content, or the file system.
QString openFailureText(int code, const QString &path)
{
    if (contentFault(code))
        return QStringLiteral("不是xlsx文件或文件已损坏");
    return code == ZIP_ER_MEMORY ? zipErrorText(code) : FileFailure::reason(path, QFileDevice::OpenError);
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The part that holds the relationships of `source`: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels". An empty source means the package itself.
QString relationshipsPartOf(const QString &source)
{
    if (source.isEmpty())
        return QStringLiteral("_rels/.rels");
    return XlsxPackage::folderOf(source) + QStringLiteral("_rels/") + QFileInfo(source).fileName()
           + QStringLiteral(".rels");
}

// Turns a relationship's target into a part name without a leading slash. From
// "xl/drawings/drawing1.xml", "../media/a.png" becomes "xl/media/a.png", while "/xl/styles.xml"
// counts from the package root and becomes "xl/styles.xml".
QString resolveTarget(const QString &source, const QString &target)
{
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    if (decoded.startsWith(QLatin1Char('/')))
        return decoded.mid(1);
    return QDir::cleanPath(XlsxPackage::folderOf(source) + decoded);
}

// Deflated bytes handed to libzip as they are, with the length and checksum it would otherwise
// work out by inflating them again.
struct DeflatedSource
{
    QList<QByteArray> blocks;
    // Length after inflating; the compressed length is summed from the blocks when libzip asks for
    // it.
    qint64 size = 0;
    quint32 crc = 0;
    // Between reads `at` lies inside the current block, or `block` equals the number of blocks and
    // the data is at its end.
    qsizetype block = 0; // read next, from `at`
    qsizetype at = 0;
};

qint64 sizeOf(const QList<QByteArray> &blocks)
{
    qint64 bytes = 0;
    for (const QByteArray &block : blocks)
        bytes += block.size();
    return bytes;
}

// libzip's callback for a source: it is called with one command at a time, and what `data` points
// to depends on the command. The state belongs to the source and goes with ZIP_SOURCE_FREE.
zip_int64_t readDeflated(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *source = static_cast<DeflatedSource *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // libzip may open a source more than once, so reading starts over here.
        source->block = 0;
        source->at = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        zip_uint64_t done = 0;
        // A read may span blocks. With blocks of 5 and 3 bytes and a length of 6, it copies 5 and
        // then 1, leaving block 1 at 1; the next read returns 2 and the one after it 0, which
        // tells libzip the end. An empty block copies nothing and is stepped over.
        while (done < length && source->block < source->blocks.size()) {
            const QByteArray &block = source->blocks.at(source->block);
            const qsizetype count = qsizetype(std::min<zip_uint64_t>(length - done, zip_uint64_t(block.size() - source->at)));
            std::memcpy(static_cast<char *>(data) + done, block.constData() + source->at, size_t(count));
            done += zip_uint64_t(count);
            source->at += count;
            if (source->at == block.size()) {
                ++source->block;
                source->at = 0;
            }
        }
        return zip_int64_t(done);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *stat = static_cast<zip_stat_t *>(data);
        zip_stat_init(stat);
        // The method must be marked valid along with the sizes and checksum: libzip takes a source
        // of unstated method for plain data and would deflate these bytes a second time.
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        stat->size = zip_uint64_t(source->size);
        stat->comp_size = zip_uint64_t(sizeOf(source->blocks));
        stat->comp_method = ZIP_CM_DEFLATE;
        stat->crc = source->crc;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        // libzip expects two ints, its own error code and the system's. Reading from memory
        // records no errors, so both are zero.
        std::memset(data, 0, 2 * sizeof(int));
        return 2 * sizeof(int);
    case ZIP_SOURCE_FREE:
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

// Wraps the blocks in a libzip source. The list is implicitly shared, so no compressed bytes are
// copied. Once the source exists it frees the state itself; the state is deleted here only if
// there is no source to do so.
zip_source_t *deflatedSource(zip_t *archive, const QList<QByteArray> &blocks, qint64 size, quint32 crc)
{
    auto *state = new DeflatedSource{blocks, size, crc};
    zip_source_t *source = zip_source_function(archive, readDeflated, state);
    if (!source)
        delete state;
    return source;
}

// Takes over `source`: the archive owns it once zip_file_add() succeeds, and it is freed here
// otherwise. A null source, from a failed creation, is reported as a failure as well.
bool addEntry(zip_t *archive, const QString &part, zip_source_t *source)
{
    const QByteArray name = part.toUtf8();
    // File-type sniffers look for the content types first in the zip, so that entry keeps its place.
    // Others are replaced as new entries: libzip ignores the level for one that was deflated before.
    const bool inPlace = part == QLatin1String(kContentTypesPart);
    const zip_int64_t old = zip_name_locate(archive, name.constData(), 0);
    // The old entry goes first, because zip_file_add() without ZIP_FL_OVERWRITE refuses a name
    // that is already there.
    if (old >= 0 && !inPlace)
        zip_delete(archive, zip_uint64_t(old));
    const zip_flags_t flags = ZIP_FL_ENC_UTF_8 | (inPlace ? ZIP_FL_OVERWRITE : 0);
    const zip_int64_t index = source ? zip_file_add(archive, name.constData(), source, flags) : -1;
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, DeflatedPart::kCompressionLevel) == 0;
}

// What a running parse may still allocate; none is counted outside one.
struct ParseAllowance
{
    // Bytes still allowed; -1 means that nothing is counted, whereas 0 refuses any further
    // allocation that asks for bytes.
    qint64 left = -1;
    bool exceeded = false;
};
// pugixml's allocator receives a size and nothing else, so the allowance reaches it through a
// variable; being per thread, it does not limit a parse running in another one.
thread_local ParseAllowance t_allowance;

// pugixml allocates through this (and frees with free(), as it does by itself): an allocation past
// what the parse may take fails, and the parse with it, at once.
void *countedAllocate(size_t size)
{
    if (t_allowance.left >= 0) {
        if (qint64(size) > t_allowance.left) {
            // Lets readXml() tell a limit that was reached from malloc() running out, since
            // pugixml sees a null pointer in both cases.
            t_allowance.exceeded = true;
            return nullptr;
        }
        t_allowance.left -= qint64(size);
    }
    return std::malloc(size);
}

QString megabytes(qint64 bytes)
{
    // Six significant digits without trailing zeros: 1572864 bytes give "1.5".
    return QString::number(double(bytes) / (1024 * 1024), 'g', 6);
}

// pugixml hands over its output in several pieces, which are joined in order.
struct ByteArrayWriter : pugi::xml_writer
{
    QByteArray bytes;
    void write(const void *data, size_t size) override
    {
        bytes.append(static_cast<const char *>(data), qsizetype(size));
    }
};

} // namespace

// Reading consults these variables rather than the constants, so a changed value holds from the
// next read on, for every package.
qint64 XlsxPackage::s_maxPartBytes = XlsxPackage::kMaxPartBytes;
qint64 XlsxPackage::s_maxLoadBytes = XlsxPackage::kMaxLoadBytes;
qint64 XlsxPackage::s_maxStreamBytes = XlsxPackage::kMaxStreamBytes;

XlsxPackage::XlsxPackage() = default;

XlsxPackage::~XlsxPackage()
{
    closeReader();
}

// Starts a new count of loaded bytes and loads the content types at once. Their presence is
// checked first, so that an ordinary zip gets its own message instead of one about an unreadable
// part.
bool XlsxPackage::open(const QString &path, QString *error)
{
    m_path = path;
    m_onDisk = true;
    m_loadedBytes = 0;
    if (!openReader(error))
        return false;
    if (!contains(QString::fromLatin1(kContentTypesPart))) {
        setError(error, QStringLiteral("不是Office Open XML文件(缺少[Content_Types].xml)"));
        return false;
    }
    return readXml(QString::fromLatin1(kContentTypesPart), &m_contentTypes, error);
}

// Begins a package in memory without touching the disk. With m_onDisk false, commit() refuses to
// replace a file that exists at the path by then.
void XlsxPackage::create(const QString &path)
{
    closeReader();
    m_path = path;
    m_onDisk = false;
    m_loadedBytes = 0;
    parseXml(kEmptyContentTypes, &m_contentTypes, nullptr);
    // Marks the part as changed although nobody edited it, so that a new package gets its content
    // types even if no override is ever added.
    m_contentTypesChanged = true;
}

// Opens the file at m_path and rebuilds the index of its entries. commit() uses it as well, which
// is why m_loadedBytes is left alone here: what was loaded before still counts.
bool XlsxPackage::openReader(QString *error)
{
    closeReader();
    int code = 0;
    m_reader = zip_open(QFile::encodeName(m_path).constData(), ZIP_RDONLY, &code);
    if (!m_reader) {
        setError(error, openFailureText(code, m_path));
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(m_reader, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(m_reader, zip_uint64_t(i), 0));
        // Part names compare without regard to case, so the key is in lower case and the value
        // keeps the spelling that libzip needs to find the entry.
        m_entries.insert(name.toLower(), name);
    }
    return true;
}

void XlsxPackage::closeReader()
{
    // zip_discard() closes without writing.
    if (m_reader)
        zip_discard(m_reader);
    m_reader = nullptr;
    m_entries.clear();
}

// Gives the spelling used in the file, or `part` itself if the file has no such entry. m_written
// and m_removed are keyed by this name, so lookups in them must go through here; a part not yet in
// the file must be asked for as it was written.
QString XlsxPackage::entryName(const QString &part) const
{
    return m_entries.value(part.toLower(), part);
}

bool XlsxPackage::contains(const QString &part) const
{
    const QString name = entryName(part);
    // Removal is looked at first, since m_entries goes on listing the removed entry until the file
    // is reopened.
    if (m_removed.contains(name))
        return false;
    return m_written.contains(name) || m_entries.contains(part.toLower());
}

// Returns the whole part, a pending change before the file's own version. Only bytes from the file
// are added to m_loadedBytes; they are not given back when the caller drops them, so reading a
// part twice counts twice.
bool XlsxPackage::read(const QString &part, QByteArray *bytes, QString *error) const
{
    const QString name = entryName(part);
    if (m_written.contains(name)) {
        const WrittenPart &written = m_written[name];
        if (!written.isDeflated) {
            *bytes = written.bytes;
            return true;
        }
        if (DeflatedPart::inflate(written.deflated, written.size, bytes))
            return true;
        setError(error, QStringLiteral("部件 %1 已损坏").arg(part));
        return false;
    }
    zip_stat_t stat;
    zip_file_t *file = openEntry(part, &stat, error);
    if (!file)
        return false;
    const qint64 unspent = qMax<qint64>(s_maxLoadBytes - m_loadedBytes, 0);
    // The tighter of the two limits holds, and the message below names that one. With 100 allowed
    // per part and 40 unspent, the limit is 40 and the workbook's total is blamed.
    const PartReading reading = readLimited(file, stat, qMin(s_maxPartBytes, unspent), bytes);
    zip_fclose(file);
    if (reading == PartReading::TooLarge && s_maxPartBytes <= unspent)
        setError(error, overPartLimit(part, s_maxPartBytes));
    else if (reading == PartReading::TooLarge)
        setError(error, overLoadLimit(part));
    else if (reading == PartReading::Damaged)
        setError(error, QStringLiteral("部件 %1 已损坏").arg(part));
    if (reading != PartReading::Whole)
        return false;
    m_loadedBytes += bytes->size();
    return true;
}

// Opens the file's own version of a part; changes in m_written are for the caller to check first.
// `stat` may be used only if a file is returned, which the caller must close with zip_fclose().
zip_file_t *XlsxPackage::openEntry(const QString &part, zip_stat_t *stat, QString *error) const
{
    const QString name = entryName(part);
    const zip_int64_t index = m_reader && !m_removed.contains(name)
                                  ? zip_name_locate(m_reader, name.toUtf8().constData(), 0)
                                  : -1;
    zip_file_t *file = nullptr;
    if (index >= 0 && zip_stat_index(m_reader, zip_uint64_t(index), 0, stat) == 0)
        file = zip_fopen_index(m_reader, zip_uint64_t(index), 0);
    if (!file)
        setError(error, QStringLiteral("无法读取部件 %1").arg(part));
    return file;
}

// Streams a part to `take`, which returns false to stop early; that still counts as success. The
// file's pieces are not added to m_loadedBytes and have a limit of their own. A failure can come
// after pieces were handed out, so the caller must then discard what it made of them.
bool XlsxPackage::readPieces(const QString &part, const std::function<bool(QByteArrayView)> &take,
                             QString *error) const
{
    const QString name = entryName(part);
    if (m_written.contains(name)) {
        QByteArray bytes;
        if (!read(part, &bytes, error))
            return false;
        // A pending part comes as a single piece, so there is nothing left to stop and the answer
        // is not needed.
        take(bytes);
        return true;
    }
    zip_stat_t stat;
    zip_file_t *file = openEntry(part, &stat, error);
    if (!file)
        return false;
    // Small pieces: most readers stop after the first.
    QByteArray piece(4096, Qt::Uninitialized);
    qint64 total = 0;
    PartReading reading = PartReading::Whole;
    for (;;) {
        const zip_int64_t got = zip_fread(file, piece.data(), zip_uint64_t(piece.size()));
        if (got <= 0) {
            const bool sized = stat.valid & ZIP_STAT_SIZE;
            // At the end the total must match the declared size, or the part was cut short. A
            // reader that stops early never gets to this check.
            if (got < 0 || (sized && zip_uint64_t(total) != stat.size))
                reading = PartReading::Damaged;
            break;
        }
        total += got;
        if (total > s_maxStreamBytes) {
            reading = PartReading::TooLarge;
            break;
        }
        if (!take(QByteArrayView(piece.constData(), got)))
            break;
    }
    zip_fclose(file);
    if (reading == PartReading::TooLarge)
        setError(error, overPartLimit(part, s_maxStreamBytes));
    else if (reading == PartReading::Damaged)
        setError(error, QStringLiteral("部件 %1 已损坏").arg(part));
    return reading == PartReading::Whole;
}

QString XlsxPackage::overPartLimit(const QString &part, qint64 limit)
{
    // This arg() replaces its places in one pass, so a "%2" inside a part name stays as it is.
    return QStringLiteral("部件 %1 解压后超过 %2 MB，%3").arg(part, megabytes(limit), kTooLarge);
}

QString XlsxPackage::overLoadLimit(const QString &part) const
{
    return QStringLiteral("工作簿读入内存后超过 %1 MB(读到部件 %2 时)，%3").arg(megabytes(s_maxLoadBytes), part, kTooLarge);
}

// The parse may take what the texts and trees read before left of the limit: pugixml's copy of the
// text and every node it adds are allocated through countedAllocate().
bool XlsxPackage::readXml(const QString &part, pugi::xml_document *document, QString *error) const
{
    // Runs once, before the first parse here. Trees allocated earlier can still be freed, because
    // both ways free with std::free().
    static const bool counted = (pugi::set_memory_management_functions(countedAllocate, std::free), true);
    Q_UNUSED(counted);
    QByteArray bytes;
    if (!read(part, &bytes, error))
        return false;
    // read() has already counted the text if it came from the file, so the tree gets what is left
    // after it.
    const qint64 allowance = qMax<qint64>(s_maxLoadBytes - m_loadedBytes, 0);
    t_allowance = {allowance, false};
    QString parseError;
    const bool parsed = parseXml(bytes, document, &parseError);
    // Puts the allowance back to -1, so that later edits of the trees are not refused.
    const ParseAllowance spent = std::exchange(t_allowance, {});
    // Charges what the parse was granted, even if it failed: with an allowance of 100 and 30 left,
    // 70 are added. Memory that pugixml freed along the way is not subtracted.
    m_loadedBytes += allowance - spent.left;
    if (!parsed) {
        setError(error, spent.exceeded ? overLoadLimit(part) : parseError);
        return false;
    }
    // The parse and freeing the document are not recursive; the check comes before anything that is.
    if (nestedTooDeep(*document)) {
        document->reset();
        setError(error, QStringLiteral("部件 %1 的元素嵌套超过 %2 层，文件可能已损坏，没有写入这个工作簿")
                            .arg(part)
                            .arg(kMaxNesting));
        return false;
    }
    return true;
}

bool XlsxPackage::nestedTooDeep(pugi::xml_node root)
{
    // traverse() walks the tree in a loop, not by recursion, and stops at the first element too deep.
    struct DepthCheck : pugi::xml_tree_walker
    {
        bool for_each(pugi::xml_node &node) override
        {
            // depth() is 0 for the root element, so with a limit of 3 the depths 0, 1 and 2 pass
            // and a fourth level stops the walk. Text and other nodes that are not elements cannot
            // be too deep.
            return node.type() != pugi::node_element || depth() < kMaxNesting;
        }
    } check;
    return !root.traverse(check);
}

// Declared sizes can lie: the bytes are counted as they are inflated, and reading stops at the limit.
XlsxPackage::PartReading XlsxPackage::readLimited(zip_file_t *file, const zip_stat_t &stat, qint64 limit,
                                                  QByteArray *bytes)
{
    const bool sized = stat.valid & ZIP_STAT_SIZE;
    // An honest size over the limit is refused before anything is allocated; this also keeps the
    // reserve() below within the limit.
    if (sized && stat.size > zip_uint64_t(limit))
        return PartReading::TooLarge;
    bytes->clear();
    bytes->reserve(sized ? qsizetype(stat.size) : 0);
    constexpr qint64 kChunk = 64 * 1024;
    for (;;) {
        const qsizetype at = bytes->size();
        // Asks for up to one byte more than the limit, which is enough to notice an excess. With a
        // limit of 100, 101 bytes are asked for: getting 101 is too large, while getting 100 leads
        // to one more read of 1 byte that must find the end. `at` never exceeds the limit here, so
        // the request is never empty.
        bytes->resize(at + qsizetype(qMin(kChunk, limit + 1 - at)));
        const zip_int64_t got = zip_fread(file, bytes->data() + at, zip_uint64_t(bytes->size() - at));
        // Cuts the buffer back to what was read; an error, which is negative, adds nothing.
        bytes->resize(at + qMax<zip_int64_t>(got, 0));
        if (got < 0)
            return PartReading::Damaged;
        if (bytes->size() > limit)
            return PartReading::TooLarge;
        if (got == 0)
            return sized && zip_uint64_t(bytes->size()) != stat.size ? PartReading::Damaged : PartReading::Whole;
    }
}

// Keeps the bytes until commit(), replacing an earlier change and cancelling a removal, so a name
// is never in both m_written and m_removed. An empty content type leaves the part's type as it is.
void XlsxPackage::write(const QString &part, const QByteArray &bytes, const QString &contentType)
{
    const QString name = entryName(part);
    m_written.insert(name, {bytes, {}});
    m_removed.remove(name);
    // An override is added only where the present type differs: a worksheet falling under the xml
    // default gets one, a .rels part usually needs none.
    if (!contentType.isEmpty() && contentTypeOf(name) != contentType)
        setOverride(name, contentType);
}

void XlsxPackage::write(const QString &part, const DeflatedPart &deflated, const QString &contentType)
{
    // The plain overload cancels the removal and settles the content type; its empty entry is then
    // replaced by the compressed one under the same name.
    write(part, QByteArray(), contentType);
    m_written[entryName(part)] = {{}, deflated.deflated(), true, deflated.size(), deflated.crc()};
}

// Replaces a part by an altered copy without holding its full text: `change` gets the pieces, and
// the growth of `copy` is measured after each one. If it fails, the package is unchanged, though
// `copy` may be partly filled.
bool XlsxPackage::writeCopy(const QString &part, DeflatedPart &copy, const std::function<void(QByteArrayView)> &change,
                            QString *error)
{
    // Pending parts take memory as well, so they are subtracted along with what was loaded. The
    // result can be negative, and then nothing fits.
    const qint64 room = s_maxLoadBytes - m_loadedBytes - writtenBytes();
    bool within = true;
    const auto take = [&](QByteArrayView piece) {
        change(piece);
        within = copy.heldBytes() <= room;
        return within;
    };
    // Stopping for lack of room is a success to readPieces(), so `within` has to be checked
    // separately below.
    if (!readPieces(part, take, error))
        return false;
    if (within) {
        // Finishing may add the last compressed bytes, hence the second check.
        copy.finish();
        within = copy.heldBytes() <= room;
    }
    if (!within) {
        setError(error, overLoadLimit(part));
        return false;
    }
    write(part, copy);
    return true;
}

qint64 XlsxPackage::writtenBytes() const
{
    qint64 bytes = 0;
    // A part has either plain bytes or compressed blocks, so one of the two terms is zero.
    for (const WrittenPart &written : m_written)
        bytes += written.bytes.size() + sizeOf(written.deflated);
    return bytes;
}

// Drops a pending change and marks the file's entry for deletion; a part that was never in the
// file needs no mark. Relationships that point to the part stay and are the caller's to remove.
void XlsxPackage::remove(const QString &part)
{
    const QString name = entryName(part);
    m_written.remove(name);
    if (m_entries.contains(part.toLower()))
        m_removed.insert(name);
    removeOverride(name);
}

// An Override for the part wins over the Default of its extension. Since it may come after the
// Default, the latter is only remembered while the search goes on. Empty if neither is there.
QString XlsxPackage::contentTypeOf(const QString &part) const
{
    const QString partName = QLatin1Char('/') + part;
    const QString extension = QFileInfo(part).suffix();
    QString byExtension;
    for (pugi::xml_node node : m_contentTypes.document_element().children()) {
        if (hasLocalName(node, "Override")
            && partName.compare(QString::fromUtf8(node.attribute("PartName").value()), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(node.attribute("ContentType").value());
        if (hasLocalName(node, "Default")
            && extension.compare(QString::fromUtf8(node.attribute("Extension").value()), Qt::CaseInsensitive) == 0)
            byExtension = QString::fromUtf8(node.attribute("ContentType").value());
    }
    return byExtension;
}

void XlsxPackage::setOverride(const QString &part, const QString &contentType)
{
    // Removing the old one first keeps a single override per part.
    removeOverride(part);
    pugi::xml_node types = m_contentTypes.document_element();
    // The new element takes the prefix of the root, so it lands in the same namespace even if the
    // file writes "x:Types".
    pugi::xml_node node = types.append_child((prefixOf(types) + "Override").constData());
    node.append_attribute("PartName").set_value((QLatin1Char('/') + part).toUtf8().constData());
    node.append_attribute("ContentType").set_value(contentType.toUtf8().constData());
    m_contentTypesChanged = true;
}

void XlsxPackage::removeOverride(const QString &part)
{
    const QString partName = QLatin1Char('/') + part;
    pugi::xml_node types = m_contentTypes.document_element();
    for (pugi::xml_node node : types.children()) {
        if (hasLocalName(node, "Override")
            && partName.compare(QString::fromUtf8(node.attribute("PartName").value()), Qt::CaseInsensitive) == 0) {
            types.remove_child(node);
            m_contentTypesChanged = true;
            // Leaves at once, because the loop could not step on from a node that has been
            // removed.
            return;
        }
    }
}

// Loads the relationships of `source` on first use and keeps them, so later calls see earlier
// edits. The map owns the result through a pointer, which stays valid as the map grows. A part
// that cannot be read is not kept, and the next call tries again.
XlsxPackage::RelationshipsPart *XlsxPackage::relationshipsPart(const QString &source, QString *error)
{
    auto found = m_relationships.find(source);
    if (found != m_relationships.end())
        return found->second.get();
    auto part = std::make_unique<RelationshipsPart>();
    const QString name = relationshipsPartOf(source);
    if (contains(name)) {
        if (!readXml(name, &part->document, error))
            return nullptr;
    } else {
        // Having no relationships part is normal. The empty tree is not written unless a
        // relationship is added to it.
        parseXml(kEmptyRelationships, &part->document, nullptr);
    }
    return m_relationships.emplace(source, std::move(part)).first->second.get();
}

bool XlsxPackage::relationships(const QString &source, QList<Relationship> *list, QString *error)
{
    const RelationshipsPart *part = relationshipsPart(source, error);
    if (!part)
        return false;
    list->clear();
    for (pugi::xml_node node : part->document.document_element().children()) {
        if (!hasLocalName(node, "Relationship"))
            continue;
        Relationship relationship;
        relationship.id = QString::fromUtf8(node.attribute("Id").value());
        relationship.type = QString::fromUtf8(node.attribute("Type").value());
        relationship.target = QString::fromUtf8(node.attribute("Target").value());
        // `part` stays empty for an external target such as a web address; a missing TargetMode
        // means internal.
        if (qstrcmp(node.attribute("TargetMode").value(), "External") != 0)
            relationship.part = resolveTarget(source, relationship.target);
        list->append(relationship);
    }
    return true;
}

QString XlsxPackage::addRelationship(const QString &source, const QString &type, const QString &target)
{
    RelationshipsPart *part = relationshipsPart(source, nullptr);
    if (!part)
        return {};
    pugi::xml_node root = part->document.document_element();
    QSet<QString> taken;
    for (pugi::xml_node node : root.children())
        taken.insert(QString::fromUtf8(node.attribute("Id").value()));
    // Starts past the number of ids, which is usually free at once. With rId1 and rId3 taken it
    // tries rId3, finds it in use and settles on rId4.
    int number = int(taken.size()) + 1;
    while (taken.contains(QStringLiteral("rId%1").arg(number)))
        ++number;
    const QString id = QStringLiteral("rId%1").arg(number);
    pugi::xml_node node = root.append_child((prefixOf(root) + "Relationship").constData());
    node.append_attribute("Id").set_value(id.toUtf8().constData());
    node.append_attribute("Type").set_value(type.toUtf8().constData());
    node.append_attribute("Target").set_value(target.toUtf8().constData());
    part->changed = true;
    return id;
}

void XlsxPackage::removeRelationship(const QString &source, const QString &id)
{
    RelationshipsPart *part = relationshipsPart(source, nullptr);
    if (!part)
        return;
    pugi::xml_node root = part->document.document_element();
    // An unknown id gives a null node, remove_child() then returns false, and the part is not
    // marked as changed.
    if (root.remove_child(root.find_child_by_attribute("Id", id.toUtf8().constData())))
        part->changed = true;
}

// Turns edited trees into pending parts. The flags can be cleared here even if the commit fails
// later, because the bytes stay in m_written for the next attempt.
void XlsxPackage::stageMetadata()
{
    for (auto &[source, part] : m_relationships) {
        if (!part->changed)
            continue;
        write(relationshipsPartOf(source), xmlBytes(part->document), QString::fromLatin1(kRelationshipsType));
        part->changed = false;
    }
    // The content types must come last: writing a relationships part above may add an override to
    // them.
    if (m_contentTypesChanged) {
        write(QString::fromLatin1(kContentTypesPart), xmlBytes(m_contentTypes));
        m_contentTypesChanged = false;
    }
}

// If the check or the writing fails, the pending changes are kept and commit() can be called
// again. A false result can also mean that the file was written but could not be reopened.
bool XlsxPackage::commit(QString *error)
{
    stageMetadata();
    if (!checkTarget(error) || !writeZip(error))
        return false;
    m_written.clear();
    m_removed.clear();
    m_onDisk = true;
    // The old reader and index describe the file before the change, so both are renewed.
    return openReader(error);
}

bool XlsxPackage::checkTarget(QString *error) const
{
    const QFileInfo target(m_path);
    if (!target.dir().exists()) {
        setError(error, QStringLiteral("%1: %2").arg(FileFailure::reason(m_path, QFileDevice::OpenError), target.absolutePath()));
        return false;
    }
    if (!target.exists())
        return true;
    // The path belonged to no file when create() was called, so one found there now is someone
    // else's. After the first commit m_onDisk is true and replacing is allowed.
    if (!m_onDisk) {
        setError(error, QStringLiteral("文件已经存在,不能覆盖"));
        return false;
    }
    // Renaming over a read-only file works (and root may write anything), but the user
    // made it read-only so that it is not replaced.
    if (!target.isWritable() || !(target.permissions() & QFileDevice::WriteOwner)) {
        setError(error, QStringLiteral("文件是只读文件,不能写入"));
        return false;
    }
    return true;
}

// The new package is written from the file as it is now: entries nobody wrote are copied as they
// are, straight from the old file into the new one.
bool XlsxPackage::writeZip(QString *error) const
{
    PackageFile file(m_path, m_onDisk);
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t *source = file.source(&zipError);
    // For an existing file libzip opens its entries as the base of the new one; a new package
    // starts empty.
    zip_t *archive = source ? zip_open_from_source(source, m_onDisk ? 0 : ZIP_CREATE | ZIP_TRUNCATE, &zipError) : nullptr;
    if (!archive) {
        // The source passes to the archive only if opening succeeds; freeing a null source does
        // nothing.
        zip_source_free(source);
        setError(error, file.failure().isEmpty() ? zipErrorText(&zipError) : file.failure());
        return false;
    }
    zip_error_fini(&zipError);
    // zip_close() does the actual writing and frees the archive if it succeeds. After a failure
    // the archive still exists, so its error can be read before zip_discard() frees it.
    if (addChanges(archive) && zip_close(archive) == 0)
        return true;
    setError(error, file.failure().isEmpty() ? zipErrorText(zip_error_code_zip(zip_get_error(archive))) : file.failure());
    zip_discard(archive);
    return false;
}

// Registers deletions and new contents; nothing is compressed or written before zip_close().
bool XlsxPackage::addChanges(zip_t *archive) const
{
    for (const QString &name : std::as_const(m_removed)) {
        const zip_int64_t index = zip_name_locate(archive, name.toUtf8().constData(), 0);
        if (index >= 0)
            zip_delete(archive, zip_uint64_t(index));
    }
    for (auto it = m_written.cbegin(); it != m_written.cend(); ++it) {
        const WrittenPart &written = it.value();
        zip_source_t *source =
            written.isDeflated ? deflatedSource(archive, written.deflated, written.size, written.crc)
                             : zip_source_buffer(archive, written.bytes.constData(), zip_uint64_t(written.bytes.size()), 0);
        if (!addEntry(archive, it.key(), source))
            return false;
    }
    return true;
}

// Keeps the trailing slash, so a name can be appended directly: "xl/workbook.xml" gives "xl/", and
// a part at the root gives an empty string.
QString XlsxPackage::folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

bool XlsxPackage::parseXml(const QByteArray &bytes, pugi::xml_document *document, QString *error)
{
    // The declaration is kept so that xmlBytes() can write it back. Text made of blanks alone is
    // kept where it is an element's only content, as in "<t> </t>"; blanks between elements are
    // dropped.
    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;
    // load_buffer() works on a copy of its own, so `bytes` need not outlive the call.
    const pugi::xml_parse_result result = document->load_buffer(bytes.constData(), size_t(bytes.size()), options);
    if (result && document->document_element())
        return true;
    setError(error, QStringLiteral("XML格式错误: %1(位置 %2)")
                        .arg(QString::fromLatin1(result.description()))
                        .arg(result.offset));
    return false;
}

QByteArray XlsxPackage::xmlBytes(const pugi::xml_document &document)
{
    ByteArrayWriter writer;
    if (document.first_child().type() == pugi::node_declaration) {
        // Raw format adds no indentation or line breaks, which could otherwise end up as text in
        // the part.
        document.save(writer, "", pugi::format_raw);
    } else {
        // The declaration Excel writes; pugixml's own would leave out the encoding.
        writer.bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
        document.save(writer, "", pugi::format_raw | pugi::format_no_declaration);
    }
    return writer.bytes;
}

QByteArray XlsxPackage::nodeBytes(pugi::xml_node node)
{
    ByteArrayWriter writer;
    node.print(writer, "", pugi::format_raw);
    return writer.bytes;
}

// Compares the name without its namespace prefix, so "x:sheet" matches "sheet". The prefix itself
// is not checked against a namespace.
bool XlsxPackage::hasLocalName(pugi::xml_node node, const char *localName)
{
    if (node.type() != pugi::node_element)
        return false;
    const char *name = node.name();
    const char *colon = std::strchr(name, ':');
    return std::strcmp(colon ? colon + 1 : name, localName) == 0;
}

// Looks at direct children and returns the first match, or a null node, on which pugixml's
// accessors can still be called.
pugi::xml_node XlsxPackage::child(pugi::xml_node parent, const char *localName)
{
    for (pugi::xml_node node : parent.children()) {
        if (hasLocalName(node, localName))
            return node;
    }
    return {};
}

// Includes the colon, so "x:row" gives "x:" and a name without a prefix gives nothing; callers can
// put the result straight before a local name.
QByteArray XlsxPackage::prefixOf(pugi::xml_node node)
{
    const char *name = node.name();
    const char *colon = std::strchr(name, ':');
    return colon ? QByteArray(name, qsizetype(colon - name + 1)) : QByteArray();
}
