// launcher process control: how one launcher process finds out whether
// another lives and asks it to come to the front or to close. The request is
// a signal: SIGUSR1 raises the window, SIGTERM closes it the ordinary way.
// Only a live process of this user that runs this very program is ever
// signalled, so a pid reused by another program is left alone.
#pragma once

#include <QString>

namespace zrv::launcher {

class LauncherWindow;

inline constexpr int RAISE_SIGNAL = 10; // SIGUSR1 on Linux
inline constexpr int CLOSE_SIGNAL = 15; // SIGTERM

// Signal 0 reaches the process. A process of another user (EPERM) is not
// ours and counts as not alive; 0 and negative numbers name groups, never a
// process.
bool isLiveProcess(qint64 pid);
// The process's executable is program (both resolved to their real paths).
bool runsProgram(qint64 pid, const QString& program);
// Sends signal to pid when it is live and runs program.
bool signalOwnProgram(qint64 pid, const QString& program, int signal);

// Installs the handlers of the raise and close signals; call first thing
// in main, before anything could signal this process. The handlers only
// write to a pipe that the Qt thread reads.
void installWindowSignals();
// From now on the Qt thread acts on those signals for window (signals that
// came earlier are acted on too). A close while the window is not shown
// quits the application.
void connectWindowSignals(LauncherWindow* window);

} // namespace zrv::launcher
