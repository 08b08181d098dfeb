// app/core keep awake: the process-wide keep-awake state.
#include "app/core/keep_awake.h"

#include "app/core/log.h"

#include <exception>

namespace zrv::app {

namespace {

// Feeds a setting and a count into one process-wide state and switches the installed component
// when their combined result changes. The setters change an input and then run applyKeepAwake;
// installKeepScreenAwake just stores the pointer. There is no lock, so calls must stay on one
// thread.
struct KeepAwakeState {
    KeepScreenAwake* component = nullptr;
    bool keepScreenOn = false;
    int count = 0;
    bool applied = false;
};

KeepAwakeState& state()
{
    static KeepAwakeState s_state;
    return s_state;
}

} // namespace

void installKeepScreenAwake(KeepScreenAwake* component)
{
    state().component = component;
}

void setKeepScreenOn(bool on)
{
    state().keepScreenOn = on;
    applyKeepAwake();
}

void increaseKeepAwakeCount()
{
    ++state().count;
    applyKeepAwake();
}

void decreaseKeepAwakeCount()
{
    if (state().count > 0)
        --state().count;
    applyKeepAwake();
}

void applyKeepAwake()
{
    KeepAwakeState& s = state();
    const bool wanted = s.keepScreenOn && s.count > 0;
    // A second screen raises the count from 1 to 2 without changing wanted, so the component is
    // not called again.
    if (wanted == s.applied)
        return;
    s.applied = wanted;
    if (!s.component)
        return;
    try {
        s.component->setEnabled(wanted);
    } catch (const std::exception& error) {
        logFailure(s.component->name(), QString::fromUtf8(error.what()));
    }
}

} // namespace zrv::app
