// app/play game screen: state, what the screen shows, the start and stop of
// its session, and its lifecycle.
#include "app/play/game_screen.h"

#include "app/core/appcore/app_core.h"
#include "app/core/log.h"
#include "app/core/task.h"
#include "app/core/views/app_scope.h"
#include "app/core/views/app_theme.h"
#include "app/core/views/page_navigator.h"
#include "app/play/engine_backend.h"
#include "app/play/floating_panel.h"
#include "app/play/frame_view.h"
#include "app/play/game_screen_parts.h"
#include "app/play/game_screen_input.h"
#include "app/play/game_screen_keypad.h"
#include "app/play/game_screen_menu.h"
#include "app/play/game_screen_sizing.h"
#include "app/play/game_window.h"
#include "app/play/lcdui_host.h"
#include "app/play/size_control.h"
#include "app/core/window_sizing.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace zrv::app {

using views::appFont;

namespace {

// A start whose screen went away meanwhile: it ends quietly.
struct ScreenDisposed : std::runtime_error {
    ScreenDisposed()
        : std::runtime_error("the play screen was closed")
    {
    }
};

QString errorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Every child laid over the whole box, later ones on top; only while the
// overlay shows a Canvas's soft keys under the game do the others (the
// frame) end above them.
class FillStack : public QWidget {
public:
    using QWidget::QWidget;

    // The rows kept for a Canvas's soft keys, by this box's overlay or one
    // further in.
    int reservedBottom() const
    {
        auto* host = findChild<LcduiHost*>();
        return host ? host->reservedBottom() : 0;
    }

    void layOut()
    {
        for (QObject* child : children()) {
            if (auto* widget = qobject_cast<QWidget*>(child))
                place(widget);
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        layOut();
    }
    void childEvent(QChildEvent* event) override
    {
        QWidget::childEvent(event);
        if (event->added()) {
            if (auto* widget = qobject_cast<QWidget*>(event->child()))
                place(widget);
        }
    }

private:
    void place(QWidget* widget)
    {
        auto* host = findChild<LcduiHost*>(QString(), Qt::FindDirectChildrenOnly);
        int bottom = host && widget != host ? host->reservedBottom() : 0;
        widget->setGeometry(rect().adjusted(0, 0, 0, -bottom));
    }
};

// A view that goes away in a rebuild. The rebuild may run inside one of its
// own handlers (the retry button, the sleep cover's tap), so it is hidden
// and taken out now and deleted once that handler is done.
void discard(QWidget* view)
{
    view->hide();
    view->setParent(nullptr);
    view->deleteLater();
}

// Views replaced in a rebuild may hold the keyboard focus (a button of the
// top bar, a text field of the overlay); the game then gets it back instead
// of whichever widget Qt picks next.
class FocusKeeper {
public:
    explicit FocusKeeper(QWidget* screen)
        : m_screen(screen)
        , m_wasInside(screen->isAncestorOf(QApplication::focusWidget()))
    {
    }
    ~FocusKeeper()
    {
        QWidget* now = QApplication::focusWidget();
        if (m_wasInside && now != m_screen.data() && !(m_screen && m_screen->isAncestorOf(now)))
            m_screen->setFocus();
    }
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;

private:
    QPointer<QWidget> m_screen;
    bool m_wasInside;
};

} // namespace

// The game area: the space left for the game, which reports its size on
// every layout.
class GameScreen::GameArea : public FillStack {
public:
    explicit GameArea(GameScreen* screen)
        : m_screen(screen)
    {
        setObjectName(QStringLiteral("gameArea"));
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::black);
        setPalette(palette);
    }

    // The game's box: the area less the soft keys of a Canvas's commands.
    void reportViewBox() { m_screen->onViewBoxChanged(size() - QSize(0, reservedBottom())); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        FillStack::resizeEvent(event);
        reportViewBox();
    }

private:
    GameScreen* m_screen;
};

// Pointer presses anywhere over the game area count as activity, also those
// a control of the overlay takes for itself (a List row, a Form field).
class GameScreen::PressWatcher : public QObject {
public:
    explicit PressWatcher(GameScreen* screen)
        : m_screen(screen)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin) {
            auto* widget = qobject_cast<QWidget*>(watched);
            QWidget* area = m_screen->m_gameArea;
            if (widget && area && (widget == area || area->isAncestorOf(widget)))
                m_screen->noteActivity();
        }
        return false;
    }

private:
    GameScreen* m_screen;
};

GameScreen::GameScreen(QString gameId, bool standalone, QWidget* parent, std::shared_ptr<OneShotTimers> timers)
    : QWidget(parent)
    , m_gameId(std::move(gameId))
    , m_standalone(standalone)
    , m_timers(timers ? std::move(timers) : qtTimers())
    , m_input(std::make_unique<GameScreenInput>(*this, m_timers))
    , m_sizing(std::make_unique<GameScreenSizing>(*this, m_timers))
    , m_keypad(std::make_unique<GameScreenKeypad>(*this))
{
    setObjectName(QStringLiteral("gameScreen"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_gameArea = new GameArea(this);
    m_gameArea->installEventFilter(this);
    connect(this, &GameScreen::sessionChanged, this, [this] { m_input->setSession(m_session); });
}

GameScreen::~GameScreen()
{
    // The views go first: a keypad key held down reports its release as its
    // keypad is deleted, and a game that runs on hidden must still get it.
    m_pressWatcher.reset();
    if (m_gameArea && !m_gameArea->parent())
        delete m_gameArea;
    m_gameArea = nullptr;
    delete m_content;
    m_content = nullptr;
    dispose();
}

GameScreen* GameScreen::mainGameScreen(const QWidget* context)
{
    AppCore* core = views::AppScope::find(context);
    return core ? qobject_cast<GameScreen*>(core->window->mainGameScreen()) : nullptr;
}

GameScreenView* GameScreen::frameView() const
{
    return static_cast<GameScreenView*>(m_frameView.data());
}

std::optional<GameRecord> GameScreen::record() const
{
    if (!m_core || !m_core->library)
        return std::nullopt;
    return m_core->library->findGame(m_gameId);
}

void GameScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_core)
        takeDependencies();
    setFocus();
}

void GameScreen::takeDependencies()
{
    m_core = &views::AppScope::of(this);
    // The keypad shows only once the user switched it on.
    m_keypadShown = m_core->settings && m_core->settings->settings().keypadOn.value_or(false);
    if (!m_standalone)
        m_core->window->setMainGameScreen(this);
    holdAwake();
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app)
        m_connections.append(connect(app, &QGuiApplication::applicationStateChanged, this,
            &GameScreen::onGameAppLifecycle));
    if (m_core->library)
        m_connections.append(connect(m_core->library.get(), &LibraryStore::gamesChanged, this, [this] { rebuild(); }));
    if (m_core->runningGames)
        m_connections.append(connect(m_core->runningGames.get(), &RunningGames::gamesChanged, this,
            [this] { onRunningGamesChanged(); }));
    if (m_core->settings)
        m_connections.append(connect(m_core->settings.get(), &SettingsStore::settingsChanged, this, [this] { rebuild(); }));
    m_pressWatcher = std::make_unique<PressWatcher>(this);
    m_sizing->window().attach();
    scheduleStatsPoll();
    noteActivity();
    rebuild();
    publishGameMenuItems(*this);
}

bool GameScreen::isArranging() const
{
    return m_keypad->isArranging();
}

void GameScreen::setKeypadState(bool shown, bool beside)
{
    m_keypadShown = shown;
    m_keypadBeside = beside;
}

// A session stopped elsewhere (the running-games page) leaves the screen
// without a session, ended.
void GameScreen::onRunningGamesChanged()
{
    if (!m_session || m_startUnderWay || m_leaving || !m_core)
        return;
    if (m_core->runningGames->isGameRunning(m_gameId))
        return;
    m_session.reset();
    m_ended = true;
    rebuild();
    emit sessionChanged();
}

void GameScreen::onViewBoxChanged(QSize box)
{
    m_sizing->onViewBoxChanged(box);
    if (box.isEmpty() || !m_core || m_leaving || !record())
        return;
    if (m_session || m_startUnderWay || m_startError || m_ended)
        return;
    // The first layout starts the game, after the frame that laid it out.
    m_startUnderWay = true;
    QPointer<GameScreen> self(this);
    postToQtThread([self] {
        if (self)
            self->startGame();
    });
}

void GameScreen::takeSession(std::shared_ptr<SessionBackend> session, std::optional<BackendStats> status)
{
    m_session = std::move(session);
    m_status = status.value_or(BackendStats());
    m_startError.reset();
    rebuild();
    emit sessionChanged();
}

void GameScreen::startGame()
{
    if (!m_core)
        return;
    m_startUnderWay = true;
    const std::optional<GameRecord> game = record();
    if (!game) {
        m_startUnderWay = false;
        return;
    }
    RunningGames& running = *m_core->runningGames;
    if (std::optional<RunningGame> entry = running.runningEntryByGameId(m_gameId); entry && entry->session) {
        // It already runs in this process (hidden, or in another tab): show it.
        m_currentSize = entry->size;
        entry->session->setVisible(true);
        running.setCurrentGameId(m_gameId);
        takeSession(entry->session, entry->session->stats());
        applySoundSetting();
        m_startUnderWay = false;
        m_sizing->applyAutoSize();
        m_sizing->applyStoredScreenSize(false);
        m_core->library->markLastPlayed(m_gameId).onFailed([](const std::exception& error) {
            logFailure(QStringLiteral("Ghi lần chơi cuối"), QString::fromUtf8(error.what()));
        });
        return;
    }
    QPointer<GameScreen> self(this);
    const std::uint64_t attempt = ++m_startAttempt;
    m_sizing->claimGame().then([self, game, attempt](bool claimed) {
        if (!self || self->m_startAttempt != attempt)
            return;
        if (!claimed) {
            self->m_startUnderWay = false;
            self->m_ended = true;
            self->rebuild();
            return;
        }
        self->runStart(*game);
    });
}

// Steps from the stored size to the registered session; a failure of any of
// them becomes the start error.
QFuture<void> GameScreen::runStart(GameRecord game)
{
    QPointer<GameScreen> self(this);
    AppCore* core = m_core;
    const QString gameId = m_gameId;
    const std::uint64_t attempt = m_startAttempt;
    auto started = std::make_shared<std::shared_ptr<SessionBackend>>();
    return m_sizing->awaitStoredScreenSize()
        .then([self, core] {
            if (!self)
                throw ScreenDisposed();
            self->m_currentSize = self->m_sizing->firstScreenSize();
            return core->startupTask.subscribe();
        })
        .unwrap()
        .then([self, core, game] {
            if (!self)
                throw ScreenDisposed();
            return core->engine->startSession(game, self->m_currentSize.width(), self->m_currentSize.height(),
                core->library->rmsFolder(game.id));
        })
        .unwrap()
        .then([self, core, gameId, started](std::shared_ptr<SessionBackend> session) {
            if (!self) {
                // Nobody would ever stop it: its thread, sound and files go now.
                startTask<void>([session] { return session->stop(); }).onFailed([](const std::exception& error) {
                    logFailure(QStringLiteral("Dừng game"), QString::fromUtf8(error.what()));
                });
                throw ScreenDisposed();
            }
            *started = session;
            core->runningGames->registerRunningEntry({ gameId, self->m_currentSize, session });
            core->coordinator->unreserveGame(gameId);
            core->runningGames->setCurrentGameId(gameId);
            self->takeSession(session, std::nullopt);
            self->applySoundSetting();
            self->m_sizing->applyAutoSize();
            self->m_sizing->applyStoredScreenSize(self->m_standalone);
            // A failing library write must not hide a game that runs: it is
            // logged and the game stays shown.
            return core->library->markLastPlayed(gameId).onFailed([](const std::exception& error) {
                logFailure(QStringLiteral("Ghi lần chơi cuối"), QString::fromUtf8(error.what()));
            });
        })
        .unwrap()
        .then([self, core, gameId, attempt](QFuture<void> done) {
            const bool current = self && self->m_startAttempt == attempt;
            try {
                QFuture<void> copy = done;
                copy.waitForFinished();
            } catch (const ScreenDisposed&) {
            } catch (...) {
                const QString error = errorText(std::current_exception());
                logFailure(QStringLiteral("Mở game"), error);
                core->coordinator->unreserveGame(gameId);
                if (current)
                    self->m_startError = error;
            }
            if (current) {
                self->m_startUnderWay = false;
                // A start that took its session has shown it already: building
                // the screen again would let go of a keypad key held by then.
                if (!self->m_session || self->m_startError)
                    self->rebuild();
            }
        });
}

QFuture<void> GameScreen::stopViewSession(const std::shared_ptr<SessionBackend>& session)
{
    if (!session)
        return readyTask();
    if (m_core) {
        std::optional<RunningGame> entry = m_core->runningGames->runningEntryByGameId(m_gameId);
        if (entry && entry->session == session)
            return m_core->runningGames->stopGame(m_gameId);
    }
    return startTask<void>([session] { return session->stop(); });
}

void GameScreen::reloadGame()
{
    m_startUnderWay = true;
    ++m_startAttempt;
    std::shared_ptr<SessionBackend> old = std::move(m_session);
    m_session.reset();
    m_startError.reset();
    m_ended = false;
    m_status = BackendStats();
    rebuild();
    emit sessionChanged();
    releaseAllKeys();
    QPointer<GameScreen> self(this);
    stopViewSession(old).then([self](QFuture<void> done) {
        if (std::exception_ptr failure = taskFailure(done))
            logFailure(QStringLiteral("Dừng game"), failureDescription(failure));
        if (self)
            self->startGame();
    });
}

void GameScreen::restartGame()
{
    reloadGame();
    setFocus();
}

QList<GameRecord> GameScreen::tabGames(const AppCore& core, const QString& gameId)
{
    QList<GameRecord> tabs;
    for (const GameRecord& game : core.library->games()) {
        if (game.id == gameId || core.runningGames->isGameRunning(game.id))
            tabs.append(game);
    }
    return tabs;
}

QFuture<void> GameScreen::closeGameView()
{
    if (!m_core || !isVisible())
        return readyTask();
    if (m_standalone)
        return quitGameWindow();
    const std::optional<QString> neighbour = neighbourTab();
    std::shared_ptr<SessionBackend> old = leaveScreen();
    QPointer<GameScreen> self(this);
    return stopViewSession(old).then([self, neighbour](QFuture<void> done) {
        if (std::exception_ptr failure = taskFailure(done))
            logFailure(QStringLiteral("Dừng game"), failureDescription(failure));
        if (self)
            self->showNeighbourOrClose(neighbour);
    });
}

std::optional<QString> GameScreen::neighbourTab() const
{
    if (!m_core)
        return std::nullopt;
    QStringList ids;
    for (const GameRecord& game : tabGames(*m_core, m_gameId))
        ids.append(game.id);
    const qsizetype at = ids.indexOf(m_gameId);
    if (at > 0)
        return ids[at - 1];
    if (at == 0 && ids.size() >= 2)
        return ids[1];
    return std::nullopt;
}

std::shared_ptr<SessionBackend> GameScreen::leaveScreen()
{
    m_leaving = true;
    releaseAllKeys();
    std::shared_ptr<SessionBackend> old = std::move(m_session);
    m_session.reset();
    rebuild();
    emit sessionChanged();
    return old;
}

void GameScreen::showNeighbourOrClose(const std::optional<QString>& neighbour)
{
    views::PageNavigator* navigator = views::PageNavigator::of(this);
    if (!navigator || !m_core)
        return;
    if (neighbour && m_core->runningGames->isGameRunning(*neighbour)) {
        m_switching = true;
        navigator->maybePop();
        navigator->push(views::gameScreenRoute(*neighbour));
    } else {
        navigator->maybePop();
    }
}

void GameScreen::leaveKeepingGame(bool switching)
{
    m_leaving = true;
    m_switching = switching;
    if (!m_session)
        return;
    releaseAllKeys();
    if (!m_status.finished && !m_status.error) {
        m_session->setVisible(false); // it stays in the running games
        return;
    }
    std::shared_ptr<SessionBackend> old = std::move(m_session);
    m_session.reset();
    stopViewSession(old).onFailed([](const std::exception& error) {
        logFailure(QStringLiteral("Dừng game"), QString::fromUtf8(error.what()));
    });
}

QFuture<void> GameScreen::quitGameWindow()
{
    m_leaving = true;
    releaseAllKeys();
    std::shared_ptr<SessionBackend> old = std::move(m_session);
    m_session.reset();
    AppCore* core = m_core;
    return stopViewSession(old).then([core](QFuture<void> done) {
        if (std::exception_ptr failure = taskFailure(done))
            logFailure(QStringLiteral("Dừng game"), failureDescription(failure));
        if (core && core->coordinator)
            core->coordinator->stopHeartbeat();
        QCoreApplication::quit();
    });
}

void GameScreen::applySoundSetting()
{
    auto* engine = dynamic_cast<EngineBackend*>(m_session.get());
    if (!engine)
        return;
    const std::optional<GameRecord> game = record();
    engine->setSoundEnabled(game ? game->settings.sound : true);
}

void GameScreen::showGamePicker()
{
    if (isArranging() || m_picking)
        return;
    closeFloatingPanel(false);
    releaseAllKeys();
    if (m_session)
        m_session->setVisible(false);
    m_picking = true;
    rebuild();
}

void GameScreen::hideGamePicker()
{
    if (!m_picking)
        return;
    if (m_session)
        m_session->setVisible(!m_sleeping);
    m_picking = false;
    rebuild();
    setFocus();
}

void GameScreen::onGameAppLifecycle(Qt::ApplicationState state)
{
    // The game of a screen that is leaving stays hidden.
    if (!m_session || m_leaving)
        return;
    if (state == Qt::ApplicationActive || state == Qt::ApplicationInactive)
        m_session->setVisible(!m_sleeping && !m_picking);
    else
        m_session->setVisible(false);
}

void GameScreen::scheduleStatsPoll()
{
    QPointer<GameScreen> self(this);
    m_statsTimer = m_timers->start(STATS_POLL_MS, [self] {
        if (!self)
            return;
        self->pollSessionStats();
        self->scheduleStatsPoll();
    });
}

// Only a change of error or finished flag rebuilds the screen, unless the
// frames per second show.
void GameScreen::pollSessionStats()
{
    // A screen that is leaving is no longer shown: its game, kept running,
    // is the running games' to stop, which releases the session.
    if (!m_session || !m_core || m_leaving)
        return;
    const BackendStats stats = m_session->stats();
    const bool sameOutcome = stats.error == m_status.error && stats.finished == m_status.finished;
    m_status = stats;
    if (sameOutcome && !m_core->settings->settings().showStats)
        return;
    rebuildGameArea();
    emit statusChanged();
}

void GameScreen::releaseAllKeys()
{
    m_input->releaseAllKeys();
}

bool GameScreen::noteActivity()
{
    return m_sizing->noteActivity();
}

void GameScreen::setSleeping(bool sleeping)
{
    if (m_sleeping == sleeping)
        return;
    m_sleeping = sleeping;
    if (m_session)
        m_session->setVisible(!sleeping && !m_picking);
    rebuildGameArea();
}

void GameScreen::setKeypadBeside(bool beside)
{
    if (m_keypadBeside == beside)
        return;
    m_keypadBeside = beside;
    rebuild();
}

void GameScreen::setCurrentSize(QSize size)
{
    m_currentSize = size;
    if (m_core && m_core->runningGames->isGameRunning(m_gameId))
        m_core->runningGames->setGameSize(m_gameId, size);
}

void GameScreen::keyPressEvent(QKeyEvent* event)
{
    if (!handleKeyEvent(event, true))
        QWidget::keyPressEvent(event);
}

void GameScreen::keyReleaseEvent(QKeyEvent* event)
{
    if (!handleKeyEvent(event, false))
        QWidget::keyReleaseEvent(event);
}

// The releases of keys let go elsewhere (another window, a text field of
// the overlay) would never reach the screen: the game sees them now.
void GameScreen::focusOutEvent(QFocusEvent* event)
{
    releaseAllKeys();
    QWidget::focusOutEvent(event);
}

// The input notes the activity itself (a key that wakes the game goes no
// further).
bool GameScreen::handleKeyEvent(QKeyEvent* event, bool down)
{
    return m_input->handleKeyEvent(event, down);
}

// Wheel and touchpad scrolls over the frame, or over the overlay where none
// of its controls scrolled, rise to the game area and go to the input once.
bool GameScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel)
        m_input->onScrollSignal(static_cast<QWheelEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void GameScreen::rebuild()
{
    if (!m_core)
        return;
    const FocusKeeper keeper(this);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // The game area lives on through rebuilds, so the frame stays.
    m_gameArea->setParent(nullptr);
    if (m_content) {
        layout->removeWidget(m_content);
        discard(m_content);
        m_core->window->setKeypadPanel(this, nullptr);
    }
    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    layout->addWidget(m_content);
    const std::optional<GameRecord> game = record();
    if (!game) {
        m_gameArea->hide();
        column->addWidget(views::themedLabel(QStringLiteral("Game Không Còn Trong Thư Viện"), appFont(16, 700),
            views::currentTheme().text, Qt::AlignCenter));
        m_content->show();
        return;
    }
    if (QWidget* toolbar = buildGameToolbar(*this))
        column->addWidget(toolbar);
    if (m_picking) {
        m_gameArea->hide();
        if (QWidget* picker = buildGamePicker(*this))
            column->addWidget(picker, 1);
        m_content->show();
        return;
    }
    auto* body = new QBoxLayout(m_keypadBeside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    body->setSpacing(0);
    // In the column first, so the game area is parented before it shows and
    // never flashes up as a window of its own (which takes the focus).
    column->addLayout(body, 1);
    body->addWidget(m_gameArea, 1);
    m_gameArea->show();
    if (QWidget* keypad = buildKeypadPanel(*this)) {
        auto* panel = new QWidget();
        const views::AppTheme& theme = views::currentTheme();
        if (theme.dark) {
            // Light keys sit on the page itself; dark ones on a veiled surface.
            panel->setAutoFillBackground(true);
            QPalette palette = panel->palette();
            palette.setColor(QPalette::Window, views::withAlpha(theme.surface, 0.7));
            panel->setPalette(palette);
        }
        auto* panelLayout = new QVBoxLayout(panel);
        if (m_keypadBeside) {
            panel->setFixedWidth(views::ipx(KEYPAD_BESIDE_WIDTH));
            panelLayout->setContentsMargins(views::ipx(12), views::ipx(8), views::ipx(12), views::ipx(8));
        } else {
            panelLayout->setContentsMargins(views::ipx(14), views::ipx(12), views::ipx(14), views::ipx(12));
        }
        panelLayout->addWidget(keypad);
        body->addWidget(panel);
        m_core->window->setKeypadPanel(this, panel);
    }
    if (m_standalone) {
        auto* sizeControl = new GameSizeControl(m_sizing->sizeControlSize(),
            [this](int width, int height) { m_sizing->applyScreenSize(QSize(width, height)); });
        sizeControl->setObjectName(QStringLiteral("sizeControl"));
        column->addWidget(new WindowStatusBar(sizeControl));
    }
    m_content->show();
    rebuildGameArea();
}

void GameScreen::rebuildGameArea()
{
    const FocusKeeper keeper(this);
    QString kind;
    if (m_ended)
        kind = QStringLiteral("ended");
    else if (m_session && m_status.error)
        kind = QStringLiteral("error:") + *m_status.error;
    else if (m_session && m_status.finished)
        kind = QStringLiteral("ended");
    else if (!m_session && !m_startError)
        kind = QStringLiteral("starting");
    else if (!m_session)
        kind = QStringLiteral("startError:") + *m_startError;
    else
        kind = QStringLiteral("running");
    if (kind != m_gameAreaKind || (kind == QStringLiteral("running") && (!frameView() || frameView()->config().session != m_session))) {
        m_gameAreaKind = kind;
        for (QWidget* child : m_gameArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            discard(child);
        if (QWidget* content = buildGameAreaContent()) {
            content->setParent(m_gameArea);
            content->show();
        }
    }
    GameScreenView* view = frameView();
    if (!view)
        return;
    const std::optional<GameRecord> game = record();
    const bool ownSize = game && m_sizing->screenSizeIsGameOwn();
    view->configure({ m_session, ownSize ? game->settings.scale : ScaleMode::fit, true, false });
    const bool showStats = m_core && m_core->settings->settings().showStats;
    auto* badge = view->findChild<FpsBadge*>();
    const QString fpsText = QString::number(std::lround(m_status.framesPerSecond));
    if (showStats && !badge)
        view->setCornerBadge(new FpsBadge(fpsText));
    else if (showStats)
        badge->setText(fpsText);
    else if (badge)
        view->setCornerBadge(nullptr);
    auto* sleepCover = m_gameArea->findChild<SleepOverlay*>();
    if (m_sleeping && !sleepCover) {
        auto* cover = new SleepOverlay([this] { noteActivity(); }, m_gameArea);
        cover->show();
        cover->raise();
    } else if (!m_sleeping && sleepCover) {
        discard(sleepCover); // its own tap may have woken the game
    }
}

QWidget* GameScreen::buildGameAreaContent()
{
    m_frameView.clear();
    const QString& kind = m_gameAreaKind;
    if (kind == QStringLiteral("ended"))
        return buildGameEndedView(*this);
    if (kind.startsWith(QStringLiteral("error:")))
        return new GameErrorView(*m_status.error, [this] { reloadGame(); });
    if (kind.startsWith(QStringLiteral("startError:")))
        return new GameErrorView(*m_startError, [this] { reloadGame(); });
    if (kind == QStringLiteral("starting"))
        return nullptr; // the area's own black
    auto* stack = new FillStack();
    auto* view = new GameScreenView(stack, m_timers);
    view->setObjectName(QStringLiteral("frameView"));
    m_frameView = view;
    // Wheel events reach the input through the game area's filter alone:
    // the frame view and the overlay pass what they leave on to the area,
    // so a filter on them too would send every notch twice.
    if (QWidget* overlay = buildScreenOverlay(*this, m_session)) {
        overlay->setParent(stack);
        if (auto* host = qobject_cast<LcduiHost*>(overlay)) {
            // The soft keys of a Canvas's commands come and go with the
            // game's screens; the frame and the game's size make room.
            connect(host, &LcduiHost::screenChanged, stack, [this, stack, host, kept = 0]() mutable {
                if (host->reservedBottom() == kept)
                    return;
                kept = host->reservedBottom();
                stack->layOut();
                m_gameArea->reportViewBox();
            });
        }
    }
    return stack;
}

void GameScreen::dispose()
{
    if (!m_core)
        return;
    AppCore* core = m_core;
    if (!m_standalone)
        core->window->clearMainGameScreen(this);
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_pressWatcher.reset();
    releaseAwake();
    m_statsTimer.reset();
    m_sizing->dispose();
    m_input->dispose();
    if (!m_standalone && !m_switching) {
        // Back to the application's own title and icon.
        m_sizing->resetWindowTitle();
    }
    closeFloatingPanel(false);
    GameScreen* current = qobject_cast<GameScreen*>(core->window->mainGameScreen());
    const bool anotherShowsIt = current && current != this && current->m_gameId == m_gameId;
    if (!anotherShowsIt && core->runningGames->currentGameId() == m_gameId)
        core->runningGames->setCurrentGameId(std::nullopt);
    if (!m_session)
        return;
    std::optional<RunningGame> entry = core->runningGames->runningEntryByGameId(m_gameId);
    if (!entry || entry->session != m_session) {
        startTask<void>([session = m_session] { return session->stop(); }).onFailed([](const std::exception& error) {
            logFailure(QStringLiteral("Dừng game"), QString::fromUtf8(error.what()));
        });
    } else if (!anotherShowsIt) {
        m_session->setVisible(false); // keeps running; the running-games page lists it
    }
    m_session.reset();
}

void installGameScreenRoute()
{
    views::setGameScreenFactory([](const QString& gameId) { return new GameScreen(gameId, false); });
}

} // namespace zrv::app
