// app/play game screen input: the keyboard, keypad and scroll input of one
// play screen. Qt thread only.
#pragma once

#include <QKeyEvent>
#include <QWheelEvent>

namespace zrv::app {

class GameScreen;

class GameScreenInput {
public:
    explicit GameScreenInput(GameScreen& screen);
    ~GameScreenInput();

    // A key of the keyboard pressed or let go over the play screen; true
    // when the game took it.
    bool handleKeyEvent(QKeyEvent* event, bool down);
    // A wheel or touchpad scroll over the game.
    void onScrollSignal(QWheelEvent* event);
    // Every held key is let go (the game sees the releases).
    void releaseAllKeys();
    // The screen is going away: timers stop.
    void dispose();

private:
    [[maybe_unused]] GameScreen& m_screen;
};

} // namespace zrv::app
