// app/core tests: a stand-in engine library with the engine's entries but
// another API content hash, for the one case the real library cannot show.
// Every entry but api_content_hash reports on standard output that it was
// called, so a test sees any call the UI makes past the refused hash.
#include "api/vantorelle_api.h"

#include <cstdio>

namespace {

void report(const char* entry)
{
    std::printf("stub-called %s\n", entry);
    std::fflush(stdout);
}

} // namespace

ZRV_API_EXPORT int32_t api_content_hash(void)
{
    return ZRV_API_CONTENT_HASH + 1;
}

ZRV_API_EXPORT ApiSyncReply api_dispatch_sync(int32_t, uint8_t*, int32_t, int32_t)
{
    report("api_dispatch_sync");
    return { nullptr, 0 };
}

ZRV_API_EXPORT void api_dispatch_async(int32_t, int64_t, uint8_t*, int32_t, int32_t)
{
    report("api_dispatch_async");
}

ZRV_API_EXPORT void session_handle_retain(uint64_t)
{
    report("session_handle_retain");
}

ZRV_API_EXPORT void session_handle_release(uint64_t)
{
    report("session_handle_release");
}

ZRV_API_EXPORT uint8_t* api_buffer_alloc(int32_t)
{
    report("api_buffer_alloc");
    return nullptr;
}

ZRV_API_EXPORT uint8_t* api_buffer_resize(uint8_t*, int32_t, int32_t)
{
    report("api_buffer_resize");
    return nullptr;
}

ZRV_API_EXPORT void api_buffer_free(uint8_t*, int32_t)
{
    report("api_buffer_free");
}

ZRV_API_EXPORT void api_reply_release(uint8_t*, int32_t)
{
    report("api_reply_release");
}

ZRV_API_EXPORT void api_set_post_function(ApiPostFn)
{
    report("api_set_post_function");
}
