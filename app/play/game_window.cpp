// app/play game window: the launch gate, the keep-awake requests and each
// play screen's side of its window.
#include "app/play/game_window.h"

#include "app/core/appcore/app_core.h"
#include "app/core/game_windows.h"
#include "app/core/keep_awake.h"
#include "app/core/views/app_scope.h"
#include "app/core/log.h"
#include "app/core/views/toast.h"
#include "app/library/jar_inspection.h"
#include "app/play/engine_handle.h"
#include "app/play/game_screen.h"
#include "app/play/game_screen_sizing.h"
#include "app/play/screen_size_menu.h"
#include "app/play/size_control.h"
#include "app/core/window_sizing.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

namespace zrv::app {

// Decides whether a game may open in this process, and keeps one play screen and its window in
// step in both directions. A resize goes through a debounce and a posted call to adoptWindowSize,
// which stores the size and hands it to the session; fitWindowToGame goes the other way, from a
// chosen size to the window. Whether a resize still needs work is told by comparing
// m_lastSeenCount with the WindowMetrics counter. The keypad's window growth sits in
// keypadGrowth(), outside the binding, so a later screen can take it over. Delayed work holds a
// QPointer to the screen and checks it before touching the binding.
bool isLiveRecord(const ProcessRecord& record, int64_t nowMs)
{
    // The limit is exclusive: a record 3999 ms old is live, one exactly 4000 ms old is not. A
    // timestamp ahead of nowMs gives a negative age and counts as live.
    return nowMs - record.at < LAUNCH_GATE_LIVE_MS;
}

bool isLiveRecord(const ProcessRecord& record)
{
    return isLiveRecord(record, QDateTime::currentMSecsSinceEpoch());
}

bool tryLaunchGame(const QWidget& context, const GameRecord& game)
{
    AppCore& core = views::AppScope::of(&context);
    const std::optional<ProcessRecord> other = core.coordinator->peerRunningGame(game.id);
    // The checks run from cheap refusal to real conflict: no peer record lets the launch through,
    // a stale one is rescanned away, and a game that already runs here may be shown even though a
    // live peer is registered. Only what remains brings the other window forward and answers
    // false.
    if (!other)
        return true;
    if (!isLiveRecord(*other)) {
        core.coordinator->rescanRegistrations(); // the dead process leaves the registry
        return true;
    }
    if (core.runningGames->isGameRunning(game.id))
        return true;
    focusProcessWindow(*other);
    views::showToast(&context, QStringLiteral("Game Đang Mở Ở Cửa Sổ Riêng"), views::TOAST_MS, ToastType::info);
    return false;
}

void holdAwake()
{
    increaseKeepAwakeCount();
}

void releaseAwake()
{
    decreaseKeepAwakeCount();
}

// ---------------------------------------------------------------- binding

namespace {

// A failed stop is logged; what comes after goes on.
QFuture<void> stoppedEitherWay(QFuture<void> stop)
{
    // A failed future skips the plain then steps chained to it, so moveGameToWindow would never
    // open the new window. Handling the exception here turns the failure into a normal completion.
    return stop.onFailed([](const std::exception& error) {
        logFailure(QStringLiteral("Dừng game"), QString::fromUtf8(error.what()));
    });
}

} // namespace

GameWindowBinding::GameWindowBinding(GameScreen& screen, std::shared_ptr<OneShotTimers> timers)
    : m_screen(screen)
    , m_timers(std::move(timers))
{
}

GameWindowBinding::~GameWindowBinding()
{
    // dispose may already have been called by hand. A second run finds no connections and empty
    // timers, and it clears the registry only while this screen owns it.
    dispose();
}

bool GameWindowBinding::isActive() const
{
    return m_screen.core() && !m_screen.isLeaving();
}

QSizeF GameWindowBinding::windowSize() const
{
    // Window pixels are divided by the UI zoom: a window 1200 wide at zoom 1.5 answers 800.
    const QWidget* window = m_screen.window();
    const double zoom = currentUiZoom();
    return QSizeF(window->width() / zoom, window->height() / zoom);
}

void GameWindowBinding::attach()
{
    // Without a core the call returns before m_attached is set, so a later call can still attach.
    // Once attached, further calls do nothing and no connection is made twice.
    if (m_attached || !m_screen.core())
        return;
    m_attached = true;
    AppCore& core = *m_screen.core();
    // The current count is the baseline: resizes from before this screen attached do not count as
    // unseen.
    m_lastSeenCount = WindowMetrics::instance().windowMetricsCounter();
    // The lambdas capture the binding, while Qt ties the connections only to the screen. They are
    // kept in m_connections so that dispose can cut them before the binding goes.
    m_connections.append(QObject::connect(&WindowMetrics::instance(), &WindowMetrics::metricsChanged, &m_screen,
        [this] { onWindowMetricsChanged(); }));
    if (core.library)
        m_connections.append(QObject::connect(core.library.get(), &LibraryStore::gamesChanged, &m_screen,
            [this] { onLibraryChanged(); }));
    // The window was already grown, so this screen takes over the recorded placement, and the next
    // condition keeps it from growing the window a second time.
    if (keypadGrowth())
        m_screen.setKeypadBeside(keypadGrowth()->beside);
    if (m_screen.isKeypadShown() && !keypadGrowth()) {
        // After the frame that lays the panel out.
        QPointer<GameScreen> screen(&m_screen);
        postToQtThread([this, screen] {
            if (screen)
                growForShownKeypad();
        });
    }
    const std::optional<GameRecord> game = m_screen.record();
    if (!m_screen.isStandalone() && game) {
        setWindowTitle(game->name);
        // A game without an icon resets the window's icon, or the one set for an earlier game
        // would stay.
        if (game->iconPng)
            setWindowIcon(*game->iconPng);
        else
            resetWindowIcon();
        registerMenus();
    }
    fillNameFromJar();
}

void GameWindowBinding::registerMenus()
{
    MenuActionRegistry& registry = MenuActionRegistry::instance();
    QPointer<GameScreen> screen(&m_screen);
    // The owner is what dispose and refreshMenus compare with, so that one screen does not clear
    // or overwrite the menus of another.
    registry.setOwner(&m_screen);
    // The registry can call these functions after the screen is gone, so they hold a QPointer; the
    // builder then answers no widget.
    registry.setSizeControlBuilder([screen](QWidget* parent) -> QWidget* {
        if (!screen)
            return nullptr;
        auto* control = new GameSizeControl(screen->sizing().sizeControlSize(), [screen](int width, int height) {
            if (screen)
                screen->sizing().applyScreenSize(QSize(width, height));
        });
        control->setParent(parent);
        return control;
    });
    registry.setScreenSizeMenu(screenSizeMenuItems());
    registry.setGameMenu(GameMenuState { m_screen.isKeypadShown(), {}, [screen] {
                                            if (screen)
                                                screen->sizing().rotateScreen();
                                        } });
}

SubMenu GameWindowBinding::screenSizeMenuItems()
{
    QPointer<GameScreen> screen(&m_screen);
    // An empty current size, before any size was given to the session, is passed on as none rather
    // than as a 0 × 0 choice.
    const QSize current = m_screen.currentSize();
    return screenSizeSubMenu(&m_screen, [screen](std::optional<QSize> size) {
        // After the menu closed: applying rebuilds the menu this row is in.
        QTimer::singleShot(0, screen, [screen, size] {
            if (screen)
                screen->sizing().applyScreenSize(size);
        });
    }, m_screen.sizing().desiredScreenSize(), current.isEmpty() ? std::nullopt : std::optional<QSize>(current));
}

void GameWindowBinding::growForShownKeypad()
{
    // Asked again because this runs from a posted call: the screen may be leaving, the keypad
    // hidden or a growth recorded since.
    if (!isActive() || !m_screen.isKeypadShown() || keypadGrowth())
        return;
    QPointer<GameScreen> screen(&m_screen);
    growWindowForKeypad(windowSize()).then(continuationContext(), boundTo(&m_screen, [screen](std::optional<QSize> growth) {
        // Recorded only if none appeared while the window call ran, so an earlier record is not
        // replaced by this one.
        if (screen && growth && !keypadGrowth())
            keypadGrowth() = KeypadGrowth { .height = growth->height(), .width = growth->width(), .beside = screen->isKeypadBeside() };
    }));
}

void GameWindowBinding::leaveMainWindow()
{
    // A screen that never attached has not set the title or the icon, so there is nothing to take
    // back.
    if (!m_attached)
        return;
    setWindowTitle(QStringLiteral("Vantorelle"));
    resetWindowIcon();
    undoKeypadGrowth(windowSize());
}

void GameWindowBinding::dispose()
{
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
    m_connections.clear();
    m_followTimer.reset();
    m_rememberTimer.reset();
    MenuActionRegistry& registry = MenuActionRegistry::instance();
    // Another screen may have registered its menus in the meantime; those must survive this one's
    // end.
    if (registry.owner() == &m_screen)
        registry.clear();
}

bool GameWindowBinding::resizeUnseen() const
{
    // Only a difference matters, not its size: five resizes since the last adoption are handled by
    // one.
    return WindowMetrics::instance().windowMetricsCounter() != m_lastSeenCount;
}

void GameWindowBinding::onGameAreaLaidOut()
{
    // A resize not acted on yet whose debounce is not already running.
    if (resizeUnseen() && !m_followTimer && !m_screen.isPicking())
        onWindowMetricsChanged();
}

void GameWindowBinding::onWindowMetricsChanged()
{
    // Returning here leaves m_lastSeenCount alone, so the resize stays unseen and can still be
    // adopted once the size follows the window.
    if (!isActive() || !m_screen.sizing().followsWindowSize())
        return;
    QPointer<GameScreen> screen(&m_screen);
    // Each further resize replaces the timer and starts the 200 ms wait again, so a drag is meant
    // to end in one adoption instead of a rebuild per step.
    m_followTimer = m_timers->start(FOLLOW_DEBOUNCE_MS, [this, screen] {
        if (!screen)
            return;
        // onGameAreaLaidOut skips while this handle is set; clearing it lets a later layout start
        // a new wait.
        m_followTimer.reset();
        // After the frame that laid the game area out at the new size.
        postToQtThread([this, screen] {
            if (screen)
                adoptWindowSize(false);
        });
    });
}

void GameWindowBinding::adoptWindowSize(bool force)
{
    const std::optional<QSize> box = m_screen.sizing().viewBox();
    if (!isActive() || !box || !m_screen.sizing().followsWindowSize())
        return;
    // force lifts only this check. The screen must still be active, laid out, visible and
    // following the window.
    if (!force && !resizeUnseen())
        return;
    // Not consumed while nothing of the game is seen: the next trigger tries again.
    if (m_screen.isPicking() || !m_screen.isVisible())
        return;
    // Marked as seen only after every check has passed; doing it earlier would lose the resize
    // when one of them returns.
    m_lastSeenCount = WindowMetrics::instance().windowMetricsCounter();
    const double zoom = currentUiZoom();
    // The box is turned into logical pixels before clamping: 900 × 600 at zoom 1.5 becomes 600 ×
    // 400.
    const QSize size = clampWindowSize(box->width() / zoom, box->height() / zoom);
    if (m_screen.sizing().desiredScreenSize() != size) {
        followWindowResize(*m_screen.core()->settings, size);
        refreshMenus();
        m_screen.rebuild();
    }
    // Called even when the stored size was already right, because the session may still run at
    // another size.
    applyScreenSizeToGame(size);
}

void GameWindowBinding::applyScreenSizeToGame(QSize size)
{
    if (!m_screen.session() || m_screen.currentSize() == size)
        return;
    // Set before refreshMenus, which describes the submenu from currentSize, and it makes a
    // repeated call with the same size return early.
    m_screen.setCurrentSize(size);
    m_screen.session()->resize(size.width(), size.height());
    refreshMenus();
}

// The bars show this screen's sizes: its submenu is described again.
void GameWindowBinding::refreshMenus()
{
    MenuActionRegistry& registry = MenuActionRegistry::instance();
    // A screen that is not the owner must not put its own sizes into the owner's submenu, so it
    // only notifies.
    if (registry.owner() == &m_screen)
        registry.setScreenSizeMenu(screenSizeMenuItems());
    else
        registry.notify();
}

QFuture<void> GameWindowBinding::fitWindowToGame(QSize size, bool onScreen, StoreSize persist)
{
    if (!m_screen.core())
        return readyTask();
    int keypadExtent = 0;
    const auto* panel = m_screen.core()->window->keypadPanel(&m_screen);
    const bool beside = m_screen.isKeypadBeside();
    if (m_screen.isKeypadShown() && panel)
        keypadExtent = beside ? panel->width() : panel->height();
    // The keypad adds to one side only. A 240 × 320 game with a 38 high toolbar and a 200 high
    // panel below asks for 240 × 558; with a 324 wide panel beside it, 564 × 358.
    const QSizeF requested(size.width() + (beside ? keypadExtent : 0),
        size.height() + m_screen.sizing().toolbarHeight() + (beside ? 0 : keypadExtent));
    QPointer<GameScreen> screen(&m_screen);
    return setWindowSize(requested.width(), requested.height(), onScreen)
        .then(continuationContext(), boundTo(&m_screen, [this, screen, size, requested, persist](std::optional<QSizeF> obtained) {
            // If the user picked another size while the window call ran, this answer is out of
            // date and is dropped.
            if (!screen || !isActive() || m_screen.sizing().desiredScreenSize() != size)
                return;
            GameScreenSizing& sizing = m_screen.sizing();
            // Only a size that follows the window gives way to what the window got; a fixed size
            // goes to the session unchanged.
            const QSize result = sizing.followsWindowSize() ? shrinkToWindow(size, requested, obtained) : size;
            if (result != size) {
                m_screen.core()->settings->setScreenSize(result, persist);
                refreshMenus();
                m_screen.rebuild();
            }
            applyScreenSizeToGame(result);
        }));
}

QFuture<std::optional<QSize>> GameWindowBinding::growWindowForKeypad(QSizeF size)
{
    const auto* panel = m_screen.core() ? m_screen.core()->window->keypadPanel(&m_screen) : nullptr;
    if (!panel)
        return readyTask(std::optional<QSize>());
    // A maximized window has no room to grow, so the panel goes beside the game. The answer is a 0
    // × 0 growth rather than none, so growForShownKeypad records it and does not try again.
    if (WindowMetrics::instance().windowMaximized()) {
        m_screen.setKeypadBeside(true);
        resizeWindowBy(size, 0, 0);
        return readyTask(std::optional<QSize>(QSize(0, 0)));
    }
    QPointer<GameScreen> screen(&m_screen);
    return zrv::app::growWindowForKeypad(size, panel->height(), KEYPAD_BESIDE_GROWTH,
        [screen] { return !screen.isNull(); }, [screen] { screen->setKeypadBeside(true); })
        .then([](const std::optional<KeypadPlacement>& placed) -> std::optional<QSize> {
            return placed ? std::optional<QSize>(placed->growth.toSize()) : std::nullopt;
        });
}

void GameWindowBinding::trackWindowSize(QSizeF size)
{
    // Written as a negated comparison so that a NaN side is refused along with zero and negative
    // ones.
    if (!m_screen.isStandalone() || !(size.width() > 0) || !(size.height() > 0))
        return;
    // A size already saved, or already waiting, does not restart the timer; otherwise repeated
    // reports of the same size would keep pushing the save back.
    if (m_savedWindowSize == size || (m_rememberTimer && m_pendingWindowSize == size))
        return;
    m_pendingWindowSize = size;
    QPointer<GameScreen> screen(&m_screen);
    m_rememberTimer = m_timers->start(REMEMBER_SIZE_MS, [this, screen, size] {
        if (!screen)
            return;
        // m_pendingWindowSize counts only while this timer is set, so a size that ends up not
        // saved can be tried again later.
        m_rememberTimer.reset();
        rememberWindowSize(size);
    });
}

void GameWindowBinding::rememberWindowSize(QSizeF size)
{
    QPointer<GameScreen> screen(&m_screen);
    windowFilled().then(continuationContext(), boundTo(&m_screen, [this, screen, size](bool filled) {
        // A window filling the screen is not a size the user chose.
        if (filled || !screen || !m_screen.core() || !m_screen.core()->coordinator)
            return;
        m_savedWindowSize = size;
        saveWindowSize(*m_screen.core()->coordinator, m_screen.gameId(), size);
    }));
}

void GameWindowBinding::fillNameFromJar()
{
    const std::optional<GameRecord> game = m_screen.record();
    AppCore* core = m_screen.core();
    // Only a game with a jar and no midletName yet is inspected, so a name already stored is not
    // overwritten.
    if (!core || !core->engine || !game || !game->jarPath || !game->midletName.isEmpty())
        return;
    const QString gameId = game->id;
    QPointer<GameScreen> screen(&m_screen);
    core->engine->inspectJar(game->jarPath, std::nullopt)
        .then(continuationContext(), boundTo(&m_screen, [screen, core, gameId](JarInfo info) {
            const QString name = info.name.trimmed();
            if (!screen || name.isEmpty())
                return;
            // The change is built on the record handed to the function, not on the copy read
            // before the inspection, and touches midletName alone.
            core->library->updateGame(gameId, [name](const GameRecord& record) {
                GameRecord named = record;
                named.midletName = name;
                return named;
            }).onFailed([](const std::exception& error) {
                logFailure(QStringLiteral("Lưu tên game"), QString::fromUtf8(error.what()));
            });
        }))
        .onFailed([](const std::exception&) {}); // a jar that does not read keeps its name as it is
}

void GameWindowBinding::onLibraryChanged()
{
    // The game may have been removed by the very change being reported; then there is no setting
    // to apply.
    if (m_screen.core() && m_screen.record())
        m_screen.applySoundSetting();
}

QFuture<void> GameWindowBinding::moveGameToWindow(const QString& gameId)
{
    AppCore* core = m_screen.core();
    if (!core)
        return readyTask();
    const std::optional<GameRecord> game = core->library->findGame(gameId);
    if (!game)
        return readyTask();
    const QString title = game->name;
    if (gameId != m_screen.gameId()) {
        // A tab that is not on screen: the visible game stays.
        return stoppedEitherWay(core->runningGames->stopGame(gameId))
            .then([core, gameId, title] { return openGameWindow(*core->coordinator, gameId, title); })
            .unwrap()
            .then([](bool) {});
    }
    // Read before leaveScreen, while the screen still has its place among the tabs. leaveScreen
    // then hands over the session that has to be stopped.
    const std::optional<QString> neighbour = m_screen.neighbourTab();
    const std::shared_ptr<SessionBackend> session = m_screen.leaveScreen();
    QPointer<GameScreen> screen(&m_screen);
    return stoppedEitherWay(m_screen.stopViewSession(session))
        .then([core, gameId, title] { return openGameWindow(*core->coordinator, gameId, title); })
        .unwrap()
        .then(continuationContext(), boundTo(&m_screen, [screen, neighbour](bool) {
            // The answer of openGameWindow is ignored: the game has left this screen either way,
            // so it moves to the neighbour or closes.
            if (screen)
                screen->showNeighbourOrClose(neighbour);
        }));
}

} // namespace zrv::app
