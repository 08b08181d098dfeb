// app/service inbox against the fake service, with OS notifications shown by
// a fake notification server (tests/fake_notifier) on a private D-Bus bus of
// the test's own: the new-item check, the batches, taps, the inbox page
// operations, and real runs that keep the mark as local time.
#include "app/service/system_notifications.h"
#include "app/service/tests/account_fixture.h"
#include "app/service/tests/file_key_store.h"
#include "app/service/tests/private_bus.h"

#include <QDateTime>

using namespace zrv::app;
using namespace zrv::app::testing;

namespace {

// Runs an AccountService against a FakeService and checks which OS notifications come out, how the
// notifiedAt mark moves and which requests are sent. In the fixture, signedIn lays down inbox,
// tokens and cache file; a test then usually calls refreshUnreadCount and compares the bus, the
// mark and the request list. SystemNotifications is one instance shared by the whole process, so
// it is reset around the tests, and its notifier has to be set before initSystemNotifications. The
// last two tests do without the fixture: one has no bus, the other starts the helper as a process
// of its own.
Json inboxItem(const char* id, const char* title, const char* message, const char* createdAt, bool read = false)
{
    Json item = Json::object();
    item["id"] = id;
    item["type"] = "system";
    item["title"] = title;
    item["message"] = message;
    item["link"] = nullptr;
    // Json() is null, which makes the item unread; a read item just needs some time here, and the
    // tests do not compare it.
    item["readAt"] = read ? Json("2026-05-01T00:00:00Z") : Json();
    item["createdAt"] = createdAt;
    return item;
}

// The instant as account.json keeps the mark: this machine's local time,
// milliseconds, no zone designator.
std::string localText(const char* utc)
{
    // The Z makes the parsed time UTC, so toLocalTime really shifts it: on a machine at UTC+7,
    // 2026-05-01T08:00:00Z becomes 2026-05-01T15:00:00.000.
    return QDateTime::fromString(QString::fromLatin1(utc), Qt::ISODate)
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
        .toStdString();
}

// Replaces the inbox of the first account only; the tests issue tokens for u1 and rely on that
// being this account.
Json inboxScenario(const Json& inbox)
{
    Json world = scenario();
    world["accounts"][0]["inbox"] = inbox;
    return world;
}

class InboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a bus
        // that did not come up.
        ASSERT_TRUE(m_bus.ready());
        SystemNotifications& notifications = SystemNotifications::instance();
        notifications.reset();
        notifications.setNotifier(std::make_unique<DBusNotifier>(m_bus.connection()));
        awaitDone(notifications.initSystemNotifications());
        ASSERT_TRUE(notifications.initialised());
    }
    void TearDown() override
    {
        // The private bus goes with the test; so does our connection to it.
        SystemNotifications::instance().setNotifier(nullptr);
        SystemNotifications::instance().reset();
    }

    // Signed in as "lan" with this inbox and mark; OS notifications on.
    std::unique_ptr<AccountService> signedIn(const Json& inbox, const char* notifiedAt)
    {
        m_fake = std::make_unique<FakeService>(inboxScenario(inbox));
        EXPECT_TRUE(m_fake->started());
        const Json pair = m_fake->issueTokens(QStringLiteral("u1"));
        // An expiry ten minutes ahead keeps the access token current for the length of a test.
        const AuthTokens tokens { QString::fromStdString(pair.value("accessToken", "")),
            DateTime::fromUtc(DateTime::now().instant + seconds(600)), QString::fromStdString(pair.value("refreshToken", "")) };
        // Put straight into the map before the service is built, as if an earlier run had stored
        // the tokens.
        m_keys.entries[TOKENS_KEY] = storedTokensText(tokens);
        Json cache = Json::parse(R"({"config":{},"user":{"id":"u1","username":"lan"}})");
        // No notifiedAt gives JSON null, the state of a machine that has not looked at the inbox
        // yet.
        cache["notifiedAt"] = notifiedAt ? Json(notifiedAt) : Json();
        writeAll(cachePath(), QByteArray::fromStdString(cache.dump()));
        auto api = std::make_unique<ApiClient>(
            m_fake->httpEndpoint(), userAgentFor(QStringLiteral("Debian")), [] { return readyTask(testIdentity()); });
        auto service = std::make_unique<AccountService>(std::move(api), m_keys, JsonFileStore(cachePath()));
        service->followSystemNotifications();
        awaitDone(service->loadAccountCache());
        // Forgets the requests made so far, so that a test can compare the exact list its own
        // calls cause.
        m_fake->clear();
        return service;
    }
    QString cachePath() const { return m_data.path() + QStringLiteral("/account.json"); }
    // Reads the file and not the service, so it shows what was really saved; null when the object
    // has no notifiedAt.
    Json storedMark() const { return Json::parse(readAll(cachePath()).toStdString(), nullptr, false).value("notifiedAt", Json()); }
    // Returns as soon as count lines are there, so a surplus one could still follow; tests that
    // compare the full list spin a little longer first.
    bool waitForShown(qsizetype count) { return QTest::qWaitFor([&] { return m_bus.shown().size() >= count; }, 5000); }

    // The fixture is destroyed after TearDown, so the bus outlives the notifier that TearDown
    // takes away.
    PrivateBus m_bus;
    // Null until signedIn; a second signedIn in one test replaces the server, and with it the
    // inbox and the recorded requests.
    std::unique_ptr<FakeService> m_fake;
    MemoryKeyStore m_keys;
    QTemporaryDir m_data;
};

// Without a mark old items cannot be told from new ones, so two unread items are counted but not
// announced, and the mark becomes the newer createdAt, 08:00 on 1 May.
TEST_F(InboxTest, FirstLookOnThisMachineOnlySetsTheMark)
{
    auto service = signedIn(Json::array({ inboxItem("n1", "old news", "", "2026-05-01T08:00:00Z"),
                                inboxItem("n2", "older", "", "2026-04-30T08:00:00.123456Z") }),
        nullptr);
    awaitDone(service->refreshUnreadCount());
    EXPECT_EQ(service->unreadNoticeCount(), 2);
    EXPECT_EQ(service->notifiedAt(), at("2026-05-01T08:00:00Z"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedMark().is_string(); }, 5000));
    // Stored as local time without a zone designator.
    EXPECT_EQ(storedMark(), localText("2026-05-01T08:00:00Z"));
    // An absence cannot be waited for, so a stray notification gets 200 ms to arrive before the
    // list is compared.
    spin(200);
    EXPECT_EQ(m_bus.shown(), QStringList());
    EXPECT_EQ(pathsOf(m_fake->requests()), QStringList({ "GET /v1/notifications/unread-count", "GET /v1/notifications" }));
    EXPECT_EQ(m_fake->requests()[1].query, QStringLiteral("page=1&pageSize=10"));
}

// Four items are newer than the mark, one more than are shown singly, so a single notification
// gives their number, and the mark moves to the newest, 10:04.
TEST_F(InboxTest, MoreThanThreeFreshItemsGiveOneSummary)
{
    auto service = signedIn(Json::array({ inboxItem("n4", "giải đấu mới", "vào chơi", "2026-05-01T10:04:00Z"),
                                inboxItem("n3", "c", "", "2026-05-01T10:03:00Z"), inboxItem("n2", "b", "", "2026-05-01T10:02:00Z"),
                                inboxItem("n1", "a", "", "2026-05-01T10:01:00Z") }),
        "2026-05-01T10:00:00Z");
    awaitDone(service->refreshUnreadCount());
    ASSERT_TRUE(waitForShown(1));
    spin(200);
    // The body is the title of n4, the newest item, with its words capitalised; its message does
    // not appear.
    EXPECT_EQ(m_bus.shown(), QStringList({ QStringLiteral("101|Vantorelle|vantorelle|Có 4 Thông Báo Mới|Giải Đấu Mới|default,Vantorelle") }));
    EXPECT_EQ(service->notifiedAt(), at("2026-05-01T10:04:00Z"));
}

// Three is the most that are shown singly. They go out in page order, newest first, so n3 gets the
// server's id 101 and n1 gets 103.
TEST_F(InboxTest, ThreeFreshItemsAreShownOneByOneInOrder)
{
    // The shared counter may start anywhere, so the test remembers its start and checks only the
    // advance.
    const int firstId = SystemNotifications::instance().nextNotificationId();
    auto service = signedIn(Json::array({ inboxItem("n3", "ba", "tin ba", "2026-05-01T10:03:00Z"),
                                inboxItem("n2", "hai", "tin hai", "2026-05-01T10:02:00Z"),
                                inboxItem("n1", "một", "tin một", "2026-05-01T10:01:00Z"),
                                // At exactly the mark: announced already.
                                inboxItem("n0", "cũ", "", "2026-05-01T10:00:00Z") }),
        "2026-05-01T10:00:00Z");
    awaitDone(service->refreshUnreadCount());
    ASSERT_TRUE(waitForShown(3));
    spin(200);
    EXPECT_EQ(m_bus.shown(),
        QStringList({ QStringLiteral("101|Vantorelle|vantorelle|Ba|Tin Ba|default,Vantorelle"),
            QStringLiteral("102|Vantorelle|vantorelle|Hai|Tin Hai|default,Vantorelle"),
            QStringLiteral("103|Vantorelle|vantorelle|Một|Tin Một|default,Vantorelle") }));
    // Each notification takes one of the app's own ids, which are separate from the server's 101
    // to 103.
    EXPECT_EQ(SystemNotifications::instance().nextNotificationId(), firstId + 3);
}

TEST_F(InboxTest, MarkRulesForReadAndOlderItems)
{
    // A read item newer than the mark moves it without a notification.
    auto service = signedIn(Json::array({ inboxItem("n2", "đã đọc", "", "2026-05-01T11:00:00Z", true),
                                inboxItem("n1", "chưa đọc", "", "2026-05-01T09:00:00Z") }),
        "2026-05-01T10:00:00Z");
    // The 09:00 item is unread, so the count is 1 and the page is fetched; the mark then goes from
    // 10:00 to 11:00.
    awaitDone(service->refreshUnreadCount());
    EXPECT_EQ(service->notifiedAt(), at("2026-05-01T11:00:00Z"));
    // The moved mark is saved in the background: it must land, and the
    // service go, before the next one starts from the same file, or the
    // late save overwrites the mark that one starts with.
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedMark() == localText("2026-05-01T11:00:00Z"); }, 5000));
    service.reset();

    // Only older items: the mark never moves back.
    service = signedIn(Json::array({ inboxItem("n1", "chưa đọc", "", "2026-05-01T09:00:00Z") }), "2026-05-01T10:00:00Z");
    // signedIn has written the cache anew, so this service starts from 10:00 again and not from
    // the 11:00 saved above.
    awaitDone(service->refreshUnreadCount());
    EXPECT_EQ(service->notifiedAt(), at("2026-05-01T10:00:00Z"));
    spin(200);
    // Both services used the same bus, so this covers the first half of the test too.
    EXPECT_EQ(m_bus.shown(), QStringList());
}

// The only item is read, so the count is 0 and the check ends after one request, although the item
// is newer than the mark.
TEST_F(InboxTest, NothingUnreadAndAMarkRequestsNoPage)
{
    auto service = signedIn(Json::array({ inboxItem("n1", "a", "", "2026-05-01T11:00:00Z", true) }), "2026-05-01T10:00:00Z");
    awaitDone(service->refreshUnreadCount());
    EXPECT_EQ(pathsOf(m_fake->requests()), QStringList({ "GET /v1/notifications/unread-count" }));
}

TEST_F(InboxTest, InboxScreenOperations)
{
    // The slash in the first id is there for the path check below: unescaped, it would split the
    // id into two path segments.
    auto service = signedIn(Json::array({ inboxItem("a/b", "a", "", "2026-05-01T11:00:00Z"),
                                inboxItem("n2", "b", "", "2026-05-01T10:00:00Z", true) }),
        "2026-05-01T12:00:00Z");
    const NotificationPage page = awaitValue(service->fetchNotificationsPage());
    ASSERT_EQ(page.items.size(), 2u);
    EXPECT_EQ(page.unreadCount, 1);
    EXPECT_EQ(service->unreadNoticeCount(), 1);
    // The inbox page asks for 30 items, while the new-item check asks for 10.
    EXPECT_EQ(m_fake->requests().back().query, QStringLiteral("page=1&pageSize=30"));

    awaitDone(service->markNotificationReadAndCount(QStringLiteral("a/b")));
    EXPECT_EQ(m_fake->requests().back().path, QStringLiteral("/v1/notifications/a%2Fb/read"));
    EXPECT_EQ(service->unreadNoticeCount(), 0);
    // At 0 it stays 0.
    awaitDone(service->markNotificationReadAndCount(QStringLiteral("n2")));
    EXPECT_EQ(service->unreadNoticeCount(), 0);
    awaitDone(service->markAllReadAndReset());
    EXPECT_EQ(m_fake->requests().back().path, QStringLiteral("/v1/notifications/read-all"));
    EXPECT_EQ(m_fake->violations(), QStringList());
}

// A tap is counted whether or not someone is signed in, but inboxRequested is emitted only in the
// first case. So tapCount tells that a tap has arrived, and opened whether it was acted on.
TEST_F(InboxTest, TapOpensTheInboxOnlyWhenSignedIn)
{
    auto service = signedIn(Json::array({ inboxItem("n1", "mới", "", "2026-05-01T11:00:00Z") }), "2026-05-01T10:00:00Z");
    int opened = 0;
    QObject::connect(service.get(), &AccountService::inboxRequested, [&] { ++opened; });
    awaitDone(service->refreshUnreadCount());
    ASSERT_TRUE(waitForShown(1));
    // The first field is the id the server gave the notification, and a tap has to name that one.
    const QString serverId = m_bus.shown().constFirst().section(QLatin1Char('|'), 0, 0);
    const int taps = SystemNotifications::instance().tapCount();

    m_bus.tap(serverId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return SystemNotifications::instance().tapCount() == taps + 1; }, 5000));
    EXPECT_EQ(opened, 1);

    // The service object and its connection live on after signOut, so an unchanged opened below is
    // due to the signed-out state and not to a lost receiver.
    awaitDone(service->signOut());
    m_bus.tap(serverId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return SystemNotifications::instance().tapCount() == taps + 2; }, 5000));
    EXPECT_EQ(opened, 1);
    // Another application's notification is not ours.
    m_bus.tap(QStringLiteral("9999"));
    spin(200);
    EXPECT_EQ(SystemNotifications::instance().tapCount(), taps + 2);
}

// connectToBus does not throw for a socket that does not exist; it returns a connection that is
// not connected. Initialisation then logs one error, and later calls must leave no trace.
TEST(SystemNotificationsTest, WithoutABusNothingIsShownAndNothingFails)
{
    SystemNotifications& notifications = SystemNotifications::instance();
    notifications.reset();
    notifications.setNotifier(std::make_unique<DBusNotifier>(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/zrv-bus"), QStringLiteral("zrv-no-bus"))));
    LogCapture log;
    awaitDone(notifications.initSystemNotifications());
    EXPECT_FALSE(notifications.initialised());
    EXPECT_EQ(log.lines().filter(QStringLiteral("Khởi tạo thông báo hệ điều hành lỗi: ")).size(), 1);
    notifications.requestNotificationPermission();
    EXPECT_FALSE(notifications.permissionAsked());
    // An unchanged counter shows that showNewNotifications gave up before it took an id.
    const int next = notifications.nextNotificationId();
    showNewNotifications({ InboxNotification { QStringLiteral("n1"), {}, QStringLiteral("a"), QStringLiteral("b"), {}, {}, DateTime::now() } });
    EXPECT_EQ(notifications.nextNotificationId(), next);
    // No fixture tidies up here, so the shared instance is cleared by hand, and the notifier goes
    // before the named connection it was given is closed.
    notifications.setNotifier(nullptr);
    notifications.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("zrv-no-bus"));
}

// Real runs of the main process in one time zone: the mark is written as
// that zone's local time without a designator, read back as local time, and
// the second run announces nothing the first had already considered.
TEST(InboxTimeZoneTest, TheMarkIsLocalTimeAndAnnouncesNothingTwice)
{
    FakeService fake(inboxScenario(Json::array({ inboxItem("n2", "sau", "", "2026-05-01T10:30:00Z"),
        inboxItem("n1", "trước", "", "2026-05-01T10:00:00Z") })));
    ASSERT_TRUE(fake.started());
    QTemporaryDir data;
    const QString keyFile = data.path() + QStringLiteral("/keys.json");
    FileKeyStore keys(keyFile);
    const Json pair = fake.issueTokens(QStringLiteral("u1"));
    // The helper process gets the tokens only through this file, so they must be written before it
    // starts.
    awaitDone(keys.write(TOKENS_KEY,
        storedTokensText(AuthTokens { QString::fromStdString(pair.value("accessToken", "")),
            DateTime::fromUtc(DateTime::now().instant + seconds(600)), QString::fromStdString(pair.value("refreshToken", "")) })));
    // A mark of an earlier version in UTC is still read as that instant.
    writeAll(data.path() + QStringLiteral("/account.json"),
        R"({"config":{},"user":{"id":"u1","username":"lan"},"notifiedAt":"2026-05-01T10:10:00Z"})");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the helper process alone, so the expected mark is a fixed text whatever zone the
    // test machine is in.
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Asia/Ho_Chi_Minh"));
    const auto run = [&] {
        // Each call is a complete process. It prints "done" only after saveAccountCache has
        // finished, so the mark can be read from the file once that line is seen.
        HelperProcess helper({ QStringLiteral("inbox-check"), data.path(), keyFile, fake.httpEndpoint() }, environment);
        EXPECT_TRUE(helper.waitForLine(QStringLiteral("done")));
        return helper.linesStartingWith(QStringLiteral("shown "));
    };
    // The starting mark is 10:10 UTC: n2 of 10:30 is newer and announced, n1 of 10:00 is not.
    EXPECT_EQ(run(), QStringList({ QStringLiteral("shown sau") }));
    const auto mark = [&] {
        return Json::parse(readAll(data.path() + QStringLiteral("/account.json")).toStdString(), nullptr, false).value("notifiedAt", Json());
    };
    // 10:30 UTC is 17:30 in Hồ Chí Minh City (UTC+7, no daylight saving).
    EXPECT_EQ(mark(), "2026-05-01T17:30:00.000");
    EXPECT_EQ(run(), QStringList());
    // The empty list above would not reveal a mark misread as UTC, but this does: 17:30 UTC would
    // be written back as 00:30 on 2 May.
    EXPECT_EQ(mark(), "2026-05-01T17:30:00.000");
    EXPECT_EQ(fake.violations(), QStringList());
}

} // namespace
