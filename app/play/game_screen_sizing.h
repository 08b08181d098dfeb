// app/play game screen sizing: the size of the game's screen (automatic from
// the game area, the game's own fixed size, or the application-wide size),
// keeping the session in step with it, and sleep when idle, for one play
// screen. Qt thread only.
#pragma once

#include "app/core/task.h"
#include "app/library/game_record.h"
#include "app/play/sound_player.h"

#include <QMenu>
#include <QSize>

#include <memory>
#include <optional>

namespace zrv::app {

class GameScreen;
class GameWindowBinding;

// The automatic size for a box: the short side is the base when it is at
// least 120, else the box's short side clamped to 350..720; the long side
// follows the box's aspect, at most 4 times the short side. 240 × 320 for a
// box with a side not above 0 or not finite.
QSize autoScreenSize(int autoBase, double boxWidth, double boxHeight);

class GameScreenSizing {
public:
    static constexpr int RESIZE_THRESHOLD = 2;
    static constexpr int RESIZE_DEBOUNCE_MS = 200;
    static constexpr int IDLE_MS = 300 * 1000;
    static constexpr int STORED_SIZE_WAIT_MS = 500;

    GameScreenSizing(GameScreen& screen, std::shared_ptr<OneShotTimers> timers);
    ~GameScreenSizing();

    // Every layout of the game area.
    void onViewBoxChanged(QSize box);
    const std::optional<QSize>& viewBox() const { return m_viewBox; }

    // The explicit size: the application-wide size when one is set, else the
    // game's own when its automatic size is off, else none (automatic).
    std::optional<QSize> desiredScreenSize() const;
    // The explicit size is the game's own (its scale mode applies).
    bool screenSizeIsGameOwn() const;
    // The explicit size is the application-wide one: it follows the window.
    bool followsWindowSize() const;
    // The explicit size, else the automatic size for the box.
    QSize screenSizeFor(const GameSettings& settings, QSize box) const;
    // The top bar's height in the window: 58, plus 42 in the main window.
    int toolbarHeight() const;

    // Before a start: in a game-window process the game is claimed for it;
    // false refuses the start (the game is shown elsewhere or may not start).
    QFuture<bool> claimGame();
    // Before a start: the window takes the explicit size, waited for at most
    // 500 ms.
    QFuture<void> awaitStoredScreenSize();
    // The size a new session starts with.
    QSize firstScreenSize() const;
    // Automatic mode: the session follows the game area (more than 2 px).
    void applyAutoSize();
    // At a start: the window and the session take the explicit size.
    void applyStoredScreenSize(bool onScreen);
    // The application-wide size the user chose, or none for automatic.
    void applyScreenSize(std::optional<QSize> size);
    // Width and height swapped.
    void rotateScreen();
    // The "Cỡ Màn Game" submenu for this screen (owned by parent).
    QMenu* screenSizeMenu(QWidget* parent);
    // What the size control shows: the explicit size, else the last applied.
    std::optional<QSize> sizeControlSize() const;

    // Puts the game to sleep: forced (the "\" key) even with automatic sleep
    // off; not forced, a held key keeps it awake another 300 s.
    void enterSleep(bool force = false);
    // Any input: wakes a sleeping game and restarts the idle time; answers
    // whether the game was sleeping.
    bool noteActivity();

    void resetWindowTitle();
    void dispose();

    // The screen's side of its window.
    GameWindowBinding& window() const { return *m_window; }

private:
    bool autoSleepOn() const;
    void resizeSession(QSize size);

    GameScreen& m_screen;
    std::shared_ptr<OneShotTimers> m_timers;
    std::optional<QSize> m_viewBox;
    std::optional<QSize> m_lastApplied;
    std::unique_ptr<OneShotTimer> m_resizeTimer;
    std::unique_ptr<OneShotTimer> m_idleTimer;
    std::unique_ptr<GameWindowBinding> m_window;
};

} // namespace zrv::app
