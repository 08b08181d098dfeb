// vm/thread: creating, waking and retiring green Java threads, the monitor
// table's enter and exit, the lock of a synchronized call and the thread
// table's diagnostic text.
#include <algorithm>
#include <bit>
#include <utility>

#include "vm/mod.h"

namespace zrv {

namespace {

// Prints the nanoseconds since the epoch of Instant's own clock, so two printed deadlines compare
// with each other but need not match wall time.
std::string debug_instant(const Instant& at)
{
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
    return "Instant(" + std::to_string(ns) + "ns)";
}

std::string debug_until(const std::optional<Instant>& until)
{
    return until ? "Some(" + debug_instant(*until) + ")" : "None";
}

} // namespace

std::string ThreadState::debug() const
{
    // A Sleeping deadline is printed bare, because sleeping() takes a plain Instant; Waiting and
    // Joining may have no deadline and so print Some(...) or None.
    switch (kind) {
    case Runnable: return "Runnable";
    case Sleeping: return "Sleeping { until: " + (until ? debug_instant(*until) : "None") + " }";
    case Waiting:
        return "Waiting { obj: " + zrv::debug(obj) + ", until: " + debug_until(until) +
               ", count: " + std::to_string(count) + " }";
    case BlockedMonitor: return "BlockedMonitor { obj: " + zrv::debug(obj) + ", count: " + std::to_string(count) + " }";
    case Joining: return "Joining { target: " + std::to_string(target) + ", until: " + debug_until(until) + " }";
    case WaitingHost: return "WaitingHost";
    case Terminated: return "Terminated";
    }
    return "Terminated";
}

// Takes a retired index from the back of free_threads before growing the table. The new record is
// Runnable with no frames, so the code to run has to be pushed afterwards. A push_back may move
// the table, so a JThread reference held across this call can dangle.
ThreadIndex Vm::spawn_thread(ObjId thread_object, std::string_view name)
{
    // Checked before anything changes: start0 can be called on any object
    // that has a run().
    if (!is_null(thread_object))
        (void)fields_of(thread_object, known_classes.thread);
    ThreadIndex index;
    if (!free_threads.empty()) {
        index = free_threads.back();
        free_threads.pop_back();
    } else {
        index = static_cast<ThreadIndex>(threads.size());
    }

    ObjId object = thread_object;
    if (is_null(object)) {
        object = new_object(known_classes.thread);
        ObjId name_string = new_string(name);
        Fields f = heap.fields(object);
        f.set(known_slots.thread_name, Value::of_ref(name_string));
        f.set(known_slots.thread_priority, Value::of_int(5));
        f.set(known_slots.thread_started, Value::of_int(1));
    }
    Fields fields = heap.fields(object);
    bool daemon = fields[known_slots.thread_daemon] == Value::of_int(1);
    // The Java object stores index + 1, which leaves 0 to mean "no VM thread": index 0 is stored
    // as 1, and retire_thread writes the 0 back.
    fields.set(known_slots.thread_vm_thread, Value::of_int(static_cast<std::int32_t>(index + 1)));

    JThread fresh;
    fresh.object = object;
    fresh.daemon = daemon;
    // A reused record is replaced whole, so an interrupted flag or resume pc left by the previous
    // owner of the index does not leak into the new thread.
    if (index < threads.size())
        threads[index] = std::move(fresh);
    else
        threads.push_back(std::move(fresh));
    return index;
}

// Checks the threads in index order, so when several are blocked on one free monitor, the lowest
// index gets it and the others stay blocked.
void Vm::wake_threads(Instant now)
{
    for (std::size_t j = 0; j < threads.size(); ++j) {
        ThreadState& s = threads[j].state;
        switch (s.kind) {
        case ThreadState::Sleeping:
            if (!s.until || now >= *s.until)
                s = ThreadState::runnable();
            break;
        case ThreadState::Waiting:
            // A wait() without a deadline is left alone here. On timeout the thread leaves the
            // waiters list and must own the monitor again before it runs, so it becomes
            // BlockedMonitor with its saved recursion count, not Runnable.
            if (s.until && now >= *s.until) {
                if (Monitor* m = monitors.find(s.obj)) {
                    auto& w = m->waiters;
                    w.erase(std::remove(w.begin(), w.end(), static_cast<ThreadIndex>(j)), w.end());
                }
                s = ThreadState::blocked(s.obj, s.count);
            }
            break;
        case ThreadState::Joining:
            if (s.target >= threads.size() || threads[s.target].state.kind == ThreadState::Terminated ||
                (s.until && now >= *s.until))
                s = ThreadState::runnable();
            break;
        default:
            break;
        }
        // Tested after the switch and not as a case of it, so a wait that has just timed out can
        // take a free monitor in this same pass.
        if (s.kind == ThreadState::BlockedMonitor) {
            Monitor& m = monitors[s.obj];
            if (!m.owner) {
                m.owner = static_cast<ThreadIndex>(j);
                // Restores the saved depth: a thread that waited while holding the monitor twice
                // gets count 2 back and needs two exits to release it.
                m.count = s.count;
                s = ThreadState::runnable();
            }
        }
    }
}

Monitor& MonitorTable::add(ObjId obj)
{
    if (is_null(obj))
        internal_fault("monitor of the null reference");
    // Keeps the array at most half used, which guarantees that the probe loop in position() meets
    // a free entry and ends. With 16 entries the eighth still fits (16 > 16 is false), the ninth
    // rebuilds; an empty table rebuilds on its first add.
    if ((used + 1) * 2 > entries.size())
        rebuild();
    // The position is computed after the possible rebuild, since that changes mask, shift and
    // where the entries lie.
    Entry& e = entries[position(obj)];
    e.obj = obj;
    ++used;
    return e.monitor;
}

std::size_t MonitorTable::size() const
{
    std::size_t live = 0;
    for_each([&](ObjId, const Monitor&) { ++live; });
    return live;
}

// Sizes the new array by the live entries alone, so a table filled with idle ones can keep its
// size or even shrink. Five live entries need 24 places and get 32.
void MonitorTable::rebuild()
{
    std::size_t kept = 0;
    for (const Entry& e : entries)
        kept += !is_null(e.obj) && !idle(e.monitor);
    std::size_t capacity = FIRST_CAPACITY;
    while (capacity < (kept + 1) * 4)
        capacity *= 2;
    std::vector<Entry> old = std::exchange(entries, std::vector<Entry>(capacity));
    mask = capacity - 1;
    // Makes home() keep the top log2(capacity) bits of the hash: a capacity of 16 gives shift 60
    // and positions 0 to 15. mask and shift must be set before position() is used below.
    shift = 64 - std::countr_zero(capacity);
    used = kept;
    for (Entry& e : old)
        if (!is_null(e.obj) && !idle(e.monitor))
            entries[position(e.obj)] = std::move(e);
}

// Returns false, with the monitor unchanged, when another thread owns it; nothing here queues or
// blocks the caller.
bool Vm::monitor_enter(ThreadIndex thread, ObjId obj)
{
    Monitor& m = monitors[obj];
    if (!m.owner) {
        m.owner = thread;
        m.count = 1;
        return true;
    }
    if (*m.owner == thread) {
        ++m.count;
        return true;
    }
    return false;
}

bool Vm::monitor_exit(ThreadIndex thread, ObjId obj)
{
    Monitor* m = monitors.find(obj);
    // An unowned monitor that still has waiters also fails this test, because an empty optional
    // differs from any thread index.
    if (!m || m->owner != thread)
        return false;
    // The count can already be 0, when wake_threads granted the monitor to a thread blocked with
    // count 0; the test keeps the unsigned count from wrapping.
    if (m->count > 0)
        --m->count;
    if (m->count > 0)
        return true;
    // Nobody is handed the monitor here: blocked threads compete for it in the next wake_threads.
    // Without waiters the entry is now idle.
    m->owner.reset();
    return true;
}

// Removes every trace of the index from the tables below before offering it for reuse, since a
// leftover entry would later apply to an unrelated thread.
void Vm::retire_thread(ThreadIndex t)
{
    if (t >= threads.size())
        internal_fault("retire of thread " + std::to_string(t) + " outside the thread table");

    monitors.for_each([&](ObjId, Monitor& m) {
        if (m.owner == t) {
            m.owner.reset();
            m.count = 0;
        }
        m.waiters.erase(std::remove(m.waiters.begin(), m.waiters.end(), t), m.waiters.end());
    });

    midp.connecting.erase(t);
    if (midp.event_waiter == t)
        midp.event_waiter.reset();

    // Joiners are released now and not left to wake_threads: if spawn_thread reused the index
    // first, they would find a live thread there and go on waiting for it.
    for (JThread& other : threads)
        if (other.state.kind == ThreadState::Joining && other.state.target == t)
            other.state = ThreadState::runnable();

    // A class whose initialiser this thread was running would stay Running
    // for good, and every other thread needing it would retry forever (a
    // later owner of the index would even see it as its own). An initialiser
    // that had begun is abandoned half way: the class fails. One that had not
    // begun yet leaves the class pending for the next user.
    for (RtClass& c : classes) {
        if (c.init.state != ClassInit::Running || c.init.thread != t)
            continue;
        // Reads the thread's frames, so this loop has to run before frames.clear() below.
        bool begun = std::any_of(threads[t].frames.begin(), threads[t].frames.end(),
            [&](const Frame& f) { return f.init_class() == c.index; });
        c.init = ClassInit { begun ? ClassInit::Failed : ClassInit::Pending, 0 };
    }

    JThread& thread = threads[t];
    thread.state = ThreadState::terminated();
    thread.frames.clear();
    thread.resume.reset();
    ObjId object = thread.object;
    thread.object = NULL_OBJ;
    if (!is_null(object))
        heap.fields(object).set(known_slots.thread_vm_thread, Value::of_int(0));

    // Retiring the same index twice must not list it twice, or two later spawns would share one
    // record.
    if (std::find(free_threads.begin(), free_threads.end(), t) == free_threads.end())
        free_threads.push_back(t);
}

// Picks the class mirror for a static method and the receiver, args[0], for an instance one.
// NULL_OBJ means there is nothing to lock or the receiver is null; it must not reach
// monitor_enter, where MonitorTable::add faults on it.
ObjId Vm::method_lock(RtMethod& method, std::span<const Value> args)
{
    if (!method.is_synchronized())
        return NULL_OBJ;
    if (method.is_static())
        return mirror(method.class_index);
    if (args.empty())
        return NULL_OBJ;
    if (!args[0].is_ref())
        internal_fault("expected reference, got " + args[0].debug());
    return args[0].ref;
}

std::string Vm::debug_threads() const
{
    constexpr std::size_t FRAMES_SHOWN = 4;
    std::string out;
    for (std::size_t i = 0; i < threads.size(); ++i) {
        const JThread& t = threads[i];
        out += "#" + std::to_string(i) + " " + t.state.debug() + "\n";
        std::size_t shown = std::min(t.frames.size(), FRAMES_SHOWN);
        for (std::size_t k = 0; k < shown; ++k) {
            // Frames are stored bottom first, so this counts back from the end: of six frames it
            // prints 5, 4, 3 and 2.
            const Frame& f = t.frames[t.frames.size() - 1 - k];
            out += "    " + frame_line(f) + " pc=" + std::to_string(f.pc) + "\n";
        }
    }
    return out;
}

} // namespace zrv
