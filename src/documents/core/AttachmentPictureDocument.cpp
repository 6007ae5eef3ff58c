/*
 * Fetches one stored picture by its ID and decodes it for showing, keeping both the file's bytes
 * and the reading.
 */
#include "AttachmentPictureDocument.h"

#include "DocumentPictures.h"
#include "PictureReduction.h"
#include "session/core/DbConnection.h"

AttachmentPictureDocument::AttachmentPictureDocument() : AttachmentPictureDocument(DBConnection()) {}

Outcome AttachmentPictureDocument::read(qint64 pictureId)
{
    // Cleared first, so that a failure or a missing file leaves nothing of the picture read
    // before.
    m_content.clear();
    m_reading = {};
    const Outcome outcome = outcomeOf([&] {
        if (const std::optional<DocumentPictures::StoredFile> file = DocumentPictures::fileOf(m_connection, pictureId))
            m_content = file->content;
        return Outcome::done();
    });
    if (!m_content.isEmpty())
        m_reading = ChosenPicture::read(m_content, PictureReduction::kPictureBox, ChosenPicture::Use::Show);
    return outcome;
}
