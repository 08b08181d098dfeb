// app/play game screen input: the play screen's PlayInput and its hooks.
#include "app/play/game_screen_input.h"

#include "app/play/game_screen.h"
#include "app/play/game_screen_sizing.h"

#include "app/core/appcore/app_core.h"

namespace zrv::app {

namespace {

// Connects one play screen's key, keypad and scroll events to its PlayInput, which does the work.
// The hooks built here are the way back: through them PlayInput asks whether the screen sleeps,
// reports activity, puts it to sleep and looks up key bindings. They hold the screen by reference,
// so it must outlive this object. Keys go to the session given last through setSession, until
// dispose detaches it.
PlayInputHooks screenHooks(GameScreen& screen)
{
    PlayInputHooks hooks;
    hooks.isSleeping = [&screen] { return screen.isSleeping(); };
    hooks.noteActivity = [&screen] { return screen.sizing().noteActivity(); };
    hooks.enterSleep = [&screen] { screen.sizing().enterSleep(true); };
    // Read at each press, so a binding made in another window counts at once.
    hooks.keyMapping = [&screen](uint32_t physicalKey) -> std::optional<KeyMapping> {
        // The core is null until the screen is first shown; a press before that counts as having
        // no binding of its own.
        if (!screen.core() || !screen.core()->settings)
            return std::nullopt;
        const std::optional<std::map<qint64, KeyMapping>>& keyMap = screen.core()->settings->settings().keyMap;
        if (!keyMap)
            return std::nullopt;
        const auto found = keyMap->find(qint64(physicalKey));
        if (found == keyMap->end())
            return std::nullopt;
        return found->second;
    };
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

void GameScreenInput::onKeypadKey(int32_t code, bool down)
{
    m_input.onKeypadKey(code, down);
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
    // Handing over the session already in use does nothing, so callers may repeat the call freely.
    if (session != m_input.session())
        m_input.setSession(std::move(session));
}

void GameScreenInput::dispose()
{
    // Keys are let go while the session is still attached, so that it can receive the releases.
    m_input.releaseAllKeys();
    m_input.setSession(nullptr);
}

} // namespace zrv::app
