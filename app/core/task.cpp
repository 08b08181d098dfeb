// app/core task: posting to the Qt thread, delays, worker jobs and the
// continuations' context.
#include "app/core/task.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <QTimer>

#include <deque>
#include <mutex>

namespace zrv::app {

namespace {

// Functions handed to another thread, in the order they were handed over.
// Qt's own queues carry only a wake-up for each, posted while this queue is
// locked: Qt's locks are invisible to ThreadSanitizer (Qt is not built with
// it), this one is not, so everything the handing thread wrote before (Qt's
// wake-up included) is known to come before the function runs there.
struct HandOverQueue {
    std::mutex mutex;
    std::deque<std::function<void()>> jobs;

    // post puts the wake-up in the other thread's queue.
    template<typename Post>
    void add(std::function<void()> job, Post post)
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
        post();
    }

    void runNext()
    {
        std::function<void()> job;
        {
            std::lock_guard lock(mutex);
            if (jobs.empty())
                return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        job();
    }
};

// Both live until the process ends: wake-ups may be delivered late.
HandOverQueue& qtThreadQueue()
{
    static auto* queue = new HandOverQueue();
    return *queue;
}

HandOverQueue& poolQueue()
{
    static auto* queue = new HandOverQueue();
    return *queue;
}

} // namespace

void postToQtThread(std::function<void()> fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        fn();
        return;
    }
    qtThreadQueue().add(std::move(fn), [app] {
        QMetaObject::invokeMethod(app, [] { qtThreadQueue().runNext(); }, Qt::QueuedConnection);
    });
}

QFuture<void> delayTask(int ms)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    QTimer::singleShot(ms < 0 ? 0 : ms, QCoreApplication::instance(), [promise] { promise->finish(); });
    return future;
}

QObject* continuationContext()
{
    return QCoreApplication::instance();
}

QFuture<void> readyTask()
{
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

QString failureDescription(const std::exception_ptr& failure)
{
    if (!failure)
        return QStringLiteral("no failure");
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
    }
    return QStringLiteral("unknown failure");
}

namespace detail {

void startOnPool(std::function<void()> job)
{
    poolQueue().add(std::move(job), [] { QThreadPool::globalInstance()->start([] { poolQueue().runNext(); }); });
}

} // namespace detail

} // namespace zrv::app
