// app/service multipart body: the multipart/form-data bodies of uploads.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace zrv::app {

// A request body given as bytes with their content type.
struct RawBody {
    QByteArray bytes;
    QString contentType;
};

struct MultipartFile {
    QString fileName;
    QString contentType;
    QByteArray bytes;
};

// The text fields in the caller's order, then the file under the field name
// "file". The boundary is "zrv" + boundaryMicros (microseconds since the
// epoch; the current time when not given).
RawBody buildMultipartBody(const std::vector<std::pair<QString, QString>>& fields, const MultipartFile& file);
RawBody buildMultipartBody(
    const std::vector<std::pair<QString, QString>>& fields, const MultipartFile& file, std::int64_t boundaryMicros);

// The file name as it goes into the part header: without double quotes and
// without control characters (a CR or LF there would end the header line
// and let the name write part headers of its own).
QString multipartFileName(const QString& name);

} // namespace zrv::app
