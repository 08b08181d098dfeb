// app/play floating panel: the one panel that floats over the play screens
// and remote viewers of a process. Opening another closes the one before;
// a play screen that goes away, or hides its game behind the picker, closes
// it without its close callback. Qt thread only.
#pragma once

#include <QWidget>

#include <functional>

namespace zrv::app {

// Shows the panel (already parented and placed by the caller) as the
// floating panel; the panel before it is closed with its callback.
void openFloatingPanel(QWidget* panel, std::function<void()> onClose = {});
// Removes the open panel, if any; its close callback runs only when asked.
void closeFloatingPanel(bool runOnClose = true);
bool isFloatingPanelOpen();

} // namespace zrv::app
