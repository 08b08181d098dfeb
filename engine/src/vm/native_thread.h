// vm/native_thread: the natives of java/lang/Thread and the monitor methods
// of java/lang/Object.
//
// None of them blocks the host: a native that must wait stores a waiting
// state in the calling thread and answers NResult::Park; Vm::wake_threads
// makes the thread runnable again later and it goes on behind the call (or
// gets InterruptedException there when it was interrupted meanwhile).
//
// Thread: the owning Vm's host thread only, inside a slice.
#pragma once

#include <optional>
#include <span>

#include "vm/call.h"
#include "vm/thread.h"

namespace zrv {
class Vm;
} // namespace zrv

namespace zrv::native {

// The thread index of a Thread object: its vmThread field when that is an
// Int above 0, minus one; none otherwise (never started, or ended).
std::optional<ThreadIndex> thread_tid(const Vm& vm, ObjId thread_object);

NResult thread_start(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult thread_current(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult thread_sleep(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult thread_join(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult thread_is_alive(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult thread_interrupt(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult thread_is_interrupted(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult thread_interrupted(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult thread_active_count(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult thread_live_threads(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult thread_state0(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult thread_current_stack(Vm& vm, Ctx& ctx, std::span<const Value> args);

NResult object_wait(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult object_notify(Vm& vm, Ctx& ctx, std::span<const Value> args);
NResult object_notify_all(Vm& vm, Ctx& ctx, std::span<const Value> args);
// notify (one waiter) and notifyAll (every waiter) of an object's monitor.
enum class Notified : std::uint8_t { OneWaiter, AllWaiters };
NResult notify(Vm& vm, Ctx& ctx, ObjId obj, Notified who);

} // namespace zrv::native
