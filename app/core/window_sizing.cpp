// app/play window sizing.
#include "app/core/window_sizing.h"

#include "app/core/game_windows.h"
#include "app/core/window_channel.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zrv::app {

namespace {

// The window's bars above and below the game screen.
constexpr int WINDOW_CHROME_HEIGHT = 100;
// Launchers round; a shortfall of this much is not a refusal.
constexpr double SIZE_SLACK = 2;

} // namespace

// Rounding comes before the clamp, so 399.5 x 250.2 becomes 400 x 250 and then 400 x 300, while
// 9000 on either side ends as 8192.
QSize clampWindowSize(double width, double height)
{
    const int w = static_cast<int>(std::lround(width));
    const int h = static_cast<int>(std::lround(height));
    return { std::clamp(w, MIN_GAME_WIDTH, MAX_GAME_SIDE), std::clamp(h, MIN_GAME_HEIGHT, MAX_GAME_SIDE) };
}

namespace {

// One side: a shortfall beyond the slack, or one that is no number, is taken
// off the size.
int shrinkSide(int side, double requested, double obtained, int floorSide)
{
    // Negative when the window came out larger than asked; the side is then kept, since nothing
    // here enlarges a size.
    const double shortfall = requested - obtained;
    // This check has to stand before the comparison: comparing a NaN with the slack is false,
    // which would return the side unchanged.
    if (std::isnan(shortfall))
        return floorSide; // nothing known fits: the least size
    // A shortfall of exactly 2 keeps the side. Rounding down keeps the result inside the window:
    // side 720, requested 820 and obtained 800.5 fall short by 19.5, and 700.5 becomes 700.
    if (shortfall > SIZE_SLACK)
        return std::max(floorSide, static_cast<int>(std::floor(side - shortfall)));
    return side;
}

} // namespace

QSize shrinkToWindow(QSize size, QSizeF requested, std::optional<QSizeF> obtained)
{
    if (!obtained)
        return size;
    return { shrinkSide(size.width(), requested.width(), obtained->width(), MIN_GAME_WIDTH),
        shrinkSide(size.height(), requested.height(), obtained->height(), MIN_GAME_HEIGHT) };
}

QFuture<void> fitGameWindow(SettingsStore& settings, StoreSize store)
{
    const std::optional<QSize> start = settings.sessionScreenSize();
    if (!start)
        return readyTask();
    // The bars count only in the request. Since the shortfall is measured against this same
    // request, they cancel out: a 1280 x 720 screen asks for 1280 x 820, and a window of 1280 x
    // 760 takes 60 off, leaving 1280 x 660.
    const QSize asked(start->width(), start->height() + WINDOW_CHROME_HEIGHT);
    // The answer comes later, so the continuation holds a guarded pointer and not the reference,
    // which could outlive the settings.
    QPointer<SettingsStore> guard(&settings);
    return setWindowSize(asked.width(), asked.height(), true).then([guard, start = *start, asked, store](std::optional<QSizeF> got) {
        if (!guard)
            return;
        const QSize fitted = shrinkToWindow(start, asked, got);
        // The second test lets a size chosen while the request was under way win over this result.
        if (fitted != start && guard->sessionScreenSize() == start)
            guard->setScreenSize(fitted, store);
    });
}

QFuture<void> followWindowResize(SettingsStore& settings, QSize size)
{
    // Set at once, so the session size follows the window without waiting for the answer that
    // decides about storing.
    settings.setScreenSize(size, StoreSize::no);
    QPointer<SettingsStore> guard(&settings);
    return windowFilled().then([guard, size](bool filled) {
        // A window that just filled the screen is not a size the user chose.
        if (guard && !filled && guard->sessionScreenSize() == size)
            guard->setScreenSize(size, StoreSize::yes);
    });
}

QFuture<std::optional<WindowInfo>> readWindowInfo()
{
    return invokeWindow(QStringLiteral("windowInfo")).then([](std::optional<QVariant> answer) -> std::optional<WindowInfo> {
        if (!answer || answer->typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        const QVariantMap map = answer->toMap();
        // A key that is missing or holds no integer reads as 0, so one bad entry does not discard
        // the whole answer.
        const auto integer = [&map](const char* key) {
            return static_cast<int>(variantInteger(map.value(QString::fromLatin1(key))).value_or(0));
        };
        WindowInfo info;
        info.bottom = integer("bottom");
        info.right = integer("right");
        info.workBottom = integer("workBottom");
        info.workRight = integer("workRight");
        info.scale = variantNumber(map.value(QStringLiteral("scale"))).value_or(1.0);
        return info;
    });
}

void resizeWindowBy(QSizeF windowSize, double widthChange, double heightChange)
{
    if (WindowMetrics::instance().windowMaximized()) {
        WindowMetrics::instance().countUserResize();
        return;
    }
    setWindowSize(windowSize.width() + widthChange, windowSize.height() + heightChange);
}

std::optional<KeypadGrowth>& keypadGrowth()
{
    // One slot shared by all callers through the returned reference. growWindowForKeypad does not
    // fill it; it only returns the placement.
    static std::optional<KeypadGrowth> s_growth;
    return s_growth;
}

QFuture<std::optional<KeypadPlacement>> growWindowForKeypad(QSizeF windowSize, double panelHeight, double besideWidth,
    std::function<bool()> stillWanted, std::function<void()> placeBeside)
{
    return readWindowInfo().then([=](std::optional<WindowInfo> info) -> std::optional<KeypadPlacement> {
        if (stillWanted && !stillWanted())
            return std::nullopt;
        // Written as a negated "fits", so a NaN counts as not fitting. With bottom 900, panel 200,
        // scale 1.5 and zoom 1, the new bottom is 1200; a workBottom of 1080 sends the panel
        // beside the game. Without window info it goes below.
        if (info && !(info->bottom + panelHeight * info->scale * currentUiZoom() <= info->workBottom)) {
            // Below it would pass the bottom of the screen: beside it.
            if (placeBeside)
                placeBeside();
            setWindowSize(windowSize.width() + besideWidth, windowSize.height());
            return KeypadPlacement { true, QSizeF(besideWidth, 0) };
        }
        setWindowSize(windowSize.width(), windowSize.height() + panelHeight);
        return KeypadPlacement { false, QSizeF(0, panelHeight) };
    });
}

void undoKeypadGrowth(QSizeF windowSize)
{
    // The slot is emptied before the resize, so a second call finds nothing and cannot shrink the
    // window twice.
    if (const std::optional<KeypadGrowth> growth = std::exchange(keypadGrowth(), std::nullopt))
        resizeWindowBy(windowSize, -growth->width, -growth->height);
}

void setWindowTitle(const QString& title)
{
    invokeWindow(QStringLiteral("setTitle"), title);
}

void setWindowIcon(const QByteArray& png)
{
    invokeWindow(QStringLiteral("setIcon"), png);
}

void resetWindowIcon()
{
    invokeWindow(QStringLiteral("resetIcon"));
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
    // The getters show the emptied state at once; only the changed signal waits for the event
    // loop.
    m_owner = nullptr;
    m_sizeControl = nullptr;
    m_screenSizeMenu.reset();
    m_gameMenu.reset();
    notifyLater();
}

// Listeners rebuild menus; a menu row's own action may be what set the
// registry, so they never run inside the setter.
void MenuActionRegistry::notifyLater()
{
    // Several setters called in one turn lead to a single changed signal.
    if (m_notifyQueued)
        return;
    m_notifyQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Reset before the signal, so a listener that calls a setter queues a new notification
        // instead of losing it.
        m_notifyQueued = false;
        emit changed();
    });
}

} // namespace zrv::app
