// app/library account games sync: library copies of the games the service
// lists for the account. A copy is an ordinary library game whose planGameId
// is the service's id and whose fileSha256 is the listed SHA-256 of the file
// it was made from; a pass downloads the picked games, replaces the .jar of
// copies whose listed SHA-256 changed (keeping their settings and saves) and
// moves copies over to a game's new id.
//
// Only the main process runs passes. Qt thread only.
#pragma once

#include "app/core/date_time.h"
#include "app/core/enum_texts.h"
#include "app/core/json_file_store.h"
#include "app/core/task.h"
#include "app/library/game_record.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace zrv::app {

class AccountService;
class JarInspector;
class LibraryStore;
class RunningGames;

// One entry of the account's game list.
struct AccountGame {
    QString id;
    QString name;                    // trimmed; else the project's name, else "Game Của Gói"
    std::optional<QString> fileName; // none without a "file" object
    qint64 size = 0;
    std::optional<QString> sha256;   // lower case; none without a "file" object
    std::optional<QString> iconUrl;
    QStringList aliases;             // earlier ids of the game

    bool hasFile() const { return sha256 && !sha256->isEmpty(); }
};

// None when the item is not an object or its "id" is not a text.
std::optional<AccountGame> parseAccountGame(const Json& item);

struct AccountGamesSyncResult {
    int downloaded = 0;   // entries added as new library games
    int updated = 0;      // copies whose .jar was replaced
    int stillRunning = 0; // outdated copies left alone because they run here
    int processed = 0;    // entries with a file
    QStringList errors;   // one per failed entry
};

// The error text of one game that could not be downloaded (isNew) or
// updated: "Không Tải Được <name>" / "Không Cập Nhật Được <name>", then ": "
// and the service's capitalised message or a format error's text, else
// ", Thử Lại Sau". Logs the failure.
QString downloadErrorText(const QString& name, const std::exception_ptr& error, bool isNew);

// The toast of a pass: its text and type, or none when nothing is shown.
struct SyncToast {
    QString text;
    ToastType type;
};
std::optional<SyncToast> accountSyncToast(const AccountGamesSyncResult& result, bool detailed = false);

// The library's copies linked to a service game, in library order.
QList<GameRecord> gamesLinkedTo(const LibraryStore& store, const QString& serviceGameId);
QFuture<void> setAccountGameLink(
    LibraryStore& store, const QString& gameId, const QString& serviceGameId, const QString& sha256);

// Writes library games from downloaded .jar bytes: the library's jar import
// (a new game with default settings named from its manifest; a copy's .jar
// replaced in place, its record, settings and saves kept). Both fail with a
// format error whose message is a user text.
struct GameJarWriter {
    std::function<QFuture<GameRecord>(const QByteArray& bytes, const QString& fileName)> addJar;
    std::function<QFuture<GameRecord>(const QString& gameId, const QByteArray& bytes, const QString& fileName)>
        overwriteJar;
};

// The writer of the product: addJarToLibrary and overwriteGameJar over the
// store, with the bytes as the jar's source.
GameJarWriter libraryJarWriter(LibraryStore& store, JarInspector& inspector);

class AccountGamesSync : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<DateTime()>;
    using Delay = std::function<QFuture<void>(int ms)>;

    // Follows the running games (trackStoppedLinkedGames) from the start.
    AccountGamesSync(AccountService& account, LibraryStore& library, RunningGames& running, GameJarWriter writer,
        QObject* parent = nullptr);

    // Test seams: the clock of the automatic passes' spacing and the delay
    // before the pass after a game exits.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setDelay(Delay delay) { m_delay = std::move(delay); }

    // Main process: every account synchronisation with a new lastSync is
    // followed by autoSyncAccountGames.
    void armAutomaticSync();

    // One pass; downloadIds names the new games to download. A call while a
    // pass runs shares it, unless it downloads: then it waits for that pass
    // to end and runs its own. Fails with the error that ended the pass.
    QFuture<AccountGamesSyncResult> syncAccountGames(const QSet<QString>& downloadIds = {});
    // At most one every 120 s, never while a pass runs; a result that
    // changed the library becomes pendingSyncResult. Failures are logged.
    void autoSyncAccountGames();
    // The pass after a game with a new version stopped (signed in only).
    void syncAfterGameExit();

    bool inFlight() const { return m_inFlight.has_value(); }
    // Entries with a file and no library copy, from the last completed pass.
    const std::vector<AccountGame>& downloadable() const { return m_downloadable; }
    int errorCount() const { return m_errorCount; }
    // Signed in, a copy, and the listed SHA-256 differs from its own.
    bool hasNewVersion(const GameRecord& record) const;
    // Library copies that run in this process.
    QList<GameRecord> linkedGamesRunning() const;

    // The result of an automatic or after-exit pass that changed the
    // library, not yet shown; taking it clears it.
    std::optional<AccountGamesSyncResult> takePendingSyncResult();

    // The account's list, GET /v1/app/games?mac=<this machine's address>.
    QFuture<std::vector<AccountGame>> fetchAccountGames();
    // The game's file bytes (180 s to read them).
    QFuture<QByteArray> fetchAccountGameFile(const QString& serviceGameId);
    // The file, only when its SHA-256 is the listed one.
    QFuture<QByteArray> downloadAccountGameFile(const AccountGame& entry);

signals:
    // A pass started or ended, or a pending result arrived.
    void syncChanged();

private:
    struct Pass;
    QFuture<AccountGamesSyncResult> startPass(const QSet<QString>& downloadIds);
    QFuture<AccountGamesSyncResult> runPass(const QSet<QString>& downloadIds);
    QFuture<void> nextEntry(std::shared_ptr<Pass> pass, size_t index);
    QFuture<void> syncEntry(std::shared_ptr<Pass> pass, const AccountGame& entry, bool download);
    QFuture<void> updateCopies(std::shared_ptr<Pass> pass, const AccountGame& entry, QList<GameRecord> outdated);
    QFuture<void> addCopy(std::shared_ptr<Pass> pass, const AccountGame& entry);
    QFuture<void> relinkAliases(const std::vector<AccountGame>& entries);
    QFuture<QString> deviceMacAddress();
    void trackStoppedLinkedGames();
    void keepPendingWhenChanged(const QFuture<AccountGamesSyncResult>& pass, const QString& failureLog);

    AccountService& m_account;
    LibraryStore& m_library;
    RunningGames& m_running;
    GameJarWriter m_writer;
    Clock m_clock = [] { return DateTime::now(); };
    Delay m_delay = [](int ms) { return delayTask(ms); };
    std::optional<SharedTask<AccountGamesSyncResult>> m_inFlight;
    std::optional<DateTime> m_lastAutoSyncAt;
    std::optional<DateTime> m_lastSyncSeen;
    std::vector<AccountGame> m_downloadable;
    std::map<QString, QString> m_listedSha256;
    int m_errorCount = 0;
    QSet<QString> m_runningIds;
    std::optional<AccountGamesSyncResult> m_pendingSyncResult;
};

} // namespace zrv::app
