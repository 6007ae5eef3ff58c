#pragma once

#include "documents/core/AttachmentCache.h"
#include "documents/core/AttachmentPictureDocument.h"
#include "ui/Dialogs.h"

#include <QFrame>
#include <QList>

class QLabel;

// The pictures of supporting documents, one at a time, paged by a list of picture ids.
class AttachmentPicturePanel : public QFrame
{
public:
    explicit AttachmentPicturePanel(QWidget *parent);

    void setPictureIds(const QList<qint64> &ids) { m_ids = ids; }
    // 1-based position of the picture shown; 0 before the first.
    int position() const { return m_position; }
    bool hasPicture() const { return !m_picture.isEmpty(); }

    void previousPicture(); // 上一张
    void nextPicture();     // 下一张
    void openPicture();     // double-click on the picture, or Return or Space on it

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showAt(int position);

    QLabel *m_pictureArea;    // Image6
    QLabel *m_noPictureLabel; // Label17
    AttachmentPictureDocument m_document;
    QList<qint64> m_ids;
    int m_position = 0;
    QByteArray m_picture;
    AttachmentCache m_cache{Dialogs::openWithProgram};
};
