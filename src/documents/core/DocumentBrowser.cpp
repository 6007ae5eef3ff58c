/*
 * Steps through the supporting documents of one claim line, saves and deletes them, and manages
 * the pictures and files attached to each. load() fills the list, show() picks a document by its
 * position counted from 1, and loadStrip() then reads that document's attachments. The position,
 * the current row, the remembered fields and the strip are shared by these methods and must stay
 * in step. Changes reach the database first and the lists afterwards, and database work runs
 * inside outcomeOf(), which hands the caller an Outcome.
 */
#include "DocumentBrowser.h"

#include "ChosenPicture.h"
#include "documents/core/NumericText.h"
#include "PictureReduction.h"
#include "base/ColumnLengths.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"

#include <QFile>
#include <QFileInfo>

namespace {

Outcome refusedToAdd(const QString &text)
{
    return Outcome::refused(text, Dialogs::Icon::Information, QStringLiteral("提示"));
}

Outcome viewOnly()
{
    return Outcome::refused(QStringLiteral("查看附件时不能修改附件。"), Dialogs::Icon::Information, QStringLiteral("提示"));
}

// A multi-line box gives its text back with every line end and separator as "\n" and a no-break
// space as a space: stored remarks are compared in that form.
QString asPlainText(QString text)
{
    // The pair goes first: were "\r" replaced alone, "a\r\nb" would end up with two line ends
    // instead of one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const char16_t c : {u'\r', char16_t(QChar::LineSeparator), char16_t(QChar::ParagraphSeparator), u'\xfdd0', u'\xfdd1'})
        text.replace(QChar(c), u'\n');
    return text.replace(QChar(QChar::Nbsp), u' ');
}

Outcome noDocument()
{
    return refusedToAdd(QStringLiteral("请先保存附件内容，再添加图片或文件。"));
}

// Files are stored whole in the database: a size beyond the limit is refused before anything is read.
std::optional<Outcome> oversized(qint64 bytes)
{
    // A file of exactly the limit is still accepted.
    if (bytes <= DocumentBrowser::kMaxFileBytes)
        return std::nullopt;
    // The size is shown with one decimal, so 26738688 bytes reads 25.5 MB; the limit is shown in
    // whole megabytes.
    return refusedToAdd(QStringLiteral("文件大小为 %1 MB，超过了 %2 MB 的上限，不能添加。")
                            .arg(QString::number(bytes / 1048576.0, 'f', 1))
                            .arg(DocumentBrowser::kMaxFileBytes / (1024 * 1024)));
}

// The chosen file's bytes, or `unreadable` for what is no plain file: a pipe or a device would hold
// the window or never end. The read stops past the limit, should the file grow after its size was read.
std::optional<Outcome> readChosen(const QString &path, const Outcome &unreadable, QByteArray &content)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return unreadable;
    if (const std::optional<Outcome> refusal = oversized(info.size()))
        return refusal;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable;
    // One byte more than allowed is asked for: getting it proves the file too large, while a file
    // of exactly the limit still passes.
    content = file.read(DocumentBrowser::kMaxFileBytes + 1);
    if (content.size() > DocumentBrowser::kMaxFileBytes) {
        content.clear();
        // file.size() may report less than was just read; qMax keeps the figure above the limit,
        // so that oversized() does refuse.
        return oversized(qMax(file.size(), DocumentBrowser::kMaxFileBytes + 1));
    }
    return std::nullopt;
}

} // namespace

// The connection is held by reference and must outlive this object.
DocumentBrowser::DocumentBrowser(Connection &connection, AttachmentCache::OpenWithProgram openWithProgram)
    : m_connection(connection)
    , m_cache(std::move(openWithProgram))
{}

DocumentBrowser::DocumentBrowser(AttachmentCache::OpenWithProgram openWithProgram) : DocumentBrowser(DBConnection(), openWithProgram) {}

Outcome DocumentBrowser::load()
{
    return outcomeOf([this] {
        // Read into a local first, so that a failed query leaves the former list in place.
        // Afterwards no row is current until show() is called.
        QList<SupportingDocument> documents = SupportingDocuments::documentsOf(m_connection, m_lineId);
        m_documents = std::move(documents);
        m_currentRow = -1;
        recount();
        return Outcome::done();
    });
}

void DocumentBrowser::recount()
{
    Money total;
    // The bill count is text, so its leading number is what enters the sum.
    for (const SupportingDocument &d : m_documents)
        total += leadingNumber(d.billCount);
    m_billTotal = total.toPlainString();
}

const SupportingDocument *DocumentBrowser::current() const
{
    // The row can be -1 after load() or a removal, which gives a null pointer here rather than a
    // read outside the list.
    return m_currentRow >= 0 && m_currentRow < count() ? &m_documents[m_currentRow] : nullptr;
}

QString DocumentBrowser::counter() const
{
    return QStringLiteral("第 %1 份  共 %2 份  票据张数合计：%3").arg(m_position).arg(count()).arg(m_billTotal);
}

DocumentFields DocumentBrowser::show(int position)
{
    m_position = position;
    // Positions count from 1 and rows from 0: position 3 is row 2. The position must lie between 1
    // and count(), as at() does not accept anything else.
    m_currentRow = position - 1;
    const SupportingDocument &d = m_documents.at(m_currentRow);
    // These are the values as the boxes give them back, with two decimals in the amount and plain
    // line ends in the remarks. save() hands them to updateDocument() beside the typed ones, so a
    // difference of form alone would look like an edit.
    m_remembered = {d.type,           twoDecimals(d.amount), d.billCount,     d.billNumber, d.fileNumber,
                    d.contractNumber, asPlainText(d.remarks), d.purchaseOrder};
    return m_remembered;
}

void DocumentBrowser::clearFields()
{
    // The type survives, so the next new document starts with the type of the one before.
    m_remembered = DocumentFields::ofType(m_remembered.type);
}

void DocumentBrowser::enterNew()
{
    clearFields();
    m_strip.clear();
    // One past the last stored document stands for a new one: with 4 stored, the position is 5.
    // The current row is left alone, so current() may still point to the former document;
    // addToCurrent() therefore tests isNew() as well.
    m_position = count() + 1;
}

DocumentBrowser::Missing DocumentBrowser::missingBeforeMove(const DocumentFields &typed)
{
    // The amount is asked for before the bill count, so when both are zero only the amount is
    // reported. save() itself insists on the amount alone.
    if (leadingNumber(typed.amount).isZero())
        return Missing::Amount;
    if (leadingNumber(typed.billCount).isZero())
        return Missing::BillCount;
    return Missing::Nothing;
}

QString DocumentBrowser::missingMessage(Missing missing)
{
    // To be called only when something is missing: Nothing would give the text for the bill count.
    return missing == Missing::Amount ? QStringLiteral("必须输入金额") : QStringLiteral("必须输入票据张数");
}

Outcome DocumentBrowser::save(const DocumentFields &typed, const SaveStamp &stamp)
{
    if (m_viewOnly)
        return viewOnly();
    if (leadingNumber(typed.amount).isZero())
        return Outcome::refused(missingMessage(Missing::Amount));
    return outcomeOf([&] {
        SupportingDocuments::checkLengths(typed, isNew() ? nullptr : &m_remembered);
        if (isNew()) {
            const qint64 id = SupportingDocuments::insertDocument(m_connection, m_lineId, typed, stamp);
            // Read back so that the list holds the row as stored, which the check for other users'
            // changes compares with later. If it cannot be found, an entry with just its id keeps
            // list and position in step.
            std::optional<SupportingDocument> stored = SupportingDocuments::documentById(m_connection, id);
            if (!stored) {
                stored.emplace();
                stored->id = id;
            }
            m_documents.append(*stored);
            m_currentRow = count() - 1;
            m_position = count();
            m_strip.clear();
        } else {
            // The listed copy is what the user saw when editing began; the row read inside the
            // transaction is compared with it.
            const SupportingDocument &shown = m_documents.at(m_position - 1);
            const qint64 id = shown.id;
            Transaction transaction(m_connection);
            // Another desk may have changed or deleted the document since it was listed here.
            const std::optional<SupportingDocument> before = SupportingDocuments::documentToChange(m_connection, id);
            // A row that exists but differs was changed elsewhere; one that is missing, or an
            // update that does not touch exactly one row, is reported as deleted. Both refusals
            // return before the commit.
            if (before && *before != shown)
                return Outcome::refused(QStringLiteral("这份附件已被其他用户修改，本次修改没有保存，请重新打开后再修改。"),
                                        Dialogs::Icon::Information, QStringLiteral("提示"));
            if (!before || SupportingDocuments::updateDocument(m_connection, id, typed, m_remembered, stamp) != 1)
                return Outcome::refused(QStringLiteral("这份附件已被删除，修改没有保存。"), Dialogs::Icon::Information,
                                        QStringLiteral("提示"));
            transaction.commit();
            // Refreshes the listed copy, or the user's own change would look like another user's
            // at the next save.
            if (std::optional<SupportingDocument> stored = SupportingDocuments::documentById(m_connection, id))
                m_documents[m_position - 1] = *stored;
        }
        // Reached only on success: after a refusal or an exception the remembered values still
        // describe the document as last shown.
        m_remembered = typed;
        recount();
        return Outcome::done();
    });
}

Outcome DocumentBrowser::removeCurrent()
{
    if (m_viewOnly)
        return viewOnly();
    // A new document has no row to delete, so leaving it counts as done.
    if (isNew() || count() == 0)
        return Outcome::done();
    return outcomeOf([this] {
        Transaction transaction(m_connection);
        SupportingDocuments::deleteDocument(m_connection, m_documents.at(m_position - 1).id);
        transaction.commit();
        // The list follows only after the commit, so a failed deletion keeps the document in view.
        m_documents.removeAt(m_position - 1);
        m_currentRow = -1;
        // Removing document 3 of 5 leads to position 2, and removing the first stays at 1. With
        // the only one gone, position 1 is again one past the end, as for a new document. No row
        // is current until show() is called.
        m_position = qMax(1, m_position - 1);
        recount();
        return Outcome::done();
    });
}

Outcome DocumentBrowser::loadStrip()
{
    // Emptied before the query, so that a failure does not leave another document's attachments
    // under this one.
    m_strip.clear();
    const SupportingDocument *document = current();
    if (!document)
        return Outcome::done();
    return outcomeOf([&] {
        m_strip = DocumentPictures::stripOf(m_connection, document->id);
        return Outcome::done();
    });
}

ChosenPicture::Reading DocumentBrowser::thumbnail(int index) const
{
    const DocumentPictures::StripItem &item = m_strip.at(index);
    // An item that is no picture gives a reading with neither picture nor refusal. The index
    // itself is not checked here and must be within the strip.
    if (!item.isPicture())
        return {};
    return ChosenPicture::read(item.thumbnail, PictureReduction::kThumbnailBox, ChosenPicture::Use::Show);
}

Outcome DocumentBrowser::addPicture(const QString &path)
{
    QByteArray content;
    if (const std::optional<Outcome> refusal = readChosen(path, refusedToAdd(QStringLiteral("无法读取这个图片文件。")), content))
        return *refusal;
    const ChosenPicture::Reading reading = ChosenPicture::read(std::move(content), PictureReduction::kPictureBox);
    if (!reading.refusal.isEmpty())
        return refusedToAdd(reading.refusal);
    return storePicture(reading.picture);
}

Outcome DocumentBrowser::storePicture(const QImage &picture)
{
    // addPicture() hands over a picture already read to fit this box; an image passed straight to
    // this method gets its reduction here.
    const QImage reduced = PictureReduction::reduced(picture, PictureReduction::kPictureBox);
    // The stored picture keeps its profile, part of what it shows; the thumbnail is drawn in sRGB.
    const QImage thumbnail = PictureReduction::thumbnail(reduced);
    const QByteArray content = PictureReduction::jpeg(reduced);
    const QByteArray thumbnailContent = PictureReduction::jpeg(thumbnail);
    // An empty array means that encoding failed. Both are tested before anything is stored, so a
    // picture does not go in without its thumbnail.
    if (content.isEmpty() || thumbnailContent.isEmpty())
        return refusedToAdd(QStringLiteral("图片无法保存为JPEG格式。"));
    return addToCurrent(content, thumbnailContent, DocumentPictures::kPictureSuffix);
}

Outcome DocumentBrowser::addFile(const QString &path)
{
    // A file without a suffix keeps its whole name there.
    const QString suffix = DocumentPictures::suffixOf(path);
    // Checked before the file is read, so that a suffix too long for its column is refused without
    // loading the content.
    if (auto refusal = lengthRefusal(
            [&] { ColumnLengths::check(u"报销附件图片", u"后缀", suffix, QStringLiteral("文件的后缀(无后缀时为文件名)")); }))
        return *refusal;
    QByteArray content;
    if (const std::optional<Outcome> refusal = readChosen(path, refusedToAdd(QStringLiteral("无法读取文件：") + path), content))
        return *refusal;
    // No thumbnail is made here, not even when the chosen file is a picture.
    return addToCurrent(content, {}, suffix);
}

Outcome DocumentBrowser::addToCurrent(const QByteArray &content, const QByteArray &thumbnail, const QString &suffix)
{
    // Pictures and files both arrive here, so this one test covers them in view-only mode.
    if (m_viewOnly)
        return viewOnly();
    const SupportingDocument *document = current();
    if (!document || isNew())
        return noDocument();
    return outcomeOf([&] {
        DocumentPictures::add(m_connection, document->id, content, thumbnail, suffix);
        // The strip is read anew because the added item needs its database id for opening and
        // removal.
        m_strip = DocumentPictures::stripOf(m_connection, document->id);
        return Outcome::done();
    });
}

Outcome DocumentBrowser::removeStripItem(int index)
{
    if (m_viewOnly)
        return viewOnly();
    // An index outside the strip, such as -1 for no selection, is ignored without a message.
    if (index < 0 || index >= m_strip.size())
        return Outcome::done();
    return outcomeOf([&] {
        // The database row goes first: if that throws, the item stays in the strip.
        DocumentPictures::remove(m_connection, m_strip.at(index).id);
        m_strip.removeAt(index);
        return Outcome::done();
    });
}

Outcome DocumentBrowser::openStripItem(int index)
{
    if (index < 0 || index >= m_strip.size())
        return Outcome::done();
    return outcomeOf([&] {
        const std::optional<DocumentPictures::StoredFile> file = DocumentPictures::fileOf(m_connection, m_strip.at(index).id);
        if (!file)
            return Outcome::done();
        // For a file stored without a suffix the whole name stands in its place, so README opens
        // as 附件.README.
        return m_cache.open(QStringLiteral("附件.") + file->suffix, file->content);
    });
}

Outcome DocumentBrowser::loadCostSharing(qint64 claimId)
{
    return outcomeOf([&] {
        m_sharingLines = CostSharing::linesOf(m_connection, claimId);
        // Only names and dates are listed here; openSharingFile() fetches the bytes of the one
        // chosen.
        m_sharingFiles = CostSharing::filesOf(m_connection, claimId);
        return Outcome::done();
    });
}

Outcome DocumentBrowser::openSharingFile(int index)
{
    if (index < 0 || index >= m_sharingFiles.size())
        return Outcome::done();
    return outcomeOf([&] {
        const CostSharing::File &file = m_sharingFiles.at(index);
        const std::optional<QByteArray> content = CostSharing::contentOf(m_connection, file.id);
        // A file deleted since it was listed is passed over without a message.
        if (!content)
            return Outcome::done();
        return m_cache.open(file.fileName, *content);
    });
}
