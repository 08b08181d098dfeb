// app/play tests: a stand-in engine library for what the real one cannot
// show: the capacity of every frame copy, and every session reference taken
// and given back. It answers the calls the engine back end makes for one
// session; the test reaches its record through the fake_* entries.
#include "api/vantorelle_api.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr uint64_t SESSION_ADDRESS = 0x5e551011;

std::mutex g_mutex;
ApiPostFn g_post = nullptr;
std::atomic<int64_t> g_references { 0 }; // held by the UI side and calls
std::atomic<int64_t> g_taken { 0 }; // every reference ever given out
std::vector<int32_t> g_capacities;
uint32_t g_width = 0;
uint32_t g_height = 0;
int64_t g_frameSink = 0;
int64_t g_audioSink = 0;
std::vector<int32_t> g_audioEnded; // sound ids of vm_audio_ended

struct Reader {
    const uint8_t* at;
    const uint8_t* end;
    uint64_t take(int count)
    {
        uint64_t value = 0;
        for (int i = 0; i < count && at < end; ++i)
            value |= uint64_t(*at++) << (8 * i);
        return value;
    }
    int64_t sinkPort()
    {
        const auto length = int32_t(take(4));
        std::string text(reinterpret_cast<const char*>(at), size_t(length));
        at += length;
        return std::atoll(text.c_str());
    }
};

// A session argument carries one reference the engine drops after the call.
void consumeSession(Reader& reader)
{
    if (reader.take(8) == SESSION_ADDRESS)
        --g_references;
}

std::vector<uint8_t> le32(std::vector<uint8_t> out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
    return out;
}

void post(int64_t port, const std::vector<uint8_t>& message)
{
    if (g_post && port)
        g_post(port, message.data(), int32_t(message.size()));
}

ApiSyncReply reply(const std::vector<uint8_t>& bytes)
{
    auto* out = static_cast<uint8_t*>(std::malloc(bytes.size()));
    std::memcpy(out, bytes.data(), bytes.size());
    return { out, int32_t(bytes.size()) };
}

} // namespace

ZRV_API_EXPORT int32_t api_content_hash(void)
{
    return ZRV_API_CONTENT_HASH;
}

ZRV_API_EXPORT uint8_t* api_buffer_alloc(int32_t n)
{
    return static_cast<uint8_t*>(std::calloc(size_t(n > 0 ? n : 1), 1));
}

ZRV_API_EXPORT uint8_t* api_buffer_resize(uint8_t* buf, int32_t, int32_t new_capacity)
{
    return static_cast<uint8_t*>(std::realloc(buf, size_t(new_capacity)));
}

ZRV_API_EXPORT void api_buffer_free(uint8_t* buf, int32_t)
{
    std::free(buf);
}

ZRV_API_EXPORT void api_reply_release(uint8_t* ptr, int32_t)
{
    std::free(ptr);
}

ZRV_API_EXPORT void api_set_post_function(ApiPostFn fn)
{
    g_post = fn;
}

ZRV_API_EXPORT void session_handle_retain(uint64_t handle)
{
    if (handle == SESSION_ADDRESS) {
        ++g_references;
        ++g_taken;
    }
}

ZRV_API_EXPORT void session_handle_release(uint64_t handle)
{
    if (handle == SESSION_ADDRESS)
        --g_references;
}

ZRV_API_EXPORT ApiSyncReply api_dispatch_sync(int32_t func_id, uint8_t* buf, int32_t, int32_t len)
{
    Reader reader { buf, buf + len };
    std::vector<uint8_t> answer { 0 };
    std::lock_guard lock(g_mutex);
    if (func_id == 1) {
        consumeSession(reader);
        auto* destination = reinterpret_cast<uint8_t*>(uintptr_t(reader.take(8)));
        const auto capacity = int32_t(reader.take(4));
        g_capacities.push_back(capacity);
        const uint64_t count = uint64_t(g_width) * g_height * 4;
        if (destination && count >= 1 && count <= uint64_t(capacity))
            std::memset(destination, 0x7f, size_t(count));
        answer = le32(le32(answer, g_width), g_height);
    } else if (len >= 8) {
        consumeSession(reader);
        if (func_id == 28)
            g_audioEnded.push_back(int32_t(reader.take(4)));
        if (func_id == 12) // stats: no frames, no key, no text, visible, running, no error
            answer.insert(answer.end(), { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0 });
    }
    std::free(buf);
    return reply(answer);
}

ZRV_API_EXPORT void api_dispatch_async(int32_t func_id, int64_t port, uint8_t* buf, int32_t, int32_t len)
{
    Reader reader { buf, buf + len };
    std::vector<uint8_t> answer { 0 };
    if (func_id == 11) {
        ++g_references;
        ++g_taken;
        for (int i = 0; i < 8; ++i)
            answer.push_back(uint8_t(SESSION_ADDRESS >> (8 * i)));
        answer = le32(answer, 4096);
    } else if (func_id == 2 || func_id == 29) {
        consumeSession(reader);
        std::lock_guard lock(g_mutex);
        (func_id == 2 ? g_frameSink : g_audioSink) = reader.sinkPort();
    } else if (func_id == 13) {
        consumeSession(reader);
        std::lock_guard lock(g_mutex);
        post(g_frameSink, { 2 });
        post(g_audioSink, { 2 });
        g_frameSink = g_audioSink = 0;
    }
    std::free(buf);
    post(port, answer);
}

// The test's side.
extern "C" __attribute__((visibility("default"))) void fake_engine_set_frame(uint32_t width, uint32_t height)
{
    std::lock_guard lock(g_mutex);
    g_width = width;
    g_height = height;
}

// Announces the current frame on the frame sink, as the session thread does.
extern "C" __attribute__((visibility("default"))) void fake_engine_notice()
{
    std::lock_guard lock(g_mutex);
    post(g_frameSink, le32(le32({ 0 }, g_width), g_height));
}

// Every frame copy's capacity so far, oldest first; count answers how many.
extern "C" __attribute__((visibility("default"))) int32_t fake_engine_capacities(int32_t* out, int32_t room)
{
    std::lock_guard lock(g_mutex);
    const auto count = int32_t(g_capacities.size());
    for (int32_t i = 0; i < count && i < room; ++i)
        out[i] = g_capacities[size_t(i)];
    return count;
}

extern "C" __attribute__((visibility("default"))) int64_t fake_engine_references()
{
    return g_references;
}

extern "C" __attribute__((visibility("default"))) int64_t fake_engine_references_taken()
{
    return g_taken;
}

// Several threads post notices to the frame sink at once, each of its own
// numbered frame sizes (thread t posts width t + 1, heights 1..count).
extern "C" __attribute__((visibility("default"))) void fake_engine_post_from_threads(int threads, int count)
{
    int64_t sink;
    {
        std::lock_guard lock(g_mutex);
        sink = g_frameSink;
    }
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([sink, t, count] {
            for (int i = 1; i <= count; ++i)
                post(sink, le32(le32({ 0 }, uint32_t(t + 1)), uint32_t(i)));
        });
    }
    for (std::thread& poster : posters)
        poster.join();
}

// Sends the audio stream one sound (WAV data too short to measure) and its
// play, as a session's audio thread does.
extern "C" __attribute__((visibility("default"))) void fake_engine_play_sound(uint32_t soundId)
{
    std::lock_guard lock(g_mutex);
    std::vector<uint8_t> data = le32({ 0 }, soundId);
    data.push_back(1); // kind 1: WAV data
    data = le32(data, 0);
    data.push_back(1); // with data: 8 bytes
    data = le32(data, 8);
    data.insert(data.end(), { 'R', 'I', 'F', 'F', 0, 0, 0, 0 });
    post(g_audioSink, data);
    std::vector<uint8_t> play = le32({ 0 }, soundId);
    play.push_back(2); // kind 2: play once
    play = le32(play, 1);
    play.push_back(0);
    post(g_audioSink, play);
}

extern "C" __attribute__((visibility("default"))) int32_t fake_engine_audio_ended(int32_t* out, int32_t room)
{
    std::lock_guard lock(g_mutex);
    const auto count = int32_t(g_audioEnded.size());
    for (int32_t i = 0; i < count && i < room; ++i)
        out[i] = g_audioEnded[size_t(i)];
    return count;
}
