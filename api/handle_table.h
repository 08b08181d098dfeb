// handle_table: the numbers by which the host holds engine objects (sessions).
//
// Process-wide. A handle maps to one object and an unsigned 32-bit reference
// count. Numbers are given out in creation order from 1, wrap to 1 after
// 2147483600, skip any number still in the table, and are never 0. One
// reader-writer lock guards the table: lookups shared; create, retain and
// release exclusive. It is held only for that step, never while a function
// runs. Each object sits in a HandleSlot with its own reader-writer lock that
// API calls hold shared for their duration (no API call takes it exclusively).
//
// When the last reference goes, the handle leaves the table and the object is
// closed and destroyed on a worker of the table's pool: on the releasing
// worker itself, or handed to the pool when the release comes from any other
// thread, so a session's stop (up to 3 s) never blocks the host's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <unordered_map>

namespace zrv::api {

class WorkerPool;

// What a handle stands for. close() runs once, when the last reference goes
// and before destruction; it may block (a session waits for its thread).
// Exceptions from close() are logged and dropped.
class HandleObject {
public:
    virtual ~HandleObject() = default;
    virtual void close() {}
};

struct HandleSlot {
    explicit HandleSlot(std::unique_ptr<HandleObject> o) : object(std::move(o)) {}
    std::shared_mutex lock; // held shared by every API call on the object
    std::unique_ptr<HandleObject> object;
};

class HandleTable {
public:
    static constexpr uint64_t LAST_NUMBER = 2147483600;

    // The range numbers are given from; tests start near the wrap or shrink it.
    struct Numbering {
        uint64_t first = 1;
        uint64_t last = LAST_NUMBER;
    };

    explicit HandleTable(WorkerPool& pool) : HandleTable(pool, Numbering {}) {}
    HandleTable(WorkerPool& pool, Numbering numbering);
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    // The process-wide table, created on first use; never destroyed.
    static HandleTable& process();

    // Adds an object with one reference, owned by the caller; answers its number.
    uint64_t create(std::unique_ptr<HandleObject> object);
    // The slot of a live handle, or null. Does not change the count.
    std::shared_ptr<HandleSlot> lookup(uint64_t handle) const;
    // Add and remove one reference; false for a number that is not in the
    // table (the host broke the reference contract; nothing changes).
    bool retain(uint64_t handle);
    bool release(uint64_t handle);

    size_t size() const;
    uint32_t reference_count(uint64_t handle) const; // 0 when absent

private:
    struct Entry {
        std::shared_ptr<HandleSlot> slot;
        uint32_t references = 0;
    };

    WorkerPool& m_pool;
    mutable std::shared_mutex m_lock;
    std::unordered_map<uint64_t, Entry> m_entries;
    uint64_t m_last;
    uint64_t m_next;
};

} // namespace zrv::api
