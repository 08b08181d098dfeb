// The engine library as a host sees it: opened by path with dlopen (already
// loaded at start, as the launcher has it), every entry found with dlsym,
// calls made only through those entries with buffers from the library's own
// allocator, replies decoded byte by byte.
#include "host_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using zrv::api::test::HostEngine;
using Bytes = std::vector<uint8_t>;

class HostTest : public ::testing::Test {
protected:
    // As the UI does at load: compare the hash, then hand over the post function.
    static void SetUpTestSuite() { s_engine.open(); }

    Bytes call_sync(int32_t id, const Bytes& request) { return s_engine.call_sync(id, request); }
    Bytes call_async(int32_t id, const Bytes& request) { return s_engine.call_async(id, request); }

    static HostEngine s_engine;
};

HostEngine HostTest::s_engine;

// Reads a reply of ReplyKind 3: the kind byte, then the text with its length.
std::string failure_text(const Bytes& reply)
{
    EXPECT_GE(reply.size(), 5u);
    if (reply.size() < 5)
        return {};
    EXPECT_EQ(reply[0], 3);
    int32_t n = int32_t(reply[1]) | int32_t(reply[2]) << 8 | int32_t(reply[3]) << 16 | int32_t(reply[4]) << 24;
    EXPECT_EQ(size_t(n), reply.size() - 5);
    return std::string(reply.begin() + 5, reply.end());
}

TEST_F(HostTest, BuffersComeZeroFilledAndKeepTheirBytesWhenResized)
{
    uint8_t* buf = s_engine.buffer_alloc(16);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(Bytes(buf, buf + 16), Bytes(16, 0));
    std::memset(buf, 0xAB, 16);
    buf = s_engine.buffer_resize(buf, 16, 4096);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(Bytes(buf, buf + 16), Bytes(16, 0xAB));
    EXPECT_EQ(Bytes(buf + 16, buf + 4096), Bytes(4080, 0));
    s_engine.buffer_free(buf, 4096);
    EXPECT_EQ(s_engine.buffer_alloc(-1), nullptr);
}

TEST_F(HostTest, EveryFunctionIdAnswersThroughItsEntry)
{
    // Every function takes arguments (init_app aside, which is left out here
    // because it changes the failure texts of the whole process): an empty
    // request is an internal failure of the call, answered like any other, so
    // that no caller waits for a reply that never comes.
    const int32_t built_sync[] = { 1, 4, 5, 6, 7, 8, 9, 10, 12, 14, 15, 19, 20, 21, 22, 23, 24, 26, 28 };
    const int32_t built_async[] = { 2, 3, 11, 13, 17, 18, 29, 30 };
    for (int32_t id : built_sync)
        EXPECT_FALSE(failure_text(call_sync(id, {})).empty()) << id;
    for (int32_t id : built_async)
        EXPECT_FALSE(failure_text(call_async(id, {})).empty()) << id;
}

TEST_F(HostTest, CallsOutsideTheTableOrItsKindsGetAnErrorReply)
{
    EXPECT_EQ(failure_text(call_sync(25, {})), "unknown engine function id 25");
    EXPECT_EQ(failure_text(call_async(27, {})), "unknown engine function id 27");
    EXPECT_EQ(failure_text(call_async(0, { 1, 2, 3 })), "unknown engine function id 0");
    EXPECT_EQ(failure_text(call_sync(16, {})),
        "engine function init_app (id 16) is asynchronous and cannot be called through api_dispatch_sync");
    EXPECT_EQ(failure_text(call_async(12, {})),
        "engine function GameSession_stats (id 12) is synchronous and cannot be called through api_dispatch_async");

    uint8_t* buf = s_engine.buffer_alloc(4);
    ApiSyncReply reply = s_engine.dispatch_sync(20, buf, 4, 8);
    EXPECT_EQ(failure_text(Bytes(reply.ptr, reply.ptr + reply.len)), "request of 8 bytes does not fit its buffer of 4 bytes");
    s_engine.reply_release(reply.ptr, reply.len);
}

TEST_F(HostTest, HandleCallsForNumbersNotInTheTableChangeNothing)
{
    s_engine.retain(12345);
    s_engine.release(12345);
    s_engine.release(0);
    // The engine is still in step afterwards.
    EXPECT_EQ(failure_text(call_sync(99, {})), "unknown engine function id 99");
}

} // namespace
