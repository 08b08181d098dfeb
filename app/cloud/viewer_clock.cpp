// app/cloud viewer clock.
#include "app/cloud/viewer_clock.h"

#include <QTimer>

namespace zrv::app {

// Supplies elapsed time and cancellable timers from Qt. The stopwatch starts here and nowUs counts
// from it. Each timer is kept in m_timers under a fresh id until it is cancelled or, if one-shot,
// until it fires.
QtViewerClock::QtViewerClock()
{
    m_stopwatch.start();
}

QtViewerClock::~QtViewerClock() = default;

qint64 QtViewerClock::nowUs() const
{
    return m_stopwatch.nsecsElapsed() / 1000;
}

int QtViewerClock::startTimer(int ms, bool repeating, std::function<void()> fn)
{
    const int id = m_nextId++;
    auto timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeating);
    QObject::connect(timer.get(), &QTimer::timeout, [this, id, repeating, fn = std::move(fn)] {
        // A one-shot timer is forgotten before it runs: fn may start others.
        if (!repeating) {
            auto found = m_timers.find(id);
            if (found != m_timers.end()) {
                // The timer is still emitting timeout and its connection holds the running lambda,
                // fn included, so deletion waits for the event loop.
                found->second.release()->deleteLater();
                m_timers.erase(found);
            }
        }
        fn();
    });
    timer->start(ms);
    m_timers[id] = std::move(timer);
    return id;
}

void QtViewerClock::cancelTimer(int id)
{
    auto found = m_timers.find(id);
    if (found == m_timers.end())
        return;
    found->second->stop();
    // fn may cancel its own timer, so here too deletion is deferred.
    found->second.release()->deleteLater();
    m_timers.erase(found);
}

} // namespace zrv::app
