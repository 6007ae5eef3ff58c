#include "AttachmentPictureDocument.h"

#include "DocumentPictures.h"
#include "session/core/DbConnection.h"

AttachmentPictureDocument::AttachmentPictureDocument() : AttachmentPictureDocument(DBConnection()) {}

Outcome AttachmentPictureDocument::read(qint64 pictureId)
{
    m_content.clear();
    return outcomeOf([&] {
        if (const std::optional<DocumentPictures::StoredFile> file = DocumentPictures::fileOf(m_connection, pictureId))
            m_content = file->content;
        return Outcome::done();
    });
}
