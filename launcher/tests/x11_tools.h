// launcher tests on a private X server: reading and driving other
// programs' windows with the X tools (xdotool, xwininfo) as a user's mouse
// and keyboard would, and what a `vantorelle` process has registered.
#pragma once

#include "app/core/process_record.h"
#include "launcher/tests/launcher_test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>

#include <optional>

namespace zrv::launcher::testing {

// Runs an X tool to its end and answers its standard output.
inline QString runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(20000)) {
        ADD_FAILURE() << tool.toStdString() << " did not finish";
        process.kill();
        process.waitForFinished();
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The mapped top-level windows of a process (menus and dialogs included).
inline QStringList shownWindowsOf(qint64 pid)
{
    return runTool(QStringLiteral("xdotool"), { "search", "--onlyvisible", "--pid", QString::number(pid) })
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The first shown window of a process, waiting until it is mapped; empty
// when none came.
inline QString shownWindowOf(qint64 pid)
{
    QString id;
    [[maybe_unused]] const bool shown = QTest::qWaitFor([&] {
        const QStringList windows = shownWindowsOf(pid);
        id = windows.isEmpty() ? QString() : windows.first();
        return !id.isEmpty();
    }, 30000);
    return id;
}

// A shown window of the process titled name, waiting for it; empty when
// none came.
inline QString shownWindowNamed(qint64 pid, const QString& name, int timeoutMs = 30000)
{
    QString found;
    [[maybe_unused]] const bool shown = QTest::qWaitFor([&] {
        for (const QString& id : shownWindowsOf(pid)) {
            if (runTool(QStringLiteral("xdotool"), { "getwindowname", id }) == name) {
                found = id;
                return true;
            }
        }
        return false;
    }, timeoutMs);
    return found;
}

// Where the window is on the screen and how large it is.
inline QRect windowGeometry(const QString& windowId)
{
    const QString info = runTool(QStringLiteral("xwininfo"), { "-id", windowId });
    const auto field = [&](const char* name) {
        return QRegularExpression(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name))).match(info).captured(1).toInt();
    };
    return { field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height") };
}

inline QString windowName(const QString& windowId)
{
    return runTool(QStringLiteral("xdotool"), { "getwindowname", windowId });
}

// Whether window is top or lies inside it (a native child of its own).
inline bool isWindowOrInside(const QString& window, const QString& top)
{
    bool ok = false;
    qulonglong id = window.toULongLong(&ok);
    const qulonglong topId = top.toULongLong();
    for (int depth = 0; ok && id != 0 && depth < 16; ++depth) {
        if (id == topId)
            return true;
        const QString tree = runTool(QStringLiteral("xwininfo"), { "-tree", "-id", QString::number(id) });
        id = QRegularExpression(QStringLiteral("Parent window id: (0x[0-9a-f]+)")).match(tree).captured(1).toULongLong(&ok, 16);
    }
    return false;
}

// Gives the window the keyboard, as a click on it would; true once the X
// server reports it (or a window inside it) focused.
inline bool focusWindow(const QString& windowId)
{
    return QTest::qWaitFor([&] {
        runTool(QStringLiteral("xdotool"), { "windowfocus", windowId });
        return isWindowOrInside(runTool(QStringLiteral("xdotool"), { "getwindowfocus" }), windowId);
    }, 10000);
}

// Keys as the keyboard sends them (XTEST), at a typist's pace: a press
// that follows the release of the same key at once would be taken for the
// keyboard's own repeat.
inline void pressKeys(const QStringList& keys)
{
    runTool(QStringLiteral("xdotool"), QStringList { "key", "--delay", "150" } + keys);
}

// A click of the mouse button at a point of the window.
inline void clickAt(const QString& windowId, QPoint point, int button = 1)
{
    runTool(QStringLiteral("xdotool"), { "mousemove", "--window", windowId, QString::number(point.x()), QString::number(point.y()) });
    runTool(QStringLiteral("xdotool"), { "click", QString::number(button) });
}

// The games a process lists in its registration, or none while it has none.
inline std::optional<QStringList> registeredGames(const Launchers& launchers, qint64 pid)
{
    if (std::optional<app::ProcessRecord> record = app::readProcessRecord(launchers.registration(pid)))
        return record->games;
    return std::nullopt; // gone, or caught mid-write
}

// The registrations in the data folder other than those of the given pids.
inline QList<app::ProcessRecord> otherRegistrations(const Launchers& launchers, const QList<qint64>& known)
{
    QList<app::ProcessRecord> records;
    const QDir procs(launchers.dataFolder() + QStringLiteral("/procs"));
    for (const QString& name : procs.entryList({ QStringLiteral("*.json") }, QDir::Files)) {
        std::optional<app::ProcessRecord> record = app::readProcessRecord(procs.filePath(name));
        if (record && !known.contains(record->pid))
            records.append(*record);
    }
    return records;
}

} // namespace zrv::launcher::testing
