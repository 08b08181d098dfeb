// tools sign-update: signs an installed app folder into a self-update
// package. Usage: sign-update <private-key-file> <app-folder> <package.zip>;
// the key file holds the base64 of the raw 32-byte Ed25519 private key. It
// prints the base64 public key to give the build as ZRV_UPDATE_PUBLIC_KEY.
#include "tools/sign-update/package_writer.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fputs("usage: sign-update <private-key-file> <app-folder> <package.zip>\n", stderr);
        return 2;
    }
    QFile keyFile(args[1]);
    if (!keyFile.open(QIODevice::ReadOnly)) {
        std::fputs("cannot read the key file\n", stderr);
        return 1;
    }
    const QByteArray privateKey = QByteArray::fromBase64(keyFile.readAll().trimmed());
    try {
        zrv::tools::writeSignedPackage(args[2], args[3], privateKey);
        std::printf("%s\n", zrv::tools::publicKeyOf(privateKey).toBase64().constData());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sign-update: %s\n", error.what());
        return 1;
    }
    return 0;
}
