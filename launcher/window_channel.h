// launcher window channel: the launcher's side of `zrv/window`, the only
// link between the UI library and the window that hosts it. The UI calls
// its 19 methods; the launcher sends "dropFiles", "openWith", "openMain" and
// "userResized" back. Values are copies. Qt thread only.
#pragma once

#include "app/core/window_channel.h"
#include "launcher/open_file_queue.h"

#include <QIcon>
#include <QPointer>
#include <QRect>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace zrv::launcher {

class LauncherWindow;

// Where processStats reads its figures; tests give their own.
struct ProcessStatsSource {
    std::function<double()> cpuSeconds; // user plus system CPU time of this process
    std::function<double()> uptimeSeconds; // time since boot
    std::function<int()> processorCount; // processors online
    std::function<qint64()> residentBytes; // resident memory of this process; 0 when unknown

    static ProcessStatsSource ofThisProcess();
};

// {"bottom", "right", "workBottom", "workRight", "scale"}: distances from the
// screen's top-left corner to the window frame's bottom and right edges and
// to those of the screen's available area, whole pixels, scale 1.0.
QVariantMap windowInfoFor(const QRect& screen, const QRect& available, const QRect& frame);

class LauncherWindowChannel : public app::WindowChannel {
public:
    // window: held weakly; once it is gone every call answers none.
    // ownProgram: the executable whose processes focusWindow and
    // closeWindow may act on (this program's own). appIcon: what
    // "resetIcon" puts back.
    LauncherWindowChannel(
        LauncherWindow* window, QString ownProgram, QIcon appIcon = QIcon(), ProcessStatsSource stats = ProcessStatsSource::ofThisProcess());

    // Answers at once, except "launchFile" before the end of launch. An
    // unknown method fails; a wrong argument kind gives the method's
    // fallback (no change, false, an empty list or none).
    QFuture<QVariant> call(const QString& method, const QVariant& argument) override;
    void setCallHandler(std::function<void(const QString& method, const QVariant& argument)> handler) override;

    // Sends a method to the UI without waiting; false (nothing sent) while
    // the UI has installed no handler.
    bool send(const QString& method, const QVariant& argument);

    // The .jar files waiting for the UI and the deferred "launchFile"s.
    OpenFileQueue& openFiles() { return m_openFiles; }

private:
    QVariant answer(const QString& method, const QVariant& argument);
    QVariant setSize(const QVariant& argument);
    QVariant setMinSize(const QVariant& argument);
    void setTopmost(const QVariant& argument);
    void setIcon(const QVariant& argument);
    QVariant processStats();
    QVariant windowInfo();
    bool signalOwnProcess(const QVariant& argument, int signal) const;

    QPointer<LauncherWindow> m_window;
    QString m_ownProgram;
    QIcon m_appIcon;
    ProcessStatsSource m_stats;
    std::optional<std::pair<double, double>> m_lastCpu; // (CPU seconds, uptime) of the previous processStats
    std::function<void(const QString&, const QVariant&)> m_handler;
    OpenFileQueue m_openFiles;
};

} // namespace zrv::launcher
