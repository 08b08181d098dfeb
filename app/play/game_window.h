// app/play game window: what the play screens of a process share about
// windows and other processes: whether another live process already shows a
// game (the launch gate), and the keep-awake requests of the screens; and
// each play screen's side of its window (GameWindowBinding). Qt thread only.
#pragma once

#include "app/core/menu_model.h"
#include "app/core/process_record.h"
#include "app/core/settings_store.h"
#include "app/core/task.h"
#include "app/library/game_record.h"
#include "app/play/sound_player.h"

#include <QMetaObject>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

namespace zrv::app {

// For the launch gate a registration is live while its last heartbeat is
// less than 4000 ms old (the coordinator keeps records longer).
inline constexpr int64_t LAUNCH_GATE_LIVE_MS = 4000;
bool isLiveRecord(const ProcessRecord& record, int64_t nowMs);
bool isLiveRecord(const ProcessRecord& record);

// Whether the game may be shown or started in this process: false when
// another live process shows it and it does not run here (that window comes
// forward, with the toast "Game Đang Mở Ở Cửa Sổ Riêng"). A dead
// registration is dropped by a rescan and does not count.
bool tryLaunchGame(const QWidget& context, const GameRecord& game);

// A play screen asks the display to stay awake while it is open.
void holdAwake();
void releaseAwake();

class GameScreen;

// One play screen's side of its window: the game's screen size following the
// window the user drags, the window fitted to the game and grown for the
// keypad panel, a separate window's size remembered per game, and in the
// main window the title, the icon and the menu registry. Every continuation
// after a window call checks again that the screen is there, not leaving,
// and still wants the size it worked for.
class GameWindowBinding {
public:
    static constexpr int FOLLOW_DEBOUNCE_MS = 200;
    static constexpr int REMEMBER_SIZE_MS = 1000;
    static constexpr int KEYPAD_BESIDE_GROWTH = 324;

    GameWindowBinding(GameScreen& screen, std::shared_ptr<OneShotTimers> timers);
    ~GameWindowBinding();

    // When the screen first gets its dependencies: listens to the window's
    // resizes, the library and the running games; the main window's title,
    // icon and menu registry; the window grown for a shown keypad.
    void attach();
    // In the main window, unless another game's screen takes over.
    void leaveMainWindow();
    void dispose();

    // The window was resized (the counter rose) or the game area laid out.
    void onWindowMetricsChanged();
    // The resize counter moved since this screen last acted on it.
    bool resizeUnseen() const;
    // A layout of the game area with a session whose size follows the window.
    void onGameAreaLaidOut();
    // The game area becomes the application-wide size; without force only
    // after a resize this screen has not acted on.
    void adoptWindowSize(bool force = false);
    // The session takes the size (once per size).
    void applyScreenSizeToGame(QSize size);
    // Asks for a window that holds the game at size with the top bar and the
    // keypad; a size that follows the window shrinks to what the window got
    // and is stored with persist.
    QFuture<void> fitWindowToGame(QSize size, bool onScreen, StoreSize persist = StoreSize::no);
    // Grows the window for the keypad panel below the game, or beside it
    // (324 wider) when below would pass the screen's usable bottom; answers
    // the growth (width, height), none without a laid-out panel.
    QFuture<std::optional<QSize>> growWindowForKeypad(QSizeF windowSize);
    // A separate window's size, saved for the game 1 s after it last changed
    // unless the window fills the screen.
    void trackWindowSize(QSizeF size);
    // The main window's bars show this screen's sizes again.
    void refreshMenus();
    // The window's size in logical pixels.
    QSizeF windowSize() const;
    // The game goes to a game-window process of its own: stopped here first,
    // so a failed start leaves it stopped rather than running twice.
    QFuture<void> moveGameToWindow(const QString& gameId);

private:
    bool isActive() const;
    void rememberWindowSize(QSizeF size);
    void fillNameFromJar();
    void onLibraryChanged();
    void growForShownKeypad();
    void registerMenus();
    SubMenu screenSizeMenuItems();

    GameScreen& m_screen;
    std::shared_ptr<OneShotTimers> m_timers;
    bool m_attached = false;
    int m_lastSeenCount = 0;
    std::unique_ptr<OneShotTimer> m_followTimer;
    std::optional<QSizeF> m_savedWindowSize;
    std::optional<QSizeF> m_pendingWindowSize;
    std::unique_ptr<OneShotTimer> m_rememberTimer;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace zrv::app
