// tools sign-update package writer: packs an app folder into a self-update
// package with its signature entry, as the app's update check reads it.
#pragma once

#include <QByteArray>
#include <QString>

namespace zrv::tools {

// Writes zipPath holding appFolder (under its own name) and the Ed25519
// signature, by the raw 32-byte private key, of the package digest. Throws
// std::runtime_error on failure.
void writeSignedPackage(const QString& appFolder, const QString& zipPath, const QByteArray& privateKey);

// The raw 32-byte public key of a raw private key.
QByteArray publicKeyOf(const QByteArray& privateKey);

} // namespace zrv::tools
