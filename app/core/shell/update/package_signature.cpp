// app/core update package.
#include "app/core/shell/update/package_signature.h"

#include "app/core/shell/update/self_update.h"

#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace zrv::app {

namespace {

// Entries are read in pieces of this size, so the buffer stays at 64 KiB however large an entry
// is.
constexpr std::size_t CHUNK = 64 * 1024;
// Raw sizes, without any encoding around them. verifyPackageSignature compares both before it
// calls OpenSSL.
constexpr int ED25519_KEY_BYTES = 32;
constexpr int ED25519_SIGNATURE_BYTES = 64;

// Discarding closes the archive without writing anything back, which fits the read-only open. It
// also runs when a PackageError leaves the owning function early.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

ZipHandle openZip(const QString& path)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        throw PackageError(PackageError::Kind::unreadable, "not a zip");
    return ZipHandle(archive);
}

[[noreturn]] void unsafe(const QString& name)
{
    throw PackageError(PackageError::Kind::unsafe, "unsafe entry: " + name.toStdString());
}

// The parts of a name, refusing what could point anywhere but below the
// unpack folder.
QStringList checkedParts(const QString& name)
{
    // A backslash or a colon is an ordinary character in a Unix name but can be a separator or a
    // drive mark elsewhere, so both are refused outright.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        unsafe(name);
    QStringList parts = name.split(QLatin1Char('/'));
    // A folder name ends in a slash and so splits into one empty part too many: "App/bin/" gives
    // "App", "bin" and "". Just that last one is dropped, so "App//bin" still fails the test for
    // empty parts below.
    if (name.endsWith(QLatin1Char('/')))
        parts.removeLast();
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            unsafe(name);
    }
    return parts;
}

// Kind and permission bits from the entry's Unix attributes, when it has them.
void readMode(zip_t* archive, std::uint64_t index, PackageEntry& entry)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // The default holds when the attributes are missing or do not come from a Unix system.
    entry.mode = entry.folder ? 0755 : 0644;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0 || system != ZIP_OPSYS_UNIX)
        return;
    // The upper 16 bits hold the Unix mode. For 0100755 the type is a regular file and the owner's
    // execute bit is set, so the entry gets 0755; 0100600 gets 0644. Other permission bits, such
    // as setuid, are not carried over.
    const std::uint32_t mode = attributes >> 16;
    const std::uint32_t type = mode & S_IFMT;
    // Type 0 means that the zip records no kind; the slash at the end of the name then decides
    // alone whether it is a folder.
    if (type != 0 && type != S_IFREG && type != S_IFDIR)
        unsafe(entry.name); // a link, a device, a pipe
    if (type == S_IFDIR)
        entry.folder = true;
    if (!entry.folder && (mode & 0100))
        entry.mode = 0755;
}

// Hands the entry to sink piece by piece. The sink has already seen earlier pieces when a later
// read or the size check throws, so its output counts only once this returns.
template<typename Sink>
void readEntry(zip_t* archive, const PackageEntry& entry, Sink sink)
{
    zip_file_t* file = zip_fopen_index(archive, entry.index, 0);
    if (!file)
        throw PackageError(PackageError::Kind::unreadable, "entry unreadable");
    std::vector<char> buffer(CHUNK);
    std::uint64_t total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
        if (got < 0) {
            zip_fclose(file);
            throw PackageError(PackageError::Kind::unreadable, "entry unreadable");
        }
        if (got == 0)
            break;
        total += static_cast<std::uint64_t>(got);
        sink(buffer.data(), static_cast<std::size_t>(got));
    }
    zip_fclose(file);
    // The declared size goes into the digest's header before the bytes do, so the two must agree.
    // An entry whose size the zip did not give counts as 0 and fails here if it has any bytes.
    if (total != entry.size)
        throw PackageError(PackageError::Kind::unreadable, "entry size differs");
}

void appendLittleEndian(QByteArray& out, std::uint64_t value, int bytes)
{
    // Lowest byte first: mode 0755 is 0x1ED, which in 4 bytes becomes ED 01 00 00.
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

// Kept in the source file so that the header needs no OpenSSL types.
struct PackageDigest::State {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
};

PackageDigest::PackageDigest()
    : m_state(new State)
{
    EVP_DigestInit_ex(m_state->context, EVP_sha256(), nullptr);
}

PackageDigest::~PackageDigest()
{
    EVP_MD_CTX_free(m_state->context);
    delete m_state;
}

void PackageDigest::addEntryHeader(const QString& name, std::uint32_t mode, std::uint64_t size)
{
    // The length counts UTF-8 bytes, not characters: "é" counts as 2. Writing it before the name
    // fixes where the name ends, so different names and contents cannot run together into the same
    // bytes.
    const QByteArray utf8 = name.toUtf8();
    QByteArray header;
    appendLittleEndian(header, static_cast<std::uint64_t>(utf8.size()), 4);
    header.append(utf8);
    appendLittleEndian(header, mode, 4);
    appendLittleEndian(header, size, 8);
    EVP_DigestUpdate(m_state->context, header.constData(), static_cast<std::size_t>(header.size()));
}

// Can be called repeatedly for one entry; how the bytes are cut into pieces does not change the
// digest.
void PackageDigest::addBytes(const char* data, std::size_t length)
{
    EVP_DigestUpdate(m_state->context, data, length);
}

// Ends the calculation, so it is called once, after the last entry. The result is the 32 raw bytes
// of SHA-256, not hex.
QByteArray PackageDigest::result()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_state->context, digest, &length);
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length));
}

// Works in two passes: the first checks the names and kinds of all entries, the second reads and
// hashes their bytes. A refused name therefore ends the call before any content is read.
PackageContents readPackage(const QString& zipPath)
{
    ZipHandle archive = openZip(zipPath);
    PackageContents package;
    std::optional<PackageEntry> signature;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            throw PackageError(PackageError::Kind::unreadable, "entry unreadable");
        PackageEntry entry;
        entry.name = QString::fromUtf8(stat.name);
        entry.index = static_cast<std::uint64_t>(i);
        entry.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        // Set before readMode, which picks the default mode by it and may still turn it on for a
        // folder stored without a slash at the end.
        entry.folder = entry.name.endsWith(QLatin1Char('/'));
        const QStringList parts = checkedParts(entry.name);
        readMode(archive.get(), entry.index, entry);
        // The signature cannot cover itself, so it is held apart from the entries. It also skips
        // the folder rule below and may lie at the top of the zip.
        if (entry.name == SIGNATURE_ENTRY) {
            signature = entry;
            continue;
        }
        // Everything else lies in one folder.
        if (parts.size() == 1 && !entry.folder)
            unsafe(entry.name);
        // The first entry sets the folder and the others must match it: after "App/bin/x", an
        // entry "Other/y" is refused.
        if (package.topFolder.isEmpty())
            package.topFolder = parts.first();
        else if (parts.first() != package.topFolder)
            unsafe(entry.name);
        package.entries.push_back(entry);
    }
    // Sorting makes the digest independent of the order in the zip, and a signer has to sort the
    // same way. Each entry keeps its index, so its bytes are still found afterwards.
    std::sort(package.entries.begin(), package.entries.end(), [](const PackageEntry& a, const PackageEntry& b) { return a.name < b.name; });
    PackageDigest digest;
    for (const PackageEntry& entry : package.entries) {
        // A folder adds its header alone, so its name and mode are covered although it has no
        // bytes.
        digest.addEntryHeader(entry.name, entry.mode, entry.size);
        if (!entry.folder)
            readEntry(archive.get(), entry, [&](const char* data, std::size_t length) { digest.addBytes(data, length); });
    }
    package.digest = digest.result();
    // A signature entry above 1024 bytes is not read. The signature then stays empty and
    // verifyPackageSignature returns false on its size.
    if (signature && signature->size <= 1024)
        readEntry(archive.get(), *signature, [&](const char* data, std::size_t length) { package.signature.append(data, static_cast<qsizetype>(length)); });
    return package;
}

bool verifyPackageSignature(const PackageContents& package, const QByteArray& publicKey)
{
    if (publicKey.size() != ED25519_KEY_BYTES || package.signature.size() != ED25519_SIGNATURE_BYTES)
        return false;
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
        reinterpret_cast<const unsigned char*>(publicKey.constData()), static_cast<std::size_t>(publicKey.size()));
    if (!key)
        return false;
    // Ed25519 does its own hashing, so no digest type is given, and the message it checks is the
    // package's 32-byte digest. The && chain stops at the first step that fails, and both objects
    // are freed either way.
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool valid = context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1
        && EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(package.signature.constData()),
               static_cast<std::size_t>(package.signature.size()), reinterpret_cast<const unsigned char*>(package.digest.constData()),
               static_cast<std::size_t>(package.digest.size()))
            == 1;
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return valid;
}

// Relies on the names, modes and indexes that readPackage checked, so zipPath must still be the
// same file. Nothing is verified here; unpackAndVerify checks the signature before it calls this.
// A throw leaves what was written so far for the caller to remove.
void extractPackage(const QString& zipPath, const PackageContents& package, const QString& folder)
{
    ZipHandle archive = openZip(zipPath);
    if (!QDir().mkpath(folder))
        throw PackageError(PackageError::Kind::unreadable, "cannot create the unpack folder");
    for (const PackageEntry& entry : package.entries) {
        const QString target = folder + QLatin1Char('/') + entry.name;
        if (entry.folder) {
            if (!QDir().mkpath(target))
                throw PackageError(PackageError::Kind::unreadable, "cannot create a folder");
            continue;
        }
        // A zip need not list its folders, so the parent is made here: for "new/App/bin/x" that is
        // "new/App/bin".
        QDir().mkpath(target.section(QLatin1Char('/'), 0, -2));
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw PackageError(PackageError::Kind::unreadable, "cannot write a file");
        readEntry(archive.get(), entry, [&](const char* data, std::size_t length) {
            if (out.write(data, static_cast<qint64>(length)) != static_cast<qint64>(length))
                throw PackageError(PackageError::Kind::unreadable, "cannot write a file");
        });
        // Closing writes out what QFile still buffers before the mode is set.
        out.close();
        ::chmod(QFile::encodeName(target).constData(), entry.mode);
    }
}

} // namespace zrv::app
