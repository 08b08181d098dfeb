// app/core task: the asynchronous task style of the UI side.
//
// An asynchronous operation answers a QFuture<T>. Every future that app/core
// hands out is finished on the Qt thread, so a continuation attached with a
// plain `.then(fn)` runs on the Qt thread as well (synchronously, when the
// future is already finished). Failures travel as exceptions inside the
// future: `.then([](QFuture<T> done) { ... })` sees every outcome,
// `.onFailed(...)` only failures. A continuation of an object that may go
// before the answer comes (a page, a window) is bound to it: see boundTo.
//
// Qt keeps only the LAST continuation attached to one future. Never hand one
// future to several consumers; give each its own (SharedTask::subscribe).
// QPromise::addResult(nullptr) stores no result at all (Qt takes it for a
// result pointer): pass a typed value, `addResult(std::shared_ptr<X>())`.
#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zrv::app {

// Runs fn on the Qt thread on a later turn of the event loop. Safe from any
// thread. Needs a QCoreApplication; without one fn runs at once.
void postToQtThread(std::function<void()> fn);

// A future that finishes after ms milliseconds (Qt thread only).
QFuture<void> delayTask(int ms);

QFuture<void> readyTask();

template<typename T>
QFuture<T> readyTask(T value)
{
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

template<typename T = void>
QFuture<T> failedTask(std::exception_ptr error)
{
    QPromise<T> promise;
    promise.start();
    promise.setException(error);
    promise.finish();
    return promise.future();
}

// Copies the outcome of a finished future (value or failure) into promise and
// finishes it.
template<typename T>
void settleFrom(QPromise<T>& promise, const QFuture<T>& done)
{
    try {
        QFuture<T> copy = done;
        copy.waitForFinished(); // rethrows a stored failure
        if constexpr (std::is_void_v<T>) {
            if (copy.isCanceled())
                throw std::runtime_error("task cancelled");
        } else {
            if (copy.isCanceled() || copy.resultCount() == 0)
                throw std::runtime_error("task cancelled");
            promise.addResult(copy.result());
        }
    } catch (...) {
        promise.setException(std::current_exception());
    }
    promise.finish();
}

// The failure a finished future holds, or null (also for a cancelled one).
template<typename T>
std::exception_ptr taskFailure(const QFuture<T>& done)
{
    try {
        QFuture<T> copy = done;
        copy.waitForFinished();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// A failure as one log text: the exception's what(), else "unknown failure".
QString failureDescription(const std::exception_ptr& failure);

// Calls task and turns an exception thrown while starting it into a failed
// future, so callers handle one road only.
template<typename T>
QFuture<T> startTask(const std::function<QFuture<T>()>& task)
{
    try {
        return task();
    } catch (...) {
        return failedTask<T>(std::current_exception());
    }
}

// ---- continuations of objects that may go before their answer

// The object continuations run through: the application, which outlives
// every future. Qt 6.4's then(context, fn) asserts in debug builds when the
// context is gone by the time the future finishes (its release builds, and
// later Qt versions, drop the continuation then), and a page, a window or,
// in tests, a service may well go first. Attach
// `.then(continuationContext(), boundTo(owner, fn))` instead of
// `.then(owner, fn)`.
QObject* continuationContext();

// What the future after a continuation holds when its owner went first:
// nothing more runs for that owner down the chain.
class TaskDropped : public std::runtime_error {
public:
    TaskDropped()
        : std::runtime_error("task cancelled")
    {
    }
};

namespace detail {
// The parameters and answer of a lambda, which Qt reads to choose the kind
// of continuation (a value, or the whole future), kept by boundTo.
template<typename Fn>
struct CallSignature : CallSignature<decltype(&Fn::operator())> {};
template<typename Lambda, typename Result, typename... Args>
struct CallSignature<Result (Lambda::*)(Args...) const> {
    using type = Result(Args...);
};
template<typename Lambda, typename Result, typename... Args>
struct CallSignature<Result (Lambda::*)(Args...)> {
    using type = Result(Args...);
};

template<typename Signature>
struct BoundCall;
template<typename Result, typename... Args>
struct BoundCall<Result(Args...)> {
    // Mutable, so that a mutable fn is called as it is declared.
    template<typename Fn>
    static auto bind(QPointer<QObject> owner, Fn fn)
    {
        return [owner, fn = std::move(fn)](Args... args) mutable -> Result {
            if (!owner)
                throw TaskDropped();
            return fn(std::forward<Args>(args)...);
        };
    }
};
} // namespace detail

// fn, with its parameters and answer, run only while owner exists; once
// owner is gone it throws TaskDropped instead. Qt thread only.
template<typename Owner, typename Fn>
auto boundTo(const Owner* owner, Fn fn)
{
    QPointer<QObject> guard(const_cast<QObject*>(static_cast<const QObject*>(owner)));
    return detail::BoundCall<typename detail::CallSignature<Fn>::type>::bind(std::move(guard), std::move(fn));
}

// Runs a blocking job (file I/O) on Qt's global thread pool; the future is
// finished on the Qt thread with the job's value or exception.
template<typename T>
QFuture<T> runOnWorker(std::function<T()> job);

namespace detail {
void startOnPool(std::function<void()> job);
} // namespace detail

template<typename T>
QFuture<T> runOnWorker(std::function<T()> job)
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    detail::startOnPool([promise, job = std::move(job)] {
        std::exception_ptr error;
        if constexpr (std::is_void_v<T>) {
            try {
                job();
            } catch (...) {
                error = std::current_exception();
            }
            postToQtThread([promise, error] {
                if (error)
                    promise->setException(error);
                promise->finish();
            });
        } else {
            std::shared_ptr<T> value;
            try {
                value = std::make_shared<T>(job());
            } catch (...) {
                error = std::current_exception();
            }
            postToQtThread([promise, error, value] {
                if (error)
                    promise->setException(error);
                else
                    promise->addResult(std::move(*value));
                promise->finish();
            });
        }
    });
    return future;
}

// One outcome shared by any number of consumers, each with its own future.
// Qt thread only.
template<typename T>
class SharedTask {
public:
    SharedTask()
        : m_state(std::make_shared<State>())
    {
    }

    // A new future that finishes with the shared outcome.
    QFuture<T> subscribe() const
    {
        QPromise<T> promise;
        promise.start();
        QFuture<T> future = promise.future();
        if (m_state->settled) {
            settleFrom(promise, m_state->outcome);
        } else {
            m_state->waiters.push_back(std::make_shared<QPromise<T>>(std::move(promise)));
        }
        return future;
    }

    // Settles every consumer, present and later, from a finished future.
    void settle(const QFuture<T>& done) const
    {
        if (m_state->settled)
            return;
        m_state->settled = true;
        m_state->outcome = done;
        auto waiters = std::move(m_state->waiters);
        for (auto& waiter : waiters)
            settleFrom(*waiter, done);
    }

    bool isSettled() const { return m_state->settled; }

private:
    struct State {
        bool settled = false;
        QFuture<T> outcome;
        std::vector<std::shared_ptr<QPromise<T>>> waiters;
    };
    std::shared_ptr<State> m_state;
};

} // namespace zrv::app
