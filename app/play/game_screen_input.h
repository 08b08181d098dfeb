// app/play game screen input: the keyboard, keypad and scroll input of one
// play screen, through its PlayInput, with the screen's sleep behind the
// input's hooks. Qt thread only.
#pragma once

#include "app/play/play_input.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace zrv::app {

class GameScreen;

class GameScreenInput {
public:
    GameScreenInput(GameScreen& screen, std::shared_ptr<OneShotTimers> timers);
    ~GameScreenInput();

    // A key of the keyboard pressed or let go over the play screen; true
    // when the game took it.
    bool handleKeyEvent(QKeyEvent* event, bool down);
    // A wheel or touchpad scroll over the game.
    void onScrollSignal(QWheelEvent* event);
    // A key of the on-screen keypad went down or up.
    void onKeypadKey(int32_t code, bool down);
    // Every held key is let go (the game sees the releases).
    void releaseAllKeys();
    // Whether a keyboard or keypad key is held down.
    bool holdsAnyKey() const;
    // The session keys go to (the screen's, whenever it changes).
    void setSession(std::shared_ptr<SessionBackend> session);
    PlayInput& playInput() { return m_input; }
    // The screen is going away: timers stop.
    void dispose();

private:
    PlayInput m_input;
};

} // namespace zrv::app
