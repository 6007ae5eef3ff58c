#pragma once

// The floor of any export's save: the sheet XML it wrote, deflated alone into a zip in memory.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <zip.h>

#include <cstdio>

namespace SheetDeflate {

inline const char *const kSheetPart = "xl/worksheets/sheet1.xml";

// The sheet part as the save wrote it.
inline QByteArray savedSheetXml(const QString &path)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return {};
    QByteArray xml;
    zip_stat_t stat;
    zip_file_t *file = zip_stat(archive, kSheetPart, 0, &stat) == 0 ? zip_fopen(archive, kSheetPart, 0) : nullptr;
    if (file) {
        xml.resize(qsizetype(stat.size));
        if (zip_fread(file, xml.data(), stat.size) != zip_int64_t(stat.size))
            xml.clear();
        zip_fclose(file);
    }
    zip_close(archive);
    return xml;
}

// The sheet XML deflated at the save's level into a zip held in memory.
inline double timedDeflate(const QByteArray &xml)
{
    QElapsedTimer timer;
    timer.start();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(memory);
    zip_t *archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    zip_source_t *part = zip_source_buffer(archive, xml.constData(), zip_uint64_t(xml.size()), 0);
    const zip_int64_t index = zip_file_add(archive, kSheetPart, part, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    if (zip_close(archive) != 0)
        std::printf("floor zip failed\n");
    const double ms = timer.nsecsElapsed() / 1e6;
    zip_source_free(memory);
    zip_error_fini(&error);
    return ms;
}

} // namespace SheetDeflate
