// app/core keep awake: whether the display is kept from sleeping. It is,
// while the keepScreenOn setting is on and at least one screen that asked
// for it (a game screen, a cloud-tab viewer) is open.
#pragma once

#include <QString>

namespace zrv::app {

// The platform's keep-screen-awake component, installed by the launcher.
class KeepScreenAwake {
public:
    virtual ~KeepScreenAwake() = default;
    // Its name in the log line of a failure.
    virtual QString name() const = 0;
    // Throws on failure.
    virtual void setEnabled(bool enabled) = 0;
};

// Not owned; null removes it.
void installKeepScreenAwake(KeepScreenAwake* component);

// The setting and the screens' count (never below 0); each change runs
// applyKeepAwake. Qt thread.
void setKeepScreenOn(bool on);
void increaseKeepAwakeCount();
void decreaseKeepAwakeCount();

// Switches the component when keepScreenOn AND count > 0 differs from the
// state applied last; a failure is logged.
void applyKeepAwake();

} // namespace zrv::app
