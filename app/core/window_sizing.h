// app/play window sizing: how the main window and the game screen size each
// other (the window fitted to the game screen, the game screen following
// the window), and the registry through which the play screen shown in the
// main window hands its menu entries and size control to the window's bars.
#pragma once

#include "app/core/menu_model.h"
#include "app/core/settings_store.h"
#include "app/core/task.h"

#include <QObject>
#include <QSize>

#include <functional>
#include <optional>

class QWidget;

namespace zrv::app {

// The game screen sizes a user may choose.
inline constexpr int MIN_GAME_WIDTH = 400;
inline constexpr int MIN_GAME_HEIGHT = 300;
inline constexpr int MAX_GAME_SIDE = 8192;

// Both sides rounded; the width kept within 400 to 8192, the height within
// 300 to 8192.
QSize clampWindowSize(double width, double height);

// The game screen size that fits the window the launcher gave: each side of
// the requested window that the obtained one falls more than 2 short of
// shrinks the size by the shortfall (at least 400 x 300). Without an
// obtained size the size is kept; a side that is no number gives the least.
QSize shrinkToWindow(QSize size, QSizeF requested, std::optional<QSizeF> obtained);

// When a session screen size exists: asks for a window of its width and its
// height plus 100 (kept on screen); each side the window got more than 2
// smaller shrinks the screen size by the shortfall (at least 400 x 300).
// A different result becomes the session size (stored with StoreSize::yes)
// while the session size is still the one it started from.
QFuture<void> fitGameWindow(SettingsStore& settings, StoreSize store);

// Sets the session size without storing it; stores it once the window turns
// out not to have just filled the screen and the session size is still it.
QFuture<void> followWindowResize(SettingsStore& settings, QSize size);

// Where the window stands on its screen, in the launcher's pixels.
struct WindowInfo {
    int bottom = 0;
    int right = 0;
    int workBottom = 0; // the screen's usable area, without panels
    int workRight = 0;
    double scale = 1.0;
};
// "windowInfo"; none when the window has no screen or the call failed.
QFuture<std::optional<WindowInfo>> readWindowInfo();

// Asks for the window size plus the changes (logical pixels); a maximized window only counts
// a resize, so the play screens read the window again.
void resizeWindowBy(QSizeF windowSize, double widthChange, double heightChange);

// The window growth made for the keypad panel when a play screen opened with
// the keypad shown; process-wide, undone when that screen closes in the main
// window or the keypad is hidden.
struct KeypadGrowth {
    int height = 0;
    int width = 0;
    bool beside = false;
};
std::optional<KeypadGrowth>& keypadGrowth();

// Where a keypad panel went when it was shown, and what the window grew by.
struct KeypadPlacement {
    bool beside = false;
    QSizeF growth; // width, height
};
// The window grown for a keypad panel of panelHeight (logical pixels) shown
// below the game: once the window's place is known, unless stillWanted()
// then answers false (none, nothing resized), the window grows by the
// panel's height; or, when that would pass the bottom of the screen's
// usable area (panelHeight scaled by the screen's scale and the UI zoom), by
// besideWidth, after placeBeside() moved the panel beside the game. The
// play screen and the cloud viewer share it; a maximised window is their
// own case.
QFuture<std::optional<KeypadPlacement>> growWindowForKeypad(QSizeF windowSize, double panelHeight, double besideWidth,
    std::function<bool()> stillWanted, std::function<void()> placeBeside);
// Shrinks the window back by the growth and forgets it.
void undoKeypadGrowth(QSizeF windowSize);

// The window's title and icon; nothing is awaited.
void setWindowTitle(const QString& title);
void setWindowIcon(const QByteArray& png);
void resetWindowIcon();

// What the play screen shown in the main window offers the menu bar.
struct GameMenuState {
    bool keypadShown = false;
    std::function<void()> toggleKeypad;
    std::function<void()> rotate;
};

// Process-wide, Qt thread. Every field is none while no play screen shows in
// the main window; setting one notifies (later, never within the call).
class MenuActionRegistry : public QObject {
    Q_OBJECT
public:
    static MenuActionRegistry& instance();

    using SizeControlBuilder = std::function<QWidget*(QWidget* parent)>;
    const SizeControlBuilder& sizeControlBuilder() const { return m_sizeControl; }
    const std::optional<SubMenu>& screenSizeMenu() const { return m_screenSizeMenu; }
    const std::optional<GameMenuState>& gameMenu() const { return m_gameMenu; }

    void setSizeControlBuilder(SizeControlBuilder builder);
    void setScreenSizeMenu(std::optional<SubMenu> menu);
    void setGameMenu(std::optional<GameMenuState> state);
    // All three back to none (the play screen left the main window).
    void clear();
    // Something the bars show of the play screen changed (its size).
    void notify() { notifyLater(); }
    // The screen whose entries are set; null for none.
    const QObject* owner() const { return m_owner; }
    void setOwner(const QObject* owner) { m_owner = owner; }

signals:
    void changed();

private:
    void notifyLater();

    SizeControlBuilder m_sizeControl;
    std::optional<SubMenu> m_screenSizeMenu;
    std::optional<GameMenuState> m_gameMenu;
    const QObject* m_owner = nullptr;
    bool m_notifyQueued = false;
};

} // namespace zrv::app
