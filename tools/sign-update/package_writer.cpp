// tools sign-update package writer.
#include "tools/sign-update/package_writer.h"

#include "app/core/shell/update/package_signature.h"
#include "app/core/shell/update/self_update.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <zip.h>

#include <sys/stat.h>

#include <memory>
#include <stdexcept>

namespace zrv::tools {

namespace {

// The caller owns the returned key and must release it with EVP_PKEY_free. Raw input that is not
// exactly 32 bytes makes OpenSSL return null, which becomes the exception here.
EVP_PKEY* privateKeyFrom(const QByteArray& raw)
{
    EVP_PKEY* key = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(raw.constData()),
        static_cast<std::size_t>(raw.size()));
    if (!key)
        throw std::runtime_error("not an Ed25519 private key");
    return key;
}

// Ed25519 signs in one shot, so the whole digest goes in as the message and a 64-byte signature
// comes out.
QByteArray sign(const QByteArray& digest, const QByteArray& privateKey)
{
    EVP_PKEY* key = privateKeyFrom(privateKey);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    unsigned char signature[64];
    std::size_t length = sizeof signature;
    // The digest type stays null because Ed25519 does its own hashing, and OpenSSL rejects an
    // explicit one. The && skips signing when the init fails.
    const bool signedOk = EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key) == 1
        && EVP_DigestSign(context, signature, &length, reinterpret_cast<const unsigned char*>(digest.constData()),
               static_cast<std::size_t>(digest.size()))
            == 1;
    // Both objects are freed before the result is checked, so the throw below leaks neither.
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    if (!signedOk)
        throw std::runtime_error("signing failed");
    return QByteArray(reinterpret_cast<const char*>(signature), static_cast<qsizetype>(length));
}

} // namespace

// The public half is computed from the private key alone; a key of the wrong length throws from
// privateKeyFrom.
QByteArray publicKeyOf(const QByteArray& privateKey)
{
    EVP_PKEY* key = privateKeyFrom(privateKey);
    unsigned char raw[32];
    std::size_t length = sizeof raw;
    EVP_PKEY_get_raw_public_key(key, raw, &length);
    EVP_PKEY_free(key);
    return QByteArray(reinterpret_cast<const char*>(raw), static_cast<qsizetype>(length));
}

void writeSignedPackage(const QString& appFolder, const QString& zipPath, const QByteArray& privateKey)
{
    const QFileInfo root(appFolder);
    QFile::remove(zipPath);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create the package");
    auto add = [&](const QFileInfo& info, const QString& name) {
        zip_int64_t index = -1;
        if (info.isDir()) {
            index = zip_dir_add(archive, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // Start 0 and length -1 take the whole file. libzip reads it only at zip_close, so the
            // app folder must stay unchanged until then.
            zip_source_t* source = zip_source_file(archive, QFile::encodeName(info.absoluteFilePath()).constData(), 0, -1);
            index = source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        }
        if (index < 0)
            throw std::runtime_error("cannot add " + name.toStdString());
        // The Unix mode sits in the upper 16 bits of the external attributes: an executable file
        // is octal 0100755, or 0x81ED, stored as 0x81ED0000.
        const std::uint32_t mode = (info.isDir() ? S_IFDIR | 0755 : S_IFREG | (info.isExecutable() ? 0755 : 0644));
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, mode << 16);
    };
    // The walk below yields only what is inside the folder, so the root gets its own entry first.
    add(root, root.fileName() + QLatin1Char('/'));
    QDirIterator walk(appFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QFileInfo info(walk.next());
        // For appFolder /out/Demo, the file /out/Demo/bin/run becomes Demo/bin/run and the
        // directory bin becomes Demo/bin/.
        const QString name = root.fileName() + QLatin1Char('/') + QDir(appFolder).relativeFilePath(info.absoluteFilePath())
            + (info.isDir() ? QStringLiteral("/") : QString());
        add(info, name);
    }
    // Closing writes the archive to disk, which must happen before readPackage opens it.
    if (zip_close(archive) != 0)
        throw std::runtime_error("cannot write the package");

    // Sign exactly what the app will read back.
    const zrv::app::PackageContents contents = zrv::app::readPackage(zipPath);
    const QByteArray signature = sign(contents.digest, privateKey);
    // Without ZIP_TRUNCATE the entries already written are kept, and the signature is added beside
    // them.
    archive = zip_open(QFile::encodeName(zipPath).constData(), 0, &error);
    if (!archive)
        throw std::runtime_error("cannot reopen the package");
    // The final 1 passed to zip_source_buffer makes libzip release the buffer with free, so it
    // must come from malloc.
    auto* bytes = static_cast<char*>(malloc(static_cast<std::size_t>(signature.size())));
    memcpy(bytes, signature.constData(), static_cast<std::size_t>(signature.size()));
    zip_source_t* source = zip_source_buffer(archive, bytes, static_cast<zip_uint64_t>(signature.size()), 1);
    if (!source || zip_file_add(archive, zrv::app::SIGNATURE_ENTRY.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0
        || zip_close(archive) != 0)
        throw std::runtime_error("cannot add the signature");
}

} // namespace zrv::tools
