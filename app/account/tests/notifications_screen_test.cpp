// Tests of the inbox page on the offscreen platform against the fake
// service: the optimistic read, the count that follows only successes, the
// read-all action, the empty state, and the pull that reloads it.
#include "app/account/notifications_screen.h"
#include "app/account/tests/screen_fixture.h"
#include "app/core/views/panels.h"
#include "app/core/views/refresh_list.h"

#include <QDateTime>

namespace zrv::app::testing {
namespace {

using namespace views;

// Three notifications chosen for their edges: an id with a slash and a blank, one already read,
// and one without message or time. Two are unread, which is the count the tests start from.
Json inbox()
{
    return Json::parse(R"([
        {"id": "a/b c", "type": "promo", "title": "quà tặng tháng năm", "message": "nhận ngay", "createdAt": "2026-05-01T08:05:00Z"},
        {"id": "n2", "type": "system", "title": "đã xem", "message": "", "readAt": "2026-04-02T00:00:00Z", "createdAt": "2026-04-01T23:59:00Z"},
        {"id": "n3", "type": "system", "title": "không có giờ"}
    ])");
}

// Fixture with a signed-in account whose inbox page has finished its first load.
class Inbox : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        Json accounts = screensScenario()["accounts"];
        accounts[0]["inbox"] = inbox();
        // The inbox goes into the fake before signing in and opening the page, so the first count
        // and the first list already come from it.
        m_fake.setScenarioKey(QStringLiteral("accounts"), accounts);
        m_account = signedInService(seconds(600));
        m_page = new NotificationsScreen(*m_account);
        m_navigator->push(m_page);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->items().has_value(); }));
        // Drops the requests made by signing in and loading, so the tests count just what they
        // cause themselves.
        m_fake.clear();
    }

    // Returns a reference into the page's list, which a reload may replace, so tests fetch the
    // item anew for each check. The list must have loaded.
    const InboxNotification& item(size_t i) const { return m_page->items()->at(i); }

    NotificationsScreen* m_page = nullptr;
};

// Card and count follow different rules: the card turns read at the tap and stays so, the count
// waits for the service to agree.
TEST_F(Inbox, ATapReadsTheCardAtOnceAndTheCountOnlyOnSuccess)
{
    ASSERT_EQ(m_page->items()->size(), 3u);
    EXPECT_EQ(m_account->unreadCount(), 2);
    EXPECT_TRUE(m_page->offersReadAll());
    EXPECT_EQ(m_page->findChildren<NotificationItem*>().size(), 3);

    // The id "a/b c" must be escaped in the path as "a%2Fb%20c". A bare slash would split it into
    // two path segments. The 300 ms delay leaves time to look at the state before the answer.
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/notifications/a%2Fb%20c/read"),
        Json { { "kind", "delayed" }, { "delayMs", 300 }, { "times", 1 } });
    m_page->markNotificationRead(item(0));
    EXPECT_TRUE(item(0).readAt) << "read before the answer";
    // Still 2 while the request is out, then 1 once it succeeds.
    EXPECT_EQ(m_account->unreadCount(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_account->unreadCount() == 1; }));
    ASSERT_EQ(m_fake.requests().size(), 1);
    EXPECT_EQ(m_fake.requests()[0].path, QStringLiteral("/v1/notifications/a%2Fb%20c/read"));

    // A failure: the message as the service wrote it, the card still read,
    // the count as it was.
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/notifications/n3/read"),
        Json { { "status", 500 }, { "body", R"({"success":false,"error":{"code":"INTERNAL","message":"máy chủ bận"}})" }, { "times", 1 } });
    m_page->markNotificationRead(item(2));
    EXPECT_EQ(toastText(), QStringLiteral("máy chủ bận"));
    EXPECT_EQ(currentToast()->type(), ToastType::error);
    EXPECT_TRUE(item(2).readAt);
    EXPECT_EQ(m_account->unreadCount(), 1);
    // The action follows the cards and not the count: the count is still 1 after the failure, yet
    // no unread card is left.
    EXPECT_FALSE(m_page->offersReadAll()) << "the last unread card was read";

    m_page->markNotificationRead(item(1));
    QTest::qWait(50);
    // Three cards were marked but two requests went out, as the second card was read when it
    // loaded. The short wait above gives a wrongly sent request time to show up.
    EXPECT_EQ(m_fake.requests().size(), 3u - 1) << "a read card sends nothing";
}

// One action changes the cards, the count and the action itself together.
TEST_F(Inbox, ReadAllClearsTheCountAndTheAction)
{
    m_page->markAllNotificationsRead();
    EXPECT_EQ(toastText(), QStringLiteral("Đã Đánh Dấu Đọc Hết"));
    EXPECT_EQ(m_account->unreadCount(), 0);
    EXPECT_FALSE(m_page->offersReadAll());
    for (const InboxNotification& shown : *m_page->items())
        EXPECT_TRUE(shown.readAt) << shown.id.toStdString();
    // A count at 0 stays at 0 whatever is marked afterwards.
    awaitDone(m_account->markNotificationReadAndCount(QStringLiteral("n3")));
    EXPECT_EQ(m_account->unreadCount(), 0);
}

TEST_F(Inbox, ACardShowsItsTimeLocallyAndTheEmptyInboxSaysSo)
{
    // The expected text is converted to local time in the same way, so the test holds in any time
    // zone. In UTC it would read 23:59 · 01/04/2026.
    EXPECT_EQ(notificationTimeText(*parseIsoDateTime(QStringLiteral("2026-04-01T23:59:00Z"))),
        QDateTime::fromString(QStringLiteral("2026-04-01T23:59:00Z"), Qt::ISODate).toLocalTime().toString(QStringLiteral("HH:mm · dd/MM/yyyy")));
    Json accounts = screensScenario()["accounts"];
    accounts[0]["inbox"] = Json::array();
    m_fake.setScenarioKey(QStringLiteral("accounts"), accounts);
    // The page already holds three cards, so the reload has to replace them and take the count
    // from 2 to 0.
    awaitDone(m_page->loadNotificationsPage());
    // The list is present but empty, which differs from a list that has not loaded yet and has no
    // value.
    EXPECT_TRUE(m_page->items()->empty());
    const QList<EmptyState*> empty = m_page->findChildren<EmptyState*>();
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(m_account->unreadCount(), 0);
}

// A failed reload must not cost the user what is already on screen.
TEST_F(Inbox, AFailedRefreshKeepsTheCardsUnderTheBanner)
{
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/notifications"),
        Json { { "status", 500 }, { "body", R"({"success":false,"error":{"code":"INTERNAL","message":"tạm dừng"}})" }, { "times", 1 } });
    awaitDone(m_page->loadNotificationsPage());
    EXPECT_EQ(m_page->errorText(), QStringLiteral("tạm dừng"));
    EXPECT_EQ(m_page->items()->size(), 3u);
    // The fault was good for one request, so this load succeeds and has to take the error away.
    awaitDone(m_page->loadNotificationsPage());
    EXPECT_FALSE(m_page->errorText());
}

// The page is pulled like every list page: a drag down from the top reloads
// it, one load at a time (the list itself is tested with the shared views).
TEST_F(Inbox, PullingPastTheTopReloads)
{
    RefreshList* list = m_page->scroller();
    QWidget* viewport = list->viewport();
    // Holds the load for 200 ms, so it is still running when the second refresh is asked for
    // below.
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/notifications"),
        Json { { "kind", "delayed" }, { "delayMs", 200 }, { "times", 1 } });
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(50, 10));
    QTest::mouseMove(viewport, QPoint(50, 40));
    // The drag starts at y = 10, so this point lies PULL_DISTANCE + 10 below it, just past the
    // distance that triggers a reload.
    QTest::mouseMove(viewport, QPoint(50, 10 + int(PULL_DISTANCE) + 10));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(50, 10 + int(PULL_DISTANCE) + 10));
    EXPECT_TRUE(list->isRefreshing());
    // Asks for another refresh during the first. It must not send a second request.
    list->runRefresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isRefreshing(); }));
    int loads = 0;
    // Compares the exact path, so requests for single notifications would not count. The page's
    // first load was cleared by the fixture.
    for (const RecordedRequest& request : m_fake.requests())
        loads += request.path == QLatin1String("/v1/notifications") ? 1 : 0;
    EXPECT_EQ(loads, 1) << "one load at a time";
}

} // namespace
} // namespace zrv::app::testing
