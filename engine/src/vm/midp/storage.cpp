// vm/midp/storage: store files in the save-data folder, or the in-memory map.
#include "vm/midp/storage.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/utf8.h"

namespace zrv::midp {

namespace fs = std::filesystem;

namespace {

// list_stores keeps only names that end in this, which leaves out the ".tmp" and ".bak" companions
// and files set aside as ".rms.hong-<ms>".
constexpr std::string_view STORE_EXTENSION = ".rms";

std::string errno_text(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

// Dereferences the folder, so callers must have handled the in-memory case first. The name is
// hex-encoded by store_stem, so a slash or dot in it cannot change the path: "a/b" becomes
// "612f62".
fs::path companion(const Stores& stores, std::string_view name, std::string_view extension)
{
    return *stores.folder / (store_stem(name) + std::string(extension));
}

fs::path store_path(const Stores& stores, std::string_view name)
{
    return companion(stores, name, STORE_EXTENSION);
}

// Answers 0 to 15, or -1 for a character that is no hex digit.
int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The whole file, or none when it cannot be opened or read, is no regular
// file, or is longer than a Java array can be.
std::optional<StoreBytes> read_whole(const fs::path& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<StoreBytes> result;
    struct stat st {};
    // Examining the open descriptor rather than the path ensures that the file checked is the one
    // read.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::uint64_t(st.st_size) <= MAX_STORE_BYTES) {
        StoreBytes bytes;
        // The size is only a hint for the allocation; the loop reads until end of file, whatever
        // the size was.
        bytes.reserve(std::size_t(st.st_size));
        std::uint8_t chunk[65536];
        bool failed = false;
        for (;;) {
            ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            // The limit is tested again here because the file may have grown since fstat. A failed
            // read discards what was collected, so a caller never gets part of a file.
            if (n < 0 || bytes.size() + std::size_t(n) > MAX_STORE_BYTES) {
                failed = true;
                break;
            }
            if (n == 0)
                break;
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        if (!failed)
            result = std::move(bytes);
    }
    ::close(fd);
    return result;
}

// Writes the bytes to a fresh file and forces them to the disk; answers the
// errno of the first step that failed, 0 on success.
int write_durably(const fs::path& path, std::span<const std::uint8_t> bytes)
{
    // O_TRUNC empties a temporary file left behind by an interrupted save.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may accept fewer bytes than asked, so each pass continues at the first unwritten
        // byte.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Kept before close, which may overwrite errno.
            int error = errno;
            ::close(fd);
            return error;
        }
        done += std::size_t(n);
    }
    // Must succeed before save_store renames the file, or a crash could leave the store's name on
    // contents that never reached the disk.
    if (::fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        return error;
    }
    // Some file systems report a delayed write error only at close, so its result counts too.
    if (::close(fd) != 0)
        return errno;
    return 0;
}

// Makes the renames in a folder durable. Some file systems refuse to sync a
// folder; the renames have happened all the same, so that is no failure.
void sync_folder(const fs::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// lstat does not follow symbolic links, so a link whose target is missing still counts as
// existing.
bool exists_at(const fs::path& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

std::string store_stem(std::string_view name)
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string stem;
    stem.reserve(name.size() * 2);
    // The unsigned type keeps bytes above 127 from becoming negative indexes. The byte 0xC3 gives
    // "c3": high digit first, then low.
    for (unsigned char byte : name) {
        stem += DIGITS[byte >> 4];
        stem += DIGITS[byte & 15];
    }
    return stem;
}

std::optional<std::string> store_name_of_stem(std::string_view stem)
{
    if (stem.size() % 2 != 0)
        return std::nullopt;
    std::string name;
    name.reserve(stem.size() / 2);
    for (std::size_t i = 0; i < stem.size(); i += 2) {
        int high = hex_value(stem[i]);
        int low = hex_value(stem[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For "4a" this is 4 * 16 + 10 = 74, the letter J.
        name += char(high * 16 + low);
    }
    if (!is_valid_utf8(name))
        return std::nullopt;
    return name;
}

std::optional<StoreBytes> load_store(const Stores& stores, std::string_view name)
{
    if (!stores.folder) {
        auto it = stores.memory.find(std::string(name));
        if (it == stores.memory.end())
            return std::nullopt;
        return it->second;
    }
    // The fallback also covers a save interrupted between its two renames, when the old contents
    // exist only as ".bak".
    if (auto bytes = read_whole(store_path(stores, name)))
        return bytes;
    return read_whole(companion(stores, name, ".bak"));
}

Expected<void, std::string> save_store(Stores& stores, std::string_view name, std::span<const std::uint8_t> bytes)
{
    if (!stores.folder) {
        stores.memory[std::string(name)] = StoreBytes(bytes.begin(), bytes.end());
        return {};
    }
    const fs::path target = store_path(stores, name);
    const fs::path temporary = companion(stores, name, ".tmp");
    const fs::path backup = companion(stores, name, ".bak");
    int error = write_durably(temporary, bytes);
    // The new contents are already on disk when the old file becomes the backup, replacing the
    // earlier one. A first save has no target and skips this step. Each step runs only if error is
    // still 0, so the first failure is the one reported.
    if (error == 0 && exists_at(target) && ::rename(target.c_str(), backup.c_str()) != 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return unexpected(errno_text(error));
    }
    sync_folder(*stores.folder);
    return {};
}

bool delete_store(Stores& stores, std::string_view name)
{
    if (!stores.folder)
        return stores.memory.erase(std::string(name)) > 0;
    // The store file goes first: when it cannot be removed the store is
    // still there, and its backup must stay with it.
    const fs::path target = store_path(stores, name);
    bool removed_target = ::unlink(target.c_str()) == 0;
    // A failed unlink is acceptable if the file was not there at all; a leftover backup is then
    // still removed, and that alone makes the result true. Otherwise load_store would bring the
    // deleted store back from it.
    if (!removed_target && exists_at(target))
        return false;
    bool removed_backup = ::unlink(companion(stores, name, ".bak").c_str()) == 0;
    sync_folder(*stores.folder);
    return removed_target || removed_backup;
}

std::vector<std::string> list_stores(const Stores& stores)
{
    std::vector<std::string> names;
    if (!stores.folder) {
        for (const auto& [name, bytes] : stores.memory)
            names.push_back(name);
        return names;
    }
    // With an error code the iterator does not throw: a folder that cannot be opened gives an
    // empty list, and an error midway ends the list with the names found so far.
    std::error_code ec;
    fs::directory_iterator it(*stores.folder, ec);
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::string file_name = it->path().filename().string();
        if (!is_valid_utf8(file_name) || !file_name.ends_with(STORE_EXTENSION))
            continue;
        file_name.resize(file_name.size() - STORE_EXTENSION.size());
        // Files whose stem is not valid hex for a UTF-8 name are skipped, so foreign ".rms" files
        // do not show up as stores.
        if (auto decoded = store_name_of_stem(file_name))
            names.push_back(std::move(*decoded));
    }
    return names;
}

std::int64_t store_size(const Stores& stores, std::string_view name)
{
    if (!stores.folder) {
        auto it = stores.memory.find(std::string(name));
        // An empty store answers 0, which keeps it distinct from a missing one at -1.
        return it == stores.memory.end() ? -1 : std::int64_t(it->second.size());
    }
    struct stat st {};
    if (::stat(store_path(stores, name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return std::int64_t(st.st_size);
}

std::int64_t store_modified(const Stores& stores, std::string_view name)
{
    if (!stores.folder)
        return 0;
    struct stat st {};
    if (::stat(store_path(stores, name).c_str(), &st) != 0 || st.st_mtim.tv_sec < 0)
        return 0;
    // Whole seconds and nanoseconds are joined and the rest below a millisecond dropped: 12 s and
    // 345678901 ns give 12345.
    return std::int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

std::optional<StoreBytes> store_backup(const Stores& stores, std::string_view name)
{
    if (!stores.folder)
        return std::nullopt;
    return read_whole(companion(stores, name, ".bak"));
}

void set_store_aside(Stores& stores, std::string_view name, std::int64_t now_ms)
{
    if (!stores.folder) {
        stores.memory.erase(std::string(name));
        return;
    }
    const fs::path target = store_path(stores, name);
    fs::path aside = target;
    // Appends to the file name without a separator, and a negative time counts as 0. For the name
    // "A" at time 5 the result is "41.rms.hong-5".
    aside += ".hong-" + std::to_string(now_ms < 0 ? 0 : now_ms);
    // Once the target is gone, load_store falls back to the backup, and the next save_store finds
    // no target to rename, so it leaves that backup untouched.
    if (::rename(target.c_str(), aside.c_str()) == 0)
        sync_folder(*stores.folder);
}

} // namespace zrv::midp
