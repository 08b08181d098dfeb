// app/play game screen input: the play screen's PlayInput and its hooks.
#include "app/play/game_screen_input.h"

#include "app/play/game_screen.h"
#include "app/play/game_screen_sizing.h"

namespace zrv::app {

namespace {

PlayInputHooks screenHooks(GameScreen& screen)
{
    PlayInputHooks hooks;
    hooks.isSleeping = [&screen] { return screen.isSleeping(); };
    hooks.noteActivity = [&screen] { return screen.sizing().noteActivity(); };
    hooks.enterSleep = [&screen] { screen.sizing().enterSleep(true); };
    return hooks;
}

} // namespace

GameScreenInput::GameScreenInput(GameScreen& screen, std::shared_ptr<OneShotTimers> timers)
    : m_input(screenHooks(screen), std::move(timers))
{
}

GameScreenInput::~GameScreenInput() = default;

bool GameScreenInput::handleKeyEvent(QKeyEvent* event, bool)
{
    return m_input.handleKeyEvent(*event);
}

void GameScreenInput::onScrollSignal(QWheelEvent* event)
{
    m_input.onScrollSignal(*event);
}

void GameScreenInput::releaseAllKeys()
{
    m_input.releaseAllKeys();
}

bool GameScreenInput::holdsAnyKey() const
{
    return !m_input.heldKeyboardKeys().empty() || !m_input.heldKeypadKeys().empty();
}

void GameScreenInput::setSession(std::shared_ptr<SessionBackend> session)
{
    if (session != m_input.session())
        m_input.setSession(std::move(session));
}

void GameScreenInput::dispose()
{
    m_input.releaseAllKeys();
    m_input.setSession(nullptr);
}

} // namespace zrv::app
