// vm/midp/record_store_file: the "ZRRS" layout of one record store's bytes.
//
// The class library's RecordStore writes and reads this layout itself; this
// is the engine's one definition of it, for code that reads a game's saves
// without a machine. Every number is big-endian (Java's data streams):
//
//   offset 0   4  magic "ZRRS"
//          4   4  next record id, signed (1 in a new store)
//          8   4  version, signed (0 in a new store, +1 per change)
//         12   8  last modified, signed milliseconds since 1970
//         20   4  record count n, signed
//         24  ..  n records: id (4, signed), length L (4, signed), L bytes
//
// No padding, no checksum; bytes after the last record are ignored.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/expected.h"

namespace zrv::midp {

struct StoredRecord {
    std::int32_t id = 0;
    std::vector<std::uint8_t> data;
};

struct RecordStoreFile {
    std::int32_t next_id = 1;
    std::int32_t version = 0;
    std::int64_t modified = 0;
    std::vector<StoredRecord> records; // in the store's order
};

inline constexpr char RECORD_STORE_MAGIC[4] = { 'Z', 'R', 'R', 'S' };

std::vector<std::uint8_t> encode_record_store(const RecordStoreFile& store);
// The store the bytes hold, or "bad store file" for a wrong magic, bytes
// that end early or a negative record length. Counts and lengths are checked
// against the bytes that remain before anything is allocated, so a hostile
// header costs nothing. A negative count reads as no records, as in Java.
Expected<RecordStoreFile, std::string> decode_record_store(std::span<const std::uint8_t> bytes);

} // namespace zrv::midp
