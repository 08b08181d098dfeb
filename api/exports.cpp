// exports: the engine library's C entry points.
//
// Nothing may cross these functions as a C++ exception: each one either
// forwards to the dispatcher, which guards every call, or catches locally.
#include "api/emulator.h"
#include "api/stream.h"
#include "api/vantorelle_api.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace zrv::api;

namespace {

// The buffers come from calloc and realloc in the functions below, so they must go back through
// free, not delete.
struct FreeBuffer {
    void operator()(uint8_t* p) const { std::free(p); }
};
using RequestBuffer = std::unique_ptr<uint8_t, FreeBuffer>;

// Copies the reply into a malloc block that the host owns until it passes it to api_reply_release.
// An empty reply or a failed malloc yields the static fallback message instead, so the host gets a
// message even when memory has run out.
ApiSyncReply hand_over(const Bytes& reply)
{
    auto fallback = fallback_failure_message();
    if (!reply.empty()) {
        if (auto* p = static_cast<uint8_t*>(std::malloc(reply.size()))) {
            std::memcpy(p, reply.data(), reply.size());
            return { p, static_cast<int32_t>(reply.size()) };
        }
    }
    // api_reply_release knows this block and does not free it.
    return { const_cast<uint8_t*>(fallback.data()), static_cast<int32_t>(fallback.size()) };
}

} // namespace

ZRV_API_EXPORT ApiSyncReply api_dispatch_sync(int32_t func_id, uint8_t* buf, int32_t capacity, int32_t len)
{
    RequestBuffer request(buf); // ours from here on, freed on every path
    try {
        return hand_over(process_dispatcher().call_sync(func_id, buf, capacity, len));
    } catch (...) {
        // The empty reply selects the fallback message without a further allocation.
        return hand_over({});
    }
}

ZRV_API_EXPORT void api_dispatch_async(int32_t func_id, int64_t port, uint8_t* buf, int32_t capacity, int32_t len)
{
    // The buffer is freed when this function returns, which can be before the work has run;
    // whatever a worker needs later must have been taken out of it by then.
    RequestBuffer request(buf);
    try {
        process_dispatcher().call_async(func_id, port, buf, capacity, len);
    } catch (...) {
        // Only reachable when the dispatcher itself cannot be created.
        post_message(port, fallback_failure_message());
    }
}

ZRV_API_EXPORT int32_t api_content_hash(void)
{
    return content_hash();
}

ZRV_API_EXPORT void session_handle_retain(uint64_t handle)
{
    try {
        // An unknown handle is only logged, since this entry has no result through which to report
        // it. The catch also covers building the log text.
        if (!HandleTable::process().retain(handle))
            log_warning("retain of handle " + std::to_string(handle) + ", which is not in the table");
    } catch (...) {
    }
}

ZRV_API_EXPORT void session_handle_release(uint64_t handle)
{
    try {
        if (!HandleTable::process().release(handle))
            log_warning("release of handle " + std::to_string(handle) + ", which is not in the table");
    } catch (...) {
    }
}

ZRV_API_EXPORT uint8_t* api_buffer_alloc(int32_t n)
{
    if (n < 0)
        return nullptr;
    // calloc may answer null for a size of 0, which a caller would take for failure, so one byte
    // is requested. The memory arrives zeroed.
    return static_cast<uint8_t*>(std::calloc(n == 0 ? 1 : static_cast<size_t>(n), 1));
}

ZRV_API_EXPORT uint8_t* api_buffer_resize(uint8_t* buf, int32_t old_capacity, int32_t new_capacity)
{
    if (new_capacity < 0 || old_capacity < 0)
        return nullptr;
    if (!buf)
        return api_buffer_alloc(new_capacity);
    // When realloc fails it answers null and leaves the old block valid, still owned by the
    // caller. Size 0 is raised to 1 because realloc with 0 may free the block.
    auto* p = static_cast<uint8_t*>(std::realloc(buf, new_capacity == 0 ? 1 : static_cast<size_t>(new_capacity)));
    // Only the new tail is cleared, to match the zeroed memory from api_buffer_alloc: growing from
    // 16 to 64 clears 48 bytes starting at offset 16.
    if (p && new_capacity > old_capacity)
        std::memset(p + old_capacity, 0, static_cast<size_t>(new_capacity - old_capacity));
    return p;
}

ZRV_API_EXPORT void api_buffer_free(uint8_t* buf, int32_t)
{
    std::free(buf);
}

ZRV_API_EXPORT void api_reply_release(uint8_t* ptr, int32_t)
{
    // Compared by address, because the fallback block is static and passing it to free would
    // corrupt the heap. A null pointer goes to free, which ignores it.
    if (ptr != fallback_failure_message().data())
        std::free(ptr);
}

ZRV_API_EXPORT void api_set_post_function(ApiPostFn fn)
{
    set_post_function(fn);
}
