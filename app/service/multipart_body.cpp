// app/service multipart body.
#include "app/service/multipart_body.h"

#include "app/core/date_time.h"

namespace zrv::app {

namespace {

// Builds a multipart/form-data body in one byte array: the text fields first, then a single file
// part, then the closing boundary. The boundary also goes into the returned content type, which
// the receiver needs to split the body.
const QByteArray CRLF = QByteArrayLiteral("\r\n");

// Escapes nothing inside the quotes, so the file name goes through multipartFileName first.
QByteArray quoted(const QString& text)
{
    return '"' + text.toUtf8() + '"';
}

} // namespace

QString multipartFileName(const QString& name)
{
    QString clean;
    clean.reserve(name.size());
    for (const QChar c : name) {
        // The name a"b, CR, LF, .PNG comes out as ab.PNG.
        if (c == QLatin1Char('"') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            continue;
        clean.append(c);
    }
    return clean;
}

RawBody buildMultipartBody(const std::vector<std::pair<QString, QString>>& fields, const MultipartFile& file)
{
    return buildMultipartBody(fields, file, DateTime::now().microsecondsSinceEpoch());
}

RawBody buildMultipartBody(
    const std::vector<std::pair<QString, QString>>& fields, const MultipartFile& file, std::int64_t boundaryMicros)
{
    const QByteArray boundary = "zrv" + QByteArray::number(qint64(boundaryMicros));
    const QByteArray delimiter = "--" + boundary + CRLF;
    QByteArray body;
    for (const auto& [name, value] : fields) {
        body += delimiter;
        body += "Content-Disposition: form-data; name=" + quoted(name) + CRLF;
        body += CRLF;
        body += value.toUtf8() + CRLF;
    }
    body += delimiter;
    body += "Content-Disposition: form-data; name=\"file\"; filename=" + quoted(multipartFileName(file.fileName)) + CRLF;
    body += "Content-Type: " + file.contentType.toUtf8() + CRLF;
    // The empty line ends the part's headers; what follows is content.
    body += CRLF;
    body += file.bytes;
    // The leading CRLF belongs to the boundary, not to the file, and the "--" at the end marks the
    // last one.
    body += CRLF + "--" + boundary + "--" + CRLF;
    return RawBody { body, QStringLiteral("multipart/form-data; boundary=") + QString::fromLatin1(boundary) };
}

} // namespace zrv::app
