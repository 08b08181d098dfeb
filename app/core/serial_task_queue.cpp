// app/core serial task queue: per-key chains of tasks.
#include "app/core/serial_task_queue.h"

#include <map>
#include <memory>

namespace zrv::app {

namespace {

// Each task gets a link, and the map points at the newest link of its key. A new task waits in the
// startNext of an unfinished predecessor, or is posted to the Qt thread at once; completing a link
// posts its successor.
struct Link {
    bool done = false;
    std::function<void()> startNext;
};

std::map<QString, std::shared_ptr<Link>>& tails()
{
    static std::map<QString, std::shared_ptr<Link>> s_tails;
    return s_tails;
}

} // namespace

bool SerialTaskQueue::isBusy(const QString& key)
{
    return tails().count(key) != 0;
}

void SerialTaskQueue::enqueue(const QString& key, std::function<void(std::function<void()> done)> body)
{
    auto link = std::make_shared<Link>();
    std::shared_ptr<Link> previous;
    if (auto it = tails().find(key); it != tails().end())
        previous = it->second;
    tails()[key] = link;

    auto start = [key, link, body = std::move(body)] {
        body([key, link] {
            // A repeated call of done changes nothing.
            if (link->done)
                return;
            link->done = true;
            // Only the newest link removes the key. Erasing a later task's link would let the next
            // task start beside it.
            if (auto it = tails().find(key); it != tails().end() && it->second == link)
                tails().erase(it);
            if (link->startNext)
                postToQtThread(std::move(link->startNext));
        });
    };
    if (previous && !previous->done)
        previous->startNext = std::move(start);
    else
        postToQtThread(std::move(start));
}

} // namespace zrv::app
