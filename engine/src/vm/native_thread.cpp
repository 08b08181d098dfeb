// vm/native_thread: thread start, sleep, join, interrupt, state queries, and
// wait/notify, as green-thread operations on the thread and monitor tables.
#include "vm/native_thread.h"

#include <algorithm>

#include "vm/mod.h"
#include "vm/native_lang.h"

namespace zrv::native {

namespace {

// Shared by sleep, join and wait, which test for a negative timeout before they change any thread
// or monitor state.
NResult negative_timeout(Vm& vm, Ctx& ctx)
{
    return throw_new(vm, ctx, "java/lang/IllegalArgumentException", "timeout value is negative");
}

NResult ret_bool(bool b)
{
    return NResult::ret(Value::of_int(b ? 1 : 0));
}

// now + ms; a timeout too far out for the clock never comes (Long.MAX_VALUE
// is a common "forever").
Instant deadline(Instant now, std::int64_t ms)
{
    using namespace std::chrono;
    // The remaining clock range is compared in milliseconds before anything is added, so the sum
    // below cannot overflow. The test for a non-negative now comes first because Instant::max() -
    // now would itself overflow for a negative one.
    if (now.time_since_epoch().count() >= 0 && milliseconds(ms) >= duration_cast<milliseconds>(Instant::max() - now))
        return Instant::max();
    // 2500 ms becomes 2 s plus 500,000,000 ns; the nanosecond part stays below one second.
    return now + seconds(ms / 1000) + nanoseconds((ms % 1000) * 1'000'000);
}

// Zero means no time limit for join and wait, expressed as no deadline. thread_sleep handles zero
// itself, as a yield.
std::optional<Instant> optional_deadline(Vm& vm, std::int64_t ms)
{
    if (ms == 0)
        return std::nullopt;
    return deadline(vm.now(), ms);
}

// The live thread a Thread object belongs to.
JThread* target_thread(Vm& vm, ObjId thread_object)
{
    // A null object, or one without a thread index, ends up as nullptr, so isAlive and
    // isInterrupted answer false for it instead of throwing.
    auto t = thread_tid(vm, thread_object);
    if (!t || *t >= vm.threads.size())
        return nullptr;
    return &vm.threads[*t];
}

// The calling thread's monitor of obj, when it owns it.
Monitor* owned_monitor(Vm& vm, Ctx& ctx, ObjId obj)
{
    Monitor* m = vm.monitors.find(obj);
    // No monitor entry and an entry owned by another thread look the same to the callers, which
    // throw IllegalMonitorStateException for both.
    return m && m->owner == ctx.thread ? m : nullptr;
}

} // namespace

std::optional<ThreadIndex> thread_tid(const Vm& vm, ObjId thread_object)
{
    if (is_null(thread_object))
        return std::nullopt;
    const Value& v = vm.fields_of(thread_object, vm.known_classes.thread)[vm.known_slots.thread_vm_thread];
    // The index is stored plus one, so that the zero a new object's field starts with can mean "no
    // thread": 1 stands for index 0. The result is not checked against the thread table; callers
    // do that before indexing.
    if (!v.is_int() || v.i <= 0)
        return std::nullopt;
    return static_cast<ThreadIndex>(v.i - 1);
}

NResult thread_start(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    if (is_null(self))
        return null_pointer(vm, ctx);
    // Looked up from the object's runtime class, so an overriding run() is found. This precedes
    // spawn_thread, so a missing method leaves no thread behind.
    RtMethod* run = vm.find_virtual(vm.heap.get(self).class_index, vm.nd("run", "()V"));
    if (!run)
        return throw_new(vm, ctx, "java/lang/AbstractMethodError", "run");
    ThreadIndex t = vm.spawn_thread(self, "");
    // A run() without bytecode gives the interpreter nothing to execute, so the new thread is
    // retired at once and start() still returns normally.
    if (!run->code) {
        vm.retire_thread(t);
        return NResult::ret();
    }
    Value receiver = Value::of_ref(self);
    std::span<const Value> run_args(&receiver, 1);
    // run() is not executed here. Its first frame is built by hand, with the receiver as the one
    // argument, and placed on the new thread's stack for the interpreter to pick up.
    Frame frame = Frame::make(*run, run_args);
    ObjId lock = vm.method_lock(*run, run_args);
    frame.monitor = lock;
    // The reference is taken after spawn_thread, since adding a thread may move the table's
    // elements.
    JThread& thread = vm.threads[t];
    thread.frames.push_back(std::move(frame));
    // A synchronized run() first takes its monitor, with the count its frame
    // already stands for.
    if (!is_null(lock))
        thread.state = ThreadState::blocked(lock, 1);
    return NResult::ret();
}

NResult thread_current(Vm& vm, Ctx& ctx, std::span<const Value>)
{
    return NResult::ret(Value::of_ref(vm.threads[ctx.thread].object));
}

NResult thread_sleep(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    std::int64_t ms = arg(args, 0).as_long();
    if (ms < 0)
        return negative_timeout(vm, ctx);
    JThread& self = vm.threads[ctx.thread];
    // An interrupt that came before the call ends the sleep before it starts. The flag is cleared
    // because the exception now reports it.
    if (self.interrupted) {
        self.interrupted = false;
        return throw_new(vm, ctx, "java/lang/InterruptedException", "sleep interrupted");
    }
    // The thread stays runnable and just gives up its turn, so no deadline is needed.
    if (ms == 0)
        return NResult::yield();
    // The state must be stored before the park answer, as it holds the deadline and lets
    // thread_interrupt recognise a sleeper.
    self.state = ThreadState::sleeping(deadline(vm.now(), ms));
    return NResult::park();
}

NResult thread_join(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId target = arg(args, 0).reference();
    std::int64_t ms = arg(args, 1).as_long();
    if (is_null(target))
        return null_pointer(vm, ctx);
    if (ms < 0)
        return negative_timeout(vm, ctx);
    auto t = thread_tid(vm, target);
    // There is nothing to wait for when the target has no table entry or has ended. Joining
    // oneself also returns at once, since the caller would otherwise park until its own end.
    if (!t || *t >= vm.threads.size() || *t == ctx.thread || vm.threads[*t].state.kind == ThreadState::Terminated)
        return NResult::ret();
    vm.threads[ctx.thread].state = ThreadState::joining(*t, optional_deadline(vm, ms));
    return NResult::park();
}

NResult thread_is_alive(Vm& vm, Ctx&, std::span<const Value> args)
{
    JThread* t = target_thread(vm, arg(args, 0).reference());
    return ret_bool(t && t->state.kind != ThreadState::Terminated);
}

NResult thread_interrupt(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    if (is_null(self))
        return null_pointer(vm, ctx);
    auto index = thread_tid(vm, self);
    if (!index || *index >= vm.threads.size())
        return NResult::ret();
    JThread& t = vm.threads[*index];
    // Set in every state. A sleeping, joining or waiting thread is also moved on below; a runnable
    // one meets the flag at its next sleep or wait.
    t.interrupted = true;
    ThreadState& s = t.state;
    switch (s.kind) {
    case ThreadState::Sleeping:
    case ThreadState::Joining:
        s = ThreadState::runnable();
        break;
    case ThreadState::Waiting:
        // It must own the monitor again, with its old count, before the
        // InterruptedException reaches its code.
        if (Monitor* m = vm.monitors.find(s.obj)) {
            auto& w = m->waiters;
            // Leaving the waiter list keeps a later notify() from spending its single wake-up on a
            // thread that is already on its way out.
            w.erase(std::remove(w.begin(), w.end(), *index), w.end());
        }
        s = ThreadState::blocked(s.obj, s.count);
        break;
    default:
        break;
    }
    return NResult::ret();
}

NResult thread_is_interrupted(Vm& vm, Ctx&, std::span<const Value> args)
{
    // Reads the flag without clearing it, unlike thread_interrupted, which tests and clears the
    // caller's own.
    JThread* t = target_thread(vm, arg(args, 0).reference());
    return ret_bool(t && t->interrupted);
}

NResult thread_interrupted(Vm& vm, Ctx& ctx, std::span<const Value>)
{
    JThread& self = vm.threads[ctx.thread];
    bool was = self.interrupted;
    self.interrupted = false;
    return ret_bool(was);
}

NResult thread_active_count(Vm& vm, Ctx&, std::span<const Value>)
{
    auto n = std::count_if(vm.threads.begin(), vm.threads.end(),
        [](const JThread& t) { return t.state.kind != ThreadState::Terminated; });
    return NResult::ret(Value::of_int(static_cast<std::int32_t>(n)));
}

NResult thread_live_threads(Vm& vm, Ctx& ctx, std::span<const Value>)
{
    std::vector<ObjId> objects;
    // Threads without a Java object are left out, so the array has no null elements and may be
    // shorter than thread_active_count suggests.
    for (const JThread& t : vm.threads)
        if (t.state.kind != ThreadState::Terminated && !is_null(t.object))
            objects.push_back(t.object);
    auto array_class = vm.load_class("[Ljava/lang/Thread;");
    if (!array_class)
        return throw_new(vm, ctx, "java/lang/InternalError", "Thread[]");
    ObjId array = vm.new_array(*array_class, static_cast<std::uint32_t>(objects.size()));
    HeapArray* elements = vm.heap.array_mut(array);
    for (std::size_t i = 0; i < objects.size(); ++i)
        elements->refs()[i] = objects[i];
    return NResult::ret(Value::of_ref(array));
}

NResult thread_state0(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    // Ordinals of Thread.State.
    constexpr std::int32_t RUNNABLE = 1, BLOCKED = 2, WAITING = 3, TIMED_WAITING = 4, TERMINATED = 5;
    ObjId self = arg(args, 0).reference();
    if (is_null(self))
        return null_pointer(vm, ctx);
    JThread* t = target_thread(vm, self);
    // Stays in place when target_thread finds no table entry for the object.
    std::int32_t code = TERMINATED;
    if (t) {
        const ThreadState& s = t->state;
        switch (s.kind) {
        case ThreadState::Runnable: code = RUNNABLE; break;
        case ThreadState::BlockedMonitor: code = BLOCKED; break;
        case ThreadState::Waiting:
        // A deadline separates the timed form from the untimed one: wait(0) has none and reports
        // WAITING, wait(50) has one and reports TIMED_WAITING.
        case ThreadState::Joining: code = s.until ? TIMED_WAITING : WAITING; break;
        case ThreadState::WaitingHost: code = WAITING; break;
        case ThreadState::Sleeping: code = TIMED_WAITING; break;
        case ThreadState::Terminated: code = TERMINATED; break;
        }
    }
    return NResult::ret(Value::of_int(code));
}

NResult thread_current_stack(Vm& vm, Ctx& ctx, std::span<const Value>)
{
    return NResult::ret(Value::of_ref(vm.capture_stack(ctx.frames, NULL_OBJ)));
}

NResult object_wait(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    std::int64_t ms = arg(args, 1).as_long();
    if (is_null(self))
        return null_pointer(vm, ctx);
    if (ms < 0)
        return negative_timeout(vm, ctx);
    Monitor* m = owned_monitor(vm, ctx, self);
    if (!m)
        return throw_new(vm, ctx, "java/lang/IllegalMonitorStateException");
    JThread& thread = vm.threads[ctx.thread];
    // Tested while the caller still owns the monitor, so the exception leaves ownership and count
    // untouched.
    if (thread.interrupted) {
        thread.interrupted = false;
        return throw_new(vm, ctx, "java/lang/InterruptedException");
    }
    // The entry stays while the thread waits on it; blocked threads take the
    // now free monitor in the next wake-up pass.
    std::uint32_t count = m->count;
    m->owner.reset();
    m->count = 0;
    m->waiters.push_back(ctx.thread);
    // The count travels in the thread state because the monitor is released completely, however
    // often it was entered. After three nested entries the monitor drops to 0 and the state keeps
    // 3, to be restored when the thread takes it again.
    thread.state = ThreadState::waiting(self, optional_deadline(vm, ms), count);
    return NResult::park();
}

NResult notify(Vm& vm, Ctx& ctx, ObjId obj, Notified who)
{
    if (is_null(obj))
        return null_pointer(vm, ctx);
    Monitor* m = owned_monitor(vm, ctx, obj);
    if (!m)
        return throw_new(vm, ctx, "java/lang/IllegalMonitorStateException");
    std::vector<ThreadIndex> taken;
    if (who == Notified::AllWaiters) {
        taken.swap(m->waiters);
    } else if (!m->waiters.empty()) {
        // The front is the thread that has waited longest, as object_wait appends at the back.
        taken.push_back(m->waiters.front());
        m->waiters.erase(m->waiters.begin());
    }
    // A notified thread is never handed the monitor here: it takes it once
    // the notifier has left it.
    for (ThreadIndex t : taken) {
        if (t >= vm.threads.size())
            continue;
        ThreadState& s = vm.threads[t].state;
        // A thread that has already left the waiting state is skipped, so its newer state is not
        // overwritten. The others become blocked with their saved count.
        if (s.kind == ThreadState::Waiting)
            s = ThreadState::blocked(s.obj, s.count);
    }
    return NResult::ret();
}

NResult object_notify(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    return notify(vm, ctx, arg(args, 0).reference(), Notified::OneWaiter);
}

NResult object_notify_all(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    return notify(vm, ctx, arg(args, 0).reference(), Notified::AllWaiters);
}

} // namespace zrv::native
