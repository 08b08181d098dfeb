// Tests of the cloud records: the reading rules of tabs, restart slots and
// game versions by table, the derived badges and titles, and the tab and
// catalog calls against the fake service over loopback HTTP.
#include "app/cloud/cloud_tab.h"
#include "app/cloud/game_catalog.h"
#include "app/service/tests/account_fixture.h"

#include <gtest/gtest.h>

namespace zrv::app::testing {
namespace {

// Checks how JSON from the cloud service becomes tabs, badges and catalog versions, and what the
// calls send over HTTP. The parsing tests feed literal JSON through tabFrom() or
// parseCloudCatalog() and compare the fields, mostly by table, so a new rule is usually one more
// row. The CloudCalls tests start from the data in cloudScenario(), sign a service in, make calls
// and then read the requests the fake recorded. That record accumulates, so tests that compare
// exact paths clear it after their setup calls.
CloudTab tabFrom(const char* json)
{
    const auto tab = parseCloudTab(Json::parse(json));
    // EXPECT rather than ASSERT, because googletest's ASSERT macros work only in functions that
    // return void. The default tab below then lets the remaining rows run.
    EXPECT_TRUE(tab) << json;
    return tab.value_or(CloudTab {});
}

// One table for the lenient reading of a tab: a field of the wrong type falls back to its default
// instead of failing the whole tab. Only the id can do that, as the first two checks show.
TEST(CloudTabs, ReadEachFieldByItsRule)
{
    EXPECT_FALSE(parseCloudTab(Json::parse(R"({"id": 5})"))) << "an id that is not a text is no tab";
    EXPECT_FALSE(parseCloudTab(Json::parse(R"(["t1"])")));
    EXPECT_EQ(tabFrom(R"({"id": ""})").id, QString()) << "an empty id is still a tab";

    // Each row pairs a JSON text with a predicate on the parsed tab; why is printed when the
    // predicate fails.
    struct Row {
        const char* why;
        const char* json;
        std::function<bool(const CloudTab&)> holds;
    };
    // Numbers follow two rules: memMb is rounded, 511.5 to 512, while number and the screen sizes
    // are truncated, 3.9 to 3 and 240.7 to 240. Flags count only as a JSON true, except
    // hostOnline, which is off only for a JSON false.
    const Row rows[] = {
        { "lower-case status is another value", R"({"id": "t", "status": "running"})",
            [](const CloudTab& t) { return t.status == CloudTabStatus::unknown && !t.isRunning(); } },
        { "capitals match", R"({"id": "t", "status": "RUNNING"})",
            [](const CloudTab& t) { return t.status == CloudTabStatus::running; } },
        { "hostOnline absent is online", R"({"id": "t"})", [](const CloudTab& t) { return t.hostOnline; } },
        { "hostOnline null is online", R"({"id": "t", "hostOnline": null})", [](const CloudTab& t) { return t.hostOnline; } },
        { "only false is offline", R"({"id": "t", "hostOnline": false})", [](const CloudTab& t) { return !t.hostOnline; } },
        { "flags only when exactly true", R"({"id": "t", "enabled": 1, "moving": "true"})",
            [](const CloudTab& t) { return !t.enabled && !t.moving; } },
        { "an empty lock object locks without reason", R"({"id": "t", "lock": {}})",
            [](const CloudTab& t) { return t.locked && !t.lockReason && t.isBlocked(); } },
        { "lock true does not lock", R"({"id": "t", "lock": true})", [](const CloudTab& t) { return !t.locked; } },
        { "a lock's reason", R"({"id": "t", "lock": {"reason": "Nợ phí"}})",
            [](const CloudTab& t) { return t.lockReason == QStringLiteral("Nợ phí"); } },
        { "memMb rounded, cpu as a real", R"({"id": "t", "usage": {"memMb": 511.5, "cpuPercent": 3, "sleeping": true}})",
            [](const CloudTab& t) { return t.memMb == 512 && t.cpuPercent == 3.0 && t.sleeping; } },
        { "texts are no numbers", R"({"id": "t", "usage": {"memMb": "12", "cpuPercent": "12"}})",
            [](const CloudTab& t) { return !t.memMb && !t.cpuPercent; } },
        { "number truncated", R"({"id": "t", "number": 3.9, "screenWidth": 240.7})",
            [](const CloudTab& t) { return t.number == 3 && t.screenWidth == 240 && t.screenHeight == 0; } },
        { "a number beyond 64 bits is none", R"({"id": "t", "number": 1e30, "usage": {"memMb": -1e300}})",
            [](const CloudTab& t) { return t.number == 0 && !t.memMb; } },
        { "a numeric name becomes its digits", R"({"id": "t", "name": 42})",
            [](const CloudTab& t) { return t.name == QStringLiteral("42"); } },
        { "game as a text gives the defaults", R"({"id": "t", "game": "Rồng", "features": true})",
            [](const CloudTab& t) { return !t.gameName && !t.gameId && !t.gameIconUrl && !t.canClone; } },
        { "game fields: any name, non-empty icon and MIDlet", R"({"id": "t", "game": {"name": "", "id": "v1", "iconUrl": "", "midletName": ""}})",
            [](const CloudTab& t) { return t.gameName == QString() && t.gameId == QStringLiteral("v1") && !t.gameIconUrl && !t.midletName; } },
        { "statusMessage only when not empty", R"({"id": "t", "statusMessage": ""})",
            [](const CloudTab& t) { return !t.statusMessage; } },
        { "features exactly true", R"({"id": "t", "features": {"changeGame": true, "carryData": 1, "gameData": true, "backups": true, "clone": true, "restartSchedule": true}})",
            [](const CloudTab& t) { return t.canChangeGame && !t.canCarryData && t.hasGameData && t.hasBackups && t.canClone && t.canSchedule; } },
        { "restart slots: days 1..7 truncated and sorted; bad slots dropped",
            R"({"id": "t", "restartSchedule": [{"time": "04:30", "days": [7, 1, 8, 0, "2", 3.9]}, {"time": "05:00", "days": []}, {"time": 300, "days": [1]}, {"time": "06:00", "days": [2, 2]}]})",
            [](const CloudTab& t) {
                // From [7, 1, 8, 0, "2", 3.9] the 8 and 0 are out of range and "2" is a text; 3.9
                // becomes 3, and sorting gives 1, 3, 7. The slots with no days and with a numeric
                // time disappear, while the repeated 2 in the last slot is kept.
                return t.restartRules == std::vector<RestartRule> { { QStringLiteral("04:30"), { 1, 3, 7 } }, { QStringLiteral("06:00"), { 2, 2 } } };
            } },
        { "restartSchedule not a list", R"({"id": "t", "restartSchedule": {"time": "04:30", "days": [1]}})",
            [](const CloudTab& t) { return t.restartRules.empty(); } },
    };
    for (const Row& row : rows)
        EXPECT_TRUE(row.holds(tabFrom(row.json))) << row.why;

    // Compared as text, so the order of the keys counts too: time comes before days.
    EXPECT_EQ(parseRestartRule(Json::parse(R"({"time": "04:30", "days": [1, 3]})"))->toJson().dump(),
        R"({"time":"04:30","days":[1,3]})");
}

// Several states can hold at once and one badge is shown, so the order of the tests matters: lock,
// moving, switched off, host offline, and only then the status.
TEST(CloudTabs, BadgeTheFirstStateThatApplies)
{
    struct Row {
        const char* json;
        const char* text;
        BadgeTone tone;
        AppIcon icon;
    };
    // The first four rows each set a later state as well, to prove that the earlier one wins. The
    // first tab is locked, moving and disabled, yet its badge is the lock. The lower-case
    // "running" lands on the unknown badge, because status values match in capitals only.
    const Row rows[] = {
        { R"({"id": "t", "lock": {}, "moving": true, "enabled": false})", "Bị Khóa", BadgeTone::danger, AppIcon::lock },
        { R"({"id": "t", "moving": true, "enabled": false})", "Đang Chuyển Cloud", BadgeTone::accent, AppIcon::sync },
        { R"({"id": "t", "enabled": false, "hostOnline": false})", "Đã Tắt", BadgeTone::neutral, AppIcon::power },
        { R"({"id": "t", "enabled": true, "hostOnline": false, "status": "FAILED"})", "Cloud Mất Kết Nối", BadgeTone::warning, AppIcon::cloudOff },
        { R"({"id": "t", "enabled": true, "status": "running"})", "Không Rõ", BadgeTone::neutral, AppIcon::help },
        { R"({"id": "t", "enabled": true, "status": "FAILED"})", "Lỗi", BadgeTone::danger, AppIcon::error },
        { R"({"id": "t", "enabled": true, "status": "CRASHED"})", "Bị Văng", BadgeTone::danger, AppIcon::error },
        { R"({"id": "t", "enabled": true, "status": "RUNNING"})", "Đang Chạy", BadgeTone::success, AppIcon::playArrow },
        { R"({"id": "t", "enabled": true, "status": "RUNNING", "usage": {"sleeping": true}})", "Đang Ngủ", BadgeTone::accent, AppIcon::bedtime },
        { R"({"id": "t", "enabled": true, "status": "STARTING"})", "Đang Mở", BadgeTone::warning, AppIcon::hourglass },
        { R"({"id": "t", "enabled": true, "status": "STOPPED"})", "Đang Dừng", BadgeTone::neutral, AppIcon::stop },
    };
    for (const Row& row : rows) {
        const StatusBadge badge = statusBadge(tabFrom(row.json));
        // The parentheses around the braces keep the commas inside the initialiser from splitting
        // the macro's arguments.
        EXPECT_EQ(badge, (StatusBadge { QString::fromUtf8(row.text), row.tone, row.icon })) << row.json;
    }
    EXPECT_EQ(badgeToneColour(BadgeTone::danger), QColor(QStringLiteral("#DC2626")));

    // A tab that is moving has no screen to show even though its status is RUNNING; a starting one
    // already has. A lost host rules the screen out as well.
    const CloudTab moving = tabFrom(R"({"id": "t", "enabled": true, "status": "RUNNING", "moving": true})");
    EXPECT_FALSE(moving.canShowScreen());
    EXPECT_TRUE(tabFrom(R"({"id": "t", "enabled": true, "status": "STARTING"})").canShowScreen());
    EXPECT_FALSE(tabFrom(R"({"id": "t", "enabled": true, "status": "RUNNING", "hostOnline": false})").canShowScreen());

    // A name of blanks counts as no name, so both titles fall back to the number; a real name is
    // trimmed.
    const CloudTab unnamed = tabFrom(R"({"id": "t", "name": "  ", "number": 12})");
    EXPECT_EQ(tabTitle(unnamed), QStringLiteral("Tab #12"));
    EXPECT_EQ(shortTabTitle(unnamed), QStringLiteral("#12"));
    const CloudTab named = tabFrom(R"({"id": "t", "name": " Nick Chính ", "number": 12})");
    EXPECT_EQ(tabTitle(named), QStringLiteral("Nick Chính"));
    EXPECT_EQ(shortTabTitle(named), QStringLiteral("Nick Chính"));
}

// Covers the catalog's own defaults, which differ from a tab's: a missing screen side is 240 here
// but 0 in a tab.
TEST(GameCatalog, ReadsVersionsByTheirRules)
{
    // An answer that is not an object gives an empty catalog with both permissions off, not an
    // error.
    for (const char* odd : { "null", "[]", R"("x")" }) {
        const CloudCatalog empty = parseCloudCatalog(Json::parse(odd));
        EXPECT_TRUE(empty.available.empty() && empty.mine.empty() && !empty.allowUploads && !empty.autoApprove) << odd;
    }
    const CloudCatalog catalog = parseCloudCatalog(Json::parse(R"({
        "available": [{"id": "a"}, {"id": 7}, "b", {"id": "c", "name": null, "screenWidth": 176.9, "screenHeight": "208",
                       "status": "approved", "fileName": "  ", "midletName": " Rồng ", "size": 1e30}],
        "mine": {"id": "x"}, "allowUploads": true, "autoApprove": "true"})"));
    // Two of the four entries survive: the numeric id 7 and the bare text "b" are dropped. ASSERT,
    // because the lines below index both survivors.
    ASSERT_EQ(catalog.available.size(), 2u);
    EXPECT_EQ(catalog.available[0].id, QStringLiteral("a"));
    EXPECT_EQ(catalog.available[0].status, QStringLiteral("APPROVED")) << "a missing status";
    EXPECT_EQ(catalog.available[0].screenWidth, 240);
    const CatalogGame& c = catalog.available[1];
    EXPECT_EQ(c.name, QString());
    EXPECT_EQ(c.screenWidth, 176);
    // The text "208" is not read as a number, so the height gets the default 240, whereas the
    // width 176.9 is a number and is truncated to 176.
    EXPECT_EQ(c.screenHeight, 240);
    EXPECT_FALSE(c.fileName) << "blank texts are none";
    EXPECT_EQ(c.midletName, QStringLiteral(" Rồng ")) << "kept untrimmed";
    EXPECT_EQ(c.size, 0) << "a size beyond 64 bits is none";
    // A single object in place of the list is not taken as a list of one.
    EXPECT_TRUE(catalog.mine.empty());
    EXPECT_TRUE(catalog.allowUploads);
    // The text "true" does not switch the flag on; allowUploads, a real true, does.
    EXPECT_FALSE(catalog.autoApprove);

    EXPECT_EQ(reviewState(QStringLiteral("PENDING")).label, QStringLiteral("Chờ Duyệt"));
    EXPECT_EQ(reviewState(QStringLiteral("REJECTED")).label, QStringLiteral("Bị Từ Chối"));
    EXPECT_EQ(reviewState(QStringLiteral("APPROVED")).label, QStringLiteral("Đã Duyệt"));
    // The status "approved" is kept as received and matches none of the known values. Unknown
    // values get the approved label, which is why the lower-case "pending" on the next line does
    // not read as waiting.
    EXPECT_EQ(reviewState(c.status).label, QStringLiteral("Đã Duyệt")) << "lower case is another value";
    EXPECT_EQ(reviewState(QStringLiteral("pending")).label, QStringLiteral("Đã Duyệt"));

    // Kilobytes are rounded up: 1 byte is 1 KB and 1025 bytes are 2 KB. The unit changes at
    // exactly 1048576 bytes, so one byte less still reads 1024 KB. Megabytes have one decimal
    // after a comma: 52428800 / 1048576 = 50,0.
    const std::pair<qint64, const char*> sizes[] = { { 1, "1 KB" }, { 1024, "1 KB" }, { 1025, "2 KB" },
        { 1048575, "1024 KB" }, { 1048576, "1,0 MB" }, { 52428800, "50,0 MB" } };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(formatByteSize(bytes), QString::fromUtf8(text)) << bytes;
}

// ---- against the fake service

Json cloudScenario()
{
    Json s = scenario();
    // Five items of which three are tabs. The ids are picked for their path encoding: a slash and
    // a space, a letter outside ASCII, and punctuation that must pass unchanged.
    s["tabs"] = Json::parse(R"([
        {"id": "a/b c", "number": 1, "status": "RUNNING", "enabled": true},
        {"id": 5},
        "garbage",
        {"id": "Tab Việt", "number": 2, "status": "STOPPED"},
        {"id": "x!*'()~-_.y", "number": 3}
    ])");
    // "v 2" needs encoding in a path, and the inUse mark on v3 makes the fake refuse to delete it.
    s["catalog"] = Json::parse(R"({"available": [{"id": "v1", "name": "Rồng"}],
        "mine": [{"id": "v 2", "status": "PENDING"}, {"id": "v3", "inUse": true}], "allowUploads": true})");
    return s;
}

// Runs each test against a fake service loaded with cloudScenario(); a test that needs other data
// replaces a scenario key itself.
class CloudCalls : public AccountServiceTest {
protected:
    CloudCalls()
        : AccountServiceTest(cloudScenario())
    {
    }
};

TEST_F(CloudCalls, ListActAndDeleteWithEncodedIds)
{
    auto account = signedInService(seconds(600));
    const std::vector<CloudTab> tabs = awaitValue(fetchTabs(*account));
    // The items {"id": 5} and "garbage" are skipped without failing the list. ASSERT protects the
    // indexing that follows.
    ASSERT_EQ(tabs.size(), 3u) << "malformed items are skipped";
    EXPECT_EQ(tabs[0].id, QStringLiteral("a/b c"));
    EXPECT_EQ(tabs[1].id, QStringLiteral("Tab Việt"));
    EXPECT_EQ(tabs[2].id, QStringLiteral("x!*'()~-_.y"));

    // Drops the list request from the record, so that only the four calls below are compared.
    m_fake.clear();
    awaitDone(sendTabAction(*account, tabs[0].id, CloudTabAction::restart));
    awaitDone(sendTabAction(*account, tabs[1].id, CloudTabAction::start));
    awaitDone(sendTabAction(*account, tabs[2].id, CloudTabAction::stop));
    awaitDone(deleteTab(*account, tabs[1].id));
    const QList<RecordedRequest> requests = m_fake.requests();
    // The slash must become %2F, or the id would split into two path segments. The space becomes
    // %20 rather than a plus sign, and ệ becomes its three UTF-8 bytes, %E1%BB%87.
    EXPECT_EQ(pathsOf(requests),
        (QStringList { QStringLiteral("POST /v1/client/tabs/a%2Fb%20c/restart"),
            QStringLiteral("POST /v1/client/tabs/Tab%20Vi%E1%BB%87t/start"),
            QStringLiteral("POST /v1/client/tabs/x!*'()~-_.y/stop"),
            QStringLiteral("DELETE /v1/client/tabs/Tab%20Vi%E1%BB%87t") }));
    // These calls carry everything in the path, so neither a body nor a content type may be sent.
    for (const RecordedRequest& request : requests) {
        EXPECT_TRUE(request.body.isEmpty()) << request.path.toStdString();
        EXPECT_FALSE(request.header("content-type")) << request.path.toStdString();
    }
    // The fake really removed the deleted tab: two of three are left.
    EXPECT_EQ(awaitValue(fetchTabs(*account)).size(), 2u);

    // The service's refusal reaches the caller as it stands.
    const auto gone = awaitFailure(sendTabAction(*account, QStringLiteral("nope"), CloudTabAction::start));
    // Checked before the pointer-like access below, so a call that unexpectedly succeeds ends the
    // test with a failure.
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->code(), QStringLiteral("TAB_NOT_FOUND"));
    EXPECT_EQ(gone->status(), 404);
}

TEST_F(CloudCalls, ListAnswersThatAreNoListAreEmpty)
{
    auto account = signedInService(seconds(600));
    // Two wrong shapes: null where the tabs of u1 should be a list, and an array where the catalog
    // should be an object. Both must read as empty answers, not as failures.
    m_fake.setScenarioKey(QStringLiteral("tabs"), Json::parse(R"({"u1": null})"));
    m_fake.setScenarioKey(QStringLiteral("catalog"), Json::array());
    EXPECT_TRUE(awaitValue(fetchTabs(*account)).empty());
    const CloudCatalog catalog = awaitValue(fetchCatalog(*account));
    EXPECT_TRUE(catalog.available.empty() && catalog.mine.empty() && !catalog.allowUploads);
}

TEST_F(CloudCalls, AnExpiredTokenIsRefreshedOnceAndTheCallRetried)
{
    auto account = signedInService(seconds(600));
    // Expires the tokens on the fake's side only, so the first request still goes out with the old
    // one and is refused.
    m_fake.expireAccessTokens();
    EXPECT_EQ(awaitValue(fetchTabs(*account)).size(), 3u);
    // The exact sequence matters: one refused list, one refresh and one repeat. A second refresh
    // or a further retry would lengthen it.
    EXPECT_EQ(pathsOf(m_fake.requests()),
        (QStringList { QStringLiteral("GET /v1/client/tabs"), QStringLiteral("POST /v1/app/auth/refresh"),
            QStringLiteral("GET /v1/client/tabs") }));
}

TEST_F(CloudCalls, CatalogAndVersionDelete)
{
    auto account = signedInService(seconds(600));
    const CloudCatalog catalog = awaitValue(fetchCatalog(*account));
    ASSERT_EQ(catalog.available.size(), 1u);
    ASSERT_EQ(catalog.mine.size(), 2u);
    EXPECT_EQ(catalog.mine[0].status, QStringLiteral("PENDING"));
    EXPECT_TRUE(catalog.allowUploads);

    // Leaves only the two delete requests to compare below.
    m_fake.clear();
    awaitDone(deleteGameVersion(*account, QStringLiteral("v 2")));
    // The refusal comes from the service, not from a check of inUse on this side: the request for
    // v3 is in the record too.
    const auto inUse = awaitFailure(deleteGameVersion(*account, QStringLiteral("v3")));
    ASSERT_TRUE(inUse);
    EXPECT_EQ(inUse->code(), QStringLiteral("GAME_IN_USE"));
    EXPECT_EQ(pathsOf(m_fake.requests()),
        (QStringList { QStringLiteral("DELETE /v1/client/emulator-games/v%202"),
            QStringLiteral("DELETE /v1/client/emulator-games/v3") }));
}

// Both states must fail before the network is reached, which the empty record at the end proves
// for all three calls.
TEST_F(CloudCalls, SignedOutAndReadOnlyProcessesSendNothing)
{
    // Loads the account cache without anyone signed in, so the service knows for certain that
    // there is no account.
    auto account = makeService();
    awaitDone(account->loadAccountCache());
    auto signedOut = awaitFailure(fetchTabs(*account));
    ASSERT_TRUE(signedOut);
    // The 401 is made locally, in the same form as a server's answer, since no request went out.
    EXPECT_EQ(signedOut->status(), 401);

    auto signedIn = signedInService(seconds(600));
    // Signed in but read-only: reading the catalog is refused just as the action is.
    signedIn->setReadOnly(true);
    const auto readOnly = awaitFailure(sendTabAction(*signedIn, QStringLiteral("t"), CloudTabAction::stop));
    ASSERT_TRUE(readOnly);
    EXPECT_EQ(readOnly->code(), QStringLiteral("APP_WINDOW_READONLY"));
    const auto readOnlyList = awaitFailure(fetchCatalog(*signedIn));
    EXPECT_TRUE(readOnlyList);
    EXPECT_TRUE(m_fake.requests().isEmpty());
}

} // namespace
} // namespace zrv::app::testing
