// app/library library store: the ordered game records of library.json in
// the library folder, shared by every process of the app. Each save merges
// the list with the copy on disk (three ways, against the snapshot of the
// last read or write), and a change another process writes is merged in
// without a save, so no process loses another's edits.
#pragma once

#include "app/core/json_file_store.h"
#include "app/library/game_record.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zrv::app {

// One per process (created by the core), Qt thread.
class LibraryStore : public QObject {
    Q_OBJECT
public:
    explicit LibraryStore(QString libraryFolder, QObject* parent = nullptr);

    const QString& libraryFolder() const { return m_libraryFolder; }
    QString gamesFolder() const;
    // Throws GameRecordError for an id that is not one (it would name a
    // folder outside rms/).
    QString rmsFolder(const QString& gameId) const;
    const QList<GameRecord>& games() const { return m_games; }

    // First read of library.json (strict). A file-system error is logged and
    // leaves the library empty; a missing or broken file is an empty library.
    // A record that does not read is skipped with one log line and kept, as
    // it was, in the file. Sample entries are dropped (and the file saved).
    // Notifies on success.
    QFuture<void> loadLibrary();
    // Follows changes other processes write; once.
    void watchLibrary();
    // Notifies, then writes the list after every earlier save, merged with
    // the disk copy once watching (or after a failed read). Fails with the
    // read's or the write's error.
    QFuture<void> saveLibrary();

    std::optional<GameRecord> findGame(const QString& gameId) const;
    // The library game whose .jar has the file's byte size and identical
    // bytes (compared off the Qt thread), or none. Never fails: when it
    // cannot tell, none.
    QFuture<std::optional<GameRecord>> findSameGame(const QString& path) const;

    // Replaces the first record of the id by transform(record) and saves;
    // nothing (no write, no notification) for an unknown id.
    QFuture<void> updateGame(const QString& gameId, const std::function<GameRecord(const GameRecord&)>& transform);
    QFuture<void> renameGame(const QString& gameId, const QString& name); // trimmed
    QFuture<void> updateGameSettings(const QString& gameId, const GameSettings& settings);
    QFuture<void> markLastPlayed(const QString& gameId);
    // Changes the list in memory (import, moves, removals), then saveLibrary.
    QList<GameRecord>& mutableGames() { return m_games; }

    // The time in microseconds in base 36, then a random 0..1048575 in base 36.
    static QString newGameFileId();
    static QString newGameFileId(int64_t microseconds, uint32_t random);

    // The settings a newly added game gets (installed by the core).
    void setDefaultSettingsProvider(std::function<Json()> provider) { m_defaultSettingsProvider = std::move(provider); }
    Json newGameSettings() const;

    // The three-way merge of the disk value with the memory list against the
    // snapshot (exposed for tests).
    Json mergeWithDisk(const std::optional<Json>& disk, const Json& memory) const;

signals:
    void gamesChanged();

private:
    void replaceAll(const Json& list, bool notify, bool takeSnapshot);
    void keepSnapshot(const Json& list);
    Json memoryJson() const;
    QFuture<void> runSave();
    QFuture<void> writeMerged(bool readDisk);
    void reloadFromDisk();
    void applyReload(const Json& value);
    std::optional<GameRecord> parseOrSkip(const Json& item);

    QString m_libraryFolder;
    JsonFileStore m_file;
    QList<GameRecord> m_games;
    std::function<Json()> m_defaultSettingsProvider;
    std::unique_ptr<JsonWatch> m_watch;
    bool m_watching = false;
    bool m_readFailed = false;
    std::map<QString, std::string> m_snapshot; // id -> compact JSON text
    QStringList m_snapshotOrder;
    QFuture<void> m_saveTail; // finishes (never fails) when the latest save has
    int m_savesRunning = 0;
    bool m_reloadWanted = false;
    bool m_hasUnreadable = false;
    QSet<QString> m_loggedUnreadable;
};

} // namespace zrv::app
