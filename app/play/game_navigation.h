// app/play game navigation: the two steps through which the main window
// shows a game — showGameScreen (bring the game's play screen up, reusing
// the open one) and switchGameScreen (turn an open play screen into another
// game's). Qt thread only, main window.
#pragma once

#include <QString>
#include <QWidget>

namespace zrv::app {

class GameScreen;

// Shows the game's play screen on the navigator of context: the route last
// put up while its screen has not taken over yet, else the open play screen
// (switched to the game), else a new route over the first page.
void showGameScreen(QWidget* context, const QString& gameId);

// Turns an open play screen into the game's: nothing when it shows that
// game already; its game keeps running hidden unless it ended or failed.
void switchGameScreen(GameScreen& screen, const QString& gameId);

// The page of the route showGameScreen or switchGameScreen put up last
// (until that play screen became the main window's current one), or null.
QWidget* pendingGameRoute();

} // namespace zrv::app
