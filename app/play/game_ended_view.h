// app/play game ended view: what the play screen shows once its game has
// exited — "Game Đã Thoát", "Chơi Lại", and the way back: in the main window
// a five-second countdown to the library, in a game window "Đóng Cửa Sổ" —
// and leaveGameScreen, the play screen's way out. Qt thread only.
#pragma once

#include "app/play/sound_player.h"

#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace zrv::app {

class GameScreen;

class GameEndedView : public QWidget {
    Q_OBJECT
public:
    static constexpr int COUNTDOWN_SECONDS = 5;
    static constexpr int TICK_MS = 1000;

    // inWindow: the screen is a separate game window's (no countdown).
    GameEndedView(std::function<void()> leave, std::function<void()> restart, bool inWindow,
        std::shared_ptr<OneShotTimers> timers = qtTimers(), QWidget* parent = nullptr);

    int secondsLeft() const { return m_secondsLeft; }
    bool isCounting() const { return m_tick != nullptr; }
    // "Kho Game - <n>s" in the main window, "Đóng Cửa Sổ" in a game window.
    QString leaveLabel() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void tick();
    void placeLeaveButton();
    void stopCountdown() { m_tick.reset(); }

    std::function<void()> m_leave;
    std::function<void()> m_restart;
    const bool m_inWindow;
    std::shared_ptr<OneShotTimers> m_timers;
    std::unique_ptr<OneShotTimer> m_tick;
    bool m_started = false;
    int m_secondsLeft = COUNTDOWN_SECONDS;
    QVBoxLayout* m_buttons = nullptr;
    QWidget* m_leaveButton = nullptr;
};

// The play screen's way out: a game window quits; the main window's screen
// leaves its game running hidden (stopped when it ended or failed) and
// closes its page.
void leaveGameScreen(GameScreen& screen);

} // namespace zrv::app
