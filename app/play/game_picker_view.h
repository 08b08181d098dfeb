// app/play game picker view: the library's games in place of the game while
// the user adds another game to the main window's play screen ("Chọn Game").
// Qt thread only.
#pragma once

#include "app/library/game_record.h"

#include <QScrollArea>

#include <functional>

namespace zrv::app {

struct AppCore;

class GamePickerView : public QScrollArea {
    Q_OBJECT
public:
    // currentGameId: the game of this play screen ("Đang Mở"); pick runs
    // with the card's game.
    GamePickerView(AppCore& core, QString currentGameId, std::function<void(const GameRecord&)> pick,
        QWidget* parent = nullptr);

    // The cards' games, in library order.
    const QList<GameRecord>& games() const { return m_games; }

private slots:
    void rebuild();

private:
    AppCore& m_core;
    const QString m_currentGameId;
    std::function<void(const GameRecord&)> m_pick;
    QList<GameRecord> m_games;
};

class GameScreen;

// What the picker's choice does on a play screen: its own game ends picking
// (endPicking); another is switched to through the launch gate.
void pickGame(GameScreen& screen, const GameRecord& game, const std::function<void()>& endPicking);

} // namespace zrv::app
