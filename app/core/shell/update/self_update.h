// app/core self-update: when the service offers a newer build, download the
// package, check its SHA-256, check its Ed25519 signature against the key of
// this build's settings, unpack it safely, and hand the new app folder to a
// script that waits for every process of the app to end, swaps the folder
// and starts the new build. Widget-free; the dialog lives with the shell.
#pragma once

#include "app/core/task.h"
#include "app/service/account_records.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <stdexcept>

namespace zrv::app {

// What the installed app folder holds beside bin/ and lib/: a manifest that
// names the app ({"id": APP_ID, "build": n}).
inline const QString APP_ID = QStringLiteral("app.vantorelle.player");
inline const QString APP_MANIFEST = QStringLiteral("vantorelle-app.json");
// The package's entry that signs every other entry.
inline const QString SIGNATURE_ENTRY = QStringLiteral("vantorelle.sig");
// No byte for this long fails a download.
inline constexpr int UPDATE_STALL_MS = 30000;

// latestBuild above this build, an https address, a 64-character digest.
bool updateAvailable(const AppUpdateInfo& info);
// Available, and minBuild above this build.
bool updateRequired(const AppUpdateInfo& info);

// A failure whose text the dialog shows as it is.
class UpdateError : public std::runtime_error {
public:
    explicit UpdateError(const QString& text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// The update folder: "update" in the data folder (not the shared temporary
// folder, where another user could swap the package or the script).
QString updateFolder(const QString& dataFolder);
// "Vantorelle-macOS-<build>.zip".
QString updateZipName(qint64 build);
// Lower-case hexadecimal SHA-256 of the file, read in pieces; throws
// UpdateError when it cannot be read.
QString fileSha256(const QString& path);

// The public key this build trusts (ZRV_UPDATE_PUBLIC_KEY, base64 of the 32
// raw bytes); empty when the build has none, and then every package is
// refused.
QByteArray updatePublicKey();

struct DownloadHooks {
    // Received / total, once the answer gave a length.
    std::function<void(double)> progress;
    std::function<void(const QString&)> status;
    // False once the dialog is gone: progress and status stop.
    std::function<bool()> shown;
    int stallMs = UPDATE_STALL_MS;
    // Certificate authorities trusted besides the system's (tests' own).
    QList<QSslCertificate> extraCas;
};

// The package of info in folder: reused when a file of its build already
// has the digest; else fetched (a "file" address is copied) into ".part",
// checked against the digest, and renamed. Fails with UpdateError.
QFuture<QString> downloadUpdate(const AppUpdateInfo& info, const QString& folder, DownloadHooks hooks = {});

// Unpacks the package next to it into "new-<build>-<pid>" and answers the
// app folder in it. Refused before anything is written: a path that is
// absolute, holds "..", is a link, or lies outside the package's one folder;
// a signature that is missing or does not verify with publicKey. Refused
// after unpacking (and the unpack folder removed): no app folder with a
// manifest, or a manifest of another app.
QString unpackAndVerify(const QString& zipPath, qint64 build, const QByteArray& publicKey);

// The installed app folder: the one that holds bin/ of this program.
QString installedAppFolder();
// Checks that appFolder can be replaced: it holds the manifest, it is not on
// a read-only mount, and its parent takes a probe file.
void checkInstallLocation(const QString& appFolder);

// Writes install-<pid>.sh into folder; answers its path. Run by /bin/bash
// with the pids joined by ",", the new app folder and the installed one.
QString writeInstallScript(const QString& folder);
QString installScriptText();

// Starts the script detached, after this process's registration is gone.
bool startInstallScript(const QString& script, const QList<qint64>& pids, const QString& newApp, const QString& installedApp);

} // namespace zrv::app
