// app/play game screen sizing: the game's screen size, how it follows the
// game area and the window, and sleep when idle, for one play screen.
// Qt thread only.
#pragma once

#include "app/core/task.h"
#include "app/play/sound_player.h"

#include <QSize>

#include <memory>
#include <optional>

namespace zrv::app {

class GameScreen;

class GameScreenSizing {
public:
    GameScreenSizing(GameScreen& screen, std::shared_ptr<OneShotTimers> timers);
    ~GameScreenSizing();

    // Every layout of the game area.
    void onViewBoxChanged(QSize box);
    const std::optional<QSize>& viewBox() const { return m_viewBox; }

    // Before a start: in a game-window process the game is claimed for it;
    // false refuses the start (the game is shown elsewhere or may not start).
    QFuture<bool> claimGame();
    // Before a start: the window takes the game's explicit size.
    QFuture<void> awaitStoredScreenSize();
    // The size a new session starts with.
    QSize firstScreenSize() const;
    void applyAutoSize();
    void applyStoredScreenSize(bool onScreen);
    // The size the user chose for the game's screen.
    void applyScreenSize(QSize size);
    // What the size control shows: the explicit size, else the current one.
    std::optional<QSize> sizeControlSize() const;
    // The screen has the game's own size (its scale mode applies).
    bool screenSizeIsGameOwn() const;

    void noteActivity();
    void resetWindowTitle();
    void dispose();

private:
    GameScreen& m_screen;
    [[maybe_unused]] std::shared_ptr<OneShotTimers> m_timers;
    std::optional<QSize> m_viewBox;
};

} // namespace zrv::app
