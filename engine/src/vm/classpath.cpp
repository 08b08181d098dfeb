// vm/classpath: where class bytes and game resources come from.
#include <zip.h>

#include <unordered_map>

#include "engine/classlib/system_archive.h"
#include "vm/class.h"

namespace zrv {

// A ZIP archive read from memory. The entry index is built once at open time
// from the raw (unconverted) names, so lookups are exact byte matches; the
// entry bytes themselves are decompressed again on every read.
struct Source::Archive {
    std::vector<std::uint8_t> bytes; // the archive; libzip reads it in place
    zip_t* zip = nullptr;
    TextMap<zip_uint64_t> index;     // first entry of each name
    std::vector<std::string> names;  // archive order
    mutable bool busy = false;       // reading moves libzip's cursor: no re-entry

    // Runs before the members are destroyed, so bytes is still alive while libzip lets go of it.
    // zip_discard closes without writing anything back.
    ~Archive()
    {
        if (zip)
            zip_discard(zip);
    }
};

namespace {

// Detects re-entrant use of one archive reader.
struct ReadGuard {
    // Refers to the archive's own flag, so the guard must not outlive the Archive.
    bool& busy;
    explicit ReadGuard(bool& flag) : busy(flag)
    {
        if (busy)
            internal_fault("archive reader re-entered");
        busy = true;
    }
    ~ReadGuard() { busy = false; }
};

// Copies the text out before zip_error_fini, because the string belongs to the error object. The
// error must not be used again afterwards.
std::string zip_message(zip_error_t& error)
{
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

} // namespace

// The special members are defined here, after Archive is complete, because unique_ptr needs the
// full type to delete it.
Source::Source(std::unique_ptr<Archive> archive) : m_archive(std::move(archive)) {}
Source::Source(Files files) : m_files(std::move(files)) {}
Source::Source(Source&&) noexcept = default;
Source& Source::operator=(Source&&) noexcept = default;
Source::~Source() = default;

// Opens the archive and indexes its names. Any failure comes back as libzip's own message, and the
// half-built Archive is released on the way out.
Expected<Source, std::string> Source::jar(std::vector<std::uint8_t> bytes)
{
    auto archive = std::make_unique<Archive>();
    // The bytes must reach their final place before libzip is given their address. The Archive
    // lives on the heap, so moving the Source later moves only a pointer and leaves that address
    // valid.
    archive->bytes = std::move(bytes);

    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays owned by the vector.
    zip_source_t* src = zip_source_buffer_create(archive->bytes.data(), archive->bytes.size(), 0, &error);
    if (!src)
        return unexpected(zip_message(error));
    archive->zip = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!archive->zip) {
        // A successful open takes over src, but a failed one leaves it with the caller, so only
        // this path frees it.
        zip_source_free(src);
        return unexpected(zip_message(error));
    }
    zip_error_fini(&error);

    zip_int64_t count = zip_get_num_entries(archive->zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* entry = zip_get_name(archive->zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!entry)
            continue;
        archive->names.emplace_back(entry);
        // emplace keeps an existing key. If entries 0 and 5 share a name, lookups find 0, while
        // names lists it twice.
        archive->index.emplace(entry, static_cast<zip_uint64_t>(i));
    }
    return Source(std::move(archive));
}

Source Source::files(std::map<std::string, std::vector<std::uint8_t>> entries)
{
    // The byte vectors are moved, but the map's keys are const and can only be copied.
    return Source(Files(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end())));
}

Expected<Source, std::string> jar_source(std::vector<std::uint8_t> bytes)
{
    return Source::jar(std::move(bytes));
}

// Checks the name only and decompresses nothing, so an entry can be contained here and still be
// refused by read.
bool Source::contains(std::string_view name) const
{
    if (m_archive)
        return m_archive->index.find(name) != m_archive->index.end();
    return m_files.find(name) != m_files.end();
}

std::vector<std::string> Source::entry_names() const
{
    if (m_archive)
        return m_archive->names;
    std::vector<std::string> names;
    for (const auto& [name, bytes] : m_files)
        names.push_back(name);
    return names;
}

// None covers an absent name, an entry over the size cap and a failed decompression alike; callers
// cannot tell them apart.
std::optional<std::vector<std::uint8_t>> Source::read(std::string_view name) const
{
    if (!m_archive) {
        auto it = m_files.find(name);
        if (it == m_files.end())
            return std::nullopt;
        return it->second;
    }

    Archive& a = *m_archive;
    auto it = a.index.find(name);
    if (it == a.index.end())
        return std::nullopt;
    // Taken after the lookup, so a miss never touches the flag. It is released on every return
    // below.
    ReadGuard guard(a.busy);

    zip_stat_t st;
    zip_stat_init(&st);
    // The size must be known, since the cap check and the reservation both use it.
    if (zip_stat_index(a.zip, it->second, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    // Checked before reserve, so a huge declared size cannot cause a huge allocation.
    if (st.size > MAX_ENTRY_SIZE)
        return std::nullopt;
    zip_file_t* file = zip_fopen_index(a.zip, it->second, 0);
    if (!file)
        return std::nullopt;

    // The declared size may lie; the read itself stops one byte past the cap.
    constexpr std::uint64_t LIMIT = MAX_ENTRY_SIZE + 1;
    constexpr std::uint64_t CHUNK = 64 * 1024;
    std::vector<std::uint8_t> out;
    out.reserve(st.size);
    std::uint64_t total = 0;
    bool failed = false;
    while (total < LIMIT) {
        std::uint64_t want = std::min(CHUNK, LIMIT - total);
        // Grows the buffer for the next chunk only. With full reads, a 100000-byte entry takes
        // 65536 bytes, then 34464, then a read of 0 ends the loop; the unused tail is cut off
        // below.
        out.resize(total + want);
        zip_int64_t n = zip_fread(file, out.data() + total, want);
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0)
            break;
        total += static_cast<std::uint64_t>(n);
    }
    if (zip_fclose(file) != 0)
        failed = true;
    // Reaching LIMIT means the entry is over the cap, so it is refused rather than truncated.
    // Exactly MAX_ENTRY_SIZE bytes still pass.
    if (failed || total >= LIMIT)
        return std::nullopt;
    out.resize(total);
    return out;
}

ClassPath::ClassPath()
{
    std::span<const std::uint8_t> embedded = system_archive();
    auto source = jar_source(std::vector<std::uint8_t>(embedded.begin(), embedded.end()));
    if (!source)
        internal_fault("the embedded class library is not a readable archive");
    system.push_back(std::move(source).value());
}

// The source is appended only after it opened, so a bad archive leaves the class path unchanged.
// Sources added earlier win over later ones.
Expected<void, std::string> ClassPath::add_jar(std::vector<std::uint8_t> bytes)
{
    auto source = jar_source(std::move(bytes));
    if (!source)
        return unexpected(std::move(source).error());
    game.push_back(std::move(source).value());
    return {};
}

void ClassPath::add_files(std::map<std::string, std::vector<std::uint8_t>> files)
{
    game.push_back(Source::files(std::move(files)));
}

// Tests the prefix alone, whether or not such a class exists. The slash matters:
// "java/lang/Object" matches, "javafoo/Main" does not.
bool is_system_name(std::string_view name)
{
    return name.starts_with("java/") || name.starts_with("javax/") || name.starts_with("zrv/");
}

// Takes the internal slash form without a suffix, so "java/lang/Object" looks up
// "java/lang/Object.class".
std::optional<std::vector<std::uint8_t>> ClassPath::read_class(std::string_view name) const
{
    std::string entry = std::string(name) + ".class";
    for (const Source& s : system)
        if (auto bytes = s.read(entry))
            return bytes;
    // A game can never replace, or add to, the built-in library's packages.
    if (is_system_name(name))
        return std::nullopt;
    for (const Source& s : game)
        if (auto bytes = s.read(entry))
            return bytes;
    return std::nullopt;
}

// Searches game sources only, in the order they were added. Leading slashes are dropped because
// entry names are matched exactly: "/img/a.png" looks up "img/a.png".
std::optional<std::vector<std::uint8_t>> ClassPath::read_resource(std::string_view path) const
{
    while (path.starts_with('/'))
        path.remove_prefix(1);
    if (path.ends_with(".class"))
        return std::nullopt;
    for (const Source& s : game)
        if (auto bytes = s.read(path))
            return bytes;
    return std::nullopt;
}

// Unlike is_system_name, this needs the class to be present in the built-in library: an absent
// "java/Foo" gives false here but true there.
bool ClassPath::is_system(std::string_view name) const
{
    std::string entry = std::string(name) + ".class";
    for (const Source& s : system)
        if (s.contains(entry))
            return true;
    return false;
}

} // namespace zrv
