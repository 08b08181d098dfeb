// app/core game windows: the window-channel calls the core makes about its
// own window and other processes' windows, the calls the launcher makes to
// this process, starting game-window processes and the main process, and
// the window sizes that separate game windows remember per game
// ("window-sizes.json" beside the procs folder).
#pragma once

#include "app/core/process_coordinator.h"
#include "app/core/task.h"

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <optional>

namespace zrv::app {

// Default logical size of a new game window.
inline constexpr double DEFAULT_GAME_WINDOW_WIDTH = 550;
inline constexpr double DEFAULT_GAME_WINDOW_HEIGHT = 450;

// The window's state as the launcher last reported it. Process-wide, Qt
// thread. Screens that size themselves to the window listen to
// metricsChanged.
class WindowMetrics : public QObject {
    Q_OBJECT
public:
    static WindowMetrics& instance();
    // The window is full-screen or zoomed.
    bool windowMaximized() const { return m_maximized; }
    void setWindowMaximized(bool maximized) { m_maximized = maximized; }
    // Rises by one on every user resize.
    int windowMetricsCounter() const { return m_counter; }
    void countUserResize();

signals:
    void metricsChanged();

private:
    bool m_maximized = false;
    int m_counter = 0;
};

// The handler of the launcher's calls ("openWith", "openMain",
// "userResized", "dropFiles"); startCoordinator installs it.
void onWindowCall(ProcessCoordinator& coordinator, const QString& method, const QVariant& argument);

// Brings forward the peer that shows the game, or starts this program
// detached with --window, the id, --title, the title and --size WxH (the
// saved size or 550x450). True once shown or started; a failure is logged.
QFuture<bool> openGameWindow(ProcessCoordinator& coordinator, const QString& gameId, const QString& title);

// "window-sizes.json" in the folder that holds procs; none without procs.
std::optional<QString> windowSizesFile(const ProcessCoordinator& coordinator);
// The game's [width, height] when the file holds exactly two numbers for it.
std::optional<QSizeF> savedWindowSize(const ProcessCoordinator& coordinator, const QString& gameId);
// Stores the size rounded; every error is ignored.
void saveWindowSize(const ProcessCoordinator& coordinator, const QString& gameId, QSizeF size);

// "focusWindow" / "closeWindow" with the record's hwnd, when it has one.
QFuture<void> focusProcessWindow(const ProcessRecord& record);
void closeProcessWindow(const ProcessRecord& record);
// Closes the window, then asks "alivePids" every 200 ms until the pid is
// gone (true) or 6 s have passed (false).
QFuture<bool> closeAndAwaitExit(const ProcessRecord& record);

// Game-window process: asks the main process to sign in ("login" request)
// and brings it forward.
void requestLogin(ProcessCoordinator& coordinator);
// Game-window process: brings the live main process forward, or starts one
// (at most one within 10 s while the started one lives).
QFuture<void> showMainWindow(ProcessCoordinator& coordinator);
QFuture<bool> mainRecentlyStarted(ProcessCoordinator& coordinator);

// The UI zoom the app root applies (1.0 until it applies one); window sizes
// asked of the launcher are multiplied by it.
double currentUiZoom();
void setCurrentUiZoom(double zoom);

// Asks for a window content of width x height logical pixels; answers the
// size applied, in logical pixels, or none.
QFuture<std::optional<QSizeF>> setWindowSize(double width, double height, bool onScreen = false);
// "setSize" in the launcher's pixels; updates windowMaximized.
QFuture<std::optional<QSizeF>> applyWindowSize(bool onScreen, double width, double height);
// Whether the window fills the screen; false without an answer.
QFuture<bool> windowFilled();
void setAppId(const QString& appId);

} // namespace zrv::app
