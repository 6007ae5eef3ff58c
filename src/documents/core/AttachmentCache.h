#pragma once

#include "session/core/Outcome.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// Where a window writes the pictures and files it opens with the desktop's programs: a private
// folder of the user's own, removed with the cache. Only document and picture types are opened,
// so a stored file can never run as a program. The window hands it the desktop's way of opening a file.
class AttachmentCache
{
public:
    // Opens the file at the path with its program; false when none could.
    using OpenWithProgram = std::function<bool(const QString &path)>;

    explicit AttachmentCache(OpenWithProgram openWithProgram = {});
    ~AttachmentCache();

    // jpg, jpeg, bmp, png, pdf, doc, docx, xls, xlsx, in any case.
    static bool canOpen(const QString &fileName);
    // The name without folders, drive or characters a file name cannot hold; "附件" when nothing is left.
    static QString safeName(const QString &name);

    // Writes the content under the safe name, replacing an earlier copy, and opens it.
    Outcome open(const QString &fileName, const QByteArray &content);
    // The folder, created on first use; empty when it cannot be made.
    QString folder();
    // Removes every copy written so far.
    void clean();

private:
    OpenWithProgram m_openWithProgram;
    std::unique_ptr<QTemporaryDir> m_dir;
};
