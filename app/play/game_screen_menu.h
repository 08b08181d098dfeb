// app/play game screen menu: the actions of the play screen's menus (the
// toolbar's popup, the title-bar menus of a separate game window, the
// items it hands the main window's menu bar) and its top bar. Every action
// ends with the keyboard back on the play screen, so the game keeps getting
// keys. Qt thread only.
#pragma once

#include "app/core/enum_texts.h"
#include "app/core/menu_model.h"
#include "app/core/task.h"
#include "app/library/game_record.h"

#include <vector>

class QWidget;

namespace zrv::app {

class GameScreen;

// The dispatcher of the toolbar, the popup and the title-bar items.
void onMenu(GameScreen& screen, GameMenu action);

// Pushes the game's settings page; afterwards a change of the size or the
// frame rate restarts the game, one of only the automatic base resizes it.
QFuture<void> openGameSettings(GameScreen& screen);
QFuture<void> openKeypadSettings(GameScreen& screen);
QFuture<void> openKeyMapping(GameScreen& screen);
// Picks a .jar, adds it to the library and opens it in its own window.
QFuture<void> openJarInNewWindow(GameScreen& screen);
// Brings forward the window that shows the game, or opens one for it.
QFuture<void> openRecentFromGameWindow(GameScreen& screen, const QString& gameId);
void toggleAutoSleep(GameScreen& screen);
// Flips the window's always-on-top flag (kept by the process's WindowState).
void toggleWindowTopmost(GameScreen& screen);

// The bar above the game: in the main window always, in a separate window
// only while arranging; null otherwise.
QWidget* buildGameScreenToolbar(GameScreen& screen);

// The main window's play screen hands its "Hiện Bàn Phím" and rotation
// items to the window's menu bar.
void publishGameMenuItems(GameScreen& screen);

// The title-bar menus of a separate game window: "File" and "Cấu Hình".
std::vector<TitleMenu> gameWindowMenus(GameScreen& screen);

} // namespace zrv::app
