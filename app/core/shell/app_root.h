// app/core shell app root: the root view of every UI process. It carries
// the AppCore to all screens (AppScope), picks the light or dark theme (the
// desktop's preference in "system" mode) and the UI zoom, and keeps the
// window's minimum size and size bookkeeping when the zoom or the window
// changes. The main window frames its pages with the title bar above and
// the status strip below; a game window shows the game's play screen alone.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace zrv::app {
struct AppCore;
}

namespace zrv::app::views {
class PageNavigator;
}

namespace zrv::app::shell {

class MainShell;
class TitleBar;

// The 200 ms the root waits after the last window change before the game
// screen size follows the window.
inline constexpr int WINDOW_FOLLOW_DELAY_MS = 200;

class AppRoot : public QWidget {
    Q_OBJECT
public:
    // One per process; window is the launcher's window it becomes the
    // central view of (it installs the root overlay there).
    explicit AppRoot(AppCore& core, QWidget* window);
    ~AppRoot() override;

    bool isMainProcess() const;
    MainShell* shell() const { return m_shell; }
    TitleBar* titleBar() const { return m_titleBar; }
    views::PageNavigator* navigator() const { return m_navigator; }
    QWidget* content() const { return m_content; }
    double appliedZoom() const { return m_appliedZoom; }
    bool isDark() const { return m_dark; }

    // Minimum window content at the applied zoom: 400 x 400 (main) or
    // 400 x 358 (game window), times the zoom.
    static QSizeF minimumWindowSize(bool mainProcess, double zoom);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void afterFirstFrame();
    void rebuild();
    void refreshLook();
    bool wantsDark() const;
    void applyZoom(bool initial);
    void sendMinimumSize();
    void followWindow();
    void watchWindowHandle();
    void updateHidden();

    AppCore& m_core;
    QPointer<QWidget> m_content;
    QPointer<QWindow> m_watchedHandle;
    MainShell* m_shell = nullptr;
    TitleBar* m_titleBar = nullptr;
    views::PageNavigator* m_navigator = nullptr;
    QTimer m_resizeTimer;
    double m_appliedZoom = 1.0;
    double m_builtZoom = 0;
    bool m_dark = false;
    bool m_firstFrameDone = false;
};

} // namespace zrv::app::shell
