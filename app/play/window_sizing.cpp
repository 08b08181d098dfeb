// app/play window sizing.
#include "app/play/window_sizing.h"

#include "app/core/game_windows.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace zrv::app {

namespace {

constexpr int MIN_GAME_WIDTH = 400;
constexpr int MIN_GAME_HEIGHT = 300;
constexpr int MAX_GAME_SIDE = 8192;
// The window's bars above and below the game screen.
constexpr int WINDOW_CHROME_HEIGHT = 100;
// Launchers round; a shortfall of this much is not a refusal.
constexpr double SIZE_SLACK = 2;

} // namespace

QSize clampWindowSize(double width, double height)
{
    const int w = static_cast<int>(std::lround(width));
    const int h = static_cast<int>(std::lround(height));
    return { std::clamp(w, MIN_GAME_WIDTH, MAX_GAME_SIDE), std::clamp(h, MIN_GAME_HEIGHT, MAX_GAME_SIDE) };
}

QFuture<void> fitGameWindow(SettingsStore& settings, StoreSize store)
{
    const std::optional<QSize> start = settings.sessionScreenSize();
    if (!start)
        return readyTask();
    const QSize asked(start->width(), start->height() + WINDOW_CHROME_HEIGHT);
    QPointer<SettingsStore> guard(&settings);
    return setWindowSize(asked.width(), asked.height(), true).then([guard, start = *start, asked, store](std::optional<QSizeF> got) {
        if (!guard || !got)
            return;
        QSize fitted = start;
        const double shortWidth = asked.width() - got->width();
        const double shortHeight = asked.height() - got->height();
        if (shortWidth > SIZE_SLACK)
            fitted.setWidth(std::max(MIN_GAME_WIDTH, static_cast<int>(std::floor(start.width() - shortWidth))));
        if (shortHeight > SIZE_SLACK)
            fitted.setHeight(std::max(MIN_GAME_HEIGHT, static_cast<int>(std::floor(start.height() - shortHeight))));
        if (fitted != start && guard->sessionScreenSize() == start)
            guard->setScreenSize(fitted, store);
    });
}

QFuture<void> followWindowResize(SettingsStore& settings, QSize size)
{
    settings.setScreenSize(size, StoreSize::no);
    QPointer<SettingsStore> guard(&settings);
    return windowFilled().then([guard, size](bool filled) {
        // A window that just filled the screen is not a size the user chose.
        if (guard && !filled && guard->sessionScreenSize() == size)
            guard->setScreenSize(size, StoreSize::yes);
    });
}

MenuActionRegistry& MenuActionRegistry::instance()
{
    static MenuActionRegistry registry;
    return registry;
}

void MenuActionRegistry::setSizeControlBuilder(SizeControlBuilder builder)
{
    m_sizeControl = std::move(builder);
    notifyLater();
}

void MenuActionRegistry::setScreenSizeMenu(std::optional<SubMenu> menu)
{
    m_screenSizeMenu = std::move(menu);
    notifyLater();
}

void MenuActionRegistry::setGameMenu(std::optional<GameMenuState> state)
{
    m_gameMenu = std::move(state);
    notifyLater();
}

void MenuActionRegistry::clear()
{
    m_sizeControl = nullptr;
    m_screenSizeMenu.reset();
    m_gameMenu.reset();
    notifyLater();
}

// Listeners rebuild menus; a menu row's own action may be what set the
// registry, so they never run inside the setter.
void MenuActionRegistry::notifyLater()
{
    if (m_notifyQueued)
        return;
    m_notifyQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_notifyQueued = false;
        emit changed();
    });
}

} // namespace zrv::app
