// app/library account games sync.
#include "app/library/account_games_sync.h"

#include "app/core/log.h"
#include "app/core/text_format.h"
#include "app/library/jar_import.h"
#include "app/library/jar_inspection.h"
#include "app/library/library_store.h"
#include "app/play/running_games.h"
#include "app/service/account_service.h"
#include "app/service/api_client.h"
#include "app/service/envelope.h"
#include "app/service/json_members.h"
#include "app/service/uri_component.h"

#include <QCryptographicHash>

namespace zrv::app {

namespace {

namespace jm = json_members;

// Spaces only the passes begun by autoSyncAccountGames; passes asked for by the user or started
// after a game exit neither check nor move this limit.
constexpr int AUTO_SYNC_SPACING_SECONDS = 120;
// The wait between a linked game's stop and the pass that brings its new version.
constexpr int AFTER_EXIT_DELAY_MS = 1500;
// Three minutes, set only on requests for game files; the game list request does not use it.
constexpr std::chrono::milliseconds FILE_READ_TIMEOUT { 180000 };

// downloadErrorText compares an error's text with this one for exact equality and then leaves the
// detail out, so a change of wording here changes which errors match.
const QString UNREADABLE_GAME_FILE = QStringLiteral("Không Đọc Hoặc Ghi Được File Game");
// Carried by the JarFormatError of a failed digest check, and so shown to the user as the detail
// after the game's name.
const QString BROKEN_DOWNLOAD = QStringLiteral("File Tải Về Bị Lỗi, Thử Lại Sau");

// A failure that ends the whole pass: without the network or the session,
// the next entries would fail alike.
bool endsPass(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AccountException& error) {
        // Other account errors, such as a 404 for one file, concern a single entry and let the
        // pass go on.
        return error.code() == account_error::NETWORK || error.status() == 401;
    } catch (...) {
    }
    return false;
}

// toHex gives lower case, which is why parseAccountGame lowers the listed digest: the two are
// compared as plain strings.
QString sha256Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Errors and games left alone because they run do not count as a change, so on their own they
// leave no pending result.
bool changedLibrary(const AccountGamesSyncResult& result)
{
    return result.downloaded + result.updated > 0;
}

} // namespace

std::optional<AccountGame> parseAccountGame(const Json& item)
{
    const auto id = jm::textOrNone(item, "id");
    // The id ties library copies to an entry, so an item without one is dropped rather than given
    // a default.
    if (!item.is_object() || !id)
        return std::nullopt;
    AccountGame game;
    game.id = *id;
    game.name = jm::textOrNone(item, "name").value_or(QString()).trimmed();
    // The name falls back from the item to its project and then to a fixed text, so the error
    // texts and the rename in addCopy have something to use.
    if (game.name.isEmpty()) {
        const Json* project = jm::member(item, "project");
        game.name = (project ? jm::textOrNone(*project, "name") : std::nullopt).value_or(QStringLiteral("Game Của Gói"));
    }
    // Without a file object the file fields stay unset; nextEntry passes over entries that report
    // no file.
    if (const Json* file = jm::member(item, "file"); file && file->is_object()) {
        game.fileName = jm::textOrNone(*file, "name").value_or(QStringLiteral("game.jar"));
        game.size = jm::integerMember(*file, "size").value_or(0);
        game.sha256 = jm::textOrNone(*file, "sha256").value_or(QString()).toLower();
    }
    if (auto icon = jm::textOrNone(item, "iconUrl"); icon && !icon->isEmpty())
        game.iconUrl = icon;
    if (const Json* aliases = jm::member(item, "aliases"); aliases && aliases->is_array()) {
        for (const Json& alias : *aliases) {
            // Entries of another type and empty strings are skipped one by one; the remaining
            // aliases still count.
            if (alias.is_string() && !alias.get<std::string>().empty())
                game.aliases.append(jsonString(alias));
        }
    }
    return game;
}

// Both functions hold references, so the store and the inspector must outlive the writer and each
// copy of it. Having the jar writing behind a pair of functions keeps the sync free of the
// inspector.
GameJarWriter libraryJarWriter(LibraryStore& store, JarInspector& inspector)
{
    GameJarWriter writer;
    writer.addJar = [&store, &inspector](const QByteArray& bytes, const QString& fileName) {
        return addJarToLibrary(store, inspector, JarSource { fileName, std::nullopt, bytes });
    };
    writer.overwriteJar = [&store, &inspector](const QString& gameId, const QByteArray& bytes, const QString& fileName) {
        return overwriteGameJar(store, gameId, inspector, JarSource { fileName, std::nullopt, bytes });
    };
    return writer;
}

QString downloadErrorText(const QString& name, const std::exception_ptr& error, bool isNew)
{
    const QString base = QStringLiteral("Không ") + (isNew ? QStringLiteral("Tải") : QStringLiteral("Cập Nhật"))
        + QStringLiteral(" Được ") + name;
    // The log gets the full description, including failures whose detail the user's text leaves
    // out.
    logLine(base + QStringLiteral(": ") + failureDescription(error));
    QString detail;
    try {
        std::rethrow_exception(error);
    } catch (const AccountException& failure) {
        detail = capitalizeWords(failure.message());
    } catch (const JarFormatError& failure) {
        if (failure.userText() != UNREADABLE_GAME_FILE)
            detail = failure.userText();
    } catch (...) {
    }
    // For a new game named A, a failed digest check gives "Không Tải Được A: File Tải Về Bị Lỗi,
    // Thử Lại Sau"; a failure without a detail gives "Không Tải Được A, Thử Lại Sau".
    return detail.isEmpty() ? base + QStringLiteral(", Thử Lại Sau") : base + QStringLiteral(": ") + detail;
}

std::optional<SyncToast> accountSyncToast(const AccountGamesSyncResult& result, bool detailed)
{
    QStringList lines;
    if (result.downloaded > 0)
        lines.append(QStringLiteral("Đã Tải %1 Game Của Gói").arg(result.downloaded));
    if (result.updated > 0)
        lines.append(QStringLiteral("Đã Cập Nhật %1 Game").arg(result.updated));
    if (result.stillRunning > 0)
        lines.append(QStringLiteral("%1 Game Đang Chạy — Thoát Game Rồi Cập Nhật Lại").arg(result.stillRunning));
    // With several errors the toast gives their number and quotes only the first, which keeps it
    // to one line.
    if (result.errors.size() == 1)
        lines.append(result.errors.front());
    else if (result.errors.size() > 1)
        lines.append(QStringLiteral("Lỗi %1 Game — ").arg(result.errors.size()) + result.errors.front());
    if (!lines.isEmpty()) {
        ToastType type = ToastType::success;
        // Two downloads and one error make a warning, because something still changed; one error
        // alone makes an error.
        if (!result.errors.isEmpty() || result.stillRunning > 0)
            type = changedLibrary(result) ? ToastType::warning : ToastType::error;
        return SyncToast { lines.join(QStringLiteral(" · ")), type };
    }
    // A pass that found nothing to do stays quiet unless the caller asked for details, as the bar
    // does after a button press.
    if (!detailed)
        return std::nullopt;
    // processed counts only entries with a file, so 0 means the list offered nothing to fetch, not
    // that the copies are current.
    return SyncToast { result.processed > 0 ? QStringLiteral("Game Của Gói Đã Là Bản Mới Nhất")
                                            : QStringLiteral("Gói Của Bạn Chưa Kèm Game"),
        ToastType::success };
}

QList<GameRecord> gamesLinkedTo(const LibraryStore& store, const QString& serviceGameId)
{
    // One service game may have several library copies, hence a list. A record without a link
    // holds no id and so does not match.
    QList<GameRecord> linked;
    for (const GameRecord& record : store.games()) {
        if (record.planGameId == serviceGameId)
            linked.append(record);
    }
    return linked;
}

QFuture<void> setAccountGameLink(
    LibraryStore& store, const QString& gameId, const QString& serviceGameId, const QString& sha256)
{
    // The change is a function of the record handed to it, so fields other than the link and the
    // digest keep the values they have at that moment.
    return store.updateGame(gameId, [serviceGameId, sha256](const GameRecord& record) {
        GameRecord linked = record;
        linked.planGameId = serviceGameId;
        linked.fileSha256 = sha256;
        return linked;
    });
}

// ---- the sync

// The state of one pass: its entries in list order, the wanted downloads
// and the counts so far.
struct AccountGamesSync::Pass {
    std::vector<AccountGame> entries;
    // Ids the user ticked. Only entries without a copy need them; existing copies are updated
    // whether or not their id is here.
    QSet<QString> downloadIds;
    // Filled in step by step by the continuations, which all share the pass through one shared
    // pointer.
    AccountGamesSyncResult result;
};

AccountGamesSync::AccountGamesSync(
    AccountService& account, LibraryStore& library, RunningGames& running, GameJarWriter writer, QObject* parent)
    : QObject(parent)
    , m_account(account)
    , m_library(library)
    , m_running(running)
    , m_writer(std::move(writer))
{
    // Connected in the constructor, so updates after a game exit work even when armAutomaticSync
    // is not called.
    connect(&m_running, &RunningGames::gamesChanged, this, &AccountGamesSync::trackStoppedLinkedGames);
}

void AccountGamesSync::armAutomaticSync()
{
    connect(&m_account, &AccountService::accountChanged, this, [this] {
        const auto& lastSync = m_account.lastSync();
        // accountChanged can fire without a new lastSync. Comparing with the value seen last lets
        // each new one lead to a single attempt.
        if (!lastSync || lastSync == m_lastSyncSeen)
            return;
        m_lastSyncSeen = lastSync;
        autoSyncAccountGames();
    });
}

QFuture<AccountGamesSyncResult> AccountGamesSync::syncAccountGames(const QSet<QString>& downloadIds)
{
    if (m_inFlight) {
        // Such a call adds nothing to the running pass, so it gets that pass's outcome. Calls with
        // ids come back through this method afterwards: if several waited, the first to resume
        // starts its pass and the others wait again.
        if (downloadIds.isEmpty())
            return m_inFlight->subscribe();
        // A download waits for the running pass, whatever its outcome, and
        // then runs its own.
        return m_inFlight->subscribe()
            .then(continuationContext(), boundTo(this, [this, downloadIds](QFuture<AccountGamesSyncResult>) { return syncAccountGames(downloadIds); }))
            .unwrap();
    }
    return startPass(downloadIds);
}

QFuture<AccountGamesSyncResult> AccountGamesSync::startPass(const QSet<QString>& downloadIds)
{
    SharedTask<AccountGamesSyncResult> pass;
    // Set before the signal, so listeners that ask inFlight() already see the pass.
    m_inFlight = pass;
    emit syncChanged();
    runPass(downloadIds).then(continuationContext(), boundTo(this, [this, pass](QFuture<AccountGamesSyncResult> done) {
        // Cleared before the pass is settled: a waiting download that resumes then must find no
        // pass in flight, or it would subscribe to the one that just ended. The continuation takes
        // the future, so a failed pass is cleared and settled too.
        m_inFlight.reset();
        pass.settle(done);
        emit syncChanged();
    }));
    return pass.subscribe();
}

// Fetches the list, moves copies from old ids, records the listed digests, handles the entries in
// turn and then works out what is still downloadable. A failed step skips those after it, so the
// error count and the downloadable list keep the values of the last completed pass.
QFuture<AccountGamesSyncResult> AccountGamesSync::runPass(const QSet<QString>& downloadIds)
{
    auto pass = std::make_shared<Pass>();
    pass->downloadIds = downloadIds;
    return fetchAccountGames()
        .then(continuationContext(), boundTo(this,
            [this, pass](const std::vector<AccountGame>& entries) {
                pass->entries = entries;
                // Must finish before the entries are handled: a copy still linked under an old id
                // would make its entry look as if it had no copy.
                return relinkAliases(entries);
            }))
        .unwrap()
        .then(continuationContext(), boundTo(this,
            [this, pass] {
                // Replaced as a whole, so games no longer listed stop counting as having a new
                // version.
                m_listedSha256.clear();
                for (const AccountGame& entry : pass->entries) {
                    if (entry.hasFile())
                        m_listedSha256[entry.id] = *entry.sha256;
                }
                return nextEntry(pass, 0);
            }))
        .unwrap()
        .then(continuationContext(), boundTo(this, [this, pass] {
            m_errorCount = int(pass->result.errors.size());
            m_downloadable.clear();
            for (const AccountGame& entry : pass->entries) {
                // Checked against the library after the downloads, so a game just added is no
                // longer offered.
                if (entry.hasFile() && gamesLinkedTo(m_library, entry.id).isEmpty())
                    m_downloadable.push_back(entry);
            }
            return pass->result;
        }));
}

QFuture<void> AccountGamesSync::nextEntry(std::shared_ptr<Pass> pass, size_t index)
{
    // Entries without a file are skipped before the count, so they do not add to processed.
    while (index < pass->entries.size() && !pass->entries[index].hasFile())
        ++index;
    if (index == pass->entries.size())
        return readyTask();
    const AccountGame entry = pass->entries[index];
    pass->result.processed += 1;
    // Read before the entry is handled, because linking a new copy would change the answer; it
    // only selects the wording of an error.
    const bool isNew = gamesLinkedTo(m_library, entry.id).isEmpty();
    const bool download = pass->downloadIds.contains(entry.id);
    return startTask<void>([&] { return syncEntry(pass, entry, download); })
        .then(continuationContext(), boundTo(this,
            [this, pass, index, entry, isNew](QFuture<void> done) {
                // If the second of three entries fails with a 404, its error is noted and the
                // third still runs. If it fails for lack of network, the third is not tried and
                // the whole pass fails, without a result.
                if (const std::exception_ptr failure = taskFailure(done)) {
                    if (endsPass(failure))
                        return failedTask<void>(failure);
                    pass->result.errors.append(downloadErrorText(entry.name, failure, isNew));
                }
                return nextEntry(pass, index + 1);
            }))
        .unwrap();
}

QFuture<void> AccountGamesSync::syncEntry(std::shared_ptr<Pass> pass, const AccountGame& entry, bool download)
{
    const QList<GameRecord> linked = gamesLinkedTo(m_library, entry.id);
    // An entry with a copy is only ever updated, even when its id is among the downloads, so a
    // pass adds no second copy.
    if (!linked.isEmpty()) {
        QList<GameRecord> outdated;
        for (const GameRecord& record : linked) {
            // A copy without a recorded digest differs from the listed one and so counts as
            // outdated.
            if (record.fileSha256 != entry.sha256)
                outdated.append(record);
        }
        return updateCopies(pass, entry, outdated);
    }
    if (download)
        return addCopy(pass, entry);
    return readyTask();
}

QFuture<void> AccountGamesSync::updateCopies(
    std::shared_ptr<Pass> pass, const AccountGame& entry, QList<GameRecord> outdated)
{
    // The file is fetched once per entry, for its first copy that is not
    // running, and reused for the others.
    auto bytes = std::make_shared<std::optional<QByteArray>>();
    // The step calls itself for the next copy, so it has to live on the heap. It holds only a weak
    // pointer to itself; a strong one would form a cycle and never be freed.
    auto step = std::make_shared<std::function<QFuture<void>(qsizetype)>>();
    *step = [this, pass, entry, outdated, bytes, weakStep = std::weak_ptr(step)](qsizetype i) -> QFuture<void> {
        if (i == outdated.size())
            return readyTask();
        const auto self = weakStep.lock();
        const GameRecord& record = outdated[i];
        // Asked just before each copy is handled, since a game may start while an earlier copy is
        // being written. With three outdated copies and the first running, stillRunning becomes 1,
        // the second fetches the file and the third reuses it.
        if (m_running.isGameRunning(record.id)) {
            pass->result.stillRunning += 1;
            return (*self)(i + 1);
        }
        QFuture<QByteArray> file = *bytes ? readyTask(**bytes) : downloadAccountGameFile(entry);
        // Without a listed file name the copy keeps its own.
        const QString fileName = entry.fileName.value_or(record.fileName);
        const QString recordId = record.id;
        return file
            .then(continuationContext(), boundTo(this,
                [this, bytes, recordId, fileName](const QByteArray& got) {
                    *bytes = got;
                    return m_writer.overwriteJar(recordId, got, fileName);
                }))
            .unwrap()
            .then(continuationContext(), boundTo(this,
                [this, pass, entry, recordId](const GameRecord&) {
                    // The digest is recorded only after the file was written. If the write fails,
                    // the copy keeps its old digest, still counts as outdated and is tried again
                    // by a later pass.
                    return setAccountGameLink(m_library, recordId, entry.id, *entry.sha256).then(continuationContext(), boundTo(this, [pass] {
                        pass->result.updated += 1;
                    }));
                }))
            .unwrap()
            .then(continuationContext(), boundTo(this, [self, i] { return (*self)(i + 1); }))
            .unwrap();
    };
    return (*step)(0).then([step] {}); // keeps the step alive to the end
}

// The copy is added first because the link needs the id of the new record. It counts as downloaded
// only once the adding, the link and any rename have succeeded.
QFuture<void> AccountGamesSync::addCopy(std::shared_ptr<Pass> pass, const AccountGame& entry)
{
    const QString fileName = entry.fileName.value_or(entry.name + QStringLiteral(".jar"));
    return downloadAccountGameFile(entry)
        .then(continuationContext(), boundTo(this, [this, fileName](const QByteArray& bytes) { return m_writer.addJar(bytes, fileName); }))
        .unwrap()
        .then(continuationContext(), boundTo(this,
            [this, entry](const GameRecord& record) {
                return setAccountGameLink(m_library, record.id, entry.id, *entry.sha256)
                    .then(continuationContext(), boundTo(this, [this, entry, record] {
                        // The record's name comes from adding the jar; the name in the service's
                        // list replaces it when the two differ.
                        const QString name = entry.name.trimmed();
                        if (!name.isEmpty() && name != record.name)
                            return m_library.renameGame(record.id, name);
                        return readyTask();
                    }))
                    .unwrap();
            }))
        .unwrap()
        .then(continuationContext(), boundTo(this, [pass] { pass->result.downloaded += 1; }));
}

QFuture<void> AccountGamesSync::relinkAliases(const std::vector<AccountGame>& entries)
{
    // The updates are chained so that each starts after the one before it has finished; a failure
    // skips the rest and ends the pass.
    QFuture<void> chain = readyTask();
    for (const AccountGame& entry : entries) {
        // Once a copy is linked to the current id, copies under old ids are left as they are.
        if (entry.aliases.isEmpty() || !gamesLinkedTo(m_library, entry.id).isEmpty())
            continue;
        for (const GameRecord& record : m_library.games()) {
            // Example: with entry b2 listing the alias a1, a record linked to a1 is moved to b2.
            if (!record.planGameId || !entry.aliases.contains(*record.planGameId))
                continue;
            // Copied out because the update runs later, when the loop's record is gone.
            const QString gameId = record.id;
            const QString newId = entry.id;
            chain = chain
                        .then(continuationContext(), boundTo(this,
                            [this, gameId, newId] {
                                return m_library.updateGame(gameId, [newId](const GameRecord& old) {
                                    GameRecord moved = old;
                                    moved.planGameId = newId;
                                    // The digest stays with the file, so a copy whose file equals
                                    // the listed one is not fetched again after the move.
                                    moved.fileSha256 = old.fileSha256.value_or(QString());
                                    return moved;
                                });
                            }))
                        .unwrap();
        }
    }
    return chain;
}

// ---- the automatic passes

void AccountGamesSync::autoSyncAccountGames()
{
    // An automatic pass gives way to a running one instead of joining it, and this does not use up
    // the spacing.
    if (!m_account.isSignedIn() || m_inFlight)
        return;
    const DateTime now = m_clock();
    // With a last attempt at 10:00:00, a call at 10:01:59 is dropped and one at 10:02:00 goes
    // through.
    if (m_lastAutoSyncAt && now.instant - m_lastAutoSyncAt->instant < std::chrono::seconds(AUTO_SYNC_SPACING_SECONDS))
        return;
    // Noted before the outcome is known, so a failed pass also holds off the next automatic one.
    m_lastAutoSyncAt = now;
    keepPendingWhenChanged(syncAccountGames(), QStringLiteral("Tự tải game của gói lỗi: "));
}

void AccountGamesSync::syncAfterGameExit()
{
    if (!m_account.isSignedIn())
        return;
    keepPendingWhenChanged(syncAccountGames(), QStringLiteral("Cập nhật game vừa thoát lỗi: "));
}

void AccountGamesSync::keepPendingWhenChanged(const QFuture<AccountGamesSyncResult>& pass, const QString& failureLog)
{
    // These passes have no screen waiting for them: a failure goes only to the log, and a result
    // is kept only if it changed the library.
    QFuture<AccountGamesSyncResult>(pass).then(continuationContext(), boundTo(this, [this, failureLog](QFuture<AccountGamesSyncResult> done) {
        if (const std::exception_ptr failure = taskFailure(done)) {
            logLine(failureLog + failureDescription(failure));
            return;
        }
        const AccountGamesSyncResult result = done.result();
        if (changedLibrary(result)) {
            m_pendingSyncResult = result;
            // A listener looks for the pending result on this signal, so it has to follow the
            // assignment.
            emit syncChanged();
        }
    }));
}

std::optional<AccountGamesSyncResult> AccountGamesSync::takePendingSyncResult()
{
    // Handing over and clearing are one step, so a result is given out once.
    return std::exchange(m_pendingSyncResult, std::nullopt);
}

void AccountGamesSync::trackStoppedLinkedGames()
{
    QSet<QString> now;
    for (const GameRecord& record : m_library.games()) {
        if (m_running.isGameRunning(record.id))
            now.insert(record.id);
    }
    // Swaps in the new set and keeps the old one: with a and b running before and only b now, a
    // has just stopped.
    const QSet<QString> previous = std::exchange(m_runningIds, now);
    bool stoppedWithNewVersion = false;
    for (const GameRecord& record : m_library.games()) {
        // hasNewVersion is false for unlinked games and when signed out, so those exits start
        // nothing.
        if (previous.contains(record.id) && !now.contains(record.id) && hasNewVersion(record))
            stoppedWithNewVersion = true;
    }
    // One flag for all games, so several stopping together lead to one pass. It picks up copies
    // that updateCopies had to leave because they were running.
    if (stoppedWithNewVersion)
        m_delay(AFTER_EXIT_DELAY_MS).then(continuationContext(), boundTo(this, [this] { syncAfterGameExit(); }));
}

bool AccountGamesSync::hasNewVersion(const GameRecord& record) const
{
    if (!m_account.isSignedIn() || !record.planGameId)
        return false;
    // Compares with the digests of the last list fetched and asks no server; before the first pass
    // nothing is listed and the answer is false.
    const auto listed = m_listedSha256.find(*record.planGameId);
    return listed != m_listedSha256.end() && listed->second != record.fileSha256;
}

QList<GameRecord> AccountGamesSync::linkedGamesRunning() const
{
    QList<GameRecord> running;
    for (const GameRecord& record : m_library.games()) {
        if (record.planGameId && m_running.isGameRunning(record.id))
            running.append(record);
    }
    return running;
}

// ---- the service's game list and files

QFuture<QString> AccountGamesSync::deviceMacAddress()
{
    // The identity arrives asynchronously, so both requests below begin with this step and send
    // the result as their mac parameter.
    return m_account.deviceIdentity().then(
        continuationContext(), boundTo(this, [](const DeviceIdentity& identity) { return deviceMacFromId(identity.deviceId); }));
}

QFuture<std::vector<AccountGame>> AccountGamesSync::fetchAccountGames()
{
    return deviceMacAddress()
        .then(continuationContext(), boundTo(this,
            [this](const QString& mac) {
                // Encoded so that reserved characters in the value cannot alter the query.
                const QString path = QStringLiteral("/v1/app/games?mac=") + encodeUriComponent(mac);
                return m_account.callAuthorized<Json>([this, path](const QString& token) {
                    return m_account.apiClient().sendJson(QStringLiteral("GET"), path, std::nullopt, token);
                });
            }))
        .unwrap()
        .then(continuationContext(), boundTo(this, [](const Json& data) {
            std::vector<AccountGame> entries;
            // An answer that is not an array counts as an empty list, not as a failure. Below,
            // items that cannot be parsed are left out and the rest are kept.
            if (!data.is_array())
                return entries;
            for (const Json& item : data) {
                if (auto entry = parseAccountGame(item))
                    entries.push_back(std::move(*entry));
            }
            return entries;
        }));
}

QFuture<QByteArray> AccountGamesSync::fetchAccountGameFile(const QString& serviceGameId)
{
    return deviceMacAddress()
        .then(continuationContext(), boundTo(this,
            [this, serviceGameId](const QString& mac) {
                const QString path = QStringLiteral("/v1/app/games/") + encodeUriComponent(serviceGameId)
                    + QStringLiteral("/file?mac=") + encodeUriComponent(mac);
                return m_account.callAuthorized<QByteArray>([this, path](const QString& token) {
                    ApiRequest request;
                    request.method = QStringLiteral("GET");
                    request.path = path;
                    request.accept = QStringLiteral("*/*");
                    request.token = token;
                    request.readTimeout = FILE_READ_TIMEOUT;
                    // The answer is a raw file and not JSON, so the status is checked here by
                    // hand.
                    return m_account.apiClient().sendRequest(request).then([](const ApiResponse& response) {
                        if (response.status >= 200 && response.status <= 299)
                            return response.body;
                        // Its return value is not used: either it throws an error of its own, or
                        // the plain status error on the next line follows. An error body is thus
                        // not taken for a game file.
                        unwrapEnvelopeBytes(response.status, response.body);
                        throw httpStatusError(response.status);
                    });
                });
            }))
        .unwrap();
}

QFuture<QByteArray> AccountGamesSync::downloadAccountGameFile(const AccountGame& entry)
{
    const QString expected = entry.sha256.value_or(QString());
    return fetchAccountGameFile(entry.id).then([expected](const QByteArray& bytes) {
        // Checked before the bytes reach the library. The error is not an AccountException, so
        // endsPass lets the pass go on with the next entry.
        if (sha256Hex(bytes) != expected)
            throw JarFormatError(BROKEN_DOWNLOAD);
        return bytes;
    });
}

} // namespace zrv::app
