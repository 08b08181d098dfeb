// midp record-store file tests: the "ZRRS" layout byte for byte, round
// trips, and damaged or hostile files that must fail cleanly and cheaply.
#include <gtest/gtest.h>

#include "vm/midp/record_store_file.h"

namespace zrv::midp {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Encodes an empty store through the real encoder and then patches its count, so a test can claim
// any number of records, whatever bytes it appends afterwards.
Bytes header(std::uint32_t next_id, std::uint32_t version, std::uint64_t modified, std::uint32_t count)
{
    RecordStoreFile empty;
    empty.next_id = std::int32_t(next_id);
    empty.version = std::int32_t(version);
    empty.modified = std::int64_t(modified);
    Bytes bytes = encode_record_store(empty);
    // The count is the header's last field, big-endian in bytes 20 to 23: the shifts are 24, 16, 8
    // and 0, so a count of 1 becomes 0, 0, 0, 1.
    for (int i = 0; i < 4; ++i)
        bytes[20 + i] = std::uint8_t(count >> (24 - 8 * i));
    return bytes;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(RecordStoreFile, NewStoreIsTheTwentyFourByteHeader)
{
    Bytes expected = { 'Z', 'R', 'R', 'S', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(encode_record_store(RecordStoreFile {}), expected);
}

TEST(RecordStoreFile, LayoutIsBigEndianInStoreOrder)
{
    RecordStoreFile store;
    store.next_id = 4;
    store.version = -2;
    store.modified = 0x0102030405060708;
    // Ids 3 then 1 show that records keep the order of the list and are not sorted. The empty
    // record still takes eight bytes, its id and a zero length.
    store.records = { { 3, { 0xAA } }, { 1, {} } };
    Bytes expected = { 'Z', 'R', 'R', 'S', 0, 0, 0, 4, 0xFF, 0xFF, 0xFF, 0xFE, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 2,
        0, 0, 0, 3, 0, 0, 0, 1, 0xAA, 0, 0, 0, 1, 0, 0, 0, 0 };
    Bytes bytes = encode_record_store(store);
    EXPECT_EQ(bytes, expected);

    auto decoded = decode_record_store(bytes);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->next_id, 4);
    EXPECT_EQ(decoded->version, -2);
    EXPECT_EQ(decoded->modified, 0x0102030405060708);
    ASSERT_EQ(decoded->records.size(), 2u);
    EXPECT_EQ(decoded->records[0].id, 3);
    EXPECT_EQ(decoded->records[0].data, Bytes { 0xAA });
    EXPECT_EQ(decoded->records[1].id, 1);
    EXPECT_TRUE(decoded->records[1].data.empty());
}

TEST(RecordStoreFile, ReadsWhatTheHeaderSaysAndIgnoresTheRest)
{
    // The one record has id 1, length 1 and the byte 7; 'x' and 'y' lie past the announced count
    // and must not cause an error.
    auto trailing = decode_record_store(header(2, 1, 0, 1) + Bytes { 0, 0, 0, 1, 0, 0, 0, 1, 7, 'x', 'y' });
    ASSERT_TRUE(trailing);
    ASSERT_EQ(trailing->records.size(), 1u);
    EXPECT_EQ(trailing->records[0].data, Bytes { 7 });

    auto negative_count = decode_record_store(header(1, 0, 0, 0xFFFFFFFF));
    ASSERT_TRUE(negative_count) << "a negative count reads no records, as the class library does";
    EXPECT_TRUE(negative_count->records.empty());
}

struct DamagedCase {
    const char* name;
    Bytes bytes;
};

TEST(RecordStoreFile, DamagedFilesAreBadStoreFiles)
{
    // Id 1 with an announced length of 4 and no data yet. Three bytes after it leave the data one
    // short; four complete the record, so only the count of 0x7FFFFFFF is wrong there.
    const Bytes record_head = { 0, 0, 0, 1, 0, 0, 0, 4 };
    // Bytes(20, 0) is twenty zero bytes, which brings the magic cases to the full 24-byte header,
    // so the magic alone can be what fails.
    const DamagedCase cases[] = {
        { "empty", {} },
        { "wrong_magic", Bytes { 'Z', 'R', 'R', 'T' } + Bytes(20, 0) },
        { "lower_case_magic", Bytes { 'z', 'r', 'r', 's' } + Bytes(20, 0) },
        { "header_cut_short", Bytes { 'Z', 'R', 'R', 'S', 0, 0, 0, 1, 0, 0 } },
        { "record_head_cut_short", header(2, 1, 0, 1) + Bytes { 0, 0, 0, 1, 0, 0 } },
        { "record_data_cut_short", header(2, 1, 0, 1) + record_head + Bytes { 1, 2, 3 } },
        { "negative_length", header(2, 1, 0, 1) + Bytes { 0, 0, 0, 1, 0x80, 0, 0, 0 } },
        // A hostile count or length must fail on the bytes at hand, not
        // allocate two gigabytes first.
        { "count_past_the_bytes", header(2, 1, 0, 0x7FFFFFFF) + record_head + Bytes(4, 9) },
        { "length_past_the_bytes", header(2, 1, 0, 1) + Bytes { 0, 0, 0, 1, 0x7F, 0xFF, 0xFF, 0xFF } },
    };
    for (const DamagedCase& c : cases) {
        auto decoded = decode_record_store(c.bytes);
        // Stops the test at a case that decodes, because the next line reads the error, which only
        // a failed result holds.
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_EQ(decoded.error(), "bad store file") << c.name;
    }
}

} // namespace
} // namespace zrv::midp
