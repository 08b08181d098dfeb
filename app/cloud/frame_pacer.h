// app/cloud frame pacer: the tab viewer's small adaptive queue of decoded
// screens. The server sends screens unevenly; the pacer shows them at the
// measured average rate, holding up to target depth frames (0 to 3,
// following the jitter) to absorb the gaps, and shortens the queue while
// the user gives input so input always meets a fresh screen. Times are
// milliseconds on the viewer's stopwatch. No widgets; Qt thread only.
#pragma once

#include <QImage>

#include <deque>
#include <optional>

namespace zrv::app {

inline constexpr int PACER_MAX_QUEUE = 6;
inline constexpr int PACER_MAX_QUEUE_WITH_INPUT = 4;

class FramePacer {
public:
    struct Entry {
        double arrival;
        QImage image;
    };
    struct Tick {
        std::optional<QImage> show; // the frame to show now
        bool stopTicker = false;    // a second without frames
    };

    // A new connection: the queue is emptied and the next frame starts a
    // new arrival series; the learnt average, jitter and depth stay.
    void reset();
    // A new screen arrived at now: updates the average gap, the jitter and
    // the target depth; the arrival time of its image.
    double noteArrival(double now);
    // The decoded image queued; the oldest dropped beyond six. True when
    // the ticker should run.
    bool push(double arrival, QImage image);
    // One display frame.
    Tick tick(double now, bool inputActive);
    // Input at now, with whether input was already active: a first input
    // with two or more queued shows the newest at once and drops the rest.
    std::optional<QImage> noteInput(double now, bool wasActive);
    void clear() { m_queue.clear(); }

    double averageGap() const { return m_averageGap; }
    double jitter() const { return m_jitter; }
    int targetDepth() const { return m_targetDepth; }
    bool primed() const { return m_primed; }
    double nextDue() const { return m_nextDue; }
    double lastShown() const { return m_lastShown; }
    double lastInput() const { return m_lastInput; }
    std::size_t queued() const { return m_queue.size(); }

private:
    std::deque<Entry> m_queue;
    double m_averageGap = 33.0;
    double m_lastArrival = -1.0;
    double m_jitter = 0.0;
    int m_targetDepth = 1;
    bool m_primed = true;
    double m_nextDue = 0.0;
    double m_lastShown = 0.0;
    double m_lastInput = -1000000000.0; // no input counts as recent at start
};

} // namespace zrv::app
