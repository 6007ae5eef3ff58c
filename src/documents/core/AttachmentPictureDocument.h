#pragma once

#include "documents/core/ChosenPicture.h"
#include "session/core/Outcome.h"

#include <QByteArray>

class Connection;

// What the panel of a claim's document pictures works on: the stored file of the picture it
// read last, one picture at a time.
class AttachmentPictureDocument
{
public:
    explicit AttachmentPictureDocument(Connection &connection) : m_connection(connection) {}
    // On the program's connection.
    AttachmentPictureDocument();

    // The picture's stored file; empty when there is none, or after a failure. The picture is read
    // from it as one added is, within the same limits: another program may have stored any file.
    Outcome read(qint64 pictureId);
    const QByteArray &content() const { return m_content; }
    // The picture fitted to the stored pictures' box, or why it is not shown; both empty without a file.
    const ChosenPicture::Reading &reading() const { return m_reading; }

private:
    Connection &m_connection;
    QByteArray m_content;
    ChosenPicture::Reading m_reading;
};
