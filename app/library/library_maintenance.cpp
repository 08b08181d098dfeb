// app/library maintenance: duplicate, remove, save data, order.
#include "app/library/library_maintenance.h"

#include "app/core/file_ops.h"
#include "app/core/log.h"
#include "app/library/import_rules.h"
#include "app/library/library_search.h"

#include <QDir>

#include <memory>

namespace zrv::app {

namespace {

// Position in the stored order, as takeAt in removeGame needs it; the first match counts, and -1
// means an unknown id.
int indexOf(const LibraryStore& store, const QString& gameId)
{
    const QList<GameRecord>& games = store.games();
    for (int i = 0; i < games.size(); ++i) {
        if (games[i].id == gameId)
            return i;
    }
    return -1;
}

// Removes the first id and calls itself with the rest from the continuation, so a removal starts
// only after the one before has ended. With two ids, removeGame runs twice and the third call
// finishes done. The store is held by plain pointer and must outlive the chain.
void removeEach(LibraryStore* store, QStringList ids, std::shared_ptr<QPromise<void>> done)
{
    if (ids.isEmpty()) {
        done->finish();
        return;
    }
    const QString next = ids.takeFirst();
    removeGame(*store, next).then([store, ids, done](QFuture<void> removed) {
        try {
            // waitForFinished rethrows the error of a failed removal, which ends the run with the
            // remaining ids still in the library.
            QFuture<void> copy = removed;
            copy.waitForFinished();
        } catch (...) {
            done->setException(std::current_exception());
            done->finish();
            return;
        }
        removeEach(store, ids, done);
    });
}

} // namespace

QFuture<std::optional<GameRecord>> duplicateGame(LibraryStore& store, const QString& gameId)
{
    const std::optional<GameRecord> game = store.findGame(gameId);
    if (!game)
        return readyTask<std::optional<GameRecord>>(std::nullopt);
    const QString id = LibraryStore::newGameFileId();
    std::optional<QString> jarPath;
    if (game->jarPath) {
        jarPath = QDir(store.gamesFolder()).filePath(id + QStringLiteral(".jar"));
        try {
            createFolders(store.gamesFolder());
            copyFile(*game->jarPath, *jarPath);
        } catch (...) {
            // A copy that broke off may leave part of a file under the new name.
            deleteQuietly(*jarPath);
            return failedTask<std::optional<GameRecord>>(std::current_exception());
        }
    }
    // The game counts itself, so the first copy of "Snake" is "Snake (2)"; with both in the list,
    // the next is "Snake (3)".
    int sameStart = 0;
    for (const GameRecord& other : store.games()) {
        if (other.name.startsWith(game->name))
            ++sameStart;
    }
    GameRecordChanges changes;
    // rmsFolder is built from the id, so the new id also gives the copy its own save-data folder.
    changes.id = id;
    changes.name = game->name + QStringLiteral(" (%1)").arg(sameStart + 1);
    changes.jarPath = jarPath;
    changes.addedAt = DateTime::now();
    const GameRecord copy = copyGameRecord(*game, changes);
    store.mutableGames().append(copy);
    return store.saveLibrary().then([copy] { return std::optional<GameRecord>(copy); });
}

QFuture<void> removeGame(LibraryStore& store, const QString& gameId)
{
    const int at = indexOf(store, gameId);
    if (at < 0)
        return readyTask();
    const GameRecord game = store.mutableGames().takeAt(at);
    LibraryStore* library = &store;
    // This continuation is skipped when the save fails: the files then stay on disk, and the
    // caller gets the error. The record is captured by value because it has already left the list.
    return library->saveLibrary().then([library, game] {
        if (game.jarPath && fileExists(*game.jarPath)) {
            if (!isOwnGameJar(library->gamesFolder(), *game.jarPath)) {
                // library.json can be edited by hand: a path outside the games
                // folder is the user's own file.
                logLine(QStringLiteral("Giữ file ngoài thư mục game: ") + *game.jarPath);
            } else {
                // Caught here so that the save data below is still deleted when the .jar cannot
                // be.
                try {
                    if (!QFile::remove(*game.jarPath))
                        throw std::runtime_error(QFile(*game.jarPath).errorString().toStdString());
                } catch (const std::exception& error) {
                    logFailure(QStringLiteral("Xóa file game ") + *game.jarPath, QString::fromUtf8(error.what()));
                }
            }
        }
        deleteSaveData(*library, game.id);
    });
}

bool deleteSaveDataFolder(const LibraryStore& store, const QString& gameId)
{
    const QString folder = store.rmsFolder(gameId); // throws for an unsafe id
    if (!folderExists(folder))
        return false;
    // removeRecursively goes on past an entry it cannot delete, so the folder may be partly
    // emptied when this throws.
    if (!QDir(folder).removeRecursively())
        throw FileSystemError(QStringLiteral("removeRecursively"), folder, EIO);
    return true;
}

void deleteSaveData(const LibraryStore& store, const QString& gameId)
{
    try {
        deleteSaveDataFolder(store, gameId);
    } catch (const GameRecordError&) {
        // An id that is no folder name has no save data to delete.
    } catch (const std::exception& error) {
        logLine(QStringLiteral("Không xóa được dữ liệu lưu của game ") + gameId + QStringLiteral(": ")
            + QString::fromUtf8(error.what()));
    }
}

QFuture<void> moveGame(LibraryStore& store, int from, int to)
{
    // With three games, moving 0 to 9 takes the first out and inserts it at 2, the end of the
    // shortened list.
    if (!moveListItem(store.mutableGames(), from, to))
        return readyTask();
    return store.saveLibrary();
}

QFuture<void> removeAllGames(LibraryStore& store)
{
    // The ids are collected first because each removeGame changes the list this loop walks over.
    QStringList ids;
    for (const GameRecord& game : store.games())
        ids.append(game.id);
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> finished = done->future();
    removeEach(&store, ids, done);
    return finished;
}

} // namespace zrv::app
