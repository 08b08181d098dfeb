// app/cloud game upload: a .jar sent to the service as a new game version
// for cloud tabs, with its name, screen size and an optional note; the form
// rules of the upload page. Qt thread only.
#pragma once

#include "app/cloud/game_catalog.h"
#include "app/service/account_exception.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <optional>

namespace zrv::app {

class AccountService;

inline constexpr qint64 MAX_UPLOAD_BYTES = 52428800; // "50MB"
inline constexpr int MIN_TAB_WIDTH = 330;
inline constexpr int MIN_TAB_HEIGHT = 350;

// A picked .jar: its name and size always; its bytes only when the size is
// allowed, so a file over the limit is never read into memory.
struct UploadFile {
    QString fileName;
    qint64 size = 0;
    std::optional<QByteArray> bytes;
};

// Reads the file at path: the size from the file system first, the bytes
// only up to the limit. Throws FileSystemError when it cannot be read.
UploadFile readUploadFile(const QString& path);

// "File Quá Lớn (<size>) — Tối Đa 50MB" for a file over the limit, else none.
std::optional<QString> pickedFileError(qint64 size);
// The version name a picked file suggests: without a final ".jar" in any
// case, its first 64 characters.
QString uploadNameFromFile(const QString& fileName);

struct UploadForm {
    std::optional<qint64> fileSize; // none: no file
    QString name;
    QString width;
    QString height;
};
// The first error of the form, in the page's order, or none.
std::optional<QString> uploadFormError(const UploadForm& form);

// POST /v1/client/emulator-games as multipart/form-data: name (trimmed),
// note (trimmed, only when not empty), screenWidth, screenHeight, then the
// file as application/java-archive. A new boundary for the retry after a
// 401. The new version, or BAD_RESPONSE "Máy chủ trả dữ liệu lạ.".
QFuture<CatalogGame> uploadGameVersion(AccountService& account, const QByteArray& bytes, const QString& fileName,
    const QString& name, const QString& note, int width, int height);

// The upload page's error text of a refusal: "Rộng: …" and "Cao: …" of the
// size details joined by " · ", else the message; capitalised.
QString uploadErrorText(const AccountException& error);

} // namespace zrv::app
