// Tests of the account's games: passes against the fake service over
// loopback HTTP on a real library store, with the clock and the delay after
// a game's exit injected; the reading rules and texts by table.
#include "app/library/jar_inspection.h"
#include "app/library/tests/account_games_fixture.h"
#include "app/library/tests/test_jars.h"
#include "app/play/engine_handle.h"

namespace zrv::app::testing {
namespace {

// The download belongs to the list entry and the update to the library copy: one fetch has to
// serve both copies linked to the same id. The slash in the id is there for the path check at the
// end, where it must not split the path.
TEST_F(AccountGamesSyncTest, TwoOutdatedCopiesOfOneEntryShareOneDownload)
{
    listGames(Json::array({ listEntry(QStringLiteral("g/1"), QStringLiteral("Rồng"), sha256Of(NEW_JAR)) }),
        { { QStringLiteral("g/1"), NEW_JAR } });
    addCopy(QStringLiteral("c1"), QStringLiteral("g/1"), OLD_JAR);
    addCopy(QStringLiteral("c2"), QStringLiteral("g/1"), OLD_JAR);
    EXPECT_FALSE(m_sync->hasNewVersion(stored(QStringLiteral("c1")))) << "nothing is known before the first pass";

    const AccountGamesSyncResult result = awaitValue(m_sync->syncAccountGames());

    // Updated counts library copies, processed counts list entries, hence 2 and 1 for the same
    // pass.
    EXPECT_EQ(result.updated, 2);
    EXPECT_EQ(result.processed, 1);
    EXPECT_EQ(result.errors, QStringList());
    EXPECT_EQ(fileRequests(), 1);
    for (const QString& id : { QStringLiteral("c1"), QStringLiteral("c2") }) {
        EXPECT_EQ(jarOf(id), NEW_JAR);
        EXPECT_EQ(stored(id).fileSha256, sha256Of(NEW_JAR));
        EXPECT_FALSE(m_sync->hasNewVersion(stored(id)));
    }
    EXPECT_FALSE(m_sync->inFlight());

    // The list and the file address the game and this machine as the
    // service expects: the id as one component, the address query-encoded.
    const QString mac = m_account->apiClient().deviceMacHeader().value_or(QString());
    // The inner QString copy is needed because replace changes the text in place and mac is const.
    // An address aa:bb gives mac=aa%3Abb.
    const QString macQuery = QStringLiteral("mac=") + QString(mac).replace(QLatin1Char(':'), QStringLiteral("%3A"));
    const QList<RecordedRequest> requests = m_fake.requests();
    // An assertion that stops the test, since the lines below index both requests.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].path, QStringLiteral("/v1/app/games"));
    EXPECT_EQ(requests[0].query, macQuery);
    EXPECT_EQ(requests[1].path, QStringLiteral("/v1/app/games/g%2F1/file"));
    EXPECT_EQ(requests[1].query, macQuery);
    EXPECT_EQ(requests[1].header("accept"), QByteArray("*/*"));
}

TEST_F(AccountGamesSyncTest, ADownloadThatFailsItsDigestWritesNothing)
{
    // The entry promises the digest of OTHER_JAR while the service hands out NEW_JAR, so the
    // download itself succeeds and the check of its bytes fails.
    listGames(Json::array({ listEntry(QStringLiteral("g1"), QStringLiteral("Rồng"), sha256Of(OTHER_JAR)) }),
        { { QStringLiteral("g1"), NEW_JAR } });
    addCopy(QStringLiteral("c1"), QStringLiteral("g1"), OLD_JAR);

    const AccountGamesSyncResult result = awaitValue(m_sync->syncAccountGames());

    // A bad digest is an error of that one game: it is listed in the result and the pass still
    // ends with a value, unlike a network failure, which fails the future.
    EXPECT_EQ(result.errors,
        QStringList { QStringLiteral("Không Cập Nhật Được Rồng: File Tải Về Bị Lỗi, Thử Lại Sau") });
    EXPECT_EQ(result.updated, 0);
    // The jar and its recorded digest stay as they were, which keeps the copy outdated, so the new
    // version is still on offer after the failure.
    EXPECT_EQ(jarOf(QStringLiteral("c1")), OLD_JAR);
    EXPECT_EQ(stored(QStringLiteral("c1")).fileSha256, sha256Of(OLD_JAR));
    EXPECT_EQ(m_sync->errorCount(), 1);
    EXPECT_TRUE(m_sync->hasNewVersion(stored(QStringLiteral("c1"))));
}

TEST_F(AccountGamesSyncTest, UpperCaseDigestsMatchAndPickedGamesDownload)
{
    Json noFile = Json { { "id", "g-none" }, { "name", "Không File" } };
    // The copy of g1 already holds OLD_JAR, so it is current once case is ignored. A comparison
    // that minds case would see a new version and fetch the NEW_JAR served for it, which the
    // request count of 0 would catch.
    listGames(Json::array({ listEntry(QStringLiteral("g1"), QStringLiteral("Rồng"), sha256Of(OLD_JAR).toUpper()),
                  noFile, listEntry(QStringLiteral("g2"), QStringLiteral("  Kiếm Hiệp "), sha256Of(OTHER_JAR).toUpper()) }),
        { { QStringLiteral("g1"), NEW_JAR }, { QStringLiteral("g2"), OTHER_JAR } });
    addCopy(QStringLiteral("c1"), QStringLiteral("g1"), OLD_JAR);

    // Not picked: the new game is only offered.
    AccountGamesSyncResult result = awaitValue(m_sync->syncAccountGames());
    EXPECT_EQ(result.processed, 2) << "the entry without a file counts nowhere";
    EXPECT_EQ(result.updated + result.downloaded, 0);
    EXPECT_EQ(fileRequests(), 0);
    // g1 is missing from the offer because the library has a copy of it; g2 has none.
    ASSERT_EQ(m_sync->downloadable().size(), 1u);
    EXPECT_EQ(m_sync->downloadable()[0].id, QStringLiteral("g2"));

    result = awaitValue(m_sync->syncAccountGames({ QStringLiteral("g2") }));
    EXPECT_EQ(result.downloaded, 1);
    // The fake's request record runs over both passes, so 1 also says that g1 was not fetched in
    // the second.
    EXPECT_EQ(fileRequests(), 1);
    const QList<GameRecord> copies = gamesLinkedTo(*m_store, QStringLiteral("g2"));
    ASSERT_EQ(copies.size(), 1);
    // The writer named the game after g2.jar; the name found here is the one from the list, with
    // its outer spaces trimmed.
    EXPECT_EQ(copies[0].name, QStringLiteral("Kiếm Hiệp"));
    EXPECT_EQ(copies[0].fileName, QStringLiteral("g2.jar"));
    // Stored in lower case although the list sent it in upper case.
    EXPECT_EQ(copies[0].fileSha256, sha256Of(OTHER_JAR));
    EXPECT_EQ(readAll(*copies[0].jarPath), OTHER_JAR);
    EXPECT_TRUE(m_sync->downloadable().empty());
}

TEST_F(AccountGamesSyncTest, AnAliasMovesTheCopyWithoutADownload)
{
    // The entry has a new id and names the copy's old id as an alias, behind an empty alias that
    // must match nothing. The digest equals the copy's, so the link is all that has to change.
    listGames(Json::array({ listEntry(QStringLiteral("g-new"), QStringLiteral("Rồng"), sha256Of(OLD_JAR),
                  { QStringLiteral(""), QStringLiteral("g-old") }) }),
        { { QStringLiteral("g-new"), OLD_JAR } });
    addCopy(QStringLiteral("c1"), QStringLiteral("g-old"), OLD_JAR);

    const AccountGamesSyncResult result = awaitValue(m_sync->syncAccountGames());

    // The copy now carries the new id. That is also why nothing is downloadable below: g-new
    // counts as already in the library.
    EXPECT_EQ(stored(QStringLiteral("c1")).planGameId, QStringLiteral("g-new"));
    EXPECT_EQ(result.updated + result.downloaded, 0);
    EXPECT_EQ(fileRequests(), 0);
    EXPECT_TRUE(m_sync->downloadable().empty());
}

// The product's writer: the library's own import inspects what came down.
TEST_F(AccountGamesSyncTest, TheLibraryImportWritesDownloadedJarsAndKeepsACopysSettings)
{
    FallbackEngineHandle inspector;
    // Replaces the sync from SetUp, and with it the injected clock: m_now has no hold on this
    // pass.
    m_sync = std::make_unique<AccountGamesSync>(*m_account, *m_store, m_running, libraryJarWriter(*m_store, inspector));
    // v1 and v2 differ in their version line alone, so a version of 2.0 on the copy later shows
    // that the new jar was inspected.
    const QByteArray v1 = test::makeJar("MIDlet-Name: Rong\nMIDlet-Version: 1.0\nMIDlet-1: Rong, , a.R\n");
    const QByteArray v2 = test::makeJar("MIDlet-Name: Rong\nMIDlet-Version: 2.0\nMIDlet-1: Rong, , a.R\n");
    const QByteArray other = test::makeJar("MIDlet-Name: Ho\nMIDlet-Vendor: Rung\nMIDlet-1: Ho, , a.H\n");
    // The list gives the true digest of these bytes, so they get through the digest check and are
    // turned down by the import.
    const QByteArray broken = "not a zip at all";
    listGames(Json::array({ listEntry(QStringLiteral("g1"), QStringLiteral("Rồng"), sha256Of(v2)),
                  listEntry(QStringLiteral("g2"), QStringLiteral("Hổ"), sha256Of(other)),
                  listEntry(QStringLiteral("g3"), QStringLiteral("Hỏng"), sha256Of(broken)) }),
        { { QStringLiteral("g1"), v2 }, { QStringLiteral("g2"), other }, { QStringLiteral("g3"), broken } });
    addCopy(QStringLiteral("c1"), QStringLiteral("g1"), v1);
    // Awaited, so the changed setting is stored before the pass replaces the jar. It is the value
    // that must survive the overwrite.
    awaitDone(m_store->updateGame(QStringLiteral("c1"), [](GameRecord game) {
        game.settings.fps = 45;
        return game;
    }));

    // g1 is not picked and is updated all the same: picks are for games without a copy in the
    // library.
    const AccountGamesSyncResult result
        = awaitValue(m_sync->syncAccountGames({ QStringLiteral("g2"), QStringLiteral("g3") }));

    EXPECT_EQ(result.updated, 1);
    EXPECT_EQ(result.downloaded, 1);
    ASSERT_EQ(result.errors.size(), 1);
    // Just the start is compared, because what follows the colon is the import's own message.
    EXPECT_TRUE(result.errors[0].startsWith(QStringLiteral("Không Tải Được Hỏng: "))) << result.errors[0].toStdString();
    const GameRecord copy = stored(QStringLiteral("c1"));
    EXPECT_EQ(jarOf(QStringLiteral("c1")), v2);
    EXPECT_EQ(copy.version, QStringLiteral("2.0"));
    EXPECT_EQ(copy.settings.fps, 45);
    EXPECT_EQ(copy.fileSha256, sha256Of(v2));
    const QList<GameRecord> added = gamesLinkedTo(*m_store, QStringLiteral("g2"));
    ASSERT_EQ(added.size(), 1);
    // The name is the list's Hổ and not the manifest's Ho, while the vendor, which the list does
    // not give, comes from the manifest.
    EXPECT_EQ(added[0].name, QStringLiteral("Hổ"));
    EXPECT_EQ(added[0].vendor, QStringLiteral("Rung"));
    EXPECT_EQ(readAll(*added[0].jarPath), other);
    EXPECT_TRUE(gamesLinkedTo(*m_store, QStringLiteral("g3")).isEmpty());
    // The copy c1 and the new g2. The refused g3 leaves no record behind.
    EXPECT_EQ(m_store->games().size(), 2);
}

TEST_F(AccountGamesSyncTest, ARunningCopyIsUpdatedSoonAfterItStops)
{
    // The injected delay notes the time asked for and returns a future that the test finishes by
    // hand, so no real time passes. One promise serves one delay; the check of delays confirms
    // that a single one was asked for.
    std::vector<int> delays;
    QPromise<void> exitDelay;
    m_sync->setDelay([&](int ms) {
        delays.push_back(ms);
        exitDelay.start();
        return exitDelay.future();
    });
    listGames(Json::array({ listEntry(QStringLiteral("g1"), QStringLiteral("Rồng"), sha256Of(NEW_JAR)) }),
        { { QStringLiteral("g1"), NEW_JAR } });
    addCopy(QStringLiteral("c1"), QStringLiteral("g1"), OLD_JAR);
    // Registered before the pass, so the pass meets the copy as running.
    m_running.registerRunningEntry(RunningGame { QStringLiteral("c1"), {}, nullptr });

    const AccountGamesSyncResult result = awaitValue(m_sync->syncAccountGames());
    // The running copy is put off before anything is fetched, so no download is spent on a jar
    // that cannot be replaced yet.
    EXPECT_EQ(result.stillRunning, 1);
    EXPECT_EQ(fileRequests(), 0);
    EXPECT_EQ(m_sync->linkedGamesRunning().size(), 1);
    EXPECT_TRUE(m_sync->hasNewVersion(stored(QStringLiteral("c1"))));

    awaitDone(m_running.stopGame(QStringLiteral("c1")));
    // The delay has been requested by the time the stop is done, and the pass itself has not
    // begun.
    EXPECT_EQ(delays, std::vector<int> { 1500 });
    EXPECT_EQ(fileRequests(), 0) << "the pass waits for the delay";

    exitDelay.finish();
    // Both conditions are needed: the new jar is on disk before the pass has stored its record and
    // ended, and the pending result is read right after.
    ASSERT_TRUE(QTest::qWaitFor([&] { return jarOf(QStringLiteral("c1")) == NEW_JAR && !m_sync->inFlight(); }));
    // Nobody awaited this pass, so its result is kept for whoever asks. Taking it empties it,
    // which the second call checks.
    const auto pending = m_sync->takePendingSyncResult();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->updated, 1);
    EXPECT_FALSE(m_sync->takePendingSyncResult());
}

// The first game is written before the second one's download breaks, so the test sees what a pass
// cut short leaves behind.
TEST_F(AccountGamesSyncTest, ANetworkFailureEndsThePassAndKeepsEarlierCopies)
{
    listGames(Json::array({ listEntry(QStringLiteral("g1"), QStringLiteral("Rồng"), sha256Of(NEW_JAR)),
                  listEntry(QStringLiteral("g2"), QStringLiteral("Hổ"), sha256Of(NEW_JAR)) }),
        { { QStringLiteral("g1"), NEW_JAR }, { QStringLiteral("g2"), NEW_JAR } });
    addCopy(QStringLiteral("c1"), QStringLiteral("g1"), OLD_JAR);
    addCopy(QStringLiteral("c2"), QStringLiteral("g2"), OLD_JAR);
    // The fault is tied to the file of g2, so the list and the file of g1 are still answered.
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/app/games/g2/file"), Json { { "kind", "dropBeforeHeaders" } });

    // A network failure ends the whole pass through its future, where a bad digest or a refused
    // jar would be one text in the result's errors.
    const auto error = awaitFailure(m_sync->syncAccountGames());

    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QStringLiteral("NETWORK"));
    // There is no rollback: a copy finished before the failure keeps its new jar, and the one
    // after it is untouched.
    EXPECT_EQ(jarOf(QStringLiteral("c1")), NEW_JAR);
    EXPECT_EQ(jarOf(QStringLiteral("c2")), OLD_JAR);
    // The flag has to be cleared on the failing path too, or later calls would keep joining a pass
    // that is over.
    EXPECT_FALSE(m_sync->inFlight());
}

// The sync goes (its window closed, say) while the service has not yet
// answered its list: the pass ends without running anything of the sync,
// whether the answer comes or the account's client goes and drops it.
TEST_F(AccountGamesSyncTest, ASyncGoneBeforeTheServiceAnswersEndsItsPass)
{
    listGames(Json::array({ listEntry(QStringLiteral("g1"), QStringLiteral("Rồng"), sha256Of(NEW_JAR)) }),
        { { QStringLiteral("g1"), NEW_JAR } });
    addCopy(QStringLiteral("c1"), QStringLiteral("g1"), OLD_JAR);
    // The order of the two cases matters: the second destroys the account, which the next round
    // would need to build its sync.
    for (const bool clientGoesToo : { false, true }) {
        SCOPED_TRACE(clientGoesToo);
        // Each round makes its own sync, since the round destroys it.
        m_sync = std::make_unique<AccountGamesSync>(*m_account, *m_store, m_running, storingWriter(*m_store));
        const QFuture<AccountGamesSyncResult> pass = m_sync->syncAccountGames({ QStringLiteral("g1") });
        // Destroyed before the event loop has run again, so the answer to the list cannot have
        // been handled yet.
        m_sync.reset();
        if (clientGoesToo)
            m_account.reset();
        // Waits for the end alone and not for a value, because this pass has none to give.
        ASSERT_TRUE(waitFinished(pass));
        // The future is finished but empty. A caller has to check for this before it reads a
        // result.
        EXPECT_EQ(pass.resultCount(), 0);
        EXPECT_EQ(jarOf(QStringLiteral("c1")), OLD_JAR);
    }
}

TEST_F(AccountGamesSyncTest, CallsWhileAPassRunsShareItUnlessTheyDownload)
{
    listGames(Json::array({ listEntry(QStringLiteral("g1"), QStringLiteral("Rồng"), sha256Of(NEW_JAR)) }),
        { { QStringLiteral("g1"), NEW_JAR } });
    const QFuture<AccountGamesSyncResult> first = m_sync->syncAccountGames();
    const QFuture<AccountGamesSyncResult> shared = m_sync->syncAccountGames();
    // A call with picks cannot join the running pass, which was started without them and would
    // leave g1 as an offer.
    const QFuture<AccountGamesSyncResult> download = m_sync->syncAccountGames({ QStringLiteral("g1") });
    EXPECT_TRUE(m_sync->inFlight());

    EXPECT_EQ(awaitValue(first).downloaded, 0);
    EXPECT_EQ(awaitValue(shared).downloaded, 0);
    EXPECT_EQ(awaitValue(download).downloaded, 1);
    // Three calls, two lists: the first two share a pass, the download has its own.
    EXPECT_EQ(listRequests(), 2);
}

TEST_F(AccountGamesSyncTest, AutomaticPassesFollowSyncsAtMostEveryTwoMinutes)
{
    listGames(Json::array({ listEntry(QStringLiteral("g1"), QStringLiteral("Rồng"), sha256Of(NEW_JAR)) }),
        { { QStringLiteral("g1"), NEW_JAR } });
    addCopy(QStringLiteral("c1"), QStringLiteral("g1"), OLD_JAR);
    int changes = 0;
    // Connected before the automatic sync is armed, so changes from the first pass are counted.
    QObject::connect(m_sync.get(), &AccountGamesSync::syncChanged, [&] { ++changes; });
    m_sync->armAutomaticSync();
    const DateTime start = m_now;

    // The times count from start, not from each other. The call at 0 runs a pass, the one at 60
    // falls within its two minutes, and 130 is past them: two lists in all.
    for (const int secondsLater : { 0, 60, 130 }) {
        m_now = DateTime::fromUtc(start.instant + seconds(secondsLater));
        awaitDone(m_account->syncAccount());
        // Lets an automatic pass end before the clock moves on, so that passes do not overlap.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_sync->inFlight(); }));
    }
    EXPECT_EQ(listRequests(), 2);
    // The pass at 130 found nothing to do and has not wiped out the result left by the first one.
    const auto pending = m_sync->takePendingSyncResult();
    ASSERT_TRUE(pending) << "the first automatic pass updated the copy";
    EXPECT_EQ(pending->updated, 1);
    EXPECT_GT(changes, 0);

    // Signed out: no automatic pass, and nothing is new.
    awaitDone(m_account->clearSignedInState());
    // 270 seconds after the last pass, well past the two minutes, so being signed out is what
    // holds this pass back.
    m_now = DateTime::fromUtc(start.instant + seconds(400));
    m_sync->autoSyncAccountGames();
    EXPECT_FALSE(m_sync->inFlight());
    EXPECT_EQ(listRequests(), 2);
}

// ---- reading rules and texts

TEST(AccountGameEntries, ReadByTheirRules)
{
    struct Row {
        const char* why;
        const char* item;
        std::optional<QString> name; // none: skipped
        std::optional<QString> fileName;
        qint64 size;
        // Two kinds of nothing: {} means the entry has no file, QString() a file that came without
        // a digest. The check of hasFile below relies on the difference.
        std::optional<QString> sha256;
        QStringList aliases;
        bool iconUrl;
    };
    // Bad parts are replaced and not fatal, except for the id: a size of 1.5 reads as 0, a missing
    // file name as game.jar, and a blank name falls back to the project's and then to a fixed
    // text.
    const Row rows[] = {
        { "not an object", R"(["g1"])", std::nullopt, {}, 0, {}, {}, false },
        { "an id that is not a text", R"({"id": 5, "name": "x"})", std::nullopt, {}, 0, {}, {}, false },
        { "trimmed name", R"({"id": "g", "name": "  Rồng  "})", QStringLiteral("Rồng"), {}, 0, {}, {}, false },
        { "blank name, the project's", R"({"id": "g", "name": " ", "project": {"name": "Gói Vàng"}})",
            QStringLiteral("Gói Vàng"), {}, 0, {}, {}, false },
        { "no name anywhere", R"({"id": "g", "project": {}})", QStringLiteral("Game Của Gói"), {}, 0, {}, {}, false },
        { "a file without name or digest", R"({"id": "g", "name": "a", "file": {"size": 1.5}})", QStringLiteral("a"),
            QStringLiteral("game.jar"), 0, QString(), {}, false },
        { "a file in full, digest lower-cased", R"({"id": "g", "name": "a", "file": {"name": "x.jar", "size": 7, "sha256": "ABcd"}})",
            QStringLiteral("a"), QStringLiteral("x.jar"), 7, QStringLiteral("abcd"), {}, false },
        { "aliases keep non-empty texts in order", R"({"id": "g", "name": "a", "aliases": ["b", "", 3, "c"], "iconUrl": "/i.png"})",
            QStringLiteral("a"), {}, 0, {}, { QStringLiteral("b"), QStringLiteral("c") }, true },
        { "aliases not a list, empty icon", R"({"id": "g", "name": "a", "aliases": "b", "iconUrl": ""})",
            QStringLiteral("a"), {}, 0, {}, {}, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const auto game = parseAccountGame(Json::parse(row.item));
        // Stops the test when one side is skipped and the other is not, so the reads below have a
        // value on both sides.
        ASSERT_EQ(game.has_value(), row.name.has_value());
        if (!game)
            continue;
        EXPECT_EQ(game->name, *row.name);
        EXPECT_EQ(game->fileName, row.fileName);
        EXPECT_EQ(game->size, row.size);
        EXPECT_EQ(game->sha256, row.sha256);
        EXPECT_EQ(game->aliases, row.aliases);
        // Presence alone is compared; an empty address counts as no icon.
        EXPECT_EQ(game->iconUrl.has_value(), row.iconUrl);
        // Bites on the row whose digest is empty: such an entry must not count as having a file,
        // as there is nothing to check a download against. For the other rows the condition is
        // false by itself.
        EXPECT_FALSE(game->hasFile() && row.sha256 && row.sha256->isEmpty());
    }
}

TEST(AccountSyncToasts, SayWhatAPassDid)
{
    // The numbers go by position: downloaded, updated, still running, processed.
    const auto result = [](int downloaded, int updated, int running, int processed, QStringList errors) {
        AccountGamesSyncResult r;
        r.downloaded = downloaded;
        r.updated = updated;
        r.stillRunning = running;
        r.processed = processed;
        r.errors = std::move(errors);
        return r;
    };
    const QString e1 = QStringLiteral("Không Tải Được A, Thử Lại Sau");
    const QString e2 = QStringLiteral("Không Cập Nhật Được B, Thử Lại Sau");
    struct Row {
        AccountGamesSyncResult result;
        bool detailed;
        std::optional<QString> text;
        ToastType type;
    };
    // The type follows from what was done and what was not: success without problems, warning when
    // some games were done and others not, error when none were. So 1 updated and 1 running warns,
    // while 1 running alone is an error. Several errors become a count and the first text: e1, e2,
    // e2 gives 3 and e1. With nothing done, a text appears just when detailed is set, and
    // processed then tells up to date (2) from no games (0).
    const Row rows[] = {
        { result(2, 1, 0, 3, {}), false, QStringLiteral("Đã Tải 2 Game Của Gói · Đã Cập Nhật 1 Game"), ToastType::success },
        { result(0, 1, 1, 2, {}), false,
            QStringLiteral("Đã Cập Nhật 1 Game · 1 Game Đang Chạy — Thoát Game Rồi Cập Nhật Lại"), ToastType::warning },
        { result(0, 0, 1, 1, {}), false, QStringLiteral("1 Game Đang Chạy — Thoát Game Rồi Cập Nhật Lại"), ToastType::error },
        { result(0, 0, 0, 1, { e1 }), false, e1, ToastType::error },
        { result(1, 0, 0, 4, { e1, e2, e2 }), false, QStringLiteral("Đã Tải 1 Game Của Gói · Lỗi 3 Game — ") + e1,
            ToastType::warning },
        { result(0, 0, 0, 2, {}), true, QStringLiteral("Game Của Gói Đã Là Bản Mới Nhất"), ToastType::success },
        { result(0, 0, 0, 0, {}), true, QStringLiteral("Gói Của Bạn Chưa Kèm Game"), ToastType::success },
        { result(0, 0, 0, 2, {}), false, std::nullopt, ToastType::success },
    };
    for (const Row& row : rows) {
        // The last row expects no toast, so its type is a filler that is not compared.
        const auto toast = accountSyncToast(row.result, row.detailed);
        SCOPED_TRACE(row.text.value_or(QStringLiteral("(none)")).toStdString());
        ASSERT_EQ(toast.has_value(), row.text.has_value());
        if (!toast)
            continue;
        EXPECT_EQ(toast->text, *row.text);
        EXPECT_EQ(toast->type, row.type);
    }
}

TEST(AccountGameErrors, NameTheGameAndTheDetail)
{
    // isNew picks the opening words: a failed download of a new game, or a failed update of a
    // copy.
    const auto text = [](std::exception_ptr error, bool isNew) {
        return downloadErrorText(QStringLiteral("Rồng"), error, isNew);
    };
    // The service's message is used as the detail, with each word capitalised to match the other
    // texts.
    EXPECT_EQ(text(std::make_exception_ptr(AccountException(QStringLiteral("GAME_GONE"), QStringLiteral("game đã bị gỡ."), 404)), true),
        QStringLiteral("Không Tải Được Rồng: Game Đã Bị Gỡ."));
    EXPECT_EQ(text(std::make_exception_ptr(JarFormatError(QStringLiteral("File Không Phải Game"))), false),
        QStringLiteral("Không Cập Nhật Được Rồng: File Không Phải Game"));
    // The same exception type as above, but this message is about reading or writing the file and
    // not about the jar, so it is replaced by the plain advice to try again later.
    EXPECT_EQ(text(std::make_exception_ptr(JarFormatError(QStringLiteral("Không Đọc Hoặc Ghi Được File Game"))), true),
        QStringLiteral("Không Tải Được Rồng, Thử Lại Sau"));
    // For other exceptions the what() text, here disk, is kept from the user.
    EXPECT_EQ(text(std::make_exception_ptr(std::runtime_error("disk")), false),
        QStringLiteral("Không Cập Nhật Được Rồng, Thử Lại Sau"));
}

} // namespace
} // namespace zrv::app::testing
