#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <pugixml.hpp>

#include <functional>
#include <map>
#include <memory>

struct zip;
struct zip_file;
struct zip_stat;
class DeflatedPart;

// An Office Open XML package: a zip of parts tied together by content types and
// relationships. Parts are read on demand and only the parts that were written
// go back into the file, so everything else keeps its bytes.
// Part names are zip entry names without the leading slash ("xl/workbook.xml").
class XlsxPackage
{
public:
    struct Relationship
    {
        QString id;
        QString type;
        QString target; // as written in the relationships part
        QString part;   // the part it points to; empty for external targets
    };

    XlsxPackage();
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage &) = delete;
    XlsxPackage &operator=(const XlsxPackage &) = delete;

    // An existing file; fails when it is not a zip holding [Content_Types].xml.
    bool open(const QString &path, QString *error);
    // A package that exists only in memory until the first commit().
    void create(const QString &path);
    QString path() const { return m_path; }

    bool contains(const QString &part) const;
    // A part that inflates beyond maxPartBytes() is refused, whatever size the zip declares for it. Its text
    // counts against maxLoadBytes().
    bool read(const QString &part, QByteArray *bytes, QString *error) const;
    // A part read in pieces of a few kB, for one too large to hold: `take` gets them in order and returns false
    // to stop. None is kept, so they count against neither maxPartBytes() nor maxLoadBytes(), but maxStreamBytes().
    bool readPieces(const QString &part, const std::function<bool(QByteArrayView)> &take, QString *error) const;
    // A part read and parsed; its text and the tree parsed from it count against maxLoadBytes(). A part nesting
    // elements deeper than kMaxNesting is refused.
    bool readXml(const QString &part, pugi::xml_document *document, QString *error) const;

    // Above any sheet this program writes (an export of 50 000 rows of 12 columns takes 38 MB), and where a
    // sheet of ordinary cells would take the whole of maxLoadBytes() parsed anyway: a larger part is one huge
    // text, refused before it is inflated whole.
    static constexpr qint64 kMaxPartBytes = 64 * 1024 * 1024;
    static qint64 maxPartBytes() { return s_maxPartBytes; }
    static void setMaxPartBytes(qint64 bytes) { s_maxPartBytes = bytes; }
    // What the parts read from the file may take in memory in all, texts and parsed trees, with the parts
    // deflated for the save, so that a small file unpacking into millions of elements is refused rather than
    // taking the machine. Reading back that largest export takes some 280 MB of it.
    static constexpr qint64 kMaxLoadBytes = 512 * 1024 * 1024;
    static qint64 maxLoadBytes() { return s_maxLoadBytes; }
    static void setMaxLoadBytes(qint64 bytes) { s_maxLoadBytes = bytes; }
    // What one part read in pieces may inflate to: it takes no memory, but time. An office's largest sheets
    // are below 100 MB; a part beyond this is a few MB of zip unpacking without end.
    static constexpr qint64 kMaxStreamBytes = 1024 * 1024 * 1024;
    static qint64 maxStreamBytes() { return s_maxStreamBytes; }
    static void setMaxStreamBytes(qint64 bytes) { s_maxStreamBytes = bytes; }
    // Elements nested deeper than this in a part are refused: a spreadsheet part nests a dozen levels at most,
    // and pugixml frees a removed element's subtree recursively, so a deep one would overflow the stack.
    static constexpr int kMaxNesting = 64;

    // Kept in memory until commit(). A non-empty content type is registered for
    // the part unless the package already gives it that type.
    void write(const QString &part, const QByteArray &bytes, const QString &contentType = {});
    // A part deflated as it was made (DeflatedPart::finish() called): it goes into the zip as it is.
    void write(const QString &part, const DeflatedPart &deflated, const QString &contentType = {});
    // A stored part copied as it is read, a few kB at a time: `change` gets each piece and appends it, or what
    // takes its place, to `copy`, which is written then. The copy is held until commit(): past what
    // maxLoadBytes() leaves, it is refused.
    bool writeCopy(const QString &part, DeflatedPart &copy, const std::function<void(QByteArrayView)> &change,
                   QString *error);
    void remove(const QString &part);

    // `source` is a part name, or empty for the package's own relationships.
    bool relationships(const QString &source, QList<Relationship> *list, QString *error);
    QString addRelationship(const QString &source, const QString &type, const QString &target);
    void removeRelationship(const QString &source, const QString &id);

    // Writes the changed parts into a new file that replaces the old one at once, so a
    // failure leaves the old file (or no file) as it was and no temporary file. A
    // read-only file is refused. Neither file is held in memory: only the parts written are.
    bool commit(QString *error);

    static QString folderOf(const QString &part);
    static bool parseXml(const QByteArray &bytes, pugi::xml_document *document, QString *error);
    static QByteArray xmlBytes(const pugi::xml_document &document);
    static QByteArray nodeBytes(pugi::xml_node node);
    // Element names may carry a namespace prefix ("x:sheetData"); match on the local name.
    static pugi::xml_node child(pugi::xml_node parent, const char *localName);
    static bool hasLocalName(pugi::xml_node node, const char *localName);
    static QByteArray prefixOf(pugi::xml_node node);

private:
    // A written part's bytes, or its deflated bytes with the length and checksum of the bytes.
    struct WrittenPart
    {
        QByteArray bytes;
        QList<QByteArray> deflated;
        bool isDeflated = false;
        qint64 size = 0;
        quint32 crc = 0;
    };

    struct RelationshipsPart
    {
        pugi::xml_document document;
        bool changed = false;
    };

    bool openReader(QString *error);
    void closeReader();
    QString entryName(const QString &part) const;
    QString contentTypeOf(const QString &part) const;
    void setOverride(const QString &part, const QString &contentType);
    void removeOverride(const QString &part);
    RelationshipsPart *relationshipsPart(const QString &source, QString *error);
    void stageMetadata();
    bool checkTarget(QString *error) const;
    bool writeZip(QString *error) const;
    bool addChanges(zip *archive) const;
    enum class PartReading { Whole, TooLarge, Damaged };
    static PartReading readLimited(zip_file *file, const zip_stat &stat, qint64 limit, QByteArray *bytes);
    zip_file *openEntry(const QString &part, zip_stat *stat, QString *error) const;
    qint64 writtenBytes() const;
    static QString overPartLimit(const QString &part, qint64 limit);
    QString overLoadLimit(const QString &part) const;
    static bool nestedTooDeep(pugi::xml_node root);

    static qint64 s_maxPartBytes;
    static qint64 s_maxLoadBytes;
    static qint64 s_maxStreamBytes;

    QString m_path;
    bool m_onDisk = false;
    mutable qint64 m_loadedBytes = 0; // counted against maxLoadBytes() since the file was opened
    zip *m_reader = nullptr;
    QHash<QString, QString> m_entries; // lower-case part name -> entry name, as part names ignore case
    pugi::xml_document m_contentTypes;
    bool m_contentTypesChanged = false;
    std::map<QString, std::unique_ptr<RelationshipsPart>> m_relationships;
    QMap<QString, WrittenPart> m_written;
    QSet<QString> m_removed;
};
