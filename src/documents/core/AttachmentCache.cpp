/*
 * Writes a stored attachment into a temporary folder and hands its path to the desktop's program.
 * open cleans the name, checks the type, gets the folder, writes the copy and starts the program,
 * and the first step to fail ends it with a refusal. One folder serves all copies until clean or
 * the destructor removes it; the next open then makes another.
 */
#include "AttachmentCache.h"

#include "files/FileFailure.h"
#include "files/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QStringList kOpenable = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                               QStringLiteral("png"), QStringLiteral("pdf"), QStringLiteral("doc"),
                               QStringLiteral("docx"), QStringLiteral("xls"), QStringLiteral("xlsx")};

} // namespace

AttachmentCache::AttachmentCache(OpenWithProgram openWithProgram)
    : m_openWithProgram(std::move(openWithProgram))
{}

AttachmentCache::~AttachmentCache() = default;

bool AttachmentCache::canOpen(const QString &fileName)
{
    // Only the last suffix counts: "scan.PDF" passes, "scan.pdf.exe" does not.
    return kOpenable.contains(QFileInfo(fileName).suffix().toLower());
}

QString AttachmentCache::safeName(const QString &name)
{
    // Keeps what follows the last separator: "C:\docs\..a?.pdf" becomes "..a?.pdf", and the steps
    // below make it "a.pdf".
    QString last = name.section(QRegularExpression(QStringLiteral("[\\\\/:]")), -1);
    QString safe;
    for (const QChar c : last) {
        if (c.unicode() < 32 || QStringLiteral("<>\"|?*").contains(c))
            continue;
        safe += c;
    }
    // Runs after the characters are dropped, since dropping one can bring a dot to the front, as
    // in "?.pdf".
    while (safe.startsWith(u'.') || safe.startsWith(u' '))
        safe.remove(0, 1);
    return safe.isEmpty() ? QStringLiteral("附件") : safe;
}

QString AttachmentCache::folder()
{
    if (!m_dir) {
        QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (base.isEmpty() || !QDir().mkpath(base))
            base = QDir::tempPath();
        m_dir = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("attachments-XXXXXX")));
    }
    return m_dir->isValid() ? m_dir->path() : QString();
}

void AttachmentCache::clean()
{
    m_dir.reset();
}

Outcome AttachmentCache::open(const QString &fileName, const QByteArray &content)
{
    const QString name = safeName(fileName);
    // Tested on the cleaned name, the one written, because cleaning can change the suffix.
    if (!canOpen(name))
        return Outcome::refused(QStringLiteral("此类型的文件不能打开：") + name, Dialogs::Icon::Information,
                                QStringLiteral("提示"));
    const QString dir = folder();
    const QString path = QDir(dir).filePath(name);
    QString reason;
    // Without a folder the path would be relative to the current directory, so nothing is written
    // then.
    if (dir.isEmpty() || !PrivateFile::write(path, content, &reason))
        return Outcome::refused(QStringLiteral("无法写入附件文件：%1(%2)")
                                    .arg(path, dir.isEmpty() ? FileFailure::reason(path, QFileDevice::OpenError) : reason),
                                Dialogs::Icon::Information, QStringLiteral("提示"));
    // Calling an empty std::function would throw, so an unset one counts as no program.
    if (!m_openWithProgram || !m_openWithProgram(path))
        return Outcome::refused(QStringLiteral("没有可以打开此附件的程序：") + name, Dialogs::Icon::Information,
                                QStringLiteral("提示"));
    return Outcome::done();
}
