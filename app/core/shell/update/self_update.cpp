// app/core self-update.
#include "app/core/shell/update/self_update.h"

#include "app/core/build_settings.h"
#include "app/core/file_ops.h"
#include "app/core/shell/update/package_signature.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QProcess>
#include <QUrl>

#include <sys/statvfs.h>
#include <unistd.h>

#include <memory>

namespace zrv::app {

namespace {

const QString DOWNLOAD_FAILED = QStringLiteral("Không Tải Được Bản Mới — Kiểm Tra Mạng Rồi Thử Lại");
const QString WRONG_DIGEST = QStringLiteral("File Tải Về Bị Lỗi (Sai Mã Kiểm Tra) — Thử Lại Sau");
const QString NO_APP = QStringLiteral("File Tải Về Không Có App — Thử Lại Sau");
const QString BAD_SIGNATURE = QStringLiteral("Bản Tải Về Không Đúng Chữ Ký Của App — Không Cài");
// Limits the wait for the first sign of an answer. Silence later in the transfer is limited by
// hooks.stallMs instead.
constexpr int CONNECT_TIMEOUT_MS = 15000;

// Goes into the names of the unpack folder, the write probe and the install script, so that two
// running processes do not use the same ones.
QString pidText()
{
    return QString::number(QCoreApplication::applicationPid());
}

// The manifest's app id, or none when there is no readable manifest.
std::optional<QString> manifestAppId(const QString& appFolder)
{
    QFile file(appFolder + QLatin1Char('/') + APP_MANIFEST);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument manifest = QJsonDocument::fromJson(file.readAll());
    if (!manifest.isObject())
        return std::nullopt;
    // A manifest without an id, or with one that is no string, gives an empty string and not
    // nullopt. Callers can thus tell "no manifest" from "a manifest of something else".
    return manifest.object().value(QStringLiteral("id")).toString();
}

// The last step of both the network download and the local copy. The bytes keep their ".part" name
// until the digest matches, so the final name is given only to a checked file.
void finishDownload(const QString& part, const QString& zip, const QString& sha256, std::shared_ptr<QPromise<QString>> promise)
{
    try {
        // The comparison is case-sensitive and fileSha256 gives lowercase hex, so the expected
        // value must be lowercase too.
        if (fileSha256(part) != sha256) {
            deleteQuietly(part);
            throw UpdateError(WRONG_DIGEST);
        }
        deleteQuietly(zip);
        renameFile(part, zip);
        promise->addResult(zip);
    } catch (const UpdateError&) {
        // An UpdateError already has its text for the user and passes unchanged; the handler below
        // turns other failures, such as a failed rename, into the general download text.
        promise->setException(std::current_exception());
    } catch (const std::exception&) {
        deleteQuietly(part);
        promise->setException(std::make_exception_ptr(UpdateError(DOWNLOAD_FAILED)));
    }
    promise->finish();
}

// Ends the promise, so it can be called just once per download and not after finishDownload.
void fail(std::shared_ptr<QPromise<QString>> promise, const QString& text)
{
    promise->setException(std::make_exception_ptr(UpdateError(text)));
    promise->finish();
}

} // namespace

// An equal build number offers nothing. The digest must have the 64 hex digits of a SHA-256.
bool updateAvailable(const AppUpdateInfo& info)
{
    return info.latestBuild > APP_BUILD && info.downloadUrl.startsWith(QStringLiteral("https://")) && info.sha256.size() == 64;
}

// For an app at build 10 and a latest build of 12, a minBuild of 11 makes the update required,
// while 10 leaves it optional. Without a usable download nothing is required, whatever minBuild
// says.
bool updateRequired(const AppUpdateInfo& info)
{
    return updateAvailable(info) && info.minBuild > APP_BUILD;
}

QString updateFolder(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("/update");
}

// The build number in the name keeps the zip of one build from being taken for that of another.
QString updateZipName(qint64 build)
{
    return QStringLiteral("Vantorelle-macOS-%1.zip").arg(build);
}

QString fileSha256(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The file is hashed as a stream and not loaded whole. A failed open and a failed read both
    // throw, so a partial digest is not returned.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        throw UpdateError(DOWNLOAD_FAILED);
    return QString::fromLatin1(hash.result().toHex());
}

QByteArray updatePublicKey()
{
    // If the decoded key is not 32 bytes long, verifyPackageSignature returns false and no package
    // is accepted.
    return QByteArray::fromBase64(QByteArrayLiteral(ZRV_UPDATE_PUBLIC_KEY));
}

// Failures from here on travel in the future and are not thrown. The early exits return a future
// that is already finished; the network path returns at once and goes on in the event loop.
QFuture<QString> downloadUpdate(const AppUpdateInfo& info, const QString& folder, DownloadHooks hooks)
{
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    const QString zip = folder + QLatin1Char('/') + updateZipName(info.latestBuild);
    const QString part = zip + QStringLiteral(".part");
    // A hook that is not set counts as shown, so status and progress are held back only when the
    // hook says false.
    auto shown = [hooks] { return !hooks.shown || hooks.shown(); };
    try {
        createFolders(folder);
        // A zip from an earlier run is used again without a request if its digest still matches.
        // Otherwise the download goes on, and finishDownload replaces the old file.
        if (fileExists(zip) && fileSha256(zip) == info.sha256) {
            promise->addResult(zip);
            promise->finish();
            return promise->future();
        }
    } catch (const std::exception&) {
        fail(promise, DOWNLOAD_FAILED);
        return promise->future();
    }
    const QUrl address(info.downloadUrl);
    // updateAvailable does not offer such an address, since it asks for https.
    if (address.isLocalFile()) {
        // The test hook's package, copied as a download would write it.
        try {
            deleteQuietly(part);
            copyFile(address.toLocalFile(), part);
        } catch (const std::exception&) {
            fail(promise, DOWNLOAD_FAILED);
            return promise->future();
        }
        if (shown() && hooks.status)
            hooks.status(QStringLiteral("Đang Kiểm Tra File..."));
        finishDownload(part, zip, info.sha256, promise);
        return promise->future();
    }

    // Shared by the reply's handlers, which run after this function has returned. Truncating means
    // that a broken download starts over and is not resumed.
    auto file = std::make_shared<QFile>(part);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(promise, DOWNLOAD_FAILED);
        return promise->future();
    }
    auto* client = new QNetworkAccessManager;
    client->setTransferTimeout(hooks.stallMs); // no byte for this long ends it
    QNetworkRequest request(address);
    // Redirects are followed, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!hooks.extraCas.isEmpty()) {
        QSslConfiguration tls = request.sslConfiguration();
        // The extra certificates are added to the default ones and do not replace them.
        tls.addCaCertificates(hooks.extraCas);
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = client->get(request);
    auto connectTimer = std::make_shared<bool>(false);
    // The reply is the timer's context, so the timer is dropped if the reply is deleted first. An
    // abort ends in the finished handler below, which cleans up and reports the failure.
    QTimer::singleShot(CONNECT_TIMEOUT_MS, reply, [reply, connectTimer] {
        if (!*connectTimer)
            reply->abort();
    });
    auto received = std::make_shared<qint64>(0);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [connectTimer] { *connectTimer = true; });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, file, received, hooks, shown, connectTimer] {
        *connectTimer = true;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200)
            return; // judged when it finishes
        const QByteArray chunk = reply->readAll();
        file->write(chunk);
        *received += chunk.size();
        // Without a Content-Length this is 0 and no progress is reported. With 3 MB of 12 MB
        // received, the hook gets 0.25.
        const qint64 total = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (total >= 1 && shown() && hooks.progress)
            hooks.progress(static_cast<double>(*received) / static_cast<double>(total));
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, client, file, part, zip, info, promise, hooks, shown] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Qt reports an error for an answer such as 404 as well. Status 0 tells that no HTTP
        // answer came at all, so a 404 is not counted here and gets its own text with the number
        // below.
        const bool failed = reply->error() != QNetworkReply::NoError && status == 0;
        // Takes the bytes that no readyRead has delivered yet.
        if (status == 200)
            file->write(reply->readAll());
        // The result is kept because a full disk may show only when the buffer is written, and the
        // file is closed before it is hashed or deleted.
        const bool written = file->flush();
        file->close();
        // Deletion waits for the event loop, as this code runs inside a signal of the reply
        // itself.
        reply->deleteLater();
        client->deleteLater();
        if (failed || (status == 200 && (reply->error() != QNetworkReply::NoError || !written))) {
            deleteQuietly(part);
            fail(promise, DOWNLOAD_FAILED);
            return;
        }
        if (status != 200) {
            deleteQuietly(part);
            fail(promise, QStringLiteral("Không Tải Được Bản Mới (Lỗi %1)").arg(status));
            return;
        }
        if (shown() && hooks.status)
            hooks.status(QStringLiteral("Đang Kiểm Tra File..."));
        finishDownload(part, zip, info.sha256, promise);
    });
    return promise->future();
}

// Names, kinds and signature are checked before anything is unpacked, and the manifest's id
// afterwards. Each failure after the unpacking starts removes the unpack folder. On success the
// folder stays, and the install script deletes it.
QString unpackAndVerify(const QString& zipPath, qint64 build, const QByteArray& publicKey)
{
    PackageContents package;
    try {
        package = readPackage(zipPath);
    } catch (const PackageError& error) {
        throw UpdateError(error.kind == PackageError::Kind::unsafe ? QStringLiteral("Không Giải Nén Được Bản Mới — Thử Lại Sau")
                                                                   : NO_APP);
    }
    // Holds for a zip without entries or with a signature alone.
    if (package.topFolder.isEmpty())
        throw UpdateError(NO_APP);
    if (!verifyPackageSignature(package, publicKey))
        throw UpdateError(BAD_SIGNATURE);

    // Lies beside the zip, for example "new-12-345" for build 12 and process 345. Leftovers under
    // that name are removed first, so that old files do not mix with the new ones.
    const QString unpack = QFileInfo(zipPath).absolutePath() + QStringLiteral("/new-%1-%2").arg(build).arg(pidText());
    QDir(unpack).removeRecursively();
    try {
        extractPackage(zipPath, package, unpack);
    } catch (const std::exception&) {
        QDir(unpack).removeRecursively();
        throw UpdateError(QStringLiteral("Không Giải Nén Được Bản Mới — Thử Lại Sau"));
    }
    const QString app = unpack + QLatin1Char('/') + package.topFolder;
    const std::optional<QString> id = manifestAppId(app);
    if (!id) {
        QDir(unpack).removeRecursively();
        throw UpdateError(NO_APP);
    }
    // The signature was valid, but the package holds another app or one without an id, so it must
    // not replace this one.
    if (*id != APP_ID) {
        QDir(unpack).removeRecursively();
        throw UpdateError(BAD_SIGNATURE);
    }
    return app;
}

QString installedAppFolder()
{
    // The program lies in the app's "bin" folder, so the app is one level up. The install script
    // relies on the same layout when it starts the new build.
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
}

void checkInstallLocation(const QString& appFolder)
{
    if (!manifestAppId(appFolder))
        throw UpdateError(QStringLiteral("Không Tìm Thấy App Để Cài Đè"));
    struct statvfs mount {};
    // A failed statvfs is no error in itself; the write probe below then decides.
    if (::statvfs(QFile::encodeName(appFolder).constData(), &mount) == 0 && (mount.f_flag & ST_RDONLY))
        throw UpdateError(QStringLiteral("Hãy Kéo App Vào Thư Mục Ứng Dụng Rồi Mở Lại Để Cập Nhật"));
    // The probe goes into the parent folder, not into the app, because the script renames the app
    // there and creates the new one beside the backup.
    const QString probe = QFileInfo(appFolder).absolutePath() + QStringLiteral("/.zrv-update-") + pidText();
    QFile file(probe);
    const bool writable = file.open(QIODevice::WriteOnly);
    file.close();
    QFile::remove(probe);
    if (!writable)
        throw UpdateError(QStringLiteral("Không Có Quyền Ghi Vào Thư Mục Ứng Dụng — Tải Bản Mới Trên Web Rồi Cài Lại"));
}

// The script waits up to 300 rounds of 0.1 s, about 30 seconds, for the processes to end. It moves
// the old app aside before copying, and moves it back if the copy fails. It deletes the folder
// above the new app, so that path must lie directly in the unpack folder, as unpackAndVerify
// returns it.
QString installScriptText()
{
    // Every argument stays quoted: the paths come from the user's folders.
    return QStringLiteral(R"SCRIPT(#!/bin/bash
# Replaces the installed app with the new one once every process of it ended.
IFS=',' read -r -a pids <<< "$1"
new_app="$2"
dest="$3"
backup="$dest.zrv-old"
for ((round = 0; round < 300; round++)); do
  alive=0
  for pid in "${pids[@]}"; do
    if kill -0 "$pid" 2>/dev/null; then alive=1; fi
  done
  if [ "$alive" = 0 ]; then break; fi
  sleep 0.1
done
rm -rf -- "$backup"
if mv -- "$dest" "$backup"; then
  if cp -a -- "$new_app" "$dest"; then
    rm -rf -- "$backup"
  else
    rm -rf -- "$dest"
    mv -- "$backup" "$dest"
  fi
fi
rm -rf -- "$(dirname -- "$new_app")"
# The new build must not install the test package again.
unset ZRV_TEST_UPDATE_ZIP
setsid "$dest/bin/vantorelle" </dev/null >/dev/null 2>&1 &
rm -f -- "$0"
)SCRIPT");
}

QString writeInstallScript(const QString& folder)
{
    const QString script = folder + QStringLiteral("/install-") + pidText() + QStringLiteral(".sh");
    createFolders(folder);
    // The script is started through bash, so the file needs no execute permission.
    writeFileBytes(script, installScriptText().toUtf8(), Flush::yes);
    return script;
}

// The order of the arguments must match the script's $1 to $3: process ids joined by commas, such
// as "41,57", then the new app, then the installed one. The script runs detached, as it has to
// outlive this process. True means that bash was started, not that the install worked.
bool startInstallScript(const QString& script, const QList<qint64>& pids, const QString& newApp, const QString& installedApp)
{
    QStringList joined;
    for (qint64 pid : pids)
        joined.append(QString::number(pid));
    return QProcess::startDetached(QStringLiteral("/bin/bash"), { script, joined.join(QLatin1Char(',')), newApp, installedApp });
}

} // namespace zrv::app
