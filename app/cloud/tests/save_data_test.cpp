// Tests of a tab's save data: the records' reading rules, the size and time
// texts (with TZ set, so local time is a known zone), and the four bodies
// at the fake service.
#include "app/cloud/save_data.h"
#include "app/service/tests/account_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace zrv::app::testing {
namespace {

// Feeds the save data parser one document that mixes good and malformed records, then checks the
// size and time texts, and last the requests the calls send to the fake service. Parsing is
// lenient: a bad record is dropped and a bad field falls back, without failing the rest. The call
// tests use a tab id with a slash and a space, so path encoding is checked along with the bodies.
TEST(SaveData, ReadsMemoriesAndBackups)
{
    const SaveSuites data = parseSaveSuites(Json::parse(R"({
        "suites": [{"name": "Rong", "id": "ignored", "files": 3.7, "bytes": 2048, "modifiedAt": "2025-07-03T02:05:00Z",
                    "current": true, "games": [{"name": "Rồng 1"}, "x", {"name": 5}, {"name": "Rồng 2"}]},
                   {"name": 7}, "x", {"name": "Ho", "modifiedAt": "hôm qua", "games": {"name": "y"}}],
        "backups": [{"name": "Rong", "id": "b1", "takenAt": "2025-07-01T00:00:00+07:00", "current": 1},
                    {"name": "Rong"}]})"));
    // Four entries go in and two come out: the one whose name is the number 7 and the bare string
    // are dropped, leaving Rong at index 0 and Ho at index 1.
    ASSERT_EQ(data.suites.size(), 2u);
    const SaveSet& rong = data.suites[0];
    // A fractional count is cut, not rounded: 3.7 gives 3.
    EXPECT_EQ(rong.files, 3);
    EXPECT_EQ(rong.bytes, 2048);
    EXPECT_FALSE(rong.id) << "memories have no id";
    EXPECT_TRUE(rong.current);
    EXPECT_EQ(rong.games, (QStringList { QStringLiteral("Rồng 1"), QStringLiteral("Rồng 2") }));
    EXPECT_FALSE(data.suites[1].time) << "a time that does not parse is none";
    // Here "games" is an object instead of a list, which reads as no games while the suite itself
    // is kept.
    EXPECT_TRUE(data.suites[1].games.isEmpty());
    ASSERT_EQ(data.backups.size(), 2u);
    EXPECT_EQ(data.backups[0].id, QStringLiteral("b1"));
    // The number 1 is not taken as true; only a JSON boolean sets the flag.
    EXPECT_FALSE(data.backups[0].current);
    EXPECT_FALSE(data.backups[1].id) << "a backup without id (offered no buttons by the screen)";
    for (const char* odd : { "null", "[]" }) {
        const SaveSuites empty = parseSaveSuites(Json::parse(odd));
        EXPECT_TRUE(empty.suites.empty() && empty.backups.empty());
    }

    // Kilobytes round up, so 1025 bytes are already 2 KB, while megabytes show one decimal with a
    // comma: 1572864 / 1048576 = 1,5.
    for (const auto& [bytes, text] : { std::pair<qint64, const char*> { 0, "0 B" }, { 1023, "1023 B" }, { 1024, "1 KB" },
             { 1025, "2 KB" }, { 1048576, "1,0 MB" }, { 1572864, "1,5 MB" } })
        EXPECT_EQ(formatStorageSize(bytes), QString::fromLatin1(text)) << bytes;

    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "Asia/Ho_Chi_Minh");
    // The C library picks up a changed TZ through tzset. In this zone, seven hours ahead of UTC,
    // 02:05Z becomes 09:05.
    tzset();
    EXPECT_EQ(formatStampTime(*rong.time), QStringLiteral("09:05 03/07/2025"));
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    // Applies the restored zone, so tests that run later in the same process do not inherit this
    // one.
    tzset();
}

class SaveDataCalls : public AccountServiceTest {
protected:
    // The scenario is built by a lambda called on the spot because the base constructor needs it
    // complete. Both "tabs" and "rms" use the raw, unencoded id.
    SaveDataCalls()
        : AccountServiceTest([] {
            Json s = scenario();
            s["tabs"] = Json::parse(R"([{"id": "a/b c"}])");
            s["rms"] = Json::parse(R"({"a/b c": {"suites": [{"name": "Rong"}], "backups": []}})");
            return s;
        }())
    {
    }
};

TEST_F(SaveDataCalls, TheFourBodies)
{
    auto account = signedInService(seconds(600));
    const QString id = QStringLiteral("a/b c");
    EXPECT_EQ(awaitValue(fetchTabSaveData(*account, id)).suites.size(), 1u);
    // Forgets the fetch above, so that index 0 below is the first delete.
    m_fake.clear();
    awaitDone(deleteTabSaveData(*account, id, SaveDataChoice { true, {}, {} }));
    awaitDone(deleteTabSaveData(*account, id, SaveDataChoice { false, { QStringLiteral("Rong") }, {} }));
    awaitDone(deleteTabSaveData(*account, id, SaveDataChoice { false, {}, { { QStringLiteral("Rong"), QStringLiteral("b1") } } }));
    awaitDone(restoreBackup(*account, id, QStringLiteral("b1"), QStringLiteral("Rong")));
    const QList<RecordedRequest> requests = m_fake.requests();
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[0].path, QStringLiteral("/v1/client/tabs/a%2Fb%20c/rms/delete"));
    // Bodies are compared byte for byte, so key order and the empty lists are part of what is
    // checked.
    EXPECT_EQ(requests[0].body, QByteArray(R"({"all":true,"suites":[],"backups":[]})"));
    EXPECT_EQ(requests[1].body, QByteArray(R"({"all":false,"suites":["Rong"],"backups":[]})"));
    EXPECT_EQ(requests[2].body, QByteArray(R"({"all":false,"suites":[],"backups":[{"name":"Rong","id":"b1"}]})"));
    EXPECT_EQ(requests[3].path, QStringLiteral("/v1/client/tabs/a%2Fb%20c/rms/restore"));
    EXPECT_EQ(requests[3].body, QByteArray(R"({"name":"Rong","backupId":"b1"})"));
}

} // namespace
} // namespace zrv::app::testing
