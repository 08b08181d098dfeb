// launcher window channel: the 19 methods the UI calls and the sends to it.
#include "launcher/window_channel.h"

#include "launcher/launcher_window.h"
#include "launcher/process_control.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

namespace zrv::launcher {

namespace {

// A process id from a number; numbers outside the 32-bit range name no
// process.
std::optional<qint64> processId(const QVariant& value)
{
    const std::optional<double> pid = app::variantNumber(value);
    // Written as a negated in-range test so that NaN, which fails both comparisons, is turned away
    // too. The range check has to come before the cast, because converting a double that does not
    // fit into qint32 is undefined. A fraction is cut off: 4321.7 becomes 4321.
    if (!pid || !(*pid >= -2147483648.0 && *pid <= 2147483647.0))
        return std::nullopt;
    return static_cast<qint64>(static_cast<qint32>(*pid));
}

// Matches a real boolean only. A number 1 or the text "true" equals neither flag, so it counts as
// not given.
bool isFlag(const QVariant& value, bool flag)
{
    return value.typeId() == QMetaType::Bool && value.toBool() == flag;
}

double seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1000000.0;
}

qint64 residentBytesOfThisProcess()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm is the resident set in pages, hence the multiplication: 1200 pages
    // of 4096 bytes give 4915200. An unreadable file or a malformed field yields 0 rather than an
    // error.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    bool ok = false;
    const qint64 pages = fields[1].toLongLong(&ok);
    return ok ? pages * ::sysconf(_SC_PAGESIZE) : 0;
}

QVariant none()
{
    return QVariant();
}

} // namespace

ProcessStatsSource ProcessStatsSource::ofThisProcess()
{
    return {
        [] {
            rusage usage = {};
            ::getrusage(RUSAGE_SELF, &usage);
            return seconds(usage.ru_utime) + seconds(usage.ru_stime);
        },
        [] {
            // The boot clock also runs while the machine is suspended, so a suspend between two
            // readings lengthens the interval and lowers the CPU share computed from it.
            timespec now = {};
            ::clock_gettime(CLOCK_BOOTTIME, &now);
            return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
        },
        [] { return static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)); },
        residentBytesOfThisProcess,
    };
}

// Turns desktop coordinates into distances from the screen's own top left corner, so the result
// does not depend on where the screen sits. With a screen at x 1920 and a frame at x 2020 that is
// 500 wide, "right" is 2020 + 500 - 1920 = 600.
QVariantMap windowInfoFor(const QRect& screen, const QRect& available, const QRect& frame)
{
    // Qt's coordinates already grow downward; a rectangle's far edge is
    // x + width (right() is one pixel short of it).
    const auto farX = [](const QRect& r) { return r.x() + r.width(); };
    const auto farY = [](const QRect& r) { return r.y() + r.height(); };
    return {
        { QStringLiteral("bottom"), farY(frame) - screen.y() },
        { QStringLiteral("right"), farX(frame) - screen.x() },
        { QStringLiteral("workBottom"), farY(available) - screen.y() },
        { QStringLiteral("workRight"), farX(available) - screen.x() },
        { QStringLiteral("scale"), 1.0 },
    };
}

LauncherWindowChannel::LauncherWindowChannel(LauncherWindow* window, QString ownProgram, QIcon appIcon, ProcessStatsSource stats)
    : m_window(window)
    , m_ownProgram(std::move(ownProgram))
    , m_appIcon(std::move(appIcon))
    , m_stats(std::move(stats))
    , m_openFiles([this](const QString& path) { return send(QStringLiteral("openWith"), path); })
{
    // A null window is accepted: send then returns false and call answers every method with a null
    // value.
    if (window)
        window->setChannel(this);
}

void LauncherWindowChannel::setCallHandler(std::function<void(const QString&, const QVariant&)> handler)
{
    m_handler = std::move(handler);
}

// True means the message was queued, not that the UI has handled it. The handler is copied at this
// moment, so replacing it later does not redirect messages already waiting. The window is the
// context object: if it is destroyed first, Qt drops them.
bool LauncherWindowChannel::send(const QString& method, const QVariant& argument)
{
    if (!m_window || !m_handler)
        return false;
    // Queued: the UI handles it after the launcher's own step has ended,
    // as a message from another side would be.
    QMetaObject::invokeMethod(
        m_window, [handler = m_handler, method, argument] { handler(method, argument); }, Qt::QueuedConnection);
    return true;
}

QFuture<QVariant> LauncherWindowChannel::call(const QString& method, const QVariant& argument)
{
    if (!m_window)
        return app::readyTask(none());
    // The one method whose answer may come later, so it bypasses answer and gets a future of its
    // own. A promise cannot be copied; the shared pointer lets the callback be copied and keeps
    // the promise alive until the path arrives.
    if (method == QStringLiteral("launchFile")) {
        auto promise = std::make_shared<QPromise<QVariant>>();
        promise->start();
        QFuture<QVariant> future = promise->future();
        m_openFiles.launchFile([promise](const QVariant& path) {
            promise->addResult(path);
            promise->finish();
        });
        return future;
    }
    try {
        // Everything else is worked out before call returns. An exception thrown on the way, such
        // as the one for an unknown method, reaches the caller as a failed future instead of
        // unwinding through it.
        return app::readyTask(answer(method, argument));
    } catch (const std::exception&) {
        return QtFuture::makeExceptionalFuture<QVariant>(std::current_exception());
    }
}

// Dereferences the window unconditionally and relies on call having ruled out null.
QVariant LauncherWindowChannel::answer(const QString& method, const QVariant& argument)
{
    LauncherWindow& window = *m_window;
    // The handle given out is this process's id, the same kind of number that alivePids,
    // focusWindow and closeWindow take.
    if (method == QStringLiteral("hwnd"))
        return QVariant::fromValue(static_cast<qint64>(::getpid()));
    if (method == QStringLiteral("setTitle")) {
        if (argument.typeId() == QMetaType::QString)
            window.setWindowTitle(argument.toString());
        return none();
    }
    if (method == QStringLiteral("setSize"))
        return setSize(argument);
    if (method == QStringLiteral("setMinSize"))
        return setMinSize(argument);
    if (method == QStringLiteral("filled"))
        return window.filled();
    if (method == QStringLiteral("setTopmost")) {
        setTopmost(argument);
        return none();
    }
    if (method == QStringLiteral("setIcon")) {
        setIcon(argument);
        return none();
    }
    if (method == QStringLiteral("resetIcon")) {
        QApplication::setWindowIcon(m_appIcon);
        return none();
    }
    if (method == QStringLiteral("processStats"))
        return processStats();
    if (method == QStringLiteral("windowInfo"))
        return windowInfo();
    if (method == QStringLiteral("alivePids")) {
        QVariantList alive;
        // Keeps the order of the list and drops elements that are not process ids. An argument
        // that is no list gives an empty answer.
        for (const QVariant& element : argument.toList()) {
            const std::optional<qint64> pid = processId(element);
            if (pid && isLiveProcess(*pid))
                alive.append(QVariant::fromValue(*pid));
        }
        return alive;
    }
    // No effect on this desktop: application ids, activation hand-over and
    // the system's idle throttling have no counterpart here.
    if (method == QStringLiteral("setAppId") || method == QStringLiteral("yieldFront") || method == QStringLiteral("keepActive"))
        return none();
    if (method == QStringLiteral("markMain")) {
        m_openFiles.markMain();
        return none();
    }
    if (method == QStringLiteral("focusSelf")) {
        window.bringToFront();
        return none();
    }
    if (method == QStringLiteral("focusWindow"))
        return signalOwnProcess(argument, RAISE_SIGNAL);
    if (method == QStringLiteral("closeWindow"))
        return signalOwnProcess(argument, CLOSE_SIGNAL);
    throw std::runtime_error("method not implemented: " + method.toStdString());
}

QVariant LauncherWindowChannel::setSize(const QVariant& argument)
{
    const QVariantMap size = argument.toMap();
    const std::optional<double> width = app::variantNumber(size.value(QStringLiteral("width")));
    const std::optional<double> height = app::variantNumber(size.value(QStringLiteral("height")));
    // A missing, zero or negative side skips the resize but not the answer, so a call without a
    // size just reads the current one.
    if (width && height && *width > 0 && *height > 0)
        m_window->setContentSizeKeepingTop(*width, *height, isFlag(size.value(QStringLiteral("onScreen")), true));
    if (m_window->isMinimized())
        return none();
    return QVariantMap {
        { QStringLiteral("width"), static_cast<double>(m_window->width()) },
        { QStringLiteral("height"), static_cast<double>(m_window->height()) },
        { QStringLiteral("maximized"), m_window->filled() },
    };
}

QVariant LauncherWindowChannel::setMinSize(const QVariant& argument)
{
    const QVariantMap size = argument.toMap();
    const std::optional<double> width = app::variantNumber(size.value(QStringLiteral("width")));
    const std::optional<double> height = app::variantNumber(size.value(QStringLiteral("height")));
    // Unlike setSize, zero is let through here. Fractions round to the nearest pixel, halves away
    // from zero: 320.5 becomes 321.
    if (width && height)
        m_window->setMinimumSize(static_cast<int>(std::lround(*width)), static_cast<int>(std::lround(*height)));
    return none();
}

void LauncherWindowChannel::setTopmost(const QVariant& argument)
{
    // Anything other than a boolean true clears the flag. When nothing changes the early return
    // spares the window from being unmapped.
    const bool topmost = isFlag(argument, true);
    if (m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topmost)
        return;
    // Changing a flag unmaps the window; a shown window is shown again.
    const bool shown = m_window->isVisible();
    // Visibility has to be read before this call, which hides the window.
    m_window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (shown)
        m_window->show();
}

void LauncherWindowChannel::setIcon(const QVariant& argument)
{
    if (argument.typeId() != QMetaType::QByteArray)
        return;
    // Bytes that do not decode as an image leave the current icon in place.
    QPixmap image;
    if (image.loadFromData(argument.toByteArray()))
        QApplication::setWindowIcon(QIcon(image));
}

QVariant LauncherWindowChannel::processStats()
{
    const double cpuTime = m_stats.cpuSeconds();
    const double now = m_stats.uptimeSeconds();
    double cpu = 0;
    // The share of all processors used since the previous call: 1.5 CPU seconds over 2 seconds on
    // 4 processors is 1.5 / 2 / 4 * 100 = 18.75. The first call has no earlier reading and reports
    // 0, as does one made before the clock has advanced.
    if (m_lastCpu && now > m_lastCpu->second)
        cpu = (cpuTime - m_lastCpu->first) / (now - m_lastCpu->second) / std::max(m_stats.processorCount(), 1) * 100.0;
    // Each call moves the baseline, so a caller's interval is cut short by anyone else asking in
    // between.
    m_lastCpu = std::make_pair(cpuTime, now);
    return QVariantMap {
        { QStringLiteral("cpu"), cpu >= 0 ? cpu : 0.0 },
        { QStringLiteral("ram"), QVariant::fromValue(m_stats.residentBytes()) },
    };
}

QVariant LauncherWindowChannel::windowInfo()
{
    QScreen* screen = m_window->currentScreen();
    if (!screen)
        return none();
    return windowInfoFor(screen->geometry(), screen->availableGeometry(), m_window->frameGeometry());
}

bool LauncherWindowChannel::signalOwnProcess(const QVariant& argument, int signal) const
{
    const std::optional<qint64> pid = processId(argument);
    // An argument that is no process id answers false and no signal is attempted.
    return pid && signalOwnProgram(*pid, m_ownProgram, signal);
}

} // namespace zrv::launcher
