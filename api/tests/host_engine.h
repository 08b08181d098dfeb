// host_engine: the engine library as a host reaches it, for tests.
//
// Opens the library by path (it is already loaded at start, as the launcher
// has it), finds every entry with dlsym, makes calls only through those
// entries with buffers from the library's own allocator, encodes requests
// and decodes replies byte by byte with its own code, as a host written
// against the wire encoding would.
#pragma once

#include "api/vantorelle_api.h"
#include "post_recorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <optional>
#include <string>
#include <vector>

namespace zrv::api::test {

using HostBytes = std::vector<uint8_t>;

struct HostEngine {
    void* library = nullptr;
    ApiDispatchSyncFn dispatch_sync = nullptr;
    ApiDispatchAsyncFn dispatch_async = nullptr;
    ApiContentHashFn content_hash = nullptr;
    ApiHandleFn retain = nullptr;
    ApiHandleFn release = nullptr;
    ApiBufferAllocFn buffer_alloc = nullptr;
    ApiBufferResizeFn buffer_resize = nullptr;
    ApiBufferFreeFn buffer_free = nullptr;
    ApiReplyReleaseFn reply_release = nullptr;
    ApiSetPostFunctionFn set_post_function = nullptr;

    // Loads the library and hands over the recorder's post function; a
    // missing entry or a different content hash fails the calling test.
    void open()
    {
        std::string path = std::string(ZRV_BINARY_DIR) + "/lib/libvantorelle_engine.so";
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        find("api_dispatch_sync", dispatch_sync);
        find("api_dispatch_async", dispatch_async);
        find("api_content_hash", content_hash);
        find("session_handle_retain", retain);
        find("session_handle_release", release);
        find("api_buffer_alloc", buffer_alloc);
        find("api_buffer_resize", buffer_resize);
        find("api_buffer_free", buffer_free);
        find("api_reply_release", reply_release);
        find("api_set_post_function", set_post_function);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_EQ(content_hash(), ZRV_API_CONTENT_HASH);
        set_post_function(&PostRecorder::post);
    }

    template<class Fn> void find(const char* name, Fn& fn)
    {
        fn = reinterpret_cast<Fn>(dlsym(library, name));
        ASSERT_NE(fn, nullptr) << name << " is not exported: " << dlerror();
    }

    uint8_t* request_buffer(const HostBytes& request) const
    {
        uint8_t* buf = buffer_alloc(int32_t(request.size()));
        if (!request.empty())
            std::memcpy(buf, request.data(), request.size());
        return buf;
    }

    HostBytes call_sync(int32_t id, const HostBytes& request) const
    {
        ApiSyncReply reply = dispatch_sync(id, request_buffer(request), int32_t(request.size()), int32_t(request.size()));
        HostBytes bytes(reply.ptr, reply.ptr + reply.len);
        reply_release(reply.ptr, reply.len);
        return bytes;
    }

    // Sends the call and waits for its one reply.
    HostBytes call_async(int32_t id, const HostBytes& request) const
    {
        int64_t port = fresh_port();
        dispatch_async(id, port, request_buffer(request), int32_t(request.size()), int32_t(request.size()));
        auto messages = PostRecorder::instance().wait_for(port, 1);
        EXPECT_EQ(messages.size(), 1u) << "function " << id << " posted no reply";
        return messages.empty() ? HostBytes {} : messages[0];
    }

    // A call that passes a handle: the host adds the call's reference first.
    HostBytes call_sync_on(uint64_t handle, int32_t id, const HostBytes& rest) const
    {
        retain(handle);
        return call_sync(id, with_handle(handle, rest));
    }
    HostBytes call_async_on(uint64_t handle, int32_t id, const HostBytes& rest) const
    {
        retain(handle);
        return call_async(id, with_handle(handle, rest));
    }

    static HostBytes with_handle(uint64_t handle, const HostBytes& rest);
};

// Request encoding.
class Request {
public:
    Request& u8(uint8_t v)
    {
        m_bytes.push_back(v);
        return *this;
    }
    Request& boolean(bool v) { return u8(v ? 1 : 0); }
    Request& u32(uint32_t v) { return little(v, 4); }
    Request& i32(int32_t v) { return little(uint32_t(v), 4); }
    Request& u64(uint64_t v) { return little(v, 8); }
    Request& bytes(const HostBytes& v)
    {
        i32(int32_t(v.size()));
        m_bytes.insert(m_bytes.end(), v.begin(), v.end());
        return *this;
    }
    Request& text(const std::string& v) { return bytes(HostBytes(v.begin(), v.end())); }
    Request& sink(int64_t port) { return text(std::to_string(port)); }
    HostBytes take() { return std::move(m_bytes); }
    operator HostBytes() { return take(); }

private:
    Request& little(uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            m_bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    HostBytes m_bytes;
};

inline HostBytes HostEngine::with_handle(uint64_t handle, const HostBytes& rest)
{
    HostBytes out = Request().u64(handle);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// Reply decoding; a read past the end fails the test and reads zeros.
class Reply {
public:
    explicit Reply(HostBytes bytes) : m_bytes(std::move(bytes)) {}

    uint8_t u8()
    {
        if (m_at >= m_bytes.size()) {
            ADD_FAILURE() << "reply of " << m_bytes.size() << " bytes read past its end";
            return 0;
        }
        return m_bytes[m_at++];
    }
    bool boolean() { return u8() != 0; }
    uint32_t u32() { return uint32_t(little(4)); }
    int32_t i32() { return int32_t(uint32_t(little(4))); }
    uint64_t u64() { return little(8); }
    float f32()
    {
        uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    HostBytes bytes()
    {
        int32_t n = i32();
        if (n < 0 || size_t(n) > m_bytes.size() - m_at) {
            ADD_FAILURE() << "reply holds no " << n << " bytes at offset " << m_at;
            m_at = m_bytes.size();
            return {};
        }
        HostBytes out(m_bytes.begin() + m_at, m_bytes.begin() + m_at + n);
        m_at += size_t(n);
        return out;
    }
    std::string text()
    {
        HostBytes b = bytes();
        return std::string(b.begin(), b.end());
    }
    template<class F> auto optional(F read) -> std::optional<decltype(read())>
    {
        if (!boolean())
            return std::nullopt;
        return read();
    }
    bool at_end() const { return m_at == m_bytes.size(); }

private:
    uint64_t little(int n)
    {
        uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= uint64_t(u8()) << (8 * i);
        return v;
    }
    HostBytes m_bytes;
    size_t m_at = 0;
};

} // namespace zrv::api::test
