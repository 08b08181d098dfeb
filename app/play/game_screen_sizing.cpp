// app/play game screen sizing: the game's own size from its settings.
#include "app/play/game_screen_sizing.h"

#include "app/play/game_screen.h"

namespace zrv::app {

GameScreenSizing::GameScreenSizing(GameScreen& screen, std::shared_ptr<OneShotTimers> timers)
    : m_screen(screen)
    , m_timers(std::move(timers))
{
}

GameScreenSizing::~GameScreenSizing() = default;

void GameScreenSizing::onViewBoxChanged(QSize box)
{
    m_viewBox = box;
}

QFuture<bool> GameScreenSizing::claimGame()
{
    return readyTask(true);
}

QFuture<void> GameScreenSizing::awaitStoredScreenSize()
{
    return readyTask();
}

QSize GameScreenSizing::firstScreenSize() const
{
    const std::optional<GameRecord> game = m_screen.record();
    if (!game)
        return QSize(240, 320);
    return QSize(game->settings.width, game->settings.height);
}

void GameScreenSizing::applyAutoSize()
{
}

void GameScreenSizing::applyStoredScreenSize(bool)
{
}

void GameScreenSizing::applyScreenSize(QSize size)
{
    if (size == m_screen.currentSize())
        return;
    if (m_screen.session())
        m_screen.session()->resize(size.width(), size.height());
    m_screen.setCurrentSize(size);
    m_screen.rebuild();
}

std::optional<QSize> GameScreenSizing::sizeControlSize() const
{
    return m_screen.currentSize().isEmpty() ? std::nullopt : std::optional<QSize>(m_screen.currentSize());
}

bool GameScreenSizing::screenSizeIsGameOwn() const
{
    return true;
}

void GameScreenSizing::noteActivity()
{
    m_screen.setSleeping(false);
}

void GameScreenSizing::resetWindowTitle()
{
}

void GameScreenSizing::dispose()
{
}

} // namespace zrv::app
