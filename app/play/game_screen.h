// app/play game screen: the play screen of one library game. It starts the
// game's session (or takes over the one already running in this process),
// shows its frames, and stops, restarts or closes it. It is a page of the
// main window or the whole content of a game-window process.
//
// The parts built around it plug in at fixed places: the top bar, the keypad
// panel, the high-level screen overlay, the ended view and the game picker
// come from game_screen_parts.h; keyboard, keypad and scroll input is
// GameScreenInput (game_screen_input.h), sizing and sleep GameScreenSizing
// (game_screen_sizing.h), each one per screen. Qt thread only.
#pragma once

#include <cstdint>

#include "app/library/game_record.h"
#include "app/play/session_backend.h"
#include "app/play/sound_player.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>
#include <optional>

namespace zrv::app {

struct AppCore;
class GameScreenView;
class GameScreenInput;
class GameScreenSizing;
class GameScreenKeypad;

class GameScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int STATS_POLL_MS = 500;
    static constexpr int KEYPAD_BESIDE_WIDTH = 324;

    // standalone: the screen is the content of a game-window process. The
    // core comes from the AppScope above the screen once it is shown; timers
    // are the product's QTimers unless a test gives its own.
    GameScreen(QString gameId, bool standalone, QWidget* parent = nullptr, std::shared_ptr<OneShotTimers> timers = {});
    ~GameScreen() override;

    const QString& gameId() const { return m_gameId; }
    bool isStandalone() const { return m_standalone; }
    // Null until the screen took its dependencies (first shown).
    AppCore* core() const { return m_core; }
    // The game's library record; none when it left the library.
    std::optional<GameRecord> record() const;

    const std::shared_ptr<SessionBackend>& session() const { return m_session; }
    const BackendStats& status() const { return m_status; }
    const std::optional<QString>& startError() const { return m_startError; }
    // The game's screen size in pixels: what the session was started or last
    // resized with.
    QSize currentSize() const { return m_currentSize; }
    // The frame view while a session runs, else null.
    GameScreenView* frameView() const;

    bool isStartUnderWay() const { return m_startUnderWay; }
    bool isLeaving() const { return m_leaving; }
    bool isEnded() const { return m_ended; }
    bool isPicking() const { return m_picking; }
    bool isSleeping() const { return m_sleeping; }
    bool isKeypadShown() const { return m_keypadShown; }
    bool isKeypadBeside() const { return m_keypadBeside; }
    // The keypad is being arranged (its panel's arranging mode answers it).
    bool isArranging() const;
    // The keypad switch and where the panel stands; the caller rebuilds.
    void setKeypadState(bool shown, bool beside);

    // Starts or resumes the session: after the first layout of the game area
    // and from reloadGame.
    void startGame();
    // Drops the session and any error, stops the old session and starts anew.
    void reloadGame();
    void restartGame();
    // The close action: in a game window the process ends; in the main window
    // the session stops and a neighbouring running tab game takes the page.
    QFuture<void> closeGameView();
    QFuture<void> quitGameWindow();
    // The tab that takes the page when this game leaves it: the one before,
    // or the second when this one is first.
    std::optional<QString> neighbourTab() const;
    // Leaving: keys let go, the session handed back for stopping, the screen
    // rebuilt without it.
    std::shared_ptr<SessionBackend> leaveScreen();
    // After leaving: the neighbour's screen takes the page when it still runs
    // here, else the page closes.
    void showNeighbourOrClose(const std::optional<QString>& neighbour);
    // The screen goes with its game left running (leaveGameScreen; with
    // switching, switchGameScreen, which keeps the window title for the next
    // screen): held keys go, an ended or failed session is stopped, a running
    // one hidden.
    void leaveKeepingGame(bool switching);
    // Through RunningGames when it is this game's registered session.
    QFuture<void> stopViewSession(const std::shared_ptr<SessionBackend>& session);
    // The game's sound setting to an engine session.
    void applySoundSetting();
    // The game picker replaces the game (the top bar's "add a game"): held
    // keys go, the session is hidden. Not while arranging or picking.
    void showGamePicker();
    // Back to the game from the picker: the session shows again.
    void hideGamePicker();
    // The application going to the background hides the game; coming back
    // shows it unless it sleeps or the picker is open.
    void onGameAppLifecycle(Qt::ApplicationState state);

    // The tabs of the main window: the library records, in library order,
    // of the given game and of the games running in this process.
    static QList<GameRecord> tabGames(const AppCore& core, const QString& gameId);

    // Input: all held keys are let go (the keypad and keyboard input fill it).
    void releaseAllKeys();
    // Any user activity: wakes a sleeping game (answers whether it slept)
    // and restarts the idle time.
    bool noteActivity();

    // Rebuilds what the screen shows from its state.
    void rebuild();
    void setSleeping(bool sleeping);
    // The keypad panel stands right of the game instead of below it.
    void setKeypadBeside(bool beside);
    // The game's screen size changed (the session was resized to it).
    void setCurrentSize(QSize size);

    GameScreenInput& input() const { return *m_input; }
    // The timers the screen and its parts run on.
    const std::shared_ptr<OneShotTimers>& timers() const { return m_timers; }
    GameScreenSizing& sizing() const { return *m_sizing; }
    GameScreenKeypad& keypad() const { return *m_keypad; }

    // The play screen the main window of context's process shows, if any
    // (the process's WindowState keeps it).
    static GameScreen* mainGameScreen(const QWidget* context);

signals:
    // The session or its status changed (after the screen rebuilt).
    void sessionChanged();
    void statusChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class GameArea;
    class PressWatcher;

    void takeDependencies();
    void onViewBoxChanged(QSize box);
    void onRunningGamesChanged();
    void scheduleStatsPoll();
    void pollSessionStats();
    void takeSession(std::shared_ptr<SessionBackend> session, std::optional<BackendStats> status);
    QFuture<void> runStart(GameRecord record);
    bool handleKeyEvent(QKeyEvent* event, bool down);
    void dispose();
    void rebuildGameArea();
    QWidget* buildGameAreaContent();

    const QString m_gameId;
    const bool m_standalone;
    std::shared_ptr<OneShotTimers> m_timers;
    AppCore* m_core = nullptr;

    std::shared_ptr<SessionBackend> m_session;
    std::optional<QString> m_startError;
    BackendStats m_status;
    QSize m_currentSize;

    bool m_startUnderWay = false;
    // Counts the starts asked for: the steps of a start that a newer one
    // (a retry) has replaced must not end the newer one's start.
    std::uint64_t m_startAttempt = 0;
    bool m_leaving = false;
    bool m_ended = false;
    bool m_picking = false;
    bool m_switching = false;
    bool m_sleeping = false;
    bool m_keypadShown = false;
    bool m_keypadBeside = false;

    std::unique_ptr<GameScreenInput> m_input; // keyboard, keypad and scroll input
    std::unique_ptr<GameScreenSizing> m_sizing; // screen size, window following and sleep
    std::unique_ptr<GameScreenKeypad> m_keypad; // the keypad panel and arranging
    std::unique_ptr<OneShotTimer> m_statsTimer;
    QList<QMetaObject::Connection> m_connections;
    std::unique_ptr<PressWatcher> m_pressWatcher; // presses anywhere over the game are activity

    // Built by rebuild.
    QWidget* m_content = nullptr; // everything below the screen's own layout
    GameArea* m_gameArea = nullptr;
    QPointer<QWidget> m_frameView; // a GameScreenView
    QString m_gameAreaKind; // what the game area shows, to rebuild it only on a change
};

// The main window's play screen of a game: installed as the page factory of
// the game screen route.
void installGameScreenRoute();

} // namespace zrv::app
