// app/play game screen parts: the places where the views built around the
// play screen plug in. The play screen calls each when it rebuilds and owns
// what it gets; null means the part shows nothing. The plain forms here
// stand until each part is built in full.
#pragma once

#include "app/play/session_backend.h"

#include <QWidget>

#include <memory>

namespace zrv::app {

class GameScreen;

// The top bar: in the main window, and in a separate window while the keypad
// is being arranged.
QWidget* buildGameToolbar(GameScreen& screen);
// The on-screen keypad panel, below the game area or beside it (324 px wide);
// null when no keypad shows.
QWidget* buildKeypadPanel(GameScreen& screen);
// The game's high-level screens over the frame; null for none.
QWidget* buildScreenOverlay(GameScreen& screen, const std::shared_ptr<SessionBackend>& session);
// In place of the game once it exited or its start was refused.
QWidget* buildGameEndedView(GameScreen& screen);
// In place of the game while the user picks another game for the window.
QWidget* buildGamePicker(GameScreen& screen);

} // namespace zrv::app
