// post_recorder: a host-side post function for tests that keeps every message.
//
// Stands in for the UI's ports: messages are copied per port in arrival order;
// ports marked closed refuse their messages, as a closed UI port does.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace zrv::api::test {

class PostRecorder {
public:
    // Never destroyed: the engine's threads (a stopped game's audio sink
    // saying its end, say) may still post while the test process exits and
    // runs its static destructors.
    static PostRecorder& instance()
    {
        static PostRecorder* recorder = new PostRecorder;
        return *recorder;
    }

    // The function handed to the engine.
    static bool post(int64_t port, const uint8_t* data, int32_t len)
    {
        return instance().record(port, data, len);
    }

    void close_port(int64_t port)
    {
        std::lock_guard lock(m_mutex);
        m_closed.insert(port);
    }

    // Waits until the port has at least n messages (or 5 s pass); answers them.
    std::vector<std::vector<uint8_t>> wait_for(int64_t port, size_t n)
    {
        std::unique_lock lock(m_mutex);
        m_arrived.wait_for(lock, std::chrono::seconds(5), [&] { return m_messages[port].size() >= n; });
        return m_messages[port];
    }

    std::vector<std::vector<uint8_t>> messages(int64_t port)
    {
        std::lock_guard lock(m_mutex);
        return m_messages[port];
    }

    size_t refused(int64_t port)
    {
        std::lock_guard lock(m_mutex);
        return m_refused[port];
    }

private:
    bool record(int64_t port, const uint8_t* data, int32_t len)
    {
        // Notified under the lock: a waiter that returns and lets the process
        // end can then never find an engine thread still inside notify_all
        // of the destroyed recorder.
        std::lock_guard lock(m_mutex);
        if (m_closed.contains(port)) {
            ++m_refused[port];
            return false;
        }
        m_messages[port].emplace_back(data, data + len);
        m_arrived.notify_all();
        return true;
    }

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::map<int64_t, std::vector<std::vector<uint8_t>>> m_messages;
    std::map<int64_t, size_t> m_refused;
    std::set<int64_t> m_closed;
};

// Each test takes fresh port numbers so that tests never see each other's messages.
inline int64_t fresh_port()
{
    static std::mutex mutex;
    static int64_t next = 1000;
    std::lock_guard lock(mutex);
    return next++;
}

} // namespace zrv::api::test
