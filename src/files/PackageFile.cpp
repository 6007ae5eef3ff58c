#include "PackageFile.h"

#include "FileFailure.h"

#include <cerrno>

PackageFile::PackageFile(const QString &path, bool exists)
    : m_old(path)
    , m_new(path)
    , m_exists(exists)
{
    zip_error_init(&m_error);
}

PackageFile::~PackageFile()
{
    zip_error_fini(&m_error);
}

zip_source_t *PackageFile::source(zip_error_t *error)
{
    return zip_source_function_create(&PackageFile::call, this, error);
}

zip_int64_t PackageFile::call(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *file = static_cast<PackageFile *>(state);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&file->m_error, data, length);
    case ZIP_SOURCE_FREE:
        return 0; // owned by whoever made the archive
    case ZIP_SOURCE_BEGIN_WRITE:
    case ZIP_SOURCE_WRITE:
    case ZIP_SOURCE_SEEK_WRITE:
    case ZIP_SOURCE_TELL_WRITE:
    case ZIP_SOURCE_COMMIT_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
        return file->write(data, length, command);
    default:
        return file->read(data, length, command);
    }
}

zip_int64_t PackageFile::read(void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    switch (command) {
    case ZIP_SOURCE_STAT: {
        // A new package: no file, as libzip is told of one missing.
        if (!m_exists) {
            zip_error_set(&m_error, ZIP_ER_READ, ENOENT);
            return -1;
        }
        if (!m_old.isOpen() && !m_old.open(QIODevice::ReadOnly))
            return unreadable(ZIP_ER_OPEN);
        auto *stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &m_error);
        if (!stat)
            return -1;
        zip_stat_init(stat);
        stat->valid = ZIP_STAT_SIZE;
        stat->size = zip_uint64_t(m_old.size());
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_OPEN:
        if (!m_old.isOpen() && !m_old.open(QIODevice::ReadOnly))
            return unreadable(ZIP_ER_OPEN);
        return m_old.seek(0) ? 0 : failed(ZIP_ER_SEEK);
    case ZIP_SOURCE_READ: {
        const qint64 got = m_old.read(static_cast<char *>(data), qint64(length));
        return got < 0 ? unreadable(ZIP_ER_READ) : got;
    }
    case ZIP_SOURCE_CLOSE:
        return 0; // kept open: the entries are read again as the new package is written
    case ZIP_SOURCE_SEEK:
        return seek(m_old, data, length);
    case ZIP_SOURCE_TELL:
        return m_old.pos();
    default:
        return failed(ZIP_ER_OPNOTSUPP);
    }
}

// Unbuffered: Qt 6.4 renames a file into place whose buffered bytes failed to reach the disk. On
// Linux the new file has no name until then, so not even a killed program leaves one behind.
zip_int64_t PackageFile::write(void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    switch (command) {
    case ZIP_SOURCE_BEGIN_WRITE:
        if (!m_new.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return failed(ZIP_ER_TMPOPEN, QStringLiteral("无法创建文件: %1").arg(FileFailure::reason(m_new)));
        return 0;
    case ZIP_SOURCE_WRITE:
        if (m_new.write(static_cast<const char *>(data), qint64(length)) != qint64(length))
            return failed(ZIP_ER_WRITE, QStringLiteral("文件没有写完(磁盘空间可能不足)"));
        return zip_int64_t(length);
    case ZIP_SOURCE_SEEK_WRITE:
        return seek(m_new, data, length);
    case ZIP_SOURCE_TELL_WRITE:
        return m_new.pos();
    case ZIP_SOURCE_COMMIT_WRITE:
        if (!m_new.commit())
            return failed(ZIP_ER_RENAME, QStringLiteral("无法写入文件: %1").arg(FileFailure::reason(m_new)));
        return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE:
        m_new.cancelWriting();
        return 0;
    default:
        // Asked when no entry would be left: a package is never emptied, so the file stays.
        return failed(ZIP_ER_INVAL);
    }
}

zip_int64_t PackageFile::seek(QFileDevice &file, void *data, zip_uint64_t length)
{
    const zip_int64_t at =
        zip_source_seek_compute_offset(zip_uint64_t(file.pos()), zip_uint64_t(file.size()), data, length, &m_error);
    return at < 0 ? -1 : file.seek(at) ? 0 : failed(ZIP_ER_SEEK);
}

zip_int64_t PackageFile::unreadable(int zipError)
{
    return failed(zipError, QStringLiteral("无法读取文件: %1").arg(FileFailure::reason(m_old)));
}

// The first failure is the one told: those after it follow from it.
zip_int64_t PackageFile::failed(int zipError, const QString &failure)
{
    zip_error_set(&m_error, zipError, errno);
    if (m_failure.isEmpty())
        m_failure = failure;
    return -1;
}
