// handle_table: numbering, counting and the hand-over of the last release.
#include "api/handle_table.h"

#include "api/stream.h"
#include "api/worker_pool.h"
#include "common/fault.h"

#include <exception>
#include <limits>
#include <mutex>
#include <string>

namespace zrv::api {

namespace {

// Closes and destroys an object whose last reference went.
void dispose(std::shared_ptr<HandleSlot> slot)
{
    try {
        slot->object->close();
    } catch (const std::exception& e) {
        log_warning(std::string("closing a released handle failed: ") + e.what());
    } catch (...) {
        log_warning("closing a released handle failed with a non-standard exception");
    }
    slot.reset();
}

} // namespace

HandleTable::HandleTable(WorkerPool& pool, Numbering numbering)
    : m_pool(pool)
    , m_last(numbering.last == 0 ? 1 : numbering.last)
    , m_next(numbering.first == 0 || numbering.first > m_last ? 1 : numbering.first)
{
}

HandleTable& HandleTable::process()
{
    // Never destroyed, like the pool: handles may outlive static destruction.
    static HandleTable* table = new HandleTable(WorkerPool::process());
    return *table;
}

uint64_t HandleTable::create(std::unique_ptr<HandleObject> object)
{
    auto slot = std::make_shared<HandleSlot>(std::move(object));
    std::unique_lock lock(m_lock);
    if (m_entries.size() >= m_last)
        internal_fault("handle table is full");
    // After a wrap, numbers still held by live handles are skipped, so a new
    // handle never aliases an old one.
    uint64_t number;
    do {
        number = m_next;
        m_next = m_next == m_last ? 1 : m_next + 1;
    } while (m_entries.contains(number));
    m_entries.emplace(number, Entry { std::move(slot), 1 });
    return number;
}

std::shared_ptr<HandleSlot> HandleTable::lookup(uint64_t handle) const
{
    std::shared_lock lock(m_lock);
    auto it = m_entries.find(handle);
    return it == m_entries.end() ? nullptr : it->second.slot;
}

bool HandleTable::retain(uint64_t handle)
{
    std::unique_lock lock(m_lock);
    auto it = m_entries.find(handle);
    if (it == m_entries.end())
        return false;
    if (it->second.references == std::numeric_limits<uint32_t>::max()) {
        lock.unlock();
        log_warning("retain of handle " + std::to_string(handle) + " refused: reference count is at its limit");
        return false;
    }
    ++it->second.references;
    return true;
}

bool HandleTable::release(uint64_t handle)
{
    std::shared_ptr<HandleSlot> last;
    {
        std::unique_lock lock(m_lock);
        auto it = m_entries.find(handle);
        if (it == m_entries.end())
            return false;
        if (--it->second.references > 0)
            return true;
        last = std::move(it->second.slot);
        m_entries.erase(it);
    }
    // Outside the table lock: closing may take seconds.
    if (m_pool.on_worker_thread())
        dispose(std::move(last));
    else
        m_pool.submit([slot = std::move(last)]() mutable { dispose(std::move(slot)); });
    return true;
}

size_t HandleTable::size() const
{
    std::shared_lock lock(m_lock);
    return m_entries.size();
}

uint32_t HandleTable::reference_count(uint64_t handle) const
{
    std::shared_lock lock(m_lock);
    auto it = m_entries.find(handle);
    return it == m_entries.end() ? 0 : it->second.references;
}

} // namespace zrv::api
