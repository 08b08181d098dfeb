// app/library running game actions: the library changes that first have to
// end a game — here or in another process's game window: the card's stop,
// the stop before a delete, deleting save data, clearing the library and the
// main window's "Đóng File". Qt thread only.
#pragma once

#include "app/core/process_record.h"
#include "app/core/task.h"
#include "app/library/game_record.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <stdexcept>

namespace zrv::app {

struct AppCore;

// A game window that was asked to close and did not end in time.
class GameWindowStillOpen : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The card's "Dừng": a game only a game-window process shows has that window
// closed and its registration dropped; otherwise it stops here.
QFuture<void> stopLibraryGame(AppCore& core, const QString& gameId);

// Before a delete: a game-window process that shows the game is closed and
// awaited (failing with GameWindowStillOpen when it lives on), its
// registration dropped; then the game stops here.
QFuture<void> stopGameForDelete(AppCore& core, const QString& gameId);

// "Xóa Dữ Liệu" of the game settings: asks, stops the game here, deletes its
// save-data folder and says how that went.
QFuture<void> confirmDeleteSaveData(QWidget* context, AppCore& core, const GameRecord& game);

// After "Xóa Hết": closes every game window (one after another, each
// awaited), stops the games here, then removes every game with its .jar and
// save data.
QFuture<void> clearLibrary(AppCore& core);

// The game shown after the current one closes: in library order of the
// games that are it or run here, the one before it, else the second; none
// when it stands alone.
std::optional<QString> closingNeighbour(const AppCore& core, const QString& gameId);

// "Đóng File": with a registration the game's window is closed; else the
// game stops here and, when it was the main window's current game, the
// window goes back to its first page and shows the neighbour that runs here.
QFuture<void> closeRunningGame(
    QWidget* screen, AppCore& core, const QString& gameId, const std::optional<ProcessRecord>& registration);

} // namespace zrv::app
