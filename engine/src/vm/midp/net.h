// vm/midp/net: the socket table of a machine and the natives of zrv/vm/Net.
//
// A handle is a socket's index in MidpState::sockets plus one; the table
// only grows, so a handle is never given out twice. A connect starts a
// connection attempt on a detached thread of its own and the calling Java
// thread sleeps, polling it every 5 ms; reads and writes never block the
// session thread either: with no data (or no room) the Java thread sleeps a
// few milliseconds and the same native call runs again. Attempt threads
// never touch the machine: they share with it only the attempt's channel and
// its cancel flag.
//
// Thread: the owning Vm's host thread, except inside attempt threads.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vm/midp/tls.h"
#include "vm/native.h"

namespace zrv {
struct MidpState;
}

namespace zrv::midp {

// What an attempt produces: a TCP stream or a TLS stream.
using Connected = std::variant<tls::TcpStream, std::unique_ptr<tls::TlsStream>>;
using ConnectFn = std::function<tls::IoResult<Connected>(std::chrono::milliseconds timeout, const std::atomic<bool>& cancel)>;

// The one-result channel between an attempt thread and its Race.
struct AttemptChannel {
    std::mutex mutex;
    std::optional<tls::IoResult<Connected>> result;
    bool sender_done = false;    // the attempt thread has ended (with or without a result)
    bool receiver_gone = false;  // nobody waits any more: a late result is dropped
};

// The pending connection of one socket: one attempt with a 15 s connect
// timeout per address. Dropping it cancels the attempt, and a connection the
// attempt makes afterwards is closed.
class Race {
public:
    static constexpr std::chrono::milliseconds FIRST_TIMEOUT { 15000 };

    explicit Race(std::shared_ptr<const ConnectFn> connector);
    Race(const Race&) = delete;
    Race& operator=(const Race&) = delete;
    ~Race();

    struct Pending {};
    // The connected stream, Pending, or the attempt's error.
    std::variant<Connected, Pending, tls::IoError> poll();

private:
    void open();

    std::shared_ptr<const ConnectFn> m_connector;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::shared_ptr<AttemptChannel> m_attempt; // null once the attempt has ended
    std::optional<tls::IoError> m_first_error;
};

// One entry of the socket table.
struct Socket {
    enum class Kind : std::uint8_t { ConnectingTcp = 0, Tcp = 1, ConnectingTls = 2, Tls = 3, Closed = 4 };
    Kind kind = Kind::Closed;
    std::unique_ptr<Race> race;          // the connecting kinds
    std::optional<tls::TcpStream> tcp;   // Tcp
    std::unique_ptr<tls::TlsStream> tls; // Tls
};

// Per-socket read timeout: the wait for data measured since `since`.
struct SockTimer {
    std::optional<std::chrono::steady_clock::time_point> since;
    std::uint32_t timeout_ms = 0; // 0: no read timeout
};

// Closes the socket at the index (a TLS close notification first) and
// forgets its timers; an index past the table does nothing. A thread still
// waiting in connect on it sees "connect failed" at its next poll.
void close_socket(MidpState& state, std::size_t index);

// Whether ZRV_TRACE_NET is set (as the engine was loaded).
bool trace_net();
// The trace line of data that starts with a request or status line: the
// first line only, so headers, bodies and binary data never reach the log;
// the query string is cut from a request line, since tokens travel there.
// None for other data.
std::optional<std::string> trace_http_line(std::string_view marker, std::span<const std::uint8_t> bytes);

// The zrv/vm/Net natives as (binding key, function) pairs.
std::vector<NativeEntry> net_natives();
// The zrv/vm/Tls natives (tls_natives.cpp). They belong with the Java SE
// natives by their class, but live beside the TLS layer they adapt.
std::vector<NativeEntry> tls_natives();

} // namespace zrv::midp
