// stream: posting messages to the host's ports, and the stream sinks.
//
// The host hands over one post function at load; every asynchronous reply and
// every stream message goes through it as one whole message (kind byte and
// payload). It may be called from any thread at once. Until it is set, the
// engine posts nothing.
#pragma once

#include "api/encoding.h"
#include "api/vantorelle_api.h"

#include <charconv>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace zrv::api {

void set_post_function(ApiPostFn fn);
// Posts one message; false when no post function is set or the host refused
// it (a closed or unknown port).
bool post_message(int64_t port, std::span<const uint8_t> message);

// A warning for the engine log: messages that were dropped, contract breaks.
void log_warning(std::string_view text) noexcept;

// The sending end of one stream port, shared by whoever holds it. When the
// last holder lets it go, the port receives its one ReplyKind 2 and nothing
// after: the close is the destructor, so no post can follow it.
class StreamSink {
public:
    explicit StreamSink(int64_t port) : m_port(port) {}
    ~StreamSink() noexcept;
    StreamSink(const StreamSink&) = delete;
    StreamSink& operator=(const StreamSink&) = delete;

    int64_t port() const { return m_port; }
    // Posts one whole message (ReplyKind 0 and one item); false when the
    // host refused it. Any thread; items from one thread arrive in order.
    bool post(std::span<const uint8_t> message) const;

private:
    int64_t m_port;
};

// A stream-sink argument whose items are T. Copies share one StreamSink.
template<WireType T> class Sink {
public:
    Sink() = default;
    explicit Sink(int64_t port) : m_stream(std::make_shared<StreamSink>(port)) {}

    explicit operator bool() const { return m_stream != nullptr; }
    int64_t port() const { return m_stream ? m_stream->port() : 0; }
    bool post(const T& item) const
    {
        if (!m_stream)
            return false;
        Writer w;
        w.put_byte(static_cast<uint8_t>(ReplyKind::Success));
        Wire<T>::write(w, item);
        return m_stream->post(w.bytes());
    }
    // Lets this holder's share go (the stream closes if it was the last).
    void reset() { m_stream.reset(); }

private:
    std::shared_ptr<StreamSink> m_stream;
};

// Parses a port number written in decimal (an optional minus sign, digits, no
// spaces); faults otherwise.
int64_t parse_port(std::string_view text);

// A stream sink travels as the text of its port number.
template<WireType T> struct Wire<Sink<T>> {
    static Sink<T> read(Reader& r) { return Sink<T>(parse_port(Wire<std::string>::read(r))); }
    static void write(Writer& w, const Sink<T>& v) { Wire<std::string>::write(w, std::to_string(v.port())); }
    static std::string name() { return "sink<" + Wire<T>::name() + ">"; }
};

} // namespace zrv::api
