// app/core deferred call: one run of an action on a later turn of the event
// loop for any number of requests before it. Screens that rebuild from the
// change signals of their stores ask for a rebuild on every signal and
// rebuild once per burst. Qt thread only.
#pragma once

#include <QObject>

#include <functional>

namespace zrv::app {

// Owned by the object whose state the action reads (a member, or a child);
// a request still waiting when it is destroyed never runs. A request made
// while the action runs queues one more run.
class DeferredCall : public QObject {
    Q_OBJECT
public:
    explicit DeferredCall(std::function<void()> action, QObject* parent = nullptr);

    bool isPending() const { return m_pending; }

public slots:
    void request();

private:
    std::function<void()> m_action;
    bool m_pending = false;
};

} // namespace zrv::app
