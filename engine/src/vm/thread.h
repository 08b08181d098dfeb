// vm/thread: green Java threads and object monitors.
//
// A JThread is one record of Vm::threads; its index is the thread index. All
// threads run one at a time on the Vm's host thread: a thread that must wait
// records why in its ThreadState and gives up its slice, and
// Vm::wake_threads, at the start of every slice, makes it Runnable again once
// the reason has gone. Entries are never removed: an ended thread stays
// Terminated until Vm::spawn_thread hands its index out again.
//
// Thread: the owning Vm's host thread only; no locks.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/instant.h"
#include "vm/frame.h"
#include "vm/heap.h"
#include "vm/value.h"

namespace zrv {

using ThreadIndex = std::uint32_t;

struct ThreadState {
    enum Kind : std::uint8_t {
        Runnable,       // may be chosen by the scheduler
        Sleeping,       // until
        Waiting,        // obj, optional until, count: in wait() on obj's monitor
        BlockedMonitor, // obj, count: waits to own obj's monitor
        Joining,        // target, optional until
        WaitingHost,    // waits for the next host event
        Terminated,
    };
    Kind kind = Runnable;
    ObjId obj = NULL_OBJ;         // Waiting, BlockedMonitor
    std::optional<Instant> until; // Sleeping (always set), Waiting, Joining
    std::uint32_t count = 0;      // Waiting, BlockedMonitor: recursion count to hold again
    ThreadIndex target = 0;       // Joining

    static ThreadState runnable() { return {}; }
    static ThreadState sleeping(Instant until)
    {
        ThreadState s;
        s.kind = Sleeping;
        s.until = until;
        return s;
    }
    static ThreadState waiting(ObjId obj, std::optional<Instant> until, std::uint32_t count)
    {
        ThreadState s;
        s.kind = Waiting;
        s.obj = obj;
        s.until = until;
        s.count = count;
        return s;
    }
    static ThreadState blocked(ObjId obj, std::uint32_t count)
    {
        ThreadState s;
        s.kind = BlockedMonitor;
        s.obj = obj;
        s.count = count;
        return s;
    }
    static ThreadState joining(ThreadIndex target, std::optional<Instant> until)
    {
        ThreadState s;
        s.kind = Joining;
        s.target = target;
        s.until = until;
        return s;
    }
    static ThreadState waiting_host()
    {
        ThreadState s;
        s.kind = WaitingHost;
        return s;
    }
    static ThreadState terminated()
    {
        ThreadState s;
        s.kind = Terminated;
        return s;
    }

    // "Runnable", "BlockedMonitor { obj: ObjId(12), count: 0 }", ...
    std::string debug() const;
};

struct JThread {
    std::optional<std::uint64_t> resume; // pc behind a parking native call; consumed by Vm::execute
    std::vector<Frame> frames;           // bottom first; moved out while the thread executes
    ThreadState state;
    ObjId object = NULL_OBJ;             // its java/lang/Thread object, NULL_OBJ for none
    bool interrupted = false;
    bool daemon = false;                 // a daemon thread does not keep the Vm from being idle
};

// An object's monitor; an entry exists while the object is locked or waited on.
struct Monitor {
    std::optional<ThreadIndex> owner;
    std::vector<ThreadIndex> waiters; // in the order they began to wait
    std::uint32_t count = 0;          // the owner's recursion count
};

// The monitors by object. Every synchronized call and block takes an entry
// and its end gives it up, and the classes games use most (Vector,
// Hashtable, Random) are synchronized, so the table is open addressing with
// linear probing in a power-of-two array: a lookup is a multiply, a shift
// and a compare or two. An entry given up (no owner, no waiters) stays where
// it is, idle, and counts as no entry: the object's next lock takes it again
// without moving anything, and the idle entries are dropped only when the
// array would otherwise grow. A pointer or reference into the table lasts
// until the next operator[].
class MonitorTable {
public:
    // The entry of obj, or null when it has none (or only an idle one).
    Monitor* find(ObjId obj) { return const_cast<Monitor*>(std::as_const(*this).find(obj)); }
    const Monitor* find(ObjId obj) const
    {
        if (entries.empty())
            return nullptr;
        const Entry& e = entries[position(obj)];
        return is_null(e.obj) || idle(e.monitor) ? nullptr : &e.monitor;
    }
    bool contains(ObjId obj) const { return find(obj) != nullptr; }
    // The entry of obj, unowned with no waiters when it had none.
    Monitor& operator[](ObjId obj)
    {
        if (!entries.empty() && !is_null(obj)) [[likely]] {
            Entry& e = entries[position(obj)];
            if (e.obj == obj)
                return e.monitor;
        }
        return add(obj);
    }
    // The entries that are not idle (counted: only checks ask).
    std::size_t size() const;
    bool empty() const { return size() == 0; }

    // Calls visit(obj, monitor) for every entry that is not idle.
    template <class Visit>
    void for_each(Visit&& visit)
    {
        for (Entry& e : entries)
            if (!is_null(e.obj) && !idle(e.monitor))
                visit(e.obj, e.monitor);
    }
    template <class Visit>
    void for_each(Visit&& visit) const
    {
        for (const Entry& e : entries)
            if (!is_null(e.obj) && !idle(e.monitor))
                visit(e.obj, e.monitor);
    }

private:
    struct Entry {
        ObjId obj = NULL_OBJ; // NULL_OBJ: free
        Monitor monitor;
    };
    static constexpr std::size_t FIRST_CAPACITY = 16;

    static bool idle(const Monitor& m) { return !m.owner && m.waiters.empty(); }
    // The top bits of the VM's id hash (Fibonacci hashing) spread
    // consecutive ids (objects made one after another) over the whole array.
    std::size_t home(ObjId obj) const { return IdHasher {}(obj) >> shift; }
    // The position of obj's entry, or of the free entry where it would go
    // (NULL_OBJ: a free one).
    std::size_t position(ObjId obj) const
    {
        std::size_t at = home(obj);
        while (!is_null(entries[at].obj) && entries[at].obj != obj)
            at = (at + 1) & mask;
        return at;
    }
    // operator[] of an object without an entry.
    Monitor& add(ObjId obj);
    // Rebuilds the array with the entries that are not idle, in one at most
    // a quarter full.
    void rebuild();

    std::vector<Entry> entries; // empty, or a power of two at most half used
    std::size_t mask = 0;       // entries.size() - 1
    int shift = 64;             // 64 - log2(entries.size())
    std::size_t used = 0;       // entries that are not free, idle ones included
};

} // namespace zrv
