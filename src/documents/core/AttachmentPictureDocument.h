#pragma once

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

    // The picture's stored file; empty when there is none, or after a failure.
    Outcome read(qint64 pictureId);
    const QByteArray &content() const { return m_content; }

private:
    Connection &m_connection;
    QByteArray m_content;
};
