// app/core task: posting to the Qt thread, delays and worker jobs.
#include "app/core/task.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <QTimer>

namespace zrv::app {

void postToQtThread(std::function<void()> fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

QFuture<void> delayTask(int ms)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    QTimer::singleShot(ms < 0 ? 0 : ms, QCoreApplication::instance(), [promise] { promise->finish(); });
    return future;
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
    QThreadPool::globalInstance()->start(std::move(job));
}

} // namespace detail

} // namespace zrv::app
