// vm/midp/storage: the named byte blobs behind zrv/vm/Storage.
//
// Every store of a game is one file in the game's save-data folder, named by
// the hexadecimal digits of its UTF-8 name plus ".rms". A save writes the
// whole blob to "<hex>.tmp", forces it to the disk and renames it into place,
// keeping the previous file as "<hex>.bak", so a crash or a full disk at any
// point leaves either the old or the new contents readable (load falls back
// to the backup when the store file itself is missing or unreadable). A
// damaged store file is moved aside to "<hex>.rms.hong-<ms>", never deleted.
// Without a save-data folder the stores live in an in-memory map that ends
// with the machine.
//
// These functions know nothing of the blobs' contents (record stores and the
// raw files of file connections alike) and nothing of the VM; the natives in
// storage_natives.cpp call them.
//
// Thread: the owning Vm's host thread only; nothing is locked. Another
// process reading the folder sees whole files only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/expected.h"

namespace zrv::midp {

using StoreBytes = std::vector<std::uint8_t>;

// Where one machine's stores live.
struct Stores {
    // The game's save-data folder; none keeps every store in `memory`.
    std::optional<std::filesystem::path> folder;
    // Store name (UTF-8) to its bytes, used only without a folder.
    std::map<std::string, StoreBytes> memory;
};

// The largest blob a Java byte array can hold; a longer file counts as
// unreadable rather than being read into memory.
inline constexpr std::uint64_t MAX_STORE_BYTES = 0x7FFFFFFF;

// "<two lower-case hex digits per UTF-8 byte>": the file stem of a name.
std::string store_stem(std::string_view name);
// The name a file stem stands for: an even number of hex digits (either
// case) whose bytes are valid UTF-8; none otherwise.
std::optional<std::string> store_name_of_stem(std::string_view stem);

// The store's bytes, from its file or else its backup; none when neither
// can be read.
std::optional<StoreBytes> load_store(const Stores& stores, std::string_view name);
// Replaces the store's bytes; the error is the operating system's text of
// the step that failed (the temporary file is gone then, the files already
// renamed stay as they are).
[[nodiscard]] Expected<void, std::string> save_store(Stores& stores, std::string_view name,
    std::span<const std::uint8_t> bytes);
// Removes the store file, then its backup. True when anything was removed
// and the store file no longer exists.
bool delete_store(Stores& stores, std::string_view name);
// The names of every store, in the folder's (or the map's) order.
std::vector<std::string> list_stores(const Stores& stores);
// The store file's byte length; -1 when it is missing, not a regular file
// or cannot be examined (the backup is not consulted). In memory: the
// entry's length or -1.
std::int64_t store_size(const Stores& stores, std::string_view name);
// The store file's modification time in milliseconds since 1970; 0 when it
// cannot be examined, lies before 1970, or the store is in memory.
std::int64_t store_modified(const Stores& stores, std::string_view name);
// The backup's bytes; none when it cannot be read or the store is in memory.
std::optional<StoreBytes> store_backup(const Stores& stores, std::string_view name);
// Moves a damaged store file aside to its own name + ".hong-" + now_ms,
// leaving the backup in place; failures are ignored. In memory: forgets the
// store.
void set_store_aside(Stores& stores, std::string_view name, std::int64_t now_ms);

} // namespace zrv::midp
