// launcher process control: liveness, the own-program check and the
// self-pipe that turns signals into window actions on the Qt thread.
#include "launcher/process_control.h"

#include "launcher/launcher_window.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zrv::launcher {

namespace {

// Carries a signal to the window in two stages: the handler writes the signal number as one byte
// to a pipe, and a notifier on the Qt thread reads it back and acts. Both stages share
// g_signalPipe, so installWindowSignals has to run before connectWindowSignals, which otherwise
// returns at once. The sending side checks that a pid is live and runs the given program before
// signalling it.
static_assert(RAISE_SIGNAL == SIGUSR1 && CLOSE_SIGNAL == SIGTERM);

int g_signalPipe[2] = { -1, -1 };

void onSignal(int signal)
{
    // write may change errno, which the interrupted code might be about to read.
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

void handle(int signal)
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

bool isLiveProcess(qint64 pid)
{
    // The upper bound keeps the cast to pid_t exact: 4294967297 would otherwise wrap to 1.
    if (pid <= 0 || pid > 0x7fffffff)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

bool runsProgram(qint64 pid, const QString& program)
{
    const QString executable = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath();
    // A path that cannot be resolved comes back empty, and two failed lookups must not count as a
    // match.
    return !executable.isEmpty() && executable == QFileInfo(program).canonicalFilePath();
}

bool signalOwnProgram(qint64 pid, const QString& program, int signal)
{
    if (!isLiveProcess(pid) || !runsProgram(pid, program))
        return false;
    return ::kill(static_cast<pid_t>(pid), signal) == 0;
}

void installWindowSignals()
{
    if (g_signalPipe[0] >= 0)
        return;
    // The pipe has to exist before the handlers that write to it. Non-blocking ends keep a handler
    // from stalling on a full pipe and let the drain loop stop when the pipe is empty.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    handle(SIGUSR1);
    handle(SIGTERM);
}

void connectWindowSignals(LauncherWindow* window)
{
    if (g_signalPipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, window);
    QPointer<LauncherWindow> target(window);
    auto drain = [target] {
        char byte = 0;
        while (::read(g_signalPipe[0], &byte, 1) == 1) {
            if (!target)
                continue;
            if (byte == SIGUSR1) {
                target->bringToFront();
            } else if (byte == SIGTERM) {
                if (target->isVisible())
                    target->close();
                else
                    QCoreApplication::quit();
            }
        }
    };
    QObject::connect(notifier, &QSocketNotifier::activated, window, drain);
    // Signals that came before the window existed wait in the pipe.
    QMetaObject::invokeMethod(window, drain, Qt::QueuedConnection);
}

} // namespace zrv::launcher
