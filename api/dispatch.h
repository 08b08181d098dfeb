// dispatch: calling engine API functions by id, synchronously or on the pool.
//
// An API function is an ordinary C++ function; bind<&fn>() derives its
// decoding and encoding from its signature:
//   - a parameter `T&` with T derived from HandleObject is a session-handle
//     argument: the u64 is looked up, the call's reference is taken over
//     (given back when the call ends or its decoding fails), the wrong type or
//     an unknown number is an internal failure, and the slot's lock is held
//     shared while the function runs;
//   - `Sink<Item>` is a stream-sink argument (stream.h);
//   - any other parameter is a wire value (encoding.h, records.h).
//   - the result is unit (void), a wire value, Fallible<T> (ReplyKind 1 with
//     a text on failure) or NewHandle (enters the table with one reference
//     for the caller, answered with its size hint).
// A function signals an internal failure by throwing (zrv::internal_fault);
// the failure guard turns that, or any C++ exception, into ReplyKind 3 and
// the engine goes on.
#pragma once

#include "api/encoding.h"
#include "api/handle_table.h"
#include "api/records.h"
#include "api/stream.h"
#include "api/worker_pool.h"
#include "common/fault.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace zrv::api {

enum class FunctionKind : uint8_t {
    Sync,   // api_dispatch_sync, runs on the caller's thread
    Async,  // api_dispatch_async, runs on the pool, replies to the port
    Stream, // like Async, with a stream-sink argument
};

// A result that is either the value or the function's own error text.
template<WireType T> class Fallible {
public:
    static Fallible ok(T value) { return Fallible(std::move(value), {}); }
    static Fallible fail(std::string text) { return Fallible(std::nullopt, std::move(text)); }
    bool has_value() const { return m_value.has_value(); }
    T& value() { return *m_value; }
    const std::string& error() const { return m_error; }

private:
    Fallible(std::optional<T> v, std::string e) : m_value(std::move(v)), m_error(std::move(e)) {}
    std::optional<T> m_value;
    std::string m_error;
};

// A result that creates a handle for the object.
struct NewHandle {
    std::unique_ptr<HandleObject> object;
};

struct CallOutcome {
    Bytes reply;                 // the whole reply: kind byte and payload
    uint64_t created_handle = 0; // a handle this call created, whose reference the reply hands over
};

using PreparedCall = Task<CallOutcome>;

// How one bound function is decoded and run. prepare reads the arguments
// (taking over handle references) and answers the call to run; it does not run
// the function.
struct Invoker {
    PreparedCall (*prepare)(Reader&, HandleTable&) = nullptr;
    std::string (*signature)() = nullptr; // the wire shape derived from the C++ signature
};

struct FunctionEntry {
    int32_t id = 0;
    const char* name = nullptr; // null for an id the table does not use
    FunctionKind kind = FunctionKind::Sync;
    const char* signature = ""; // declared wire shape, covered by the content hash
    Invoker invoker {};         // empty while the function is not built
};

Bytes success_reply();
Bytes failure_reply(std::string_view text);
// The failure text of an exception: its message, or a fixed text without one.
std::string failure_text(std::exception_ptr failure);

// Runs f; any exception becomes an internal-failure reply. Never throws.
template<class F> CallOutcome guarded(F&& f) noexcept
{
    try {
        return f();
    } catch (...) {
        try {
            return { failure_reply(failure_text(std::current_exception())) };
        } catch (...) {
            return {}; // out of memory even for the text: the caller sends the fixed failure message
        }
    }
}

// A fixed internal-failure message for when even building a reply fails.
std::span<const uint8_t> fallback_failure_message();

namespace detail {

template<class P> struct Arg {
    using Value = std::remove_cvref_t<P>;
    Value value;
    static Arg decode(Reader& r, HandleTable&) { return Arg { Wire<Value>::read(r) }; }
    void check() const {}
    void lock() {}
    P pass()
    {
        if constexpr (std::is_reference_v<P>)
            return static_cast<P>(value);
        else
            return std::move(value);
    }
    static std::string wire_name() { return Wire<Value>::name(); }
};

template<class T> struct HandleArg {
    HandleTable* table = nullptr;
    uint64_t handle = 0;
    std::shared_ptr<HandleSlot> slot;
    T* object = nullptr;
    std::shared_lock<std::shared_mutex> guard;

    HandleArg() = default;
    HandleArg(HandleArg&& other) noexcept
        : table(std::exchange(other.table, nullptr))
        , handle(other.handle)
        , slot(std::move(other.slot))
        , object(other.object)
        , guard(std::move(other.guard))
    {
    }
    HandleArg& operator=(HandleArg&&) = delete;
    ~HandleArg() noexcept
    {
        if (guard.owns_lock())
            guard.unlock();
        slot.reset();
        if (!table)
            return;
        // Handing a last reference's close to the pool allocates; out of
        // memory the reference is lost (logged) rather than the host
        // process ended by an exception out of a destructor.
        try {
            table->release(handle);
        } catch (...) {
            log_warning("a call's handle reference could not be given back");
        }
    }

    // An unknown number or a wrong kind of object is reported by check(),
    // after the other arguments are read, so that a stream sink behind the
    // handle is still read and closed when the call fails.
    static HandleArg decode(Reader& r, HandleTable& handles)
    {
        HandleArg arg;
        arg.handle = Wire<uint64_t>::read(r);
        arg.slot = handles.lookup(arg.handle);
        if (!arg.slot)
            return arg;
        arg.table = &handles; // the call's reference is ours from here on
        arg.object = dynamic_cast<T*>(arg.slot->object.get());
        return arg;
    }
    void check() const
    {
        if (!slot)
            internal_fault("no session has handle " + std::to_string(handle));
        if (!object)
            internal_fault("handle " + std::to_string(handle) + " is not an object of this function's kind");
    }
    void lock() { guard = std::shared_lock(slot->lock); }
    T& pass() { return *object; }
    static std::string wire_name() { return "handle"; }
};

template<class P> struct ArgFor {
    using type = Arg<P>;
};
template<class T>
    requires std::is_base_of_v<HandleObject, T>
struct ArgFor<T&> {
    using type = HandleArg<T>;
};
template<class P> using ArgOf = typename ArgFor<P>::type;

template<class R> struct ResultOf {
    static std::string wire_name() { return Wire<R>::name(); }
    static CallOutcome encode(R&& result, HandleTable&)
    {
        Writer w;
        w.put_byte(static_cast<uint8_t>(ReplyKind::Success));
        Wire<R>::write(w, result);
        return { w.take() };
    }
};
template<> struct ResultOf<void> {
    static std::string wire_name() { return "unit"; }
};
template<class T> struct ResultOf<Fallible<T>> {
    static std::string wire_name() { return Wire<T>::name() + "|text"; }
    static CallOutcome encode(Fallible<T>&& result, HandleTable&)
    {
        Writer w;
        if (result.has_value()) {
            w.put_byte(static_cast<uint8_t>(ReplyKind::Success));
            Wire<T>::write(w, result.value());
        } else {
            w.put_byte(static_cast<uint8_t>(ReplyKind::Error));
            Wire<std::string>::write(w, result.error());
        }
        return { w.take() };
    }
};
template<> struct ResultOf<NewHandle> {
    static std::string wire_name() { return "handle"; }
    static CallOutcome encode(NewHandle&& result, HandleTable& handles);
};

template<class R, class... P> PreparedCall prepare(R (*fn)(P...), Reader& r, HandleTable& handles)
{
    using Args = std::tuple<ArgOf<P>...>;
    // Braces: the arguments are decoded in parameter order. A failure destroys
    // the ones decoded so far, which gives their handle references back.
    std::unique_ptr<Args> args(new Args { ArgOf<P>::decode(r, handles)... });
    std::apply([](const auto&... a) { (a.check(), ...); }, *args);
    return [fn, args = std::move(args), &handles]() mutable -> CallOutcome {
        std::apply([](auto&... a) { (a.lock(), ...); }, *args);
        if constexpr (std::is_void_v<R>) {
            (void)handles; // only results that create a handle need the table
            std::apply([&](auto&... a) { fn(a.pass()...); }, *args);
            args.reset();
            return { success_reply() };
        } else {
            R result = std::apply([&](auto&... a) -> R { return fn(a.pass()...); }, *args);
            args.reset(); // locks and references go before the reply is built
            return ResultOf<R>::encode(std::move(result), handles);
        }
    };
}

template<class R, class... P> std::string signature(R (*)(P...))
{
    std::string text = "(";
    bool first = true;
    ((text += first ? "" : ",", text += ArgOf<P>::wire_name(), first = false), ...);
    return text + ")->" + ResultOf<R>::wire_name();
}

} // namespace detail

template<auto Fn> constexpr Invoker bind()
{
    return {
        [](Reader& r, HandleTable& handles) { return detail::prepare(Fn, r, handles); },
        [] { return detail::signature(Fn); },
    };
}

// Runs calls against one function table, handle table and pool. The exported
// entries use the process-wide one (emulator.h); tests build their own.
class Dispatcher {
public:
    Dispatcher(std::span<const FunctionEntry> functions, HandleTable& handles, WorkerPool& pool)
        : m_functions(functions), m_handles(handles), m_pool(pool)
    {
    }

    // The whole reply. Unknown ids, ids of another kind and unbuilt functions
    // answer an internal failure naming the cause. The request bytes are only
    // read; freeing the buffer is the caller's.
    Bytes call_sync(int32_t id, const uint8_t* buf, int32_t capacity, int32_t len);
    // Decodes on the caller's thread and queues the job; a failure before the
    // job is queued is posted to the port at once. Every call gets a reply.
    void call_async(int32_t id, int64_t port, const uint8_t* buf, int32_t capacity, int32_t len);

    HandleTable& handles() { return m_handles; }

private:
    enum class Entry : uint8_t { Sync, Async }; // the C entry a call came through
    // The entry of id, or an internal fault. A known function refused for
    // its entry or because it is not built gives back what the request
    // handed over first (drop_arguments).
    const FunctionEntry& select(int32_t id, Entry through, std::span<const uint8_t> request) const;
    void drop_arguments(const FunctionEntry& entry, std::span<const uint8_t> request) const noexcept;

    std::span<const FunctionEntry> m_functions;
    HandleTable& m_handles;
    WorkerPool& m_pool;
};

} // namespace zrv::api
