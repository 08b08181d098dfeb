// worker_pool: the threads on which asynchronous engine API calls run.
//
// One pool per process, created at first use, one worker per logical
// processor, one unbounded first-in first-out queue; its workers run for the
// life of the process. Long jobs (a session stop waits up to 3 s, a .jar
// inspection reads a file) run side by side on different workers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace zrv::api {

// A move-only callable with no arguments (a job may own references that must
// not be copied, such as a handle reference).
template<class R> class Task {
public:
    Task() = default;
    template<class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Task> && std::is_invocable_r_v<R, F&>)
    Task(F&& f) : m_impl(std::make_unique<Impl<std::decay_t<F>>>(std::forward<F>(f)))
    {
    }
    explicit operator bool() const { return m_impl != nullptr; }
    R operator()() { return m_impl->call(); }

private:
    struct Base {
        virtual ~Base() = default;
        virtual R call() = 0;
    };
    template<class F> struct Impl final : Base {
        explicit Impl(F f) : fn(std::move(f)) {}
        R call() override { return fn(); }
        F fn;
    };
    std::unique_ptr<Base> m_impl;
};

using Job = Task<void>;

class WorkerPool {
public:
    explicit WorkerPool(size_t threads);
    // Runs every queued job, then joins the workers. The process pool is never
    // destroyed; pools made by tests are.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The process-wide pool, created on the first call.
    static WorkerPool& process();
    // Whether the thread is one of this pool's workers.
    bool is_worker(std::thread::id thread) const;
    bool on_worker_thread() const { return is_worker(std::this_thread::get_id()); }

    // Queues a job; any thread. An exception escaping the job is logged and
    // the worker goes on (callers guard their own jobs).
    void submit(Job job);
    size_t thread_count() const { return m_threads.size(); }

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
    std::vector<std::thread::id> m_worker_ids; // fixed after construction; read without a lock
};

} // namespace zrv::api
