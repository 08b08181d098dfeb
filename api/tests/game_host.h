// game_host: one MIDlet game session driven as the UI drives it, for tests
// and benches that play games through the exported entries only.
//
// The session is started with GameSession_start, its frame announcements
// are counted from GameSession_frame_events and its newest frame is pulled
// with GameSession_copy_frame into a buffer of this process, as the UI's
// session back end does. Keys, resizes and the log go through their API
// functions. Waits poll with a limit and never hang a test.
#pragma once

#include "host_engine.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zrv::api::test {

// A pulled frame: width x height RGBA bytes, as the engine hands them over.
struct HostFrame {
    uint32_t width = 0;
    uint32_t height = 0;
    HostBytes rgba;

    bool operator==(const HostFrame&) const = default;
};

// Running, finished and the failure text of a session's statistics.
struct SessionStats {
    bool running = false;
    bool finished = false;
    std::optional<std::string> error;
};

// Reads the statistics of the session behind `handle`, skipping the figures
// (frame count, rate, memory, status text, paused) no test here looks at.
inline SessionStats session_stats(HostEngine& engine, uint64_t handle)
{
    constexpr int32_t STATS = 12;
    Reply reply(engine.call_sync_on(handle, STATS, {}));
    EXPECT_EQ(reply.u8(), 0);
    reply.u64();
    reply.f32();
    reply.optional([&] { return reply.i32(); });
    reply.text();
    reply.boolean();
    SessionStats s;
    s.running = reply.boolean();
    s.error = reply.optional([&] { return reply.text(); });
    s.finished = reply.boolean();
    return s;
}

class GameHost {
public:
    enum Id : int32_t {
        COPY_FRAME = 1,
        FRAME_EVENTS = 2,
        KEY_DOWN = 5,
        KEY_UP = 6,
        RESIZE = 8,
        START = 11,
        STATS = 12,
        STOP = 13,
        TAKE_LOG = 14,
    };

    // The engine library, opened once per process.
    static HostEngine& engine()
    {
        static HostEngine* opened = [] {
            auto* e = new HostEngine;
            e->open();
            return e;
        }();
        return *opened;
    }

    GameHost(const std::string& jar_path, uint32_t width, uint32_t height, uint32_t fps = 60)
    {
        Reply reply(engine().call_async(START, Request().text(jar_path).text("").u32(width).u32(height).u32(fps)));
        if (uint8_t kind = reply.u8(); kind != 0) {
            ADD_FAILURE() << "start of " << jar_path << " answered " << int(kind) << ": " << reply.text();
            return;
        }
        m_handle = reply.u64();
        reply.i32();
        m_frame_port = fresh_port();
        EXPECT_EQ(engine().call_async_on(m_handle, FRAME_EVENTS, Request().sink(m_frame_port)), HostBytes { 0 });
    }

    ~GameHost() { stop(); }
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    uint64_t handle() const { return m_handle; }

    void key_down(int32_t code) { unit(KEY_DOWN, Request().i32(code)); }
    void key_up(int32_t code) { unit(KEY_UP, Request().i32(code)); }
    // A press and its release.
    void key(int32_t code)
    {
        key_down(code);
        key_up(code);
    }
    void resize(uint32_t width, uint32_t height) { unit(RESIZE, Request().u32(width).u32(height)); }

    // Everything the game printed so far (until stop).
    const std::string& log()
    {
        if (m_handle == 0)
            return m_log;
        Reply reply(engine().call_sync_on(m_handle, TAKE_LOG, {}));
        if (uint8_t kind = reply.u8(); kind != 0)
            ADD_FAILURE() << "take_log answered " << int(kind) << ": " << reply.text();
        else
            m_log += reply.text();
        return m_log;
    }

    // Waits until the log holds the text `count` times.
    bool log_shows(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(20), size_t count = 1)
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (occurrences(log(), text) >= count)
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // How many frames the session has announced.
    size_t frames_announced() { return PostRecorder::instance().messages(m_frame_port).size(); }

    // The newest frame of the session.
    HostFrame frame()
    {
        HostFrame f;
        for (int attempt = 0; attempt < 3; ++attempt) {
            Reply meta(engine().call_sync_on(m_handle, COPY_FRAME, Request().u64(buffer_address()).u32(BUFFER_BYTES)));
            EXPECT_EQ(meta.u8(), 0);
            f.width = meta.u32();
            f.height = meta.u32();
            size_t n = size_t(f.width) * f.height * 4;
            if (n <= BUFFER_BYTES) {
                f.rgba.assign(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(n));
                return f;
            }
        }
        ADD_FAILURE() << "frame larger than the buffer";
        return f;
    }

    // Waits until the newest frame satisfies `done`; answers the last one seen.
    template<class Pred> HostFrame frame_when(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        HostFrame f = frame();
        while (!done(f) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            f = frame();
        }
        return f;
    }

    using Stats = SessionStats;
    Stats stats() { return session_stats(engine(), m_handle); }

    void stop()
    {
        if (m_handle == 0)
            return;
        EXPECT_EQ(engine().call_async_on(m_handle, STOP, {}), HostBytes { 0 });
        log();
        engine().release(m_handle);
        m_handle = 0;
    }

    static size_t occurrences(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    }

private:
    static constexpr uint32_t BUFFER_BYTES = 1024u * 1024u * 4u;

    void unit(int32_t id, const HostBytes& rest)
    {
        EXPECT_EQ(engine().call_sync_on(m_handle, id, rest), HostBytes { 0 }) << "function " << id;
    }

    uint64_t buffer_address()
    {
        if (m_buffer.empty())
            m_buffer.resize(BUFFER_BYTES);
        return uint64_t(reinterpret_cast<uintptr_t>(m_buffer.data()));
    }

    uint64_t m_handle = 0;
    int64_t m_frame_port = 0;
    std::string m_log;
    std::vector<uint8_t> m_buffer;
};

} // namespace zrv::api::test
