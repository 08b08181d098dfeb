// vm/midp/record_store_file: encoding and decoding the "ZRRS" layout.
#include "vm/midp/record_store_file.h"

#include <algorithm>
#include <optional>

namespace zrv::midp {

namespace {

// Writes the highest byte first by shifting 24, 16, 8 and 0; the cast keeps the low eight bits, so
// 258 becomes 00 00 01 02. The shift must be signed, since the loop ends when it reaches -8.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

void put_u64(std::vector<std::uint8_t>& out, std::uint64_t v)
{
    put_u32(out, std::uint32_t(v >> 32));
    put_u32(out, std::uint32_t(v));
}

// Reads big-endian fields off the front of the bytes; every read fails once
// the bytes run out.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    // Cannot wrap below zero, because m_pos moves only in u32, after its length check, and in
    // take, whose caller checks the length.
    std::size_t remaining() const { return m_bytes.size() - m_pos; }

    std::optional<std::uint32_t> u32()
    {
        if (remaining() < 4)
            return std::nullopt;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | m_bytes[m_pos++];
        return v;
    }
    // The low half is read only if the high half was there. With 4 to 7 bytes left the result is
    // none, yet the first four are already consumed, so a caller should give up after a failure.
    std::optional<std::uint64_t> u64()
    {
        auto high = u32();
        auto low = high ? u32() : std::nullopt;
        if (!low)
            return std::nullopt;
        return (std::uint64_t(*high) << 32) | *low;
    }
    // Does no bounds check: n must not exceed remaining(). The result is a view into the input,
    // not a copy, so it is valid only as long as those bytes are.
    std::span<const std::uint8_t> take(std::size_t n)
    {
        auto part = m_bytes.subspan(m_pos, n);
        m_pos += n;
        return part;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

} // namespace

std::vector<std::uint8_t> encode_record_store(const RecordStoreFile& store)
{
    std::vector<std::uint8_t> out(std::begin(RECORD_STORE_MAGIC), std::end(RECORD_STORE_MAGIC));
    put_u32(out, std::uint32_t(store.next_id));
    put_u32(out, std::uint32_t(store.version));
    put_u64(out, std::uint64_t(store.modified));
    // The count goes out before the records because decode_record_store relies on it alone to know
    // where they end.
    put_u32(out, std::uint32_t(store.records.size()));
    for (const StoredRecord& record : store.records) {
        put_u32(out, std::uint32_t(record.id));
        put_u32(out, std::uint32_t(record.data.size()));
        out.insert(out.end(), record.data.begin(), record.data.end());
    }
    return out;
}

Expected<RecordStoreFile, std::string> decode_record_store(std::span<const std::uint8_t> bytes)
{
    const auto bad = unexpected(std::string("bad store file"));
    if (bytes.size() < 4 || !std::equal(bytes.begin(), bytes.begin() + 4, std::begin(RECORD_STORE_MAGIC)))
        return bad;
    Reader in(bytes.subspan(4));
    auto next_id = in.u32();
    auto version = in.u32();
    auto modified = in.u64();
    auto count = in.u32();
    if (!next_id || !version || !modified || !count)
        return bad;
    RecordStoreFile store;
    store.next_id = std::int32_t(*next_id);
    store.version = std::int32_t(*version);
    store.modified = std::int64_t(*modified);
    // The count is compared as signed, so FF FF FF FF reads as -1 and the loop never runs. It is
    // not used to reserve memory: a huge count simply fails at the first record that is not there.
    for (std::int32_t i = 0; i < std::int32_t(*count); ++i) {
        auto id = in.u32();
        auto length = id ? in.u32() : std::nullopt;
        // The tests depend on their order: presence before the dereference, then the sign, then
        // the bytes left, which is what take needs. A length of 0 passes and gives an empty
        // record.
        if (!length || std::int32_t(*length) < 0 || *length > in.remaining())
            return bad;
        auto data = in.take(*length);
        store.records.push_back({ std::int32_t(*id), std::vector<std::uint8_t>(data.begin(), data.end()) });
    }
    return store;
}

} // namespace zrv::midp
