#pragma once

#include "AttachmentCache.h"
#include "documents/core/ChosenPicture.h"
#include "documents/core/CostSharing.h"
#include "documents/core/DocumentPictures.h"
#include "documents/core/SupportingDocuments.h"
#include "session/core/Outcome.h"

#include <QImage>
#include <QList>
#include <QString>

class Connection;

// What the documents window works on: the documents of one claim line, the one on screen
// (its 1-based position; count + 1 while a new one is typed), the bill total and the values
// last shown or saved, which decide whether the fields were changed.
class DocumentBrowser
{
public:
    explicit DocumentBrowser(Connection &connection, AttachmentCache::OpenWithProgram openWithProgram = {});
    // On the program's connection.
    explicit DocumentBrowser(AttachmentCache::OpenWithProgram openWithProgram);

    // The viewer: nothing counts as changed and nothing is written.
    void setViewOnly(bool viewOnly) { m_viewOnly = viewOnly; }

    void setLine(qint64 lineId) { m_lineId = lineId; }
    qint64 line() const { return m_lineId; }

    // Reads the line's documents again; the current row is none afterwards.
    Outcome load();
    const QList<SupportingDocument> &documents() const { return m_documents; }
    int count() const { return int(m_documents.size()); }
    int position() const { return m_position; }
    bool isNew() const { return m_position > count(); }
    // The document of the current row, or nullptr.
    const SupportingDocument *current() const;
    QString billTotal() const { return m_billTotal; }

    // "第 p 份  共 n 份  票据张数合计：t".
    QString counter() const;
    static QString emptyCounter() { return QStringLiteral("第 0 份  共 0 份  票据张数合计：0"); }

    // Makes the document at `position` current and remembers its stored texts in the form the fields give them back.
    DocumentFields show(int position);
    // Empties the remembered texts; the type stays.
    void clearFields();
    void setPosition(int position) { m_position = position; }
    // The new-document state: position count + 1.
    void enterNew();

    bool isChanged(const DocumentFields &typed) const { return !m_viewOnly && !(typed == m_remembered); }

    // What a save before moving still misses.
    enum class Missing { Nothing, Amount, BillCount };
    static Missing missingBeforeMove(const DocumentFields &typed);
    static QString missingMessage(Missing missing);

    // Stores the typed fields: a new document, or of the one on screen those the user changed. On success the typed
    // values are the remembered ones; on any failure nothing is remembered, so the fields stay changed.
    Outcome save(const DocumentFields &typed, const SaveStamp &stamp);
    // Deletes the document on screen with its pictures and files.
    Outcome removeCurrent();

    // The pictures and files of the current document.
    Outcome loadStrip();
    const QList<DocumentPictures::StripItem> &strip() const { return m_strip; }
    void clearStrip() { m_strip.clear(); }
    // A picture's thumbnail read as a picture added is, within the same limits: another program
    // may have stored any file. Empty for a file.
    ChosenPicture::Reading thumbnail(int index) const;
    // Stores a picture file, reduced, with its thumbnail; or a document file as it is.
    // Files over kMaxFileBytes are refused, and pictures that ChosenPicture does not read.
    static constexpr qint64 kMaxFileBytes = 50 * 1024 * 1024;
    Outcome addPicture(const QString &path);
    Outcome addFile(const QString &path);
    Outcome removeStripItem(int index);
    // Writes the picture or file to the private cache and opens it with its program.
    Outcome openStripItem(int index);

    // The cost-sharing of a claim, for the panel that covers the documents.
    Outcome loadCostSharing(qint64 claimId);
    const QList<CostSharing::Line> &sharingLines() const { return m_sharingLines; }
    const QList<CostSharing::File> &sharingFiles() const { return m_sharingFiles; }
    Outcome openSharingFile(int index);

    // Removes every copy opened so far.
    void cleanCache() { m_cache.clean(); }
    AttachmentCache &cache() { return m_cache; }

private:
    void recount();
    Outcome storePicture(const QImage &picture);
    Outcome addToCurrent(const QByteArray &content, const QByteArray &thumbnail, const QString &suffix);

    Connection &m_connection;
    bool m_viewOnly = false;
    qint64 m_lineId = 0;
    QList<SupportingDocument> m_documents;
    int m_currentRow = -1;
    int m_position = 1;
    QString m_billTotal;
    DocumentFields m_remembered = DocumentFields::ofType(QStringLiteral("发票"));
    QList<DocumentPictures::StripItem> m_strip;
    QList<CostSharing::Line> m_sharingLines;
    QList<CostSharing::File> m_sharingFiles;
    AttachmentCache m_cache;
};
