// stream: the host's post function, stream sinks and the API's warnings.
#include "api/stream.h"

#include "common/fault.h"
#include "common/log.h"

#include <atomic>
#include <cstdio>
#include <limits>

namespace zrv::api {

namespace {
std::atomic<ApiPostFn> g_post_function { nullptr };
}

void set_post_function(ApiPostFn fn)
{
    g_post_function.store(fn, std::memory_order_release);
}

bool post_message(int64_t port, std::span<const uint8_t> message)
{
    ApiPostFn fn = g_post_function.load(std::memory_order_acquire);
    if (!fn || message.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    return fn(port, message.data(), static_cast<int32_t>(message.size()));
}

void log_warning(std::string_view text) noexcept
{
    log::warn("api", text);
}

StreamSink::~StreamSink() noexcept
{
    const uint8_t closed = static_cast<uint8_t>(ReplyKind::StreamClosed);
    if (post_message(m_port, std::span(&closed, 1)))
        return;
    // Building the text may fail for want of memory; the warning is then
    // shorter, never an exception out of a destructor.
    try {
        log_warning("stream close for port " + std::to_string(m_port) + " was not delivered");
    } catch (...) {
        log_warning("a stream close was not delivered");
    }
}

bool StreamSink::post(std::span<const uint8_t> message) const
{
    return post_message(m_port, message);
}

int64_t parse_port(std::string_view text)
{
    int64_t port = 0;
    bool digits_only = !text.empty() && text.front() != '+'
        && text.find_first_not_of("-0123456789") == std::string_view::npos;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (!digits_only || ec != std::errc() || end != text.data() + text.size())
        internal_fault("stream sink \"" + std::string(text) + "\" is not a decimal 64-bit port number");
    return port;
}

} // namespace zrv::api
