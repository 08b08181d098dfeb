// app/library maintenance: the changes of the library after games are in
// it — duplicating, removing, deleting save data, the manual order. Each
// change of the list goes through the store, which saves and notifies.
// Widget-free; Qt thread.
#pragma once

#include "app/core/task.h"
#include "app/library/game_record.h"
#include "app/library/library_store.h"

#include <QString>

#include <optional>

namespace zrv::app {

// A copy with its own .jar, the name + " (n+1)" (n: the games whose name
// begins with the game's name) and an empty save-data folder; every other
// field carried over. None for an unknown id. A failing copy of the .jar
// adds nothing.
QFuture<std::optional<GameRecord>> duplicateGame(LibraryStore& store, const QString& gameId);

// Takes the game out of the list and saves; then deletes its .jar (only one
// of the library's own files) and its save data, logging what fails. The
// list is saved first so a file that cannot be deleted never leaves the
// game in the library.
QFuture<void> removeGame(LibraryStore& store, const QString& gameId);

// Deletes the game's save-data folder with everything in it. Answers
// whether there was one. Throws for an id that cannot name a folder, and
// passes on a failed delete.
bool deleteSaveDataFolder(const LibraryStore& store, const QString& gameId);
// deleteSaveDataFolder, with a failure logged rather than passed on.
void deleteSaveData(const LibraryStore& store, const QString& gameId);

// The manual order: moves the game at from to to (limited to the list) and
// saves; nothing when from is no position or equals to.
QFuture<void> moveGame(LibraryStore& store, int from, int to);

// removeGame for every game, one after another.
QFuture<void> removeAllGames(LibraryStore& store);

} // namespace zrv::app
