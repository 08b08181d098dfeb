// app/library jar import: adding, overwriting, the import of one file and
// the icon backfill.
#include "app/library/jar_import.h"

#include "app/core/file_ops.h"
#include "app/core/log.h"
#include "app/core/task.h"
#include "app/core/serial_task_queue.h"
#include "app/library/import_rules.h"
#include "app/library/import_texts.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace zrv::app {

namespace {

// Brings a .jar into the library as a new game or as the new file of an existing one, and fills in
// missing icons. importJar reads the MIDlet name first, looks for games sharing it and, if there
// are some, lets the context's callback choose between adding, overwriting and skipping. Both
// writing roads put the file in the games folder, inspect that copy, change the record in memory
// and save the store, with one clean-up function for failures at any step. Work continues in
// future callbacks, so games are found again by id after a wait, and the store and inspector must
// outlive the returned futures.
const QString gameGoneText = QStringLiteral("Không Tìm Thấy Game Cần Ghi Đè");

std::function<void(const QString&)>& writeHook()
{
    // One function-local object serves both the setter and putGameFile, and it is made on first
    // use, so the start-up order of globals does not matter. It is empty unless set.
    static std::function<void(const QString&)> hook;
    return hook;
}

// Every failure of adding and overwriting reaches the caller as a user text.
std::exception_ptr asFormatError(std::exception_ptr error)
{
    // Rethrowing is the way to learn the type behind an exception_ptr, which must not be null
    // here. JarFormatError is itself a std::exception, so its handler has to come first; otherwise
    // its own text would be put through gameFileErrorText.
    try {
        std::rethrow_exception(error);
    } catch (const JarFormatError&) {
        return std::current_exception();
    } catch (const std::exception& other) {
        return std::make_exception_ptr(JarFormatError(gameFileErrorText(other)));
    } catch (...) {
        return std::make_exception_ptr(JarFormatError(gameFileErrorText(std::runtime_error("unknown failure"))));
    }
}

// Step "copy the source file, or write the bytes and flush" of adding and
// overwriting.
void putGameFile(const JarSource& source, const QString& target)
{
    // The path wins over the bytes. With neither, an empty file is written.
    if (source.path)
        copyFile(*source.path, target);
    else
        writeFileBytes(target, source.bytes.value_or(QByteArray()), Flush::yes);
    // The hook runs once the file is in place, so a hook that throws leaves a file behind for the
    // caller's clean-up to remove.
    if (writeHook())
        writeHook()(target);
}

qint64 fileSize(const QString& path)
{
    const QFileInfo info(path);
    // A missing file or a folder is reported as an error instead of passing for a game of size 0.
    if (!info.isFile())
        throw FileSystemError(QStringLiteral("stat"), path, ENOENT);
    return info.size();
}

int indexOfGame(const LibraryStore& store, const QString& gameId)
{
    // Gives -1 for an unknown id. The index holds only until the list changes, so callers ask
    // again after each wait instead of keeping it.
    const QList<GameRecord>& games = store.games();
    for (int i = 0; i < games.size(); ++i) {
        if (games[i].id == gameId)
            return i;
    }
    return -1;
}

template<typename T>
T resultOf(const QFuture<T>& done)
{
    // The callers are continuations, whose future has already finished, so result() does not block
    // there.
    QFuture<T> copy = done;
    return copy.result(); // rethrows a stored failure
}

// The future's value, or fail(its failure): the clean-up road of a step.
template<typename T, typename Fail>
QFuture<T> orElse(QFuture<T> future, Fail fail)
{
    // Taking the future itself, not its value, makes the continuation run after a failure too.
    // Both branches return a future, so the nested one is unwrapped into a plain QFuture<T>.
    return future
        .then([fail](QFuture<T> done) {
            try {
                return readyTask<T>(resultOf(done));
            } catch (...) {
                return fail(std::current_exception());
            }
        })
        .unwrap();
}

// What a record takes from the jar it now points at.
void describeJar(GameRecord& record, const JarSource& source, const QString& jarPath, qint64 size, const JarInfo& info)
{
    // Name and icon are left out on purpose: a new game and an overwritten one settle them by
    // different rules.
    record.midletName = info.name.trimmed();
    record.vendor = info.vendor;
    record.version = info.version;
    record.profile = info.profile;
    record.configuration = info.configuration;
    record.fileName = source.fileName;
    record.jarPath = jarPath;
    record.sizeBytes = size;
}

GameRecord newGameRecord(const LibraryStore& store, const QString& id, const JarSource& source, const QString& target,
    qint64 size, const JarInfo& info)
{
    GameRecord record;
    record.id = id;
    // The shown name comes from the file, so "Ninja.jar" gives "Ninja"; the manifest's name steps
    // in when nothing is left after stripping and trimming.
    record.name = stripJarExtension(source.fileName).trimmed();
    if (record.name.isEmpty())
        record.name = info.name.trimmed();
    describeJar(record, source, target, size, info);
    record.iconPng = info.icon;
    record.addedAt = DateTime::now();
    record.settings = parseGameSettings(store.newGameSettings());
    return record;
}

GameRecord overwrittenRecord(const GameRecord& old, const JarSource& source, const QString& finalPath, qint64 size,
    const JarInfo& info)
{
    // Starting from the old record keeps what is not set below, such as the id, the settings and
    // the dates.
    GameRecord record = old;
    record.name = nameAfterOverwrite({ old.name, old.fileName, old.midletName, source.fileName, info.name });
    describeJar(record, source, finalPath, size, info);
    // A new jar without a usable icon does not wipe the one the game already has.
    if (info.icon)
        record.iconPng = info.icon;
    // The entry now stands for an imported file, and gamesWithMidletName passes over samples, so
    // later imports would not find it if the mark stayed.
    record.isSample = false;
    return record;
}

QFuture<GameRecord> overwriteNow(LibraryStore* store, const QString& gameId, JarInspector* inspector,
    const JarSource& source)
{
    // The temporary name depends on the game id alone, so two overwrites of one game would write
    // to the same file; overwriteGameJar queues them for that reason.
    const QString temporary = QDir(store->gamesFolder()).filePath(gameId + QStringLiteral(".jar.new"));
    const auto fail = [temporary](std::exception_ptr error) {
        deleteQuietly(temporary);
        return failedTask<GameRecord>(asFormatError(error));
    };
    // An early check that avoids writing a file for a game that is already gone. The index is not
    // used later, because the list can change during the inspection.
    const int index = indexOfGame(*store, gameId);
    if (index < 0)
        return fail(std::make_exception_ptr(JarFormatError(gameGoneText)));
    qint64 size = 0;
    try {
        createFolders(store->gamesFolder());
        putGameFile(source, temporary);
        size = fileSize(temporary);
    } catch (...) {
        return fail(std::current_exception());
    }
    QFuture<GameRecord> replaced =
        startTask<JarInfo>([&] { return inspector->inspectJar(temporary, std::nullopt); })
        .then([store, gameId, source, temporary, size](QFuture<JarInfo> done) {
            const JarInfo info = resultOf(done);
            // The inspection may have let other work run, so the game is looked up anew; if it was
            // removed meanwhile, the thrown error leads to fail, which deletes the temporary file.
            const std::optional<GameRecord> before = store->findGame(gameId);
            if (!before)
                throw JarFormatError(gameGoneText);
            const QString finalPath = overwriteTargetPath(store->gamesFolder(), gameId, before->jarPath);
            renameFile(temporary, finalPath);
            const int at = indexOfGame(*store, gameId);
            if (at < 0) {
                // After the rename fail no longer knows the file's name, so a file without a game
                // has to be deleted here.
                deleteQuietly(finalPath);
                throw JarFormatError(gameGoneText);
            }
            const GameRecord record = overwrittenRecord(store->games()[at], source, finalPath, size, info);
            store->mutableGames()[at] = record;
            // The record is passed on only after a successful save; a failed one skips this
            // callback and arrives in orElse.
            return store->saveLibrary().then([record] { return record; });
        })
        .unwrap();
    return orElse(replaced, fail);
}

QFuture<ImportOutcome> addAsImport(const ImportContext& context, const JarSource& source)
{
    // This callback takes the plain record, so it is skipped on failure and the error reaches the
    // caller unchanged.
    return addJarToLibrary(*context.store, *context.inspector, source).then([](GameRecord record) {
        return ImportOutcome { ImportResult::added, record.id };
    });
}

QFuture<ImportOutcome> overwriteAsImport(const ImportContext& context, const QString& gameId, const JarSource& source)
{
    // Stopping is optional: without a callback a finished future stands in, and the overwrite
    // follows the same road.
    QFuture<void> stopped = context.stopRunningGame ? startTask<void>([&] { return context.stopRunningGame(gameId); })
                                                    : readyTask();
    return stopped
        .then([context, gameId, source](QFuture<void> done) {
            // The game has left the running list either way; its file can be replaced.
            if (std::exception_ptr failure = taskFailure(done))
                logFailure(QStringLiteral("Dừng game trước khi ghi đè"), failureDescription(failure));
            return overwriteGameJar(*context.store, gameId, *context.inspector, source).then([](GameRecord record) {
                return ImportOutcome { ImportResult::replaced, record.id };
            });
        })
        .unwrap();
}

// State of one pass over the library, shared by its callbacks and kept alive by whichever is
// pending. games is a snapshot taken at the start: it settles which games are visited, while
// results go into the store's current list.
struct BackfillWalk {
    LibraryStore* store = nullptr;
    JarInspector* inspector = nullptr;
    QList<GameRecord> games;
    bool changed = false;
    QPromise<void> done;
};

void backfillNext(std::shared_ptr<BackfillWalk> walk, int index)
{
    // Skips ahead to the next game with no icon and an existing file. With an icon on game 0 and
    // none on game 1, a call with index 0 inspects game 1 and then goes on with index 2.
    while (index < walk->games.size()) {
        const GameRecord& game = walk->games[index];
        if (!game.iconPng && game.jarPath && fileExists(*game.jarPath))
            break;
        ++index;
    }
    if (index >= walk->games.size()) {
        // One save at the end covers all icons found. The callback takes the future itself, so the
        // walk is finished even when saving fails.
        QFuture<void> saved = walk->changed ? walk->store->saveLibrary() : readyTask();
        saved.then([walk](QFuture<void>) { walk->done.finish(); });
        return;
    }
    const QString gameId = walk->games[index].id;
    const QString path = *walk->games[index].jarPath;
    startTask<JarInfo>([&] { return walk->inspector->inspectJar(path, std::nullopt); })
        .then([walk, index, gameId](QFuture<JarInfo> inspected) {
            try {
                const JarInfo info = resultOf(inspected);
                // The game may have moved or been removed during the inspection; with -1 the icon
                // is dropped.
                const int at = indexOfGame(*walk->store, gameId);
                if (info.icon && at >= 0) {
                    walk->store->mutableGames()[at].iconPng = info.icon;
                    walk->changed = true;
                }
            } catch (...) {
                // A game whose file no longer reads keeps no icon; nothing to tell.
            }
            // Outside the try block, so the walk moves on after a failed file as well.
            backfillNext(walk, index + 1);
        });
}

} // namespace

void setGameFileWriteHook(std::function<void(const QString& target)> hook)
{
    // An empty function switches the hook off again.
    writeHook() = std::move(hook);
}

QFuture<QString> inspectJarReadable(JarInspector& inspector, const JarSource& source)
{
    // Bytes are handed on only without a path. inspectJarWithoutEngine, for one, looks at the
    // bytes first, so passing both could let them win over the path.
    const std::optional<QByteArray> bytes = source.path ? std::nullopt : source.bytes;
    return startTask<JarInfo>([&] { return inspector.inspectJar(source.path, bytes); })
        .then([](QFuture<JarInfo> done) {
            try {
                return resultOf(done).name.trimmed();
            } catch (...) {
                // Thrown inside the continuation, the converted error becomes the failure of the
                // returned future.
                std::rethrow_exception(asFormatError(std::current_exception()));
            }
        });
}

QList<GameRecord> gamesWithMidletName(const LibraryStore& store, const QString& name)
{
    const QString wanted = name.trimmed().toLower();
    QList<GameRecord> found;
    // Without this a blank name would match each game whose own MIDlet name is blank.
    if (wanted.isEmpty())
        return found;
    for (const GameRecord& game : store.games()) {
        if (!game.isSample && game.midletName.trimmed().toLower() == wanted)
            found.append(game);
    }
    return found;
}

QList<GameRecord> sortOverwriteCandidates(QList<GameRecord> candidates)
{
    // With A played on Monday, B on Tuesday and C never, the order is B, A, C. The has_value test
    // comes first so that two dates are compared only when both exist, and the stable sort leaves
    // equal games in library order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const GameRecord& a, const GameRecord& b) {
        if (a.lastPlayedAt.has_value() != b.lastPlayedAt.has_value())
            return a.lastPlayedAt.has_value();
        if (a.lastPlayedAt)
            return *a.lastPlayedAt > *b.lastPlayedAt;
        return a.addedAt > b.addedAt;
    });
    return candidates;
}

QFuture<GameRecord> addJarToLibrary(LibraryStore& store, JarInspector& inspector, const JarSource& source)
{
    LibraryStore* library = &store;
    JarInspector* engine = &inspector;
    const QString id = LibraryStore::newGameFileId();
    const QString target = QDir(store.gamesFolder()).filePath(id + QStringLiteral(".jar"));
    // Works from any step: before the record is appended the index is -1 and only the file goes;
    // after a failed save the record is taken out again and listeners are told.
    const auto fail = [library, id, target](std::exception_ptr error) {
        const int at = indexOfGame(*library, id);
        if (at >= 0) {
            library->mutableGames().removeAt(at);
            emit library->gamesChanged();
        }
        deleteQuietly(target);
        return failedTask<GameRecord>(asFormatError(error));
    };
    qint64 size = 0;
    try {
        createFolders(store.gamesFolder());
        putGameFile(source, target);
        size = fileSize(target);
    } catch (...) {
        return fail(std::current_exception());
    }
    QFuture<GameRecord> added =
        startTask<JarInfo>([&] { return engine->inspectJar(target, std::nullopt); })
        .then([library, id, source, target, size](QFuture<JarInfo> done) {
            // resultOf throws for an unreadable jar before the list is touched, so no record has
            // to be undone in that case.
            const GameRecord record = newGameRecord(*library, id, source, target, size, resultOf(done));
            library->mutableGames().append(record);
            return library->saveLibrary().then([record] { return record; });
        })
        .unwrap();
    return orElse(added, fail);
}

QFuture<GameRecord> overwriteGameJar(LibraryStore& store, const QString& gameId, JarInspector& inspector,
    const JarSource& source)
{
    LibraryStore* library = &store;
    JarInspector* engine = &inspector;
    // The library folder is part of the key, so only overwrites of the same game in the same
    // library wait for each other.
    const QString key = QStringLiteral("jar|") + store.libraryFolder() + QStringLiteral("|") + gameId;
    // The source is captured by value because the task may start after this call has returned.
    return SerialTaskQueue::run<GameRecord>(key, [library, gameId, engine, source] {
        return overwriteNow(library, gameId, engine, source);
    });
}

QFuture<ImportOutcome> importJar(const ImportContext& context, const JarSource& source)
{
    // An unreadable file fails at this point, before anything is written to the games folder.
    return inspectJarReadable(*context.inspector, source)
        .then([context, source](QString name) {
            const QList<GameRecord> candidates = gamesWithMidletName(*context.store, name);
            if (candidates.isEmpty())
                return addAsImport(context, source);
            // Asked only when a question is due: a file without a namesake is added even if the
            // screen has gone. The default outcome is skipped, with no game id.
            if (context.screenShown && !context.screenShown())
                return readyTask(ImportOutcome {});
            // Called without a check, so a context must set chooseOverwrite; the other two
            // callbacks may be empty.
            return context.chooseOverwrite(sortOverwriteCandidates(candidates))
                .then([context, source](OverwriteChoice choice) {
                    switch (choice.kind) {
                    case OverwriteChoice::Kind::createNew:
                        return addAsImport(context, source);
                    case OverwriteChoice::Kind::overwrite:
                        return overwriteAsImport(context, choice.gameId, source);
                    case OverwriteChoice::Kind::none:
                        break;
                    }
                    return readyTask(ImportOutcome {});
                })
                .unwrap();
        })
        .unwrap();
}

QFuture<void> backfillIcons(LibraryStore& store, JarInspector& inspector)
{
    auto walk = std::make_shared<BackfillWalk>();
    walk->store = &store;
    walk->inspector = &inspector;
    walk->games = store.games();
    // Started before the walk begins, since with no icon to fill in the walk can finish the
    // promise within the first call.
    walk->done.start();
    QFuture<void> finished = walk->done.future();
    backfillNext(walk, 0);
    return finished;
}

} // namespace zrv::app
