// launcher window: the one window of a launcher process, the main window of
// the main process or the game's window of a game-window process. It hosts
// the UI library, takes its title, size and cascade place from the command
// line, sizes itself keeping its top edge, takes dropped .jar files and
// reports the size changes the user made. Qt thread only.
#pragma once

#include "launcher/launch_options.h"

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QSize>

class QMimeData;

namespace zrv::launcher {

class LauncherWindowChannel;

// Where a game window's top-left corner goes: slot = pid mod 8, stepping 36
// right and 30 down from 80, 60 inside the available area.
QPoint cascadeTopLeft(const QRect& available, qint64 pid);

// The paths of the local files in a drag whose extension, lower-cased, is
// "jar", in the drag's order.
QStringList jarPaths(const QMimeData* data);

// False on a display server where a program cannot place or raise its own
// windows (pure Wayland); the cascade is then skipped.
bool canPlaceWindows();

class LauncherWindow : public QMainWindow {
    Q_OBJECT
public:
    // Sets the title and content size from the options and places the
    // window: cascaded by pid for a game window, centred otherwise. The
    // window is not shown: the UI shows it once it has routed its start.
    explicit LauncherWindow(const LaunchOptions& options, qint64 pid);

    // Resizes the content to width x height (rounded to whole pixels)
    // keeping the frame's top edge; with onScreen the whole frame is kept
    // inside the available area of its screen. A full-screen window is left
    // as it is. Not reported as a user resize.
    void setContentSizeKeepingTop(double width, double height, bool onScreen);
    // Restores a minimised window and raises and activates it. A window the
    // UI has not shown stays hidden: a process that hands its file on never
    // maps a window.
    void bringToFront();
    // Full screen or maximised (the desktop's "zoomed").
    bool filled() const;
    // The window's screen, else the primary one; null without screens.
    QScreen* currentScreen() const;

    // The channel the window reports on; it may be absent (null).
    void setChannel(LauncherWindowChannel* channel) { m_channel = channel; }
    LauncherWindowChannel* channel() const { return m_channel; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void placeAsGameWindow(const LaunchOptions& options, qint64 pid);
    void centreOnScreen();

    LauncherWindowChannel* m_channel = nullptr;
    // The content size last seen or set by the launcher itself. X11 reports
    // a resize after the request returns, so a report of exactly this size
    // is the launcher's own change, not the user's.
    QSize m_lastContentSize;
};

} // namespace zrv::launcher
