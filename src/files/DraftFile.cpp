#include "DraftFile.h"

#include "FileFailure.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>

#include <unistd.h>

DraftFile::DraftFile(const QString &target)
    : m_target(target)
{}

DraftFile::~DraftFile()
{
    discard();
}

bool DraftFile::create(QString *reason)
{
    const QFileInfo target(m_target);
    // Renaming over a read-only file works, but the user made it read-only so that it is not replaced.
    if (target.exists() && (!target.isWritable() || !(target.permissions() & QFileDevice::WriteOwner))) {
        *reason = QStringLiteral("文件是只读的");
        return false;
    }
    for (;;) {
        const QString path = QStringLiteral("%1/.%2.%3.tmp")
                                 .arg(target.absolutePath(), target.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 0, 36);
        // Made as a new file is, so that a file new to the folder gets the permissions any new file gets.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_path = path;
            return true;
        }
        if (!QFileInfo::exists(path)) {
            *reason = FileFailure::reason(m_target, file.error());
            return false;
        }
    }
}

bool DraftFile::commit(QString *reason)
{
    QFile draft(m_path);
    if (QFileInfo::exists(m_target))
        draft.setPermissions(QFile::permissions(m_target));
    const bool durable = draft.open(QIODevice::ReadWrite) && ::fsync(draft.handle()) == 0;
    draft.close();
    if (!durable || std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0) {
        *reason = FileFailure::reason(m_target, durable ? QFileDevice::RenameError : QFileDevice::WriteError);
        discard();
        return false;
    }
    m_path.clear();
    return true;
}

void DraftFile::discard()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_path.clear();
}
