/* vantorelle_api: the C entry points of the engine library.
 *
 * The host finds these with dlsym and calls engine functions by id with
 * request bytes in the engine API's encoding. A host compiles
 * ZRV_API_CONTENT_HASH into its own side and refuses a library whose
 * api_content_hash() differs. Plain C so that any host can include it.
 *
 * Ownership: a request buffer comes from api_buffer_alloc/resize and passes to
 * the engine with the dispatch call, which frees it. A synchronous reply passes
 * to the caller, who gives it back with api_reply_release. The bytes handed to
 * the post function stay the engine's and are valid only during the call. */
#ifndef ZRV_VANTORELLE_API_H
#define ZRV_VANTORELLE_API_H

#include <stdbool.h>
#include <stdint.h>

/* Identifies the function table and every encoding of this API; changes
 * whenever either does. */
#define ZRV_API_CONTENT_HASH 522571415

#ifdef __cplusplus
#define ZRV_API_EXTERN extern "C"
#else
#define ZRV_API_EXTERN extern
#endif
/* The engine is built with hidden visibility; only these entries are exported. */
#define ZRV_API_EXPORT ZRV_API_EXTERN __attribute__((visibility("default")))

typedef struct ApiSyncReply {
    uint8_t* ptr;
    int32_t len;
} ApiSyncReply;

/* Posts one whole message to one port; false for a closed or unknown port.
 * Called from any thread, possibly several at once. */
typedef bool (*ApiPostFn)(int64_t port, const uint8_t* data, int32_t len);

ZRV_API_EXPORT ApiSyncReply api_dispatch_sync(int32_t func_id, uint8_t* buf, int32_t capacity, int32_t len);
ZRV_API_EXPORT void api_dispatch_async(int32_t func_id, int64_t port, uint8_t* buf, int32_t capacity, int32_t len);
ZRV_API_EXPORT int32_t api_content_hash(void);
ZRV_API_EXPORT void session_handle_retain(uint64_t handle);
ZRV_API_EXPORT void session_handle_release(uint64_t handle);

/* n zero bytes; null for a negative n or when memory runs out. */
ZRV_API_EXPORT uint8_t* api_buffer_alloc(int32_t n);
/* Grows or shrinks a request buffer, keeping its bytes and zero-filling the
 * new tail; null (and the old buffer untouched) on failure. */
ZRV_API_EXPORT uint8_t* api_buffer_resize(uint8_t* buf, int32_t old_capacity, int32_t new_capacity);
ZRV_API_EXPORT void api_buffer_free(uint8_t* buf, int32_t capacity);
ZRV_API_EXPORT void api_reply_release(uint8_t* ptr, int32_t len);
/* Set once at load, before the first asynchronous call. */
ZRV_API_EXPORT void api_set_post_function(ApiPostFn fn);

/* Pointer types for hosts that look the entries up with dlsym. */
typedef ApiSyncReply (*ApiDispatchSyncFn)(int32_t, uint8_t*, int32_t, int32_t);
typedef void (*ApiDispatchAsyncFn)(int32_t, int64_t, uint8_t*, int32_t, int32_t);
typedef int32_t (*ApiContentHashFn)(void);
typedef void (*ApiHandleFn)(uint64_t);
typedef uint8_t* (*ApiBufferAllocFn)(int32_t);
typedef uint8_t* (*ApiBufferResizeFn)(uint8_t*, int32_t, int32_t);
typedef void (*ApiBufferFreeFn)(uint8_t*, int32_t);
typedef void (*ApiReplyReleaseFn)(uint8_t*, int32_t);
typedef void (*ApiSetPostFunctionFn)(ApiPostFn);

#endif
