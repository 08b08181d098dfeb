// app/core serial task queue: asynchronous tasks run one after another per key.
#pragma once

#include "app/core/task.h"

#include <QString>

#include <functional>

namespace zrv::app {

// A process-wide map from a text key to the tail of that key's chain. A task
// given under a key starts once every earlier task of the key has completed
// (successfully or not), on a later turn of the event loop; tasks under
// different keys run independently. The map holds a key only while its tasks
// wait or run. Qt thread only.
class SerialTaskQueue {
public:
    // Queues task under key; the answer is the task's own outcome, failures
    // included. The task must answer a future nobody else continues.
    template<typename T>
    static QFuture<T> run(const QString& key, std::function<QFuture<T>()> task)
    {
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        QFuture<T> future = promise->future();
        enqueue(key, [promise, task = std::move(task)](std::function<void()> done) {
            startTask(task).then([promise, done](QFuture<T> finished) {
                settleFrom(*promise, finished);
                done();
            });
        });
        return future;
    }

    // Whether key has tasks waiting or running.
    static bool isBusy(const QString& key);

private:
    // body is called when the key's turn comes, with the function to call once
    // the task has completed.
    static void enqueue(const QString& key, std::function<void(std::function<void()> done)> body);
};

} // namespace zrv::app
