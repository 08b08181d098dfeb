// app/play game screen sizing: explicit and automatic sizes, the session kept
// in step with the game area, the size at a start, and sleep.
#include "app/play/game_screen_sizing.h"

#include "app/core/appcore/app_core.h"
#include "app/core/game_windows.h"
#include "app/core/log.h"
#include "app/core/views/toast.h"
#include "app/play/game_screen.h"
#include "app/play/game_screen_input.h"
#include "app/play/game_window.h"
#include "app/play/screen_size_menu.h"
#include "app/play/size_control.h"
#include "app/core/window_sizing.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace zrv::app {

namespace {

// A game's automatic base below this counts as not set, and the short side is then taken from the
// box.
constexpr int AUTO_BASE_MIN = 120;
// Limits for a short side taken from the box. They do not apply to a base that the game sets
// itself.
constexpr int AUTO_SHORT_MIN = 350;
constexpr int AUTO_SHORT_MAX = 720;
constexpr int TOOLBAR_HEIGHT = 58;
constexpr int MAIN_WINDOW_BAR_HEIGHT = 42;

// Both sides have to be within the threshold, which itself still counts as equal. This keeps a
// change of a few pixels from resizing a running game.
bool nearlyEqual(QSize a, QSize b)
{
    return std::abs(a.width() - b.width()) <= GameScreenSizing::RESIZE_THRESHOLD
        && std::abs(a.height() - b.height()) <= GameScreenSizing::RESIZE_THRESHOLD;
}

} // namespace

// Keeps the box's proportions and its orientation. With base 240, a box of 800 x 600 has the ratio
// 1.33 and gives 320 x 240. With base 0, a box of 300 x 200 has its short side raised from 200 to
// 350 and gives 525 x 350. A square box gives a square.
QSize autoScreenSize(int autoBase, double boxWidth, double boxHeight)
{
    // The ratio below divides by the box's sides, so a box that is empty or not finite gets a
    // fixed size instead.
    if (!std::isfinite(boxWidth) || !std::isfinite(boxHeight) || !(boxWidth > 0) || !(boxHeight > 0))
        return QSize(240, 320);
    const int shortSide = autoBase >= AUTO_BASE_MIN
        ? autoBase
        : std::clamp(int(std::lround(std::min(boxWidth, boxHeight))), AUTO_SHORT_MIN, AUTO_SHORT_MAX);
    const auto longSide = [shortSide](double ratio) {
        // The long side is at most four times the short one. With base 120, a box of 1000 x 100
        // asks for 1200 and gets 480.
        return std::clamp(int(std::lround(shortSide * ratio)), shortSide, 4 * shortSide);
    };
    if (boxWidth > boxHeight)
        return QSize(longSide(boxWidth / boxHeight), shortSide);
    return QSize(shortSide, longSide(boxHeight / boxWidth));
}

// The window binding is given the member m_timers, as the parameter has been moved from by then.
// Members are initialised in the order of their declaration, so m_timers has to stay declared
// before m_window.
GameScreenSizing::GameScreenSizing(GameScreen& screen, std::shared_ptr<OneShotTimers> timers)
    : m_screen(screen)
    , m_timers(std::move(timers))
    , m_window(std::make_unique<GameWindowBinding>(screen, m_timers))
{
}

// Defined here, where GameWindowBinding is a complete type, as the unique_ptr needs that to delete
// it.
GameScreenSizing::~GameScreenSizing() = default;

// The application-wide size wins over the game's own fixed size. No value means that the size is
// automatic and is worked out from the view box.
std::optional<QSize> GameScreenSizing::desiredScreenSize() const
{
    AppCore* core = m_screen.core();
    if (!core)
        return std::nullopt;
    if (std::optional<QSize> session = core->settings->sessionScreenSize())
        return session;
    const std::optional<GameRecord> game = m_screen.record();
    if (game && !game->settings.autoSize)
        return QSize(game->settings.width, game->settings.height);
    return std::nullopt;
}

bool GameScreenSizing::screenSizeIsGameOwn() const
{
    AppCore* core = m_screen.core();
    return core && !core->settings->sessionScreenSize() && desiredScreenSize().has_value();
}

// True only for the application-wide size: a desired size that is not the game's own can come from
// nowhere else.
bool GameScreenSizing::followsWindowSize() const
{
    return desiredScreenSize().has_value() && !screenSizeIsGameOwn();
}

// The settings and the box matter only while no size is desired.
QSize GameScreenSizing::screenSizeFor(const GameSettings& settings, QSize box) const
{
    if (std::optional<QSize> desired = desiredScreenSize())
        return *desired;
    return autoScreenSize(settings.autoBase, box.width(), box.height());
}

// 58 in a separate window, and 58 + 42 = 100 in the main window, which has a bar of its own above.
int GameScreenSizing::toolbarHeight() const
{
    return TOOLBAR_HEIGHT + (m_screen.isStandalone() ? 0 : MAIN_WINDOW_BAR_HEIGHT);
}

void GameScreenSizing::onViewBoxChanged(QSize box)
{
    // An empty box is dropped, so m_viewBox keeps the last usable one for later calculations.
    if (box.width() <= 0 || box.height() <= 0)
        return;
    m_viewBox = box;
    // Done before the checks on the session, so a separate window's size is tracked even while no
    // game runs.
    if (m_screen.isStandalone() && m_screen.core())
        m_window->trackWindowSize(m_window->windowSize());
    const std::optional<GameRecord> game = m_screen.record();
    if (!game || m_screen.isLeaving() || !m_screen.session())
        return;
    if (desiredScreenSize()) {
        // The game's own size stays; the application-wide one follows the window.
        if (followsWindowSize())
            m_window->onGameAreaLaidOut();
        return;
    }
    if (nearlyEqual(screenSizeFor(game->settings, box), m_screen.currentSize()))
        return;
    QPointer<GameScreen> screen(&m_screen);
    // Dragging a window edge brings many boxes in a row, so the resize waits. applyAutoSize()
    // reads m_viewBox when the timer fires, so the latest box counts and not the one that started
    // the timer. The screen is tested before this object is used.
    m_resizeTimer = m_timers->start(RESIZE_DEBOUNCE_MS, [this, screen] {
        if (screen)
            applyAutoSize();
    });
}

void GameScreenSizing::resizeSession(QSize size)
{
    // The size is recorded even when no session is there to be resized.
    m_screen.setCurrentSize(size);
    if (m_screen.session())
        m_screen.session()->resize(size.width(), size.height());
}

void GameScreenSizing::applyAutoSize()
{
    const std::optional<GameRecord> game = m_screen.record();
    // Checked again because this often runs late, from a timer or a posted call. The session may
    // have ended by then, or a fixed size may have been chosen, which must not be overwritten.
    if (!m_screen.session() || !m_viewBox || !game || desiredScreenSize())
        return;
    const QSize size = screenSizeFor(game->settings, *m_viewBox);
    if (nearlyEqual(size, m_screen.currentSize()))
        return;
    resizeSession(size);
    m_window->refreshMenus();
    if (m_screen.isStandalone())
        m_screen.rebuild();
}

QFuture<bool> GameScreenSizing::claimGame()
{
    AppCore* core = m_screen.core();
    if (!m_screen.isStandalone() || !core || !core->coordinator)
        return readyTask(true); // without a procs folder there is nobody to share the game with
    QPointer<GameScreen> screen(&m_screen);
    const QString gameId = m_screen.gameId();
    // Takes the lock, refreshes the process records, looks for another window with the game and
    // only then reserves it. The lock is passed on through the captures, so it is held until the
    // last step is done and two windows cannot both find the game free.
    return core->coordinator->acquireOpenLock()
        .then([core](std::shared_ptr<FileLock> lock) {
            // Without the lock (after 3 s) the claim goes on regardless.
            return core->coordinator->heartbeat().then([lock] { return lock; });
        })
        .unwrap()
        .then([screen, core, gameId](std::shared_ptr<FileLock> lock) -> QFuture<bool> {
            if (!screen)
                return readyTask(false);
            ProcessCoordinator& coordinator = *core->coordinator;
            // A process that runs the game is looked for first, then one that has merely claimed
            // it.
            std::optional<ProcessRecord> other = coordinator.peerRunningGame(gameId);
            if (!other)
                other = coordinator.gameOwner(gameId);
            // A record that is not live does not block the claim.
            if (other && isLiveRecord(*other)) {
                // Shown by another window: that one comes forward, this one goes.
                return focusProcessWindow(*other).then([core, lock] {
                    // This process ends after the other window was called forward. The false tells
                    // the caller not to start the game in the meantime.
                    core->coordinator->stopHeartbeat();
                    QCoreApplication::exit(0);
                    return false;
                });
            }
            const std::optional<GameRecord> game = screen->record();
            if (!game || !tryLaunchGame(*screen, *game))
                return readyTask(false);
            // Reserved only after the launch was accepted, so a refused game leaves no claim
            // behind. The heartbeat follows while the lock is still held.
            coordinator.reserveGame(gameId);
            return coordinator.heartbeat().then([lock] { return true; });
        })
        .unwrap();
}

QFuture<void> GameScreenSizing::awaitStoredScreenSize()
{
    if (!desiredScreenSize())
        return readyTask();
    // The window is asked for its size before the game starts, so the game can start at the right
    // size. With an automatic size there is nothing to ask for and the start is not delayed.
    applyStoredScreenSize(m_screen.isStandalone());
    // The window's answer is not waited for longer than this.
    return delayTask(STORED_SIZE_WAIT_MS);
}

QSize GameScreenSizing::firstScreenSize() const
{
    const std::optional<GameRecord> game = m_screen.record();
    if (!game)
        return QSize(240, 320);
    // Before the first layout there is no box to work out a size from, so the stored width and
    // height are used.
    if (!m_viewBox)
        return QSize(game->settings.width, game->settings.height);
    return screenSizeFor(game->settings, *m_viewBox);
}

void GameScreenSizing::applyStoredScreenSize(bool onScreen)
{
    const std::optional<QSize> desired = desiredScreenSize();
    // Recorded even when there is no desired size, because applyScreenSize() compares against it
    // to see whether a choice changes anything.
    m_lastApplied = desired;
    if (!desired)
        return;
    // The game area already has the desired size, so the window is left alone and only a session
    // that differs is resized.
    if (m_viewBox && clampWindowSize(m_viewBox->width(), m_viewBox->height()) == *desired) {
        if (m_screen.session() && m_screen.currentSize() != *desired)
            resizeSession(*desired);
        return;
    }
    if (WindowMetrics::instance().windowMaximized() && followsWindowSize()) {
        // A maximized window keeps its size: the game takes the area at once.
        if (m_screen.session() && m_screen.currentSize() != *desired)
            resizeSession(*desired);
        m_window->adoptWindowSize(true);
        return;
    }
    m_window->fitWindowToGame(*desired, onScreen);
}

void GameScreenSizing::applyScreenSize(std::optional<QSize> size)
{
    AppCore* core = m_screen.core();
    const std::optional<GameRecord> game = m_screen.record();
    if (!core || !game)
        return;
    // Choosing the automatic size also has to clear the game's own fixed size. Otherwise
    // desiredScreenSize() would fall back to that size as soon as the application-wide one is
    // gone.
    if (!size && !game->settings.autoSize) {
        GameSettings settings = game->settings;
        settings.autoSize = true;
        core->library->updateGameSettings(game->id, settings).onFailed([](const std::exception& error) {
            logFailure(QStringLiteral("Lưu cỡ màn game"), QString::fromUtf8(error.what()));
        });
    }
    core->settings->setScreenSize(size);
    // Choosing the same size again leaves the window and the session alone, but the menus, the
    // screen and the focus are still refreshed below.
    if (m_screen.session() && size != m_lastApplied) {
        m_lastApplied = size;
        if (!size) {
            QPointer<GameScreen> screen(&m_screen);
            // Posted to a later turn instead of called here, because applyAutoSize() does nothing
            // while desiredScreenSize() still gives a value.
            postToQtThread([this, screen] {
                if (screen)
                    applyAutoSize();
            });
        } else {
            m_window->fitWindowToGame(*size, true, StoreSize::yes);
        }
    }
    m_window->refreshMenus();
    m_screen.rebuild();
    m_screen.setFocus();
}

void GameScreenSizing::rotateScreen()
{
    // A fixed size is turned, 240 x 320 into 320 x 240, and becomes the application-wide size; the
    // game's own settings are not written. With an automatic size the window's sides are swapped
    // instead, and the new view box then leads to the turned game size.
    if (std::optional<QSize> desired = desiredScreenSize()) {
        applyScreenSize(desired->transposed());
    } else if (QWidget* window = m_screen.window()) {
        setWindowSize(window->height(), window->width());
    }
    m_screen.setFocus();
}

QMenu* GameScreenSizing::screenSizeMenu(QWidget* parent)
{
    QPointer<GameScreen> screen(&m_screen);
    return zrv::app::screenSizeMenu(parent, [this, screen](std::optional<QSize> size) {
        if (screen)
            applyScreenSize(size);
    }, desiredScreenSize(), m_screen.currentSize().isEmpty() ? std::nullopt : std::optional<QSize>(m_screen.currentSize()));
}

std::optional<QSize> GameScreenSizing::sizeControlSize() const
{
    if (std::optional<QSize> desired = desiredScreenSize())
        return desired;
    // Falls back to the size that was applied last when none is desired.
    return m_lastApplied;
}

bool GameScreenSizing::autoSleepOn() const
{
    AppCore* core = m_screen.core();
    return !core || core->settings->settings().autoSleep.value_or(true);
}

void GameScreenSizing::enterSleep(bool force)
{
    // These conditions hold for a forced sleep too; force skips only the setting and the check for
    // held keys.
    if (!m_screen.core() || !m_screen.session() || m_screen.isPicking() || m_screen.isArranging())
        return;
    if (!force && !autoSleepOn())
        return;
    QPointer<GameScreen> screen(&m_screen);
    // Starts the idle time over instead of sleeping, so a key held down for long keeps the game
    // awake.
    if (!force && m_screen.input().holdsAnyKey()) {
        // A held key is play, not idleness.
        m_idleTimer = m_timers->start(IDLE_MS, [this, screen] {
            if (screen)
                enterSleep(false);
        });
        return;
    }
    m_idleTimer.reset();
    // Keys are released before the sleep begins, so the game is not left with a key held down
    // while it sleeps.
    m_screen.releaseAllKeys();
    m_screen.setSleeping(true);
}

bool GameScreenSizing::noteActivity()
{
    const bool wasSleeping = m_screen.isSleeping();
    if (wasSleeping)
        m_screen.setSleeping(false);
    // The old idle time is dropped in every case, but a new one starts only while auto sleep is
    // on. Returns whether the screen was asleep, so a caller can tell input that woke the game
    // from input meant for it.
    m_idleTimer.reset();
    if (autoSleepOn()) {
        QPointer<GameScreen> screen(&m_screen);
        m_idleTimer = m_timers->start(IDLE_MS, [this, screen] {
            if (screen)
                enterSleep(false);
        });
    }
    return wasSleeping;
}

void GameScreenSizing::resetWindowTitle()
{
    m_window->leaveMainWindow();
}

void GameScreenSizing::dispose()
{
    // The timers go first, because a pending resize would still use the window binding.
    m_resizeTimer.reset();
    m_idleTimer.reset();
    m_window->dispose();
}

} // namespace zrv::app
