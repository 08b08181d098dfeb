// jar: looking into a game archive without running it.
//
// The library screen shows a game's name, vendor, version, profile,
// configuration, MIDlets and icon before anything is started; the game that
// runs a MIDlet looks here first too. Everything comes from the main section
// of META-INF/MANIFEST.MF and from the icon entry it names.
//
// Ownership: the archive bytes stay the caller's; a JarInfo owns copies of
// every text and of the icon. Failure: the three JarError variants; nothing
// here throws (apart from std::bad_alloc) or keeps state, so inspections may
// run on several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/expected.h"

struct zip;  // libzip's archive handle

namespace zrv::jar {

// One MIDlet-n entry of the manifest, split at its commas and trimmed.
struct MidletEntry {
    std::string name;
    std::string icon;        // an entry path inside the archive, maybe empty
    std::string class_name;  // the MIDlet's class as written, maybe empty

    bool operator==(const MidletEntry&) const = default;
};

using ManifestPair = std::pair<std::string, std::string>;

struct JarInfo {
    std::string name;           // MIDlet-Name, or the first MIDlet's name
    std::string vendor;         // MIDlet-Vendor
    std::string version;        // MIDlet-Version
    std::string profile;        // MicroEdition-Profile
    std::string configuration;  // MicroEdition-Configuration
    std::vector<MidletEntry> midlets;   // MIDlet-1, MIDlet-2, ...; never empty
    std::vector<ManifestPair> manifest; // the main section, file order, duplicates kept
    std::optional<std::vector<std::uint8_t>> icon;  // a complete PNG file
};

class JarError {
public:
    enum class Kind { NotZip, NoManifest, NoMidlet };

    static JarError not_zip(std::string reader_message) { return JarError(Kind::NotZip, std::move(reader_message)); }
    static JarError no_manifest() { return JarError(Kind::NoManifest, {}); }
    static JarError no_midlet() { return JarError(Kind::NoMidlet, {}); }

    Kind kind() const { return m_kind; }
    // The ZIP reader's own message; empty unless kind() is NotZip.
    const std::string& reader_message() const { return m_reader_message; }

    // The display text. Callers outside the engine tell the three failures
    // apart by it, so it is fixed byte for byte.
    std::string text() const;
    // The variant's name; NotZip carries its message: NotZip("...").
    std::string debug_text() const;

    bool operator==(const JarError&) const = default;

private:
    JarError(Kind kind, std::string message) : m_kind(kind), m_reader_message(std::move(message)) {}

    Kind m_kind;
    std::string m_reader_message;
};

// The most of MANIFEST.MF that is read, and the largest icon entry looked at.
inline constexpr std::size_t MANIFEST_READ_LIMIT = 1'048'576;
inline constexpr std::size_t ICON_SIZE_LIMIT = 524'288;

// Inspects a .jar held in memory. Fails only for an archive that cannot be
// opened or its manifest read (NotZip), a missing manifest (NoManifest) and a
// manifest without a MIDlet-1 entry (NoMidlet); an icon that is missing,
// oversized or undecodable just leaves `icon` empty. A JPEG icon is
// re-encoded as PNG; a PNG icon is kept as it is.
[[nodiscard]] Expected<JarInfo, JarError> inspect_jar(std::span<const std::uint8_t> bytes);

// The largest game archive read: far above any real game, and what keeps a
// huge or endless file from exhausting memory.
inline constexpr std::uint64_t ARCHIVE_SIZE_LIMIT = 64u << 20;

// The whole file at `path`, or why it cannot be read: the operating system's
// description (strerror text), "not a regular file" for a FIFO, device or
// folder (which could block a reader or never end), or "larger than 64 MiB".
[[nodiscard]] Expected<std::vector<std::uint8_t>, std::string> read_file(const std::string& path);

// Reads the whole file and inspects it. A read failure gives the operating
// system's description of it (strerror text); an inspection failure gives
// its JarError::text().
[[nodiscard]] Expected<JarInfo, std::string> inspect_jar_file(const std::string& path);

// The main section of a manifest as key/value pairs: keys trimmed, values
// trimmed after continuation lines (one leading space) are joined; reading
// stops at the first empty line after a pair. Case is kept as written.
[[nodiscard]] std::vector<ManifestPair> parse_manifest(std::string_view text);

// Finds an entry by name ignoring ASCII case, leading slashes dropped. An
// exact stored name wins; otherwise entries are tried in directory order with
// their names read as UTF-8, or as code page 437 when not valid UTF-8. The
// answer is the entry's name as stored (decoded), or nothing.
[[nodiscard]] std::optional<std::string> find_entry(::zip* archive, std::string_view name);

} // namespace zrv::jar
