// app/library library store: the ordered game records of library.json in
// the library folder, shared by every process of the app, with change
// notifications. This slice reads and follows the file; adding, saving and
// merging come with the import.
#pragma once

#include "app/core/json_file_store.h"
#include "app/library/game_record.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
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
    QString rmsFolder(const QString& gameId) const;
    const QList<GameRecord>& games() const { return m_games; }

    // First read of library.json (strict). A file-system error is logged and
    // leaves the library empty; a missing or broken file is an empty library;
    // a record that does not read fails the load. Notifies on success.
    QFuture<void> loadLibrary();
    // Follows changes other processes write; once.
    void watchLibrary();

    std::optional<GameRecord> findGame(const QString& gameId) const;
    // The library game whose .jar has the file's byte size and identical
    // bytes (compared off the Qt thread), or none. Never fails: when it
    // cannot tell, none.
    QFuture<std::optional<GameRecord>> findSameGame(const QString& path) const;

    // The settings a newly added game gets (installed by the core).
    void setDefaultSettingsProvider(std::function<Json()> provider) { m_defaultSettingsProvider = std::move(provider); }
    Json newGameSettings() const;

signals:
    void gamesChanged();

private:
    void replaceAll(const Json& list);
    void reloadFromDisk();

    QString m_libraryFolder;
    JsonFileStore m_file;
    QList<GameRecord> m_games;
    std::function<Json()> m_defaultSettingsProvider;
    std::unique_ptr<JsonWatch> m_watch;
};

} // namespace zrv::app
