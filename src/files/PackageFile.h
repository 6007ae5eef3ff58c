#pragma once

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <zip.h>

// A package's file as libzip rewrites it: the entries kept are read from the file where they
// are, and the new package goes into a QSaveFile that takes the file's place once it is whole.
// Neither package is held in memory, and a failure leaves the file (or no file) as it was.
class PackageFile
{
public:
    // `exists`: the file holds the package; otherwise a new one is written there.
    PackageFile(const QString &path, bool exists);
    ~PackageFile();
    PackageFile(const PackageFile &) = delete;
    PackageFile &operator=(const PackageFile &) = delete;

    // The source to open the archive from; this object outlives it. Null when libzip has no memory.
    zip_source_t *source(zip_error_t *error);
    // Why the file could not be written, as the user is told it; empty when libzip's error says it.
    QString failure() const { return m_failure; }

private:
    static zip_int64_t call(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t read(void *data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t write(void *data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t seek(QFileDevice &file, void *data, zip_uint64_t length);
    zip_int64_t unreadable(int zipError);
    zip_int64_t failed(int zipError, const QString &failure = {});

    QFile m_old;
    QSaveFile m_new;
    bool m_exists;
    zip_error_t m_error;
    QString m_failure;
};
