// worker_pool: threads, queue and the process pool.
#include "api/worker_pool.h"

#include "api/stream.h"

#include <exception>
#include <pthread.h>
#include <string>

namespace zrv::api {

WorkerPool::WorkerPool(size_t threads)
{
    if (threads == 0)
        threads = 1;
    m_threads.reserve(threads);
    for (size_t i = 0; i < threads; ++i) {
        m_threads.emplace_back([this] { run(); });
        pthread_setname_np(m_threads.back().native_handle(), "zrv-api-worker");
    }
    // No job can run before the constructor returns, so nothing reads the
    // ids while they are filled in.
    for (const auto& thread : m_threads)
        m_worker_ids.push_back(thread.get_id());
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads)
        thread.join();
}

WorkerPool& WorkerPool::process()
{
    // Never destroyed: a worker may still be finishing a job while the
    // process exits, and static destruction must not join or free under it.
    static WorkerPool* pool = new WorkerPool(std::thread::hardware_concurrency());
    return *pool;
}

bool WorkerPool::is_worker(std::thread::id thread) const
{
    for (auto id : m_worker_ids)
        if (id == thread)
            return true;
    return false;
}

void WorkerPool::submit(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void WorkerPool::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return; // stopping, and every queued job has run
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        try {
            job();
        } catch (const std::exception& e) {
            log_warning(std::string("worker job failed: ") + e.what());
        } catch (...) {
            log_warning("worker job failed with a non-standard exception");
        }
    }
}

} // namespace zrv::api
