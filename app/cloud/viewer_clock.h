// app/cloud viewer clock: the stopwatch and the timers of the tab viewer
// (the per-frame ticker, key repeats, the stats second, the wait after a
// restart) behind one interface, so tests drive time instead of waiting.
// Qt thread only.
#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace zrv::app {

class ViewerClock {
public:
    virtual ~ViewerClock() = default;
    // Microseconds since the clock was made.
    virtual qint64 nowUs() const = 0;
    double nowMs() const { return double(nowUs()) / 1000.0; }
    // Runs fn after ms, again every ms when repeating; an id for cancel.
    virtual int startTimer(int ms, bool repeating, std::function<void()> fn) = 0;
    // Nothing for an unknown or finished id.
    virtual void cancelTimer(int id) = 0;
};

// Real time: a steady stopwatch and QTimers.
class QtViewerClock : public ViewerClock {
public:
    QtViewerClock();
    ~QtViewerClock() override;
    qint64 nowUs() const override;
    int startTimer(int ms, bool repeating, std::function<void()> fn) override;
    void cancelTimer(int id) override;

private:
    QElapsedTimer m_stopwatch;
    std::map<int, std::unique_ptr<QTimer>> m_timers;
    int m_nextId = 1;
};

} // namespace zrv::app
