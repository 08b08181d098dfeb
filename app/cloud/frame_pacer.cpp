// app/cloud frame pacer.
#include "app/cloud/frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace zrv::app {

namespace {

// Gaps of 250 ms or more are the server pausing, not its rate.
constexpr double MAX_RATE_GAP_MS = 250.0;
// Each counted gap moves the average a twentieth of the way: at 33 ms, a gap of 53 ms gives 34 ms.
constexpr double GAP_SMOOTHING = 0.05;
constexpr double JITTER_DECAY_MS = 0.4;
constexpr double IDLE_TICKER_MS = 1000.0;

} // namespace

void FramePacer::reset()
{
    m_queue.clear();
    // Negative means no earlier arrival, so the first frame after a reset yields gap 0 and leaves
    // the averages alone.
    m_lastArrival = -1.0;
    m_primed = true;
}

double FramePacer::noteArrival(double now)
{
    const double gap = m_lastArrival >= 0 ? now - m_lastArrival : 0.0;
    m_lastArrival = now;
    if (gap > 0 && gap < MAX_RATE_GAP_MS) {
        m_averageGap += (std::clamp(gap, 8.0, 120.0) - m_averageGap) * GAP_SMOOTHING;
        // A late frame raises the jitter at once, while steady ones lower it by only 0.4 ms each,
        // so the depth shrinks slowly. Early frames can take it below zero, which the clamp on the
        // depth absorbs.
        m_jitter = std::max(gap - m_averageGap, m_jitter - JITTER_DECAY_MS);
        m_targetDepth = std::clamp(int(std::ceil(m_jitter / m_averageGap)), 0, 3);
    }
    return now;
}

bool FramePacer::push(double arrival, QImage image)
{
    m_queue.push_back({ arrival, std::move(image) });
    while (m_queue.size() > std::size_t(PACER_MAX_QUEUE))
        m_queue.pop_front();
    return true;
}

FramePacer::Tick FramePacer::tick(double now, bool inputActive)
{
    Tick out;
    if (m_queue.empty()) {
        // Running dry primes the queue again, so the next frames gather before any is shown.
        m_primed = true;
        out.stopTicker = now - m_lastShown > IDLE_TICKER_MS;
        return out;
    }
    const int depth = std::min(m_targetDepth, inputActive ? 1 : 3);
    if (inputActive) {
        while (m_queue.size() > std::size_t(PACER_MAX_QUEUE_WITH_INPUT))
            m_queue.pop_front();
    }
    if (m_primed) {
        // Wait until depth frames are queued, or the oldest has waited as
        // long as those frames would take to arrive.
        if (std::size_t(depth) >= m_queue.size() && now - m_queue.front().arrival < depth * m_averageGap + 5)
            return out;
        m_primed = false;
        m_nextDue = now;
    }
    // A tick up to 2 ms early still shows the frame instead of losing a whole display frame.
    if (m_nextDue > now + 2)
        return out;
    out.show = std::move(m_queue.front().image);
    m_queue.pop_front();
    m_lastShown = now;
    // Drain a long queue faster, let a short one refill.
    const int n = int(m_queue.size());
    double factor = 1.0;
    if (depth + 1 < n)
        factor = inputActive ? 0.6 : 0.8;
    else if (depth < n)
        factor = 0.95;
    else if (n < depth)
        factor = 1.1;
    // Counting from the old due time keeps late ticks from adding up; the second term stops a
    // burst after a stall. With average 33, factor 1, due 100 and now 180, the next is due at
    // 196.5, not 133.
    m_nextDue = std::max(m_nextDue + m_averageGap * factor, now + m_averageGap * factor * 0.5);
    return out;
}

std::optional<QImage> FramePacer::noteInput(double now, bool wasActive)
{
    m_lastInput = now;
    if (wasActive || m_queue.size() < 2)
        return std::nullopt;
    QImage newest = std::move(m_queue.back().image);
    m_queue.clear();
    m_lastShown = now;
    m_primed = false;
    m_nextDue = now + m_averageGap;
    return newest;
}

} // namespace zrv::app
