// app/library library store: reading, following and the identical-game
// lookup.
#include "app/library/library_store.h"

#include "app/core/file_lock.h"

#include "app/core/file_ops.h"
#include "app/core/log.h"
#include "app/core/task.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>

namespace zrv::app {

namespace {

// The position of the first candidate whose file holds exactly the bytes of
// path, or -1. Runs on a worker: it is given paths only.
int identicalFilePosition(const QString& path, const QStringList& candidates)
{
    // Read once, ahead of the loop. A read error here leaves through the worker's future, and
    // findSameGame turns it into no match.
    const QByteArray bytes = readFileBytes(path);
    for (int i = 0; i < candidates.size(); ++i) {
        // A candidate whose .jar is gone is passed over, so later candidates still get compared.
        if (!fileExists(candidates[i]))
            continue;
        if (readFileBytes(candidates[i]) == bytes)
            return i;
    }
    return -1;
}

} // namespace

// m_file takes its path from m_libraryFolder, as the parameter has been moved from by then; this
// relies on the folder being declared before the file. The finished m_saveTail lets the first save
// start at once.
LibraryStore::LibraryStore(QString libraryFolder, QObject* parent)
    : QObject(parent)
    , m_libraryFolder(std::move(libraryFolder))
    , m_file(m_libraryFolder + QStringLiteral("/library.json"))
    , m_saveTail(readyTask())
{
}

QString LibraryStore::gamesFolder() const
{
    return m_libraryFolder + QStringLiteral("/games");
}

QString LibraryStore::rmsFolder(const QString& gameId) const
{
    if (!isValidGameId(gameId))
        throw GameRecordError("not a game id: " + gameId.toStdString());
    return m_libraryFolder + QStringLiteral("/rms/") + gameId;
}

namespace {

// An item's id as text (ids that are not texts are written as JSON).
QString idOf(const Json& object)
{
    // The key that merging and the snapshot use for a record. A number 7 gives "7", and a missing
    // id gives "null", the same as an explicit null.
    auto id = object.find("id");
    if (id == object.end())
        return QStringLiteral("null");
    return id->is_string() ? jsonString(*id) : QString::fromStdString(id->dump());
}

std::string compact(const Json& object)
{
    // The text the snapshot stores and compares: a record counts as changed when this text
    // differs.
    return object.dump();
}

} // namespace

std::optional<GameRecord> LibraryStore::parseOrSkip(const Json& item)
{
    try {
        return parseGameRecord(item);
    } catch (const GameRecordError& error) {
        // One broken record must not empty the library or stop every save:
        // it is left out of the list and kept, as it is, in the file.
        m_hasUnreadable = true;
        const QString text = QString::fromStdString(compact(item));
        // A broken record stays in the file and is parsed again at later merges and reloads;
        // remembering its text keeps the log to one line until its content changes.
        if (!m_loggedUnreadable.contains(text)) {
            m_loggedUnreadable.insert(text);
            logLine(QStringLiteral("Bỏ qua một game lỗi trong Kho: ") + QString::fromUtf8(error.what()));
        }
        return std::nullopt;
    }
}

// Reads the file, fills the list and the snapshot, drops the samples, saves if there were some,
// and notifies last. The continuations hold a QPointer, which turns null if the store is destroyed
// while the file is being read or written.
QFuture<void> LibraryStore::loadLibrary()
{
    QPointer<LibraryStore> self(this);
    return m_file.loadJson(ReadMode::strict)
        .then([self](QFuture<std::optional<Json>> done) -> QFuture<void> {
            std::optional<Json> value;
            try {
                QFuture<std::optional<Json>> copy = done;
                // result rethrows the read's error; one that is no FileSystemError goes on to the
                // caller's future.
                value = copy.result();
            } catch (const FileSystemError& error) {
                logLine(QStringLiteral("Không đọc được danh sách Kho: ") + QString::fromUtf8(error.what()));
                // The list is empty now although the file may hold games. The flag makes the next
                // save read and merge the file first, so the empty list does not replace it.
                if (self)
                    self->m_readFailed = true;
                return readyTask();
            }
            if (!self || !value || !value->is_array())
                return readyTask();
            // The snapshot is taken while the samples are still in the list. If the save below
            // merges with the disk, they then count as deleted here and leave the file as well.
            // Notifying waits for the end of the load.
            self->replaceAll(*value, false, true);
            const auto before = self->m_games.size();
            self->m_games.removeIf([](const GameRecord& game) { return game.isSample; });
            QFuture<void> saved = readyTask();
            if (self->m_games.size() != before)
                saved = self->saveLibrary();
            // A failed save is only logged: the loaded list is usable, so the load still notifies
            // and succeeds.
            return saved.then([self](QFuture<void> done) {
                if (std::exception_ptr failure = taskFailure(done))
                    logFailure(QStringLiteral("Lưu Kho sau khi bỏ game mẫu"), failureDescription(failure));
                if (self)
                    emit self->gamesChanged();
            });
        })
        .unwrap();
}

// Rebuilds the list from JSON. The unreadable flag is cleared first and set again by parseOrSkip,
// so it describes this JSON and not an earlier one. Items that are no objects are dropped.
void LibraryStore::replaceAll(const Json& list, bool notify, bool takeSnapshot)
{
    QList<GameRecord> games;
    m_hasUnreadable = false;
    for (const Json& item : list) {
        if (!item.is_object())
            continue;
        if (std::optional<GameRecord> record = parseOrSkip(item))
            games.append(std::move(*record));
    }
    m_games = std::move(games);
    // The snapshot is made from the parsed records, not from the file's text, so later comparisons
    // with memoryJson see real edits and not differences in how the file was written.
    if (takeSnapshot)
        keepSnapshot(memoryJson());
    if (notify)
        emit gamesChanged();
}

// Keeps the text of each record, to tell edits and deletions, and the order of the ids, to tell
// whether games were moved here.
void LibraryStore::keepSnapshot(const Json& list)
{
    m_snapshot.clear();
    m_snapshotOrder.clear();
    for (const Json& object : list) {
        const QString id = idOf(object);
        m_snapshot[id] = compact(object);
        m_snapshotOrder.append(id);
    }
}

Json LibraryStore::memoryJson() const
{
    Json list = Json::array();
    for (const GameRecord& game : m_games)
        list.push_back(gameRecordToJson(game));
    return list;
}

// Starts from the disk's records, lays this process's edits and additions over them, takes out its
// deletions and then settles the order. Example: the snapshot is A, B; another process added C,
// while here A was removed and B renamed. The result is the renamed B, then C.
Json LibraryStore::mergeWithDisk(const std::optional<Json>& disk, const Json& memory) const
{
    if (!disk || !disk->is_array())
        return memory;
    QStringList order; // merged's keys in place order
    std::map<QString, Json> merged;
    // Putting an id again replaces its record but keeps its first place in order.
    auto put = [&](const QString& id, const Json& object) {
        if (!merged.count(id))
            order.append(id);
        merged[id] = object;
    };
    for (const Json& item : *disk) {
        if (item.is_object())
            put(idOf(item), item);
    }
    const QStringList diskIds = order;
    QStringList memoryIds;
    for (const Json& object : memory) {
        const QString id = idOf(object);
        memoryIds.append(id);
        // A record unchanged here leaves the disk's version standing, even when that is a
        // deletion: it is not put back. A record edited here wins over the disk's edit or
        // deletion.
        auto known = m_snapshot.find(id);
        if (known == m_snapshot.end() || known->second != compact(object))
            put(id, object); // changed or added here since the snapshot
    }
    // Unreadable records are never in the snapshot, so this loop cannot take them for deletions
    // and they stay in the file.
    for (const auto& [id, text] : m_snapshot) {
        if (!memoryIds.contains(id)) {
            merged.erase(id); // deleted here
            order.removeAll(id);
        }
    }
    // The ids known to both the snapshot and memory, in today's order; snapshotKept holds the same
    // ids in the snapshot's order. Additions and deletions thus do not look like a move. Snapshot
    // A, B, C against memory C, A, B differs, so games were moved here.
    QStringList keptOrder;
    for (const QString& id : memoryIds) {
        if (m_snapshot.count(id))
            keptOrder.append(id);
    }
    QStringList snapshotKept;
    for (const QString& id : m_snapshotOrder) {
        if (memoryIds.contains(id))
            snapshotKept.append(id);
    }
    // Without a move here the disk's order leads, which takes over a reordering by another
    // process.
    const QStringList& leading = keptOrder != snapshotKept ? memoryIds : diskIds;
    QStringList placed;
    auto place = [&](const QStringList& ids) {
        for (const QString& id : ids) {
            if (merged.count(id) && !placed.contains(id))
                placed.append(id);
        }
    };
    // The later passes only add ids not yet placed: with memory C, A leading and A, C, D on disk,
    // the result is C, A, D. Ids erased from merged are left out.
    place(leading);
    place(diskIds);
    place(memoryIds);
    Json result = Json::array();
    for (const QString& id : placed)
        result.push_back(merged[id]);
    return result;
}

QFuture<void> LibraryStore::saveLibrary()
{
    emit gamesChanged();
    // Two promises: result carries this save's success or error to the caller, while finished
    // always ends without an error, so a failed save does not block those queued behind it.
    auto result = std::make_shared<QPromise<void>>();
    result->start();
    auto finished = std::make_shared<QPromise<void>>();
    finished->start();
    QFuture<void> previous = m_saveTail;
    m_saveTail = finished->future();
    // Counted from the call, not from the start of the write, so reloads are held back while saves
    // are still queued.
    ++m_savesRunning;
    QPointer<LibraryStore> self(this);
    // The list is turned into JSON only when this save's turn comes, so it also writes changes
    // made while it was waiting.
    previous.then([self, result, finished] {
        QFuture<void> saved = self ? self->runSave()
                                   : failedTask(std::make_exception_ptr(std::runtime_error("library store is gone")));
        saved.then([self, result, finished](QFuture<void> done) {
            settleFrom(*result, done);
            finished->finish();
            if (!self)
                return;
            // Only the last save in the queue carries out a reload that was put off in the
            // meantime.
            if (--self->m_savesRunning == 0 && self->m_reloadWanted) {
                self->m_reloadWanted = false;
                self->reloadFromDisk();
            }
        });
    });
    return result->future();
}

namespace {

constexpr int LOCK_POLL_MS = 10;
constexpr int LOCK_PATIENCE_MS = 5000;

// The lock on "library.json.lock" that one save holds from reading the file
// to writing it back; none when the lock file cannot be opened, or when
// another process held it longer than any save takes (a save then goes on
// unlocked rather than never).
QFuture<std::shared_ptr<FileLock>> lockLibraryFile(const QString& path, int waitedMs = 0)
{
    // Null when the file cannot be opened. The caller treats that like a lock it gave up on and
    // saves all the same.
    std::shared_ptr<FileLock> lock(FileLock::open(path));
    if (!lock || lock->tryLock())
        return readyTask(lock);
    // waitedMs adds up the delays, not clock time: tries at 0, 10, and so on to 5000 make 501
    // before it gives up.
    if (waitedMs >= LOCK_PATIENCE_MS) {
        logLine(QStringLiteral("Kho đang bị khóa quá lâu, lưu không khóa: ") + path);
        return readyTask(std::shared_ptr<FileLock>());
    }
    // Waiting through a delayed task leaves the Qt thread free between tries.
    return delayTask(LOCK_POLL_MS).then([path, waitedMs] { return lockLibraryFile(path, waitedMs + LOCK_POLL_MS); }).unwrap();
}

} // namespace

QFuture<void> LibraryStore::runSave()
{
    // The disk copy is merged in once another process may write it, and
    // whenever it holds records this process cannot read (they stay there).
    const bool readDisk = m_watching || m_readFailed || m_hasUnreadable;
    // With no other writer to expect, the list in memory replaces the file without a read or a
    // lock.
    if (!readDisk)
        return writeMerged(false);
    // Two processes saving at one moment would both merge the same old file,
    // and the later write would drop the earlier one's change: one process at
    // a time reads, merges and writes.
    QPointer<LibraryStore> self(this);
    return lockLibraryFile(m_libraryFolder + QStringLiteral("/library.json.lock"))
        .then([self](std::shared_ptr<FileLock> lock) {
            if (!self)
                return failedTask(std::make_exception_ptr(std::runtime_error("library store is gone")));
            // Taking the future itself makes this run after a failed write too. The captured
            // pointer holds the lock until then, and waitForFinished passes the error on.
            return self->writeMerged(true).then([lock](QFuture<void> done) {
                QFuture<void>(done).waitForFinished(); // the lock goes with the last reference
            });
        })
        .unwrap();
}

QFuture<void> LibraryStore::writeMerged(bool readDisk)
{
    // After a failed first read the strict mode makes another read error fail the save before
    // anything is written, since the list may lack games the file holds.
    QFuture<std::optional<Json>> disk = readDisk ? m_file.loadJson(m_readFailed ? ReadMode::strict : ReadMode::tolerant)
                                                 : readyTask<std::optional<Json>>(std::nullopt);
    QPointer<LibraryStore> self(this);
    return disk
        .then([self, readDisk](std::optional<Json> diskValue) -> QFuture<void> {
            if (!self)
                return failedTask(std::make_exception_ptr(std::runtime_error("library store is gone")));
            Json memory = self->memoryJson();
            Json toWrite = memory;
            if (readDisk) {
                Json merged = self->mergeWithDisk(diskValue, memory);
                // The merged list is adopted before the write, but the snapshot is left alone
                // until the write has succeeded.
                self->replaceAll(merged, true, false);
                // Now only the records that could be parsed, for the snapshot; toWrite keeps the
                // unreadable ones for the file.
                memory = self->memoryJson();
                self->m_readFailed = false;
                toWrite = merged;
            }
            // After a failed write the old snapshot stays, so the unsaved changes still count as
            // changes at the next merge. Edits made during the write are not in memory's copy and
            // are found in the same way.
            return self->m_file.saveJson(toWrite).then([self, memory] {
                if (self)
                    self->keepSnapshot(memory);
            });
        })
        .unwrap();
}

void LibraryStore::watchLibrary()
{
    if (m_watching)
        return;
    // From here on runSave also locks, reads and merges the file at each save.
    m_watching = true;
    m_watch = m_file.watchJson([this] { reloadFromDisk(); });
}

void LibraryStore::reloadFromDisk()
{
    if (m_savesRunning > 0) {
        m_reloadWanted = true; // after the save, which merges the disk itself
        return;
    }
    QPointer<LibraryStore> self(this);
    m_file.loadJson(ReadMode::tolerant).then([self](QFuture<std::optional<Json>> done) {
        try {
            QFuture<std::optional<Json>> copy = done;
            std::optional<Json> value = copy.result();
            // Checked again because a save may have begun during the read; it merges the disk
            // itself, and this value may already be old.
            if (self && value && value->is_array() && self->m_savesRunning == 0)
                self->applyReload(*value);
        } catch (...) {
            // A file another process is halfway through is read again on its
            // next change; the list stays as it was.
        }
    });
}

void LibraryStore::applyReload(const Json& value)
{
    // items keeps the objects as they are, unreadable ones included, for the merge. normalised
    // holds the readable ones in the form the snapshot uses, for the comparison.
    Json items = Json::array();
    Json normalised = Json::array();
    for (const Json& item : value) {
        if (!item.is_object())
            continue;
        items.push_back(item);
        if (std::optional<GameRecord> record = parseOrSkip(item))
            normalised.push_back(gameRecordToJson(*record));
    }
    // Unchanged means the same number of records with the same ids and texts in the same places.
    bool unchanged = qsizetype(normalised.size()) == qsizetype(m_snapshot.size());
    for (size_t i = 0; unchanged && i < normalised.size(); ++i) {
        const QString id = idOf(normalised[i]);
        auto known = m_snapshot.find(id);
        unchanged = i < size_t(m_snapshotOrder.size()) && m_snapshotOrder[qsizetype(i)] == id
            && known != m_snapshot.end() && known->second == compact(normalised[i]);
    }
    if (unchanged)
        return; // this process's own write, or one that changed nothing
    const Json merged = mergeWithDisk(items, memoryJson());
    replaceAll(merged, true, false);
    // The snapshot becomes what the disk holds, not the merged list, so edits not yet saved still
    // differ from it and reach the file with the next save. It must follow the merge, which needs
    // the old snapshot.
    keepSnapshot(normalised);
    m_readFailed = false;
}

std::optional<GameRecord> LibraryStore::findGame(const QString& gameId) const
{
    for (const GameRecord& game : m_games) {
        if (game.id == gameId)
            return game;
    }
    return std::nullopt;
}

QFuture<std::optional<GameRecord>> LibraryStore::findSameGame(const QString& path) const
{
    const QFileInfo info(path);
    if (!info.isFile())
        return readyTask<std::optional<GameRecord>>(std::nullopt);
    QList<GameRecord> candidates;
    QStringList candidatePaths;
    for (const GameRecord& game : m_games) {
        // The recorded size rules out most work before a file is read. Both lists grow together,
        // so the worker's position fits either one.
        if (game.sizeBytes == info.size() && game.jarPath) {
            candidates.append(game);
            candidatePaths.append(*game.jarPath);
        }
    }
    if (candidates.isEmpty())
        return readyTask<std::optional<GameRecord>>(std::nullopt);
    // The worker gets copies of the paths and does not touch the store. The answer is the record
    // as it was when the search began.
    return runOnWorker<int>([path, candidatePaths] { return identicalFilePosition(path, candidatePaths); })
        .then([candidates](QFuture<int> done) -> std::optional<GameRecord> {
            try {
                QFuture<int> copy = done;
                const int position = copy.result();
                if (position >= 0)
                    return candidates[position];
            } catch (...) {
                // The file vanished or could not be read: treated as no match.
            }
            return std::nullopt;
        });
}

QFuture<void> LibraryStore::updateGame(const QString& gameId,
    const std::function<GameRecord(const GameRecord&)>& transform)
{
    for (GameRecord& game : m_games) {
        if (game.id == gameId) {
            // transform runs before updateGame returns, which is why the callers' lambdas may
            // capture their locals by reference.
            game = transform(game);
            return saveLibrary();
        }
    }
    return readyTask();
}

QFuture<void> LibraryStore::renameGame(const QString& gameId, const QString& name)
{
    const QString trimmed = name.trimmed();
    GameRecordChanges changes;
    changes.name = trimmed;
    return updateGame(gameId, [&](const GameRecord& game) { return copyGameRecord(game, changes); });
}

QFuture<void> LibraryStore::updateGameSettings(const QString& gameId, const GameSettings& settings)
{
    GameRecordChanges changes;
    changes.settings = settings;
    return updateGame(gameId, [&](const GameRecord& game) { return copyGameRecord(game, changes); });
}

QFuture<void> LibraryStore::markLastPlayed(const QString& gameId)
{
    GameRecordChanges changes;
    changes.lastPlayedAt = DateTime::now();
    return updateGame(gameId, [&](const GameRecord& game) { return copyGameRecord(game, changes); });
}

QString LibraryStore::newGameFileId(int64_t microseconds, uint32_t random)
{
    // The parts are joined without a separator: 36 and 35 give "10" and "z", so "10z".
    return QString::number(microseconds, 36) + QString::number(random, 36);
}

QString LibraryStore::newGameFileId()
{
    return newGameFileId(DateTime::now().microsecondsSinceEpoch(), QRandomGenerator::global()->bounded(1048576u));
}

Json LibraryStore::newGameSettings() const
{
    // The provider is asked at each call, so a changed default applies to the next game added;
    // without one the built-in defaults are used.
    return m_defaultSettingsProvider ? m_defaultSettingsProvider() : defaultGameSettings();
}

} // namespace zrv::app
