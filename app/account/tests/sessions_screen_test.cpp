// Tests of the sessions screen against the fake service on the offscreen
// platform: the rows as the service lists them, signing out one machine or
// every other one, and a sign-out that fails part way.
#include "app/account/sessions_screen.h"
#include "app/account/tests/screen_fixture.h"
#include "app/core/views/badges.h"
#include "app/core/views/refresh_list.h"

namespace zrv::app::testing {
namespace {

using namespace views;

// One account with five sessions: this machine, two others that are signed in and two that have
// ended. Only "s/1 x" says active true; "s-here" and "s-phone" leave the key out and still count
// as signed in, which makes the 3 in the expected header. The slash and the space in "s/1 x" make
// the request paths show that ids are percent-encoded.
Json sessionsScenario()
{
    return Json::parse(R"json({
        "accounts": [{"id": "u1", "username": "lan", "password": "mật-khẩu", "sessions": [
            {"id": "s-here", "userAgent": "Vantorelle/1.1.9 (macOS; 14.2)", "deviceName": " Mac · Lân ", "current": true,
             "ip": "10.0.0.2", "lastUsedAt": "2026-05-01T11:55:00Z"},
            {"id": "s/1 x", "userAgent": "Mozilla/5.0 (X11; Linux x86_64; rv:120.0) Gecko/20100101 Firefox/120.0", "active": true},
            {"id": "s-phone", "userAgent": "Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 Chrome/120.0 Mobile Safari/537.36",
             "ip": "", "lastUsedAt": "2026-04-30T12:00:00Z"},
            {"id": "s-old", "userAgent": "Mozilla/5.0 (Macintosh) AppleWebKit/605.1.15 Version/17.0 Safari/605.1.15", "active": false,
             "revokedReason": "USER_REVOKED", "revokedAt": "2026-05-01T10:00:00Z"},
            {"id": "s-gone", "userAgent": "curl/8.0", "active": false}
        ]}]
    })json");
}

class Sessions : public ScreenTest {
protected:
    Sessions()
        : ScreenTest(sessionsScenario())
    {
    }

    // The base set-up runs first. The clock is then fixed at 12:00, so the relative times hold on
    // any day: 11:55 reads as 5 minutes ago, 10:00 as 2 hours ago and noon of the day before as
    // yesterday. The account must be signed in here, because open() dereferences it.
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_now = at("2026-05-01T12:00:00Z");
        m_account = signedInAs(R"({"id":"u1","username":"lan"})");
    }

    // Waits until the first load has ended either way, with a list or with a banner, so tests of a
    // failed load can use it too. The extra 20 ms lets queued events run before the widgets are
    // read.
    SessionsScreen* open()
    {
        auto* screen = show(new SessionsScreen(*m_account));
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->sessions().has_value() || screen->bannerText(); }));
        QTest::qWait(20);
        return screen;
    }

    // Rows carry the session id as their object name. The result is null when no row has that id.
    QWidget* row(SessionsScreen* screen, const char* id) { return screen->findChild<QWidget*>(QString::fromUtf8(id)); }
};

TEST_F(Sessions, RowsFollowTheServicesOrderWithTheirLabels)
{
    SessionsScreen* screen = open();
    const QStringList texts = shownTexts(screen);
    // A device name wins over the user agent and is shown trimmed. An empty IP is left out, a
    // missing last use reads "—", and an ended session without a reason reads as expired.
    const QStringList expected = {
        "Đang Đăng Nhập · 3 Máy",
        "Mac · Lân", "IP 10.0.0.2 · Hoạt Động 5 Phút Trước",
        "Firefox · Linux", "Hoạt Động —",
        "Chrome · Android", "Hoạt Động Hôm Qua",
        "Đã Đăng Xuất · 30 Ngày Gần Đây",
        "Safari · macOS", "Bạn Đã Gỡ Phiên Này · 2 Giờ Trước",
        "Trình Duyệt · Máy Lạ", "Hết Hạn Đăng Nhập",
    };
    // Each search starts at the last hit, so a text that shows only earlier fails. Starting at the
    // hit and not after it is enough, as the expected texts all differ. A miss gives -1, and max
    // then keeps the old position, so the remaining texts are still checked.
    qsizetype from = 0;
    for (const QString& text : expected) {
        const qsizetype found = texts.indexOf(text, from);
        EXPECT_GE(found, 0) << text.toStdString() << " (in order) among " << texts.join(" | ").toStdString();
        from = std::max(from, found);
    }
    // Only this machine carries the tag, and it alone has no sign-out.
    EXPECT_EQ(row(screen, "s-here")->findChildren<StatusPill*>().size(), 1);
    EXPECT_EQ(appButton(row(screen, "s-here"), "Đăng Xuất Máy Này"), nullptr);
    EXPECT_NE(appButton(row(screen, "s/1 x"), "Đăng Xuất Máy Này"), nullptr);
    EXPECT_EQ(appButton(row(screen, "s-old"), "Đăng Xuất Máy Này"), nullptr);
    // Three signed in less this one gives 2.
    EXPECT_NE(appButton(screen, "Đăng Xuất 2 Máy Khác"), nullptr);
}

TEST_F(Sessions, SigningOutTheOthersWorksOnAFreshListThenReloads)
{
    SessionsScreen* screen = open();
    // Drops the requests of the first load, so the paths compared below begin with the click.
    m_fake.clear();
    click(appButton(screen, "Đăng Xuất 2 Máy Khác"));
    answer(true);
    EXPECT_EQ(toastText(), QStringLiteral("Đã Đăng Xuất 2 Máy Khác"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isBusy(); }));
    // The first GET fetches the list again before anything ends, the DELETEs follow in list order,
    // and the last GET is the reload.
    EXPECT_EQ(requestPaths(), QStringList({ "GET /v1/me/sessions", "DELETE /v1/me/sessions/s%2F1%20x",
                                  "DELETE /v1/me/sessions/s-phone", "GET /v1/me/sessions" }));
    // The reload: only this machine is left, so no button.
    EXPECT_EQ(appButton(screen, "Đăng Xuất 2 Máy Khác"), nullptr);
    EXPECT_TRUE(shownTexts(screen).contains(QStringLiteral("Đang Đăng Nhập · 1 Máy")));
}

TEST_F(Sessions, APartialFailureKeepsWhatEndedAndDoesNotReload)
{
    // Makes the second DELETE fail, so "s/1 x" ends and "s-phone" does not. The key outlasts the
    // clear() below.
    m_fake.setScenarioKey(QStringLiteral("sessionDeleteFailsAt"), 2);
    SessionsScreen* screen = open();
    m_fake.clear();
    click(appButton(screen, "Đăng Xuất 2 Máy Khác"));
    answer(true);
    EXPECT_EQ(toastText(), QStringLiteral("Máy Chủ Lỗi."));
    EXPECT_EQ(currentToast()->type(), ToastType::error);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isBusy(); }));
    // Gives an unwanted reload time to arrive; without the wait, its absence from the paths would
    // prove little.
    spin(100);
    EXPECT_EQ(requestPaths(), QStringList({ "GET /v1/me/sessions", "DELETE /v1/me/sessions/s%2F1%20x",
                                  "DELETE /v1/me/sessions/s-phone" }));
    // The list shown stays; the next load shows the first one ended.
    EXPECT_NE(appButton(screen, "Đăng Xuất 2 Máy Khác"), nullptr);
    // Loading by hand shows what the service kept: one of the two others has ended, so the button
    // now counts 1.
    awaitDone(screen->loadSessions());
    EXPECT_NE(appButton(screen, "Đăng Xuất 1 Máy Khác"), nullptr);
}

TEST_F(Sessions, OneMachineAsksFirstAndNamesItInTheToast)
{
    SessionsScreen* screen = open();
    m_fake.clear();
    click(appButton(row(screen, "s/1 x"), "Đăng Xuất Máy Này"));
    answer(false);
    // Time for a request to go out in spite of the refusal, before the empty list is checked.
    spin(50);
    EXPECT_EQ(requestPaths(), QStringList());
    EXPECT_FALSE(screen->isBusy());

    click(appButton(row(screen, "s/1 x"), "Đăng Xuất Máy Này"));
    answer(true);
    EXPECT_EQ(toastText(), QStringLiteral("Đã Đăng Xuất Firefox · Linux"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isBusy(); }));
    // Signing out one machine sends its DELETE at once, without the fresh list that the button for
    // all others fetches first.
    EXPECT_EQ(requestPaths(), QStringList({ "DELETE /v1/me/sessions/s%2F1%20x", "GET /v1/me/sessions" }));
}

TEST_F(Sessions, OnlyThisMachineActiveOffersNoSignOut)
{
    // Must come before open(), which loads the list. This session has no deviceName, so its label
    // comes from the user agent.
    m_fake.setScenarioKey(QStringLiteral("accounts"), Json::parse(R"json([{"id": "u1", "username": "lan", "sessions": [
        {"id": "s-here", "userAgent": "Vantorelle/1.1.9 (macOS; 14.2)", "current": true}]}])json"));
    SessionsScreen* screen = open();
    EXPECT_TRUE(shownTexts(screen).contains(QStringLiteral("App Vantorelle · macOS")));
    // Looked up by object name, since the button's text contains a count.
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("signOutOthers")), nullptr);
    EXPECT_EQ(appButton(screen, "Đăng Xuất Máy Này"), nullptr);
    EXPECT_FALSE(shownTexts(screen).contains(QStringLiteral("Đã Đăng Xuất · 30 Ngày Gần Đây")));
}

TEST_F(Sessions, AFailedFirstLoadOffersARetryAndAFailedReloadKeepsTheList)
{
    // One fault only: the first GET fails and the retry below gets through.
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/me/sessions"), Json { { "status", 500 }, { "body", "" }, { "times", 1 } });
    SessionsScreen* screen = open();
    EXPECT_EQ(screen->bannerText(), QStringLiteral("Máy Chủ Trả Lỗi 500."));
    click(appButton(screen, "Thử Lại"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->sessions().has_value(); }));
    EXPECT_FALSE(screen->bannerText());

    // A pull that fails keeps the list.
    m_fake.clear();
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/me/sessions"), Json { { "status", 500 }, { "body", "" }, { "times", 1 } });
    screen->scroller()->runRefresh();
    // Waiting for a recorded request as well keeps the wait from ending before the pull has begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_fake.requests().isEmpty() && !screen->scroller()->isRefreshing(); }));
    EXPECT_EQ(requestPaths(), QStringList { "GET /v1/me/sessions" });
    // All five sessions of the scenario, the ended ones included.
    EXPECT_EQ(screen->sessions()->size(), 5u);
    EXPECT_FALSE(screen->bannerText());
}

} // namespace
} // namespace zrv::app::testing
