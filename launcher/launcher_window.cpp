// launcher window: placement, sizing, drops and the resize reports.
#include "launcher/launcher_window.h"

#include "launcher/window_channel.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QResizeEvent>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zrv::launcher {

namespace {

constexpr int CASCADE_SLOTS = 8;
constexpr int CASCADE_LEFT = 80;
constexpr int CASCADE_TOP = 60;
constexpr int CASCADE_STEP_X = 36;
constexpr int CASCADE_STEP_Y = 30;

// Halves round away from zero: 550.5 becomes 551.
int wholePixels(double points)
{
    return static_cast<int>(std::lround(points));
}

// Drags that hold .jar files get the copy cursor; others are refused.
void acceptJarDrag(QDragMoveEvent* event)
{
    if (jarPaths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    // Set explicitly and followed by accept(), because acceptProposedAction() would bring back the
    // action the drag source proposed, which may be a move.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace

// Spreads windows of different processes over eight diagonal steps without any shared state; pids
// that differ by a multiple of eight coincide. Pid 10 gives slot 2, which is 152 right of and 120
// below the corner of the available area.
QPoint cascadeTopLeft(const QRect& available, qint64 pid)
{
    // C++ remainders take the sign of the dividend, so the second step brings a negative pid into
    // 0 to 7: -3 becomes 5.
    const int slot = static_cast<int>(((pid % CASCADE_SLOTS) + CASCADE_SLOTS) % CASCADE_SLOTS);
    return { available.x() + CASCADE_LEFT + CASCADE_STEP_X * slot, available.y() + CASCADE_TOP + CASCADE_STEP_Y * slot };
}

// Keeps the order of the dragged URLs and ignores letter case, so GAME.JAR counts. Null data gives
// an empty list, which the callers treat as a refusal.
QStringList jarPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && QFileInfo(url.path()).suffix().toLower() == QStringLiteral("jar"))
            paths.append(url.toLocalFile());
    }
    return paths;
}

bool canPlaceWindows()
{
    // The prefix also matches variants such as wayland-egl.
    return !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

LauncherWindow::LauncherWindow(const LaunchOptions& options, qint64 pid)
{
    setAcceptDrops(true);
    setWindowTitle(options.title);
    // Sized before it is placed, because both placements work from the current frame.
    resize(wholePixels(options.width), wholePixels(options.height));
    if (options.gameWindow && currentScreen() && canPlaceWindows()) {
        placeAsGameWindow(options, pid);
    } else {
        if (options.gameWindow && !canPlaceWindows())
            std::fputs("vantorelle: game windows are not cascaded: this display server does not let programs place "
                       "their windows (start with an X11 display)\n",
                stderr);
        centreOnScreen();
    }
    // Records the starting size, so a resize event that merely confirms it is not reported as the
    // user's.
    m_lastContentSize = size();
}

// Moves first: the sizing step starts from the current frame position and then pulls the window
// back inside the screen if the cascade pushed it over an edge.
void LauncherWindow::placeAsGameWindow(const LaunchOptions& options, qint64 pid)
{
    move(cascadeTopLeft(currentScreen()->availableGeometry(), pid));
    setContentSizeKeepingTop(options.width, options.height, true);
}

void LauncherWindow::centreOnScreen()
{
    if (QScreen* screen = currentScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// May still be null when no screen is connected, so callers test the result.
QScreen* LauncherWindow::currentScreen() const
{
    if (QScreen* own = screen())
        return own;
    return QGuiApplication::primaryScreen();
}

bool LauncherWindow::filled() const
{
    return isFullScreen() || isMaximized();
}

// Works on the outer frame, so that the title bar and borders count when fitting to the screen,
// then converts back to content size. A full-screen window is left as it is.
void LauncherWindow::setContentSizeKeepingTop(double width, double height, bool onScreen)
{
    if (isFullScreen())
        return;
    const QRect old = frameGeometry();
    const QRect content = geometry();
    // The frame's extra size around the content (zero until the window
    // manager has framed the window).
    const int extraWidth = old.width() - content.width();
    const int extraHeight = old.height() - content.height();
    const QSize wanted = QSize(wholePixels(width), wholePixels(height)).expandedTo(minimumSize()).boundedTo(maximumSize());
    int frameWidth = wanted.width() + extraWidth;
    int frameHeight = wanted.height() + extraHeight;
    int x = old.x();
    int y = old.y(); // the top edge stays where it was
    if (onScreen) {
        if (QScreen* screen = currentScreen()) {
            const QRect visible = screen->availableGeometry();
            frameWidth = std::min(frameWidth, visible.width());
            frameHeight = std::min(frameHeight, visible.height());
            // The frame was cut to the screen first, so the right-hand limit cannot fall left of
            // the screen. On a screen 1000 wide starting at 0, a frame 550 wide at x 600 moves to
            // 450.
            x = std::max(visible.x(), std::min(visible.x() + visible.width() - frameWidth, old.x()));
            // The top edge gives way when the frame would pass the bottom: on a height of 700, a
            // frame 480 high at y 300 moves up to 220.
            y = std::min(visible.y() + visible.height() - frameHeight, std::max(old.y(), visible.y()));
        }
    }
    const QSize contentSize(frameWidth - extraWidth, frameHeight - extraHeight);
    // Must come before setGeometry, whose resize event may arrive during the call and would
    // otherwise be sent as userResized.
    m_lastContentSize = contentSize;
    // setGeometry takes the content rectangle, so the offset of the content inside the frame is
    // added back.
    setGeometry(QRect(QPoint(x + (content.x() - old.x()), y + (content.y() - old.y())), contentSize));
}

void LauncherWindow::bringToFront()
{
    if (!isVisible())
        return;
    // Clears just the minimized bit, so a window that was maximized comes back maximized. A hidden
    // window is left hidden by the test above.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

// Reports sizes that differ from the last recorded one, which filters out those the program set
// itself. The size is recorded even without a channel.
void LauncherWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    const QSize size = event->size();
    if (size == m_lastContentSize)
        return;
    m_lastContentSize = size;
    if (m_channel)
        m_channel->send(QStringLiteral("userResized"), filled());
}

void LauncherWindow::dragEnterEvent(QDragEnterEvent* event)
{
    acceptJarDrag(event);
}

void LauncherWindow::dragMoveEvent(QDragMoveEvent* event)
{
    acceptJarDrag(event);
}

void LauncherWindow::dropEvent(QDropEvent* event)
{
    // Filters again, because a drag with one .jar among other files is accepted as a whole; the
    // .jar paths go out together in one message.
    const QStringList paths = jarPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (m_channel)
        m_channel->send(QStringLiteral("dropFiles"), paths);
}

} // namespace zrv::launcher
