// app/core update package: reading a self-update package (a zip holding one
// app folder and a signature entry) without trusting it: every entry's name
// and kind are checked before anything is written, and the signature covers
// every other entry's name, mode and bytes. The signing tool uses the same
// digest.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace zrv::app {

struct PackageEntry {
    QString name; // as stored; folders end in "/"
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    std::uint32_t mode = 0; // permission bits (0644 when the zip says none)
    bool folder = false;
};

struct PackageContents {
    QString topFolder; // the one folder everything lies in; empty when none
    std::vector<PackageEntry> entries; // by name, the signature left out
    QByteArray digest; // SHA-256 of the entries' canonical form
    QByteArray signature; // the signature entry's bytes; empty when none
};

class PackageError : public std::runtime_error {
public:
    enum class Kind { unsafe, unreadable };
    PackageError(Kind kind, const std::string& what)
        : std::runtime_error(what)
        , kind(kind)
    {
    }
    Kind kind;
};

// Lists and checks the entries and computes the digest. Throws unsafe for an
// absolute name, a "." or ".." part, a backslash, a link or other special
// file, or a file outside the one folder; unreadable for what is no zip.
PackageContents readPackage(const QString& zipPath);

// The digest's canonical form, one entry after another by name: the name's
// UTF-8 length (4 bytes, little-endian), the name, the mode (4 bytes), the
// size (8 bytes) and the bytes.
class PackageDigest {
public:
    PackageDigest();
    ~PackageDigest();
    void addEntryHeader(const QString& name, std::uint32_t mode, std::uint64_t size);
    void addBytes(const char* data, std::size_t length);
    QByteArray result();

private:
    struct State;
    State* m_state;
};

// Whether signature is the Ed25519 signature of digest by the raw 32-byte
// public key; false for a key or signature of the wrong size.
bool verifyPackageSignature(const PackageContents& package, const QByteArray& publicKey);

// Writes the checked entries under folder (created).
void extractPackage(const QString& zipPath, const PackageContents& package, const QString& folder);

} // namespace zrv::app
