// app/cloud game upload.
#include "app/cloud/game_upload.h"

#include "app/core/date_time.h"
#include "app/core/file_ops.h"
#include "app/core/text_format.h"
#include "app/service/account_service.h"
#include "app/service/api_client.h"
#include "app/service/envelope.h"
#include "app/service/api_error_text.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace zrv::app {

namespace {

// Prepares a picked .jar and sends it to the service as a new game version. readUploadFile loads
// the file, pickedFileError and uploadFormError turn broken limits into messages,
// uploadGameVersion posts the multipart body and reads the answer with parseCatalogGame, and
// uploadErrorText words a refusal. The steps share MAX_UPLOAD_BYTES but no state.
// uploadGameVersion checks neither the size nor the form itself, so its caller has to do that
// first.
constexpr std::chrono::milliseconds UPLOAD_READ_TIMEOUT { 120000 };

std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

UploadFile readUploadFile(const QString& path)
{
    UploadFile file;
    file.fileName = QFileInfo(path).fileName();
    QFile handle(path);
    if (!handle.open(QIODevice::ReadOnly))
        throw FileSystemError(QStringLiteral("open"), path, 0);
    // The size first: a multi-gigabyte pick must never be read whole.
    file.size = handle.size();
    if (file.size > MAX_UPLOAD_BYTES)
        return file;
    // Asking for one byte more than the limit is enough to notice a file that has grown too large,
    // without reading the rest.
    QByteArray bytes = handle.read(MAX_UPLOAD_BYTES + 1);
    // A failed read can also return few or no bytes, so the handle's error tells it from a short
    // file.
    if (handle.error() != QFileDevice::NoError)
        throw FileSystemError(QStringLiteral("read"), path, 0);
    // A file that grew since its size was read is judged by what it holds.
    file.size = bytes.size();
    // For a grown file bytes stays none and size is the limit plus one, which pickedFileError
    // still refuses.
    if (file.size <= MAX_UPLOAD_BYTES)
        file.bytes = std::move(bytes);
    return file;
}

std::optional<QString> pickedFileError(qint64 size)
{
    if (size <= MAX_UPLOAD_BYTES)
        return std::nullopt;
    // A size of 62914560 reads "File Quá Lớn (60,0 MB) — Tối Đa 50MB".
    return QStringLiteral("File Quá Lớn (") + formatByteSize(size) + QStringLiteral(") — Tối Đa 50MB");
}

QString uploadNameFromFile(const QString& fileName)
{
    QString name = fileName;
    if (name.endsWith(QLatin1String(".jar"), Qt::CaseInsensitive))
        name.chop(4);
    // The cut comes after the ending is removed, so ".jar" does not use up any of the 64
    // characters.
    return name.left(64);
}

std::optional<QString> uploadFormError(const UploadForm& form)
{
    if (!form.fileSize)
        return QStringLiteral("Chọn File Game .jar");
    if (*form.fileSize > MAX_UPLOAD_BYTES)
        return QStringLiteral("File Quá Lớn — Tối Đa 50MB");
    if (form.name.trimmed().isEmpty())
        return QStringLiteral("Nhập Tên Phiên Bản");
    const auto width = wholeNumber(form.width);
    const auto height = wholeNumber(form.height);
    // Text that is no whole number and a number that is too small give the same message. The empty
    // checks come first because the values are dereferenced after them.
    if (!width || !height || *width < MIN_TAB_WIDTH || *height < MIN_TAB_HEIGHT)
        return QStringLiteral("Màn Hình Tối Thiểu %1×%2").arg(MIN_TAB_WIDTH).arg(MIN_TAB_HEIGHT);
    return std::nullopt;
}

QFuture<CatalogGame> uploadGameVersion(AccountService& account, const QByteArray& bytes, const QString& fileName,
    const QString& name, const QString& note, int width, int height)
{
    std::vector<std::pair<QString, QString>> fields { { QStringLiteral("name"), name.trimmed() } };
    if (!note.trimmed().isEmpty())
        fields.emplace_back(QStringLiteral("note"), note.trimmed());
    fields.emplace_back(QStringLiteral("screenWidth"), QString::number(width));
    fields.emplace_back(QStringLiteral("screenHeight"), QString::number(height));
    const MultipartFile file { fileName, QStringLiteral("application/java-archive"), bytes };
    // Each attempt has its own boundary, later than the one before.
    auto lastBoundary = std::make_shared<std::int64_t>(0);
    // The last boundary sits behind a shared pointer so that repeated attempts see the same
    // counter. If the clock stands still or steps back, the counter still rises: after 1000, a
    // clock reading of 900 gives 1001.
    return account
        .callAuthorized<Json>([&account, fields, file, lastBoundary](const QString& token) {
            *lastBoundary = std::max(DateTime::now().microsecondsSinceEpoch(), *lastBoundary + 1);
            ApiRequest request;
            request.method = QStringLiteral("POST");
            request.path = QStringLiteral("/v1/client/emulator-games");
            request.accept = QStringLiteral("application/json");
            request.token = token;
            request.rawBody = buildMultipartBody(fields, file, *lastBoundary);
            request.readTimeout = UPLOAD_READ_TIMEOUT;
            return account.apiClient().sendRequest(std::move(request)).then([](const ApiResponse& response) {
                return unwrapEnvelopeBytes(response.status, response.body);
            });
        })
        .then([](const Json& data) {
            // The answer is read like a list entry, so one without a text id ends as BAD_RESPONSE.
            auto game = parseCatalogGame(data);
            if (!game)
                throw AccountException(account_error::BAD_RESPONSE, QStringLiteral("Máy chủ trả dữ liệu lạ."), 0);
            return *game;
        });
}

QString uploadErrorText(const AccountException& error)
{
    QStringList parts;
    const auto& details = error.details();
    if (const auto width = details.find(QStringLiteral("screenWidth")); width != details.end())
        parts.append(QStringLiteral("Rộng: ") + width->second);
    if (const auto height = details.find(QStringLiteral("screenHeight")); height != details.end())
        parts.append(QStringLiteral("Cao: ") + height->second);
    // The general error text is used only when neither size detail is present.
    return parts.isEmpty() ? apiErrorText(std::make_exception_ptr(error)) : capitalizeWords(parts.join(QStringLiteral(" · ")));
}

} // namespace zrv::app
