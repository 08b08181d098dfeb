// app/play session back end: the frame broadcast shared by both back ends.
#include "app/play/session_backend.h"

namespace zrv::app {

int FrameBroadcast::listen(Listener onFrame, End onEnd)
{
    const int id = ++m_lastId;
    if (m_closed) {
        if (onEnd)
            onEnd();
        return id;
    }
    m_listeners.emplace(id, Entry { std::move(onFrame), std::move(onEnd) });
    return id;
}

void FrameBroadcast::cancel(int listenerId)
{
    m_listeners.erase(listenerId);
}

void FrameBroadcast::add(const RgbaFrame& frame)
{
    if (m_closed)
        return;
    m_latest = frame;
    // A listener may cancel itself or others while it is called.
    for (auto it = m_listeners.begin(); it != m_listeners.end();) {
        const int id = it->first;
        Listener onFrame = it->second.onFrame;
        if (onFrame)
            onFrame(frame);
        it = m_listeners.upper_bound(id);
    }
}

void FrameBroadcast::close()
{
    if (m_closed)
        return;
    m_closed = true;
    std::map<int, Entry> listeners = std::move(m_listeners);
    m_listeners.clear();
    for (auto& [id, entry] : listeners) {
        if (entry.onEnd)
            entry.onEnd();
    }
}

} // namespace zrv::app
