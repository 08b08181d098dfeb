// dispatch: selection by id, the failure guard's texts and delivery of replies.
#include "api/dispatch.h"

#include "common/fault.h"

#include <algorithm>
#include <exception>
#include <string>

namespace zrv::api {

namespace {

constexpr const char* NO_MESSAGE = "internal failure without a message";

// ReplyKind 3 and the text "internal failure: out of memory" (31 bytes).
constexpr uint8_t FALLBACK_FAILURE[] = { 3, 31, 0, 0, 0, 'i', 'n', 't', 'e', 'r', 'n', 'a', 'l', ' ', 'f', 'a', 'i',
    'l', 'u', 'r', 'e', ':', ' ', 'o', 'u', 't', ' ', 'o', 'f', ' ', 'm', 'e', 'm', 'o', 'r', 'y' };
static_assert(sizeof FALLBACK_FAILURE == 5 + 31);

const char* kind_name(FunctionKind kind)
{
    switch (kind) {
    case FunctionKind::Sync:
        return "synchronous";
    case FunctionKind::Async:
        return "asynchronous";
    case FunctionKind::Stream:
        return "a stream";
    }
    return "?";
}

std::span<const uint8_t> request_bytes(const uint8_t* buf, int32_t capacity, int32_t len)
{
    if (len < 0 || capacity < 0 || len > capacity || (len > 0 && buf == nullptr))
        internal_fault("request of " + std::to_string(len) + " bytes does not fit its buffer of "
            + std::to_string(capacity) + " bytes");
    return { buf, static_cast<size_t>(len) };
}

// Posts an asynchronous reply. A refused reply is dropped with a warning; if
// it carried a new handle, nobody owns that reference, so it is released
// here rather than keeping the object alive for ever.
void deliver(HandleTable& handles, int64_t port, CallOutcome& outcome)
{
    std::span<const uint8_t> message = outcome.reply;
    if (message.empty())
        message = fallback_failure_message();
    if (post_message(port, message))
        return;
    log_warning("reply for port " + std::to_string(port) + " was not delivered");
    if (outcome.created_handle != 0)
        handles.release(outcome.created_handle);
}

} // namespace

Bytes success_reply()
{
    return { static_cast<uint8_t>(ReplyKind::Success) };
}

Bytes failure_reply(std::string_view text)
{
    Writer w;
    w.put_byte(static_cast<uint8_t>(ReplyKind::InternalFailure));
    Wire<std::string>::write(w, std::string(text));
    return w.take();
}

std::string failure_text(std::exception_ptr failure)
{
    std::string text;
    std::string trace;
    try {
        std::rethrow_exception(failure);
    } catch (const InternalFault& e) {
        text = e.what();
        trace = e.trace(); // empty unless init_app turned capture on
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
    }
    // The text travels as UTF-8; a message from a C++ library may not be.
    if (text.empty() || !is_valid_utf8(text))
        text = NO_MESSAGE;
    if (is_valid_utf8(trace))
        text += trace; // directly after the message; the trace starts its own line
    return text;
}

std::span<const uint8_t> fallback_failure_message()
{
    return FALLBACK_FAILURE;
}

CallOutcome detail::ResultOf<NewHandle>::encode(NewHandle&& result, HandleTable& handles)
{
    if (!result.object)
        internal_fault("function answered an empty handle");
    uint64_t number = handles.create(std::move(result.object));
    Writer w;
    w.put_byte(static_cast<uint8_t>(ReplyKind::Success));
    Wire<HandleResult>::write(w, HandleResult { number, HandleResult::SIZE_HINT });
    return { w.take(), number };
}

// A call refused before it runs still ends the way a run call would: the
// handle reference taken for it is given back and the stream sink it named
// gets its close, or the session would stay alive and the host's stream
// open forever. A built function's own decoding reads them (and lets them go
// with the unrun call); for one not built, the declared shape names them.
void Dispatcher::drop_arguments(const FunctionEntry& entry, std::span<const uint8_t> request) const noexcept
{
    try {
        Reader r(request);
        if (entry.invoker.prepare) {
            PreparedCall unrun = entry.invoker.prepare(r, m_handles);
            return;
        }
        std::string_view shape = entry.signature; // "(handle,sink<T>,...)->R"
        if (!shape.starts_with('('))
            return;
        shape.remove_prefix(1);
        for (;;) {
            if (shape.starts_with("handle")) {
                (void)m_handles.release(Wire<uint64_t>::read(r));
                shape.remove_prefix(6);
            } else if (shape.starts_with("sink<")) {
                StreamSink closing(parse_port(Wire<std::string>::read(r)));
                shape.remove_prefix(std::min(shape.size(), shape.find('>') + 1));
            } else {
                return;
            }
            if (!shape.starts_with(','))
                return;
            shape.remove_prefix(1);
        }
    } catch (...) {
        // Bytes that do not decode name nothing more to give back.
    }
}

const FunctionEntry& Dispatcher::select(int32_t id, Entry through, std::span<const uint8_t> request) const
{
    const FunctionEntry* entry = nullptr;
    for (const FunctionEntry& e : m_functions)
        if (e.id == id && e.name)
            entry = &e;
    if (!entry)
        internal_fault("unknown engine function id " + std::to_string(id));
    const Entry expected = entry->kind == FunctionKind::Sync ? Entry::Sync : Entry::Async;
    if (expected != through || !entry->invoker.prepare)
        drop_arguments(*entry, request);
    if (expected != through)
        internal_fault(std::string("engine function ") + entry->name + " (id " + std::to_string(id) + ") is "
            + kind_name(entry->kind) + " and cannot be called through "
            + (through == Entry::Async ? "api_dispatch_async" : "api_dispatch_sync"));
    if (!entry->invoker.prepare)
        internal_fault(std::string("engine function ") + entry->name + " (id " + std::to_string(id)
            + ") is not available in this engine build");
    return *entry;
}

Bytes Dispatcher::call_sync(int32_t id, const uint8_t* buf, int32_t capacity, int32_t len)
{
    CallOutcome outcome = guarded([&] {
        auto bytes = request_bytes(buf, capacity, len);
        const FunctionEntry& entry = select(id, Entry::Sync, bytes);
        Reader r(bytes);
        PreparedCall call = entry.invoker.prepare(r, m_handles);
        r.finish();
        return call();
    });
    if (outcome.reply.empty()) {
        auto fallback = fallback_failure_message();
        return Bytes(fallback.begin(), fallback.end());
    }
    return std::move(outcome.reply);
}

void Dispatcher::call_async(int32_t id, int64_t port, const uint8_t* buf, int32_t capacity, int32_t len)
{
    bool queued = false;
    CallOutcome failed = guarded([&] {
        auto bytes = request_bytes(buf, capacity, len);
        const FunctionEntry& entry = select(id, Entry::Async, bytes);
        Reader r(bytes);
        PreparedCall call = entry.invoker.prepare(r, m_handles);
        r.finish();
        HandleTable& handles = m_handles;
        m_pool.submit([port, &handles, call = std::move(call)]() mutable {
            CallOutcome outcome = guarded([&] {
                // Moved into the guard so that a throwing function's locks and
                // references are gone before the failure is posted.
                PreparedCall running = std::move(call);
                return running();
            });
            deliver(handles, port, outcome);
        });
        queued = true;
        return CallOutcome {};
    });
    if (!queued)
        deliver(m_handles, port, failed);
}

} // namespace zrv::api
