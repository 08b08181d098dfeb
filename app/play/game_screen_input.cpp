// app/play game screen input: the plain form until keyboard and keypad
// input is built: no key reaches the game.
#include "app/play/game_screen_input.h"

#include "app/play/game_screen.h"

namespace zrv::app {

GameScreenInput::GameScreenInput(GameScreen& screen)
    : m_screen(screen)
{
}

GameScreenInput::~GameScreenInput() = default;

bool GameScreenInput::handleKeyEvent(QKeyEvent*, bool)
{
    return false;
}

void GameScreenInput::onScrollSignal(QWheelEvent*)
{
}

void GameScreenInput::releaseAllKeys()
{
}

void GameScreenInput::dispose()
{
}

} // namespace zrv::app
