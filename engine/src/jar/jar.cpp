// jar: manifest, MIDlet entries and icon of a game archive, over libzip.
#include "jar/jar.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <unordered_map>

#include <zip.h>

#include "common/utf8.h"
#include "image/image.h"

namespace zrv::jar {
namespace {

// ------------------------------------------------------------------- text

// Length of the well-formed UTF-8 sequence at `at`, or of its maximal
// ill-formed prefix as a negative number (at least one byte).
int utf8_sequence(std::string_view s, std::size_t at)
{
    auto byte = [&](std::size_t i) { return std::uint8_t(s[i]); };
    std::uint8_t lead = byte(at);
    if (lead < 0x80)
        return 1;
    int length;
    std::uint8_t low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;   // no overlong forms
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;  // nothing past U+10FFFF
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (at + std::size_t(i) >= s.size())
            return -i;
        std::uint8_t b = byte(at + std::size_t(i));
        if (i == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF))
            return -i;
    }
    return length;
}

// Every maximal ill-formed subsequence becomes one U+FFFD.
std::string utf8_lossy(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t at = 0; at < s.size();) {
        int n = utf8_sequence(s, at);
        if (n > 0) {
            out.append(s.substr(at, std::size_t(n)));
            at += std::size_t(n);
        } else {
            append_utf8(out, 0xFFFD);
            at += std::size_t(-n);
        }
    }
    return out;
}

// Code page 437, bytes 0x80 to 0xFF; the lower half is ASCII.
constexpr char16_t CP437_HIGH[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

std::string cp437_to_utf8(std::string_view s)
{
    std::string out;
    for (char c : s) {
        auto b = std::uint8_t(c);
        append_utf8(out, b < 0x80 ? char32_t(b) : char32_t(CP437_HIGH[b - 0x80]));
    }
    return out;
}

// The UTF-8 forms of every Unicode White_Space character.
constexpr std::string_view WHITE_SPACE[] = {
    "\t", "\n", "\v", "\f", "\r", " ", "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F",
    "\u3000",
};

std::string_view trim_start(std::string_view s)
{
    for (bool again = true; again && !s.empty();) {
        again = false;
        for (std::string_view w : WHITE_SPACE) {
            if (s.starts_with(w)) {
                s.remove_prefix(w.size());
                again = true;
                break;
            }
        }
    }
    return s;
}

std::string_view trim_end(std::string_view s)
{
    for (bool again = true; again && !s.empty();) {
        again = false;
        for (std::string_view w : WHITE_SPACE) {
            if (s.ends_with(w)) {
                s.remove_suffix(w.size());
                again = true;
                break;
            }
        }
    }
    return s;
}

std::string_view trim(std::string_view s)
{
    return trim_end(trim_start(s));
}

char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i]))
            return false;
    }
    return true;
}

std::string ascii_lowered(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = ascii_lower(c);
    return out;
}

// Manifest lookups by key ignoring ASCII case, first pair in file order. The
// index keeps a crafted manifest with many MIDlet-n pairs linear.
class ManifestIndex {
public:
    explicit ManifestIndex(const std::vector<ManifestPair>& pairs) : m_pairs(pairs)
    {
        for (std::size_t i = 0; i < pairs.size(); ++i)
            m_first.try_emplace(ascii_lowered(pairs[i].first), i);
    }

    std::string_view value(std::string_view key) const
    {
        auto it = m_first.find(ascii_lowered(key));
        return it == m_first.end() ? std::string_view() : std::string_view(m_pairs[it->second].second);
    }

private:
    const std::vector<ManifestPair>& m_pairs;
    std::unordered_map<std::string, std::size_t> m_first;
};

// ------------------------------------------------------------------ archive

struct ArchiveCloser {
    zip_t* archive;
    ~ArchiveCloser() { zip_discard(archive); }
};

struct EntryCloser {
    zip_file_t* file;
    ~EntryCloser() { zip_fclose(file); }
};

struct FoundEntry {
    zip_uint64_t index;
    std::string name;
};

std::optional<FoundEntry> locate_entry(zip_t* archive, std::string_view wanted)
{
    while (wanted.starts_with('/'))
        wanted.remove_prefix(1);
    zip_int64_t count = zip_get_num_entries(archive, 0);
    std::optional<FoundEntry> folded;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (raw == nullptr)
            continue;
        std::string_view stored(raw);
        if (stored == wanted)
            return FoundEntry{zip_uint64_t(i), std::string(stored)};
        if (folded || stored.size() > wanted.size())
            continue;  // decoding never makes a name shorter
        std::string decoded = is_valid_utf8(stored) ? std::string(stored) : cp437_to_utf8(stored);
        if (equal_ignoring_ascii_case(decoded, wanted))
            folded = FoundEntry{zip_uint64_t(i), std::move(decoded)};
    }
    return folded;
}

struct ReadResult {
    std::string bytes;
    std::optional<std::string> error;  // the reader's message
};

// Reads at most `limit` bytes of an opened entry.
ReadResult read_entry(zip_file_t* file, std::size_t limit)
{
    ReadResult result;
    constexpr std::size_t CHUNK = 65536;
    while (result.bytes.size() < limit) {
        std::size_t have = result.bytes.size();
        std::size_t want = std::min(CHUNK, limit - have);
        result.bytes.resize(have + want);
        zip_int64_t n = zip_fread(file, result.bytes.data() + have, want);
        if (n < 0) {
            result.bytes.resize(have);
            result.error = zip_file_strerror(file);
            return result;
        }
        result.bytes.resize(have + std::size_t(n));
        if (n == 0)
            break;
    }
    return result;
}

constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

std::optional<std::vector<std::uint8_t>> icon_as_png(std::string_view bytes)
{
    auto data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (bytes.size() >= 8 && std::equal(PNG_SIGNATURE, PNG_SIGNATURE + 8, data))
        return std::vector<std::uint8_t>(data, data + bytes.size());
    if (bytes.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        auto image = midp::decode_image(std::span(data, bytes.size()));
        if (!image)
            return std::nullopt;
        return midp::encode_png(image->pixels, image->width, image->height);
    }
    return std::nullopt;  // GIF, BMP and the rest are not offered as icons
}

std::optional<std::vector<std::uint8_t>> read_icon(zip_t* archive, std::string_view path)
{
    auto entry = locate_entry(archive, path);
    if (!entry)
        return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, entry->index, 0, &stat) != 0)
        return std::nullopt;
    if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > ICON_SIZE_LIMIT)
        return std::nullopt;
    zip_file_t* file = zip_fopen_index(archive, entry->index, 0);
    if (file == nullptr)
        return std::nullopt;
    EntryCloser closer{file};
    ReadResult read = read_entry(file, ICON_SIZE_LIMIT);
    if (read.error)
        return std::nullopt;
    return icon_as_png(read.bytes);
}

MidletEntry split_midlet(std::string_view value)
{
    MidletEntry entry;
    std::size_t first = value.find(',');
    entry.name = trim(value.substr(0, first));
    if (first != std::string_view::npos) {
        std::string_view rest = value.substr(first + 1);
        std::size_t second = rest.find(',');
        entry.icon = trim(rest.substr(0, second));
        if (second != std::string_view::npos)
            entry.class_name = trim(rest.substr(second + 1));
    }
    return entry;
}

Expected<JarInfo, JarError> inspect_archive(zip_t* archive)
{
    auto manifest_entry = locate_entry(archive, "META-INF/MANIFEST.MF");
    if (!manifest_entry)
        return unexpected(JarError::no_manifest());
    zip_file_t* file = zip_fopen_index(archive, manifest_entry->index, 0);
    if (file == nullptr)
        return unexpected(JarError::no_manifest());
    ReadResult read;
    {
        EntryCloser closer{file};
        read = read_entry(file, MANIFEST_READ_LIMIT);
    }
    if (read.error)
        return unexpected(JarError::not_zip(*read.error));

    JarInfo info;
    info.manifest = parse_manifest(utf8_lossy(read.bytes));
    ManifestIndex index(info.manifest);

    for (std::size_t n = 1;; ++n) {
        std::string_view value = index.value("MIDlet-" + std::to_string(n));
        if (value.empty())
            break;
        info.midlets.push_back(split_midlet(value));
    }
    if (info.midlets.empty())
        return unexpected(JarError::no_midlet());

    std::string_view name = index.value("MIDlet-Name");
    info.name = name.empty() ? info.midlets.front().name : std::string(name);
    info.vendor = index.value("MIDlet-Vendor");
    info.version = index.value("MIDlet-Version");
    info.profile = index.value("MicroEdition-Profile");
    info.configuration = index.value("MicroEdition-Configuration");

    std::string icon_path(index.value("MIDlet-Icon"));
    for (const MidletEntry& midlet : info.midlets) {
        if (!icon_path.empty())
            break;
        icon_path = midlet.icon;
    }
    if (!icon_path.empty())
        info.icon = read_icon(archive, icon_path);
    return info;
}

} // namespace

std::string JarError::text() const
{
    switch (m_kind) {
    case Kind::NotZip: return "file is not a valid jar/zip: " + m_reader_message;
    case Kind::NoManifest: return "jar has no META-INF/MANIFEST.MF";
    case Kind::NoMidlet: return "manifest has no MIDlet-1 entry (not a J2ME game)";
    }
    return {};
}

std::string JarError::debug_text() const
{
    switch (m_kind) {
    case Kind::NotZip: {
        std::string out = "NotZip(\"";
        for (char c : m_reader_message) {
            if (c == '"' || c == '\\')
                out.push_back('\\');
            out.push_back(c);
        }
        return out + "\")";
    }
    case Kind::NoManifest: return "NoManifest";
    case Kind::NoMidlet: return "NoMidlet";
    }
    return {};
}

std::vector<ManifestPair> parse_manifest(std::string_view text)
{
    std::vector<ManifestPair> pairs;
    std::size_t at = 0;
    bool more = true;
    while (more) {
        std::size_t end = text.find('\n', at);
        more = end != std::string_view::npos;
        std::string_view line = text.substr(at, more ? end - at : std::string_view::npos);
        at = more ? end + 1 : text.size();
        if (line.ends_with('\r'))
            line.remove_suffix(1);

        if (line.empty()) {
            if (!pairs.empty())
                break;  // the main section ends; per-entry sections are not read
            continue;
        }
        // A leading space continues the last value. With no pair yet there
        // is nothing to continue, and the line is read like any other (a
        // key indented by mistake still counts).
        if (line.front() == ' ' && !pairs.empty()) {
            pairs.back().second.append(line.substr(1));
            continue;
        }
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        pairs.emplace_back(std::string(trim(line.substr(0, colon))), std::string(trim_start(line.substr(colon + 1))));
    }
    for (ManifestPair& pair : pairs)
        pair.second = std::string(trim(pair.second));
    return pairs;
}

std::optional<std::string> find_entry(::zip* archive, std::string_view name)
{
    auto entry = locate_entry(archive, name);
    if (!entry)
        return std::nullopt;
    return std::move(entry->name);
}

Expected<JarInfo, JarError> inspect_jar(std::span<const std::uint8_t> bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = nullptr;
    zip_t* archive = nullptr;
    if (bytes.empty()) {
        // libzip opens an empty file as an empty archive; no bytes are no jar.
        zip_error_set(&error, ZIP_ER_NOZIP, 0);
    } else {
        source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source != nullptr)
            archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    }
    if (archive == nullptr) {
        std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        if (source != nullptr)
            zip_source_free(source);
        return unexpected(JarError::not_zip(std::move(message)));
    }
    zip_error_fini(&error);
    ArchiveCloser closer{archive};  // owns the source from here on
    return inspect_archive(archive);
}

Expected<std::vector<std::uint8_t>, std::string> read_file(const std::string& path)
{
    // Non-blocking, so that opening a FIFO with no writer returns at once;
    // the type check then refuses it before anything is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return unexpected(std::generic_category().message(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        std::string message = std::generic_category().message(errno);
        ::close(fd);
        return unexpected(std::move(message));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        if (S_ISDIR(info.st_mode))
            return unexpected(std::generic_category().message(EISDIR));
        return unexpected(std::string("not a regular file"));
    }
    const std::string too_large = "larger than " + std::to_string(ARCHIVE_SIZE_LIMIT >> 20) + " MiB";
    if (std::uint64_t(info.st_size) > ARCHIVE_SIZE_LIMIT) {
        ::close(fd);
        return unexpected(too_large);
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t(info.st_size));
    std::uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            std::string message = std::generic_category().message(errno);
            ::close(fd);
            return unexpected(std::move(message));
        }
        if (n == 0)
            break;
        // The file may grow while it is read.
        if (bytes.size() + std::size_t(n) > ARCHIVE_SIZE_LIMIT) {
            ::close(fd);
            return unexpected(too_large);
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

Expected<JarInfo, std::string> inspect_jar_file(const std::string& path)
{
    auto bytes = read_file(path);
    if (!bytes)
        return unexpected(std::move(bytes).error());
    auto info = inspect_jar(*bytes);
    if (!info)
        return unexpected(info.error().text());
    return std::move(*info);
}

} // namespace zrv::jar
