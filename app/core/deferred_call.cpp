// app/core deferred call: see deferred_call.h.
#include "app/core/deferred_call.h"

namespace zrv::app {

// request() queues one lambda on this object and ignores further calls until it starts.
DeferredCall::DeferredCall(std::function<void()> action, QObject* parent)
    : QObject(parent)
    , m_action(std::move(action))
{
}

void DeferredCall::request()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared first, or a request made by m_action would be dropped.
        m_pending = false;
        m_action();
    }, Qt::QueuedConnection);
}

} // namespace zrv::app
