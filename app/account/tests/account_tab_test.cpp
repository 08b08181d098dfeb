// Tests of the account page in the real main shell (library store, running
// games, process coordinator) against the fake service: the header's
// counts, the badge, the maintenance banner, the signed-out card, signing
// out, the notice when another machine took over the session, and a tap on
// the desktop notification of a new inbox item.
#include "app/account/account_menu_row.h"
#include "app/account/account_tab.h"
#include "app/account/login_screen.h"
#include "app/account/notifications_screen.h"
#include "app/account/register_screen.h"
#include "app/account/tests/screen_fixture.h"
#include "app/core/appcore/shell_pages.h"
#include "app/core/shell/tests/shell_fixture.h"
#include "app/core/views/memory_image.h"
#include "app/core/views/refresh_list.h"
#include "app/service/system_notifications.h"
#include "app/service/tests/private_bus.h"

#include <QBuffer>
#include <QProcess>

namespace zrv::app::testing {
namespace {

using namespace views;

// Runs the account page inside the real main shell and checks what the user sees and what the fake
// service was asked. The fixture puts the account screens into the shell's slots, which the whole
// process shares, and wraps the session-replaced dialog to count its notices. Tests that need a
// user sign in before they make the core, and the root is shown after that. Syncs and page
// rebuilds end on later turns of the event loop, so checks on them wait for a condition or let the
// loop spin first.
class AccountTabTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        shell::ScreenSlots& installed = shell::screenSlots();
        // A copy, not a reference: the assignments below write to the shared slots, and TearDown
        // needs the old ones.
        m_savedSlots = installed;
        installed.accountTab = [](const shell::HomePageContext& context) {
            return new AccountTab(*context.core.account, *context.core.library, *context.core.runningGames, true);
        };
        // Counts the call, then shows the real dialog. The lambda holds a pointer to this fixture,
        // so it must not stay in the shared slots after the test.
        installed.showSessionReplacedDialog = [this](shell::MainShell& shell) {
            ++m_notices;
            showSessionReplacedDialog(shell);
        };
        installed.notificationsScreen = [](AppCore& core) { return new NotificationsScreen(*core.account); };
    }
    void TearDown() override
    {
        // Undoes what outlives the fixture: the slots with their captured pointer, and the
        // notifier a test may have given to the notification singleton.
        shell::screenSlots() = m_savedSlots;
        SystemNotifications::instance().setNotifier(nullptr);
        SystemNotifications::instance().reset();
        ShellTest::TearDown();
    }

    // Looks the tab up anew on each call, since some tests delete the window and build another;
    // null when the account page holds no such tab.
    AccountTab* accountTab() { return m_root->shell()->page(HomeTab::account)->findChild<AccountTab*>(); }
    // Rows are found by object name, which equals their label, so a changed label gives null here.
    // The tab itself must exist.
    AccountMenuRow* menuRow(const char* label) { return accountTab()->findChild<AccountMenuRow*>(QString::fromUtf8(label)); }

    DialogSurface* openDialog() { return testing::openDialog(m_window); }
    void answer(bool confirm) { answerDialog(m_window, confirm); }

    shell::ScreenSlots m_savedSlots;
    int m_notices = 0; // session-replaced notices the shell raised
};

// Library games and running games are counted apart: g2 runs without being in the library, so the
// end state is 1 game and 2 running.
TEST_F(AccountTabTest, TheHeaderFollowsTheLibraryAndTheGamesOfEveryProcess)
{
    // The service knows the user as the cache does: the tab's sync, which
    // may land before the first look, replaces the cached user.
    m_fake.setScenarioKey(QStringLiteral("accounts"),
        Json::parse(R"([{"id": "u1", "username": "lan", "password": "x", "displayName": "   ", "email": "lan@example.vn"}])"));
    signIn(R"({"id":"u1","username":"lan","displayName":"   ","email":"lan@example.vn"})");
    AppCore& core = makeCore();
    showRoot().shell()->selectHomeTab(HomeTab::account);
    AccountTab* tab = accountTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->isEmbedded());
    ASSERT_NE(tab->header(), nullptr);
    EXPECT_EQ(tab->header()->nameText(), QStringLiteral("lan")) << "a display name of spaces gives the user name";
    EXPECT_EQ(tab->header()->countsText(), QStringLiteral("Số Game: 0 · Đang Chạy: 0"));
    // The sync rebuilds the page: its labels show again on a later turn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownTexts(accountTab()).contains(QStringLiteral("lan@example.vn")); }));

    core.library->mutableGames().append(game("g1", "Rắn"));
    core.library->saveLibrary();
    EXPECT_EQ(tab->header()->countsText(), QStringLiteral("Số Game: 1 · Đang Chạy: 0")) << "at once, before the write";

    // Registered in this process, this makes 1 running game; the helper process below brings the
    // second.
    core.runningGames->registerRunningEntry(RunningGame { QStringLiteral("g1"), QSize(240, 320), nullptr });
    // A game-window process of this machine: a live child with a registration.
    QProcess helper;
    // Thirty seconds are longer than the two 5-second waits below, so the process id stays live
    // until the kill.
    helper.start(QStringLiteral("sleep"), { QStringLiteral("30") });
    ASSERT_TRUE(helper.waitForStarted());
    // The file is named after the process id and lists g2 as its game. It has to be there before
    // the heartbeat, which picks it up.
    writeAll(m_procs + "/" + QString::number(helper.processId()) + ".json",
        QByteArray::fromStdString(Json { { "pid", helper.processId() }, { "window", "g2" }, { "games", { "g2" } },
            { "at", QDateTime::currentMSecsSinceEpoch() } }.dump()));
    awaitDone(core.coordinator->heartbeat());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->header()->countsText() == QStringLiteral("Số Game: 1 · Đang Chạy: 2"); }))
        << tab->header()->countsText().toStdString();
    // The replaced label shows on a later turn of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownTexts(tab).contains(QStringLiteral("Số Game: 1 · Đang Chạy: 2")); }, 5000));
    // Ends the child before its QProcess goes out of scope; destroying one that still runs kills
    // the child with a warning.
    helper.kill();
    helper.waitForFinished();
}

// The badge is empty before a count has been fetched and again at 0, and a large count is cut to
// 99+.
TEST_F(AccountTabTest, TheInboxRowCountsUnreadFromOne)
{
    signIn();
    AppCore& core = makeCore();
    showRoot();
    EXPECT_EQ(menuRow("Thông Báo")->badgeText(), QString());
    awaitDone(core.account->refreshUnreadCount());
    spin(20);
    EXPECT_EQ(menuRow("Thông Báo")->badgeText(), QStringLiteral("99+"));
    m_fake.setScenarioKey(QStringLiteral("accounts"), Json::parse(R"json([{"id": "u1", "username": "lan", "unread": 0}])json"));
    awaitDone(core.account->refreshUnreadCount());
    spin(20);
    EXPECT_EQ(menuRow("Thông Báo")->badgeText(), QString());
    EXPECT_NE(menuRow("Sửa Thông Tin"), nullptr);
    EXPECT_NE(menuRow("Bảo Mật"), nullptr);
}

TEST_F(AccountTabTest, MaintenanceAndRegistrationFollowTheConfiguration)
{
    // One configuration and what it must give. A banner of nullopt means that none is shown, which
    // is not the same as a banner with an empty text.
    struct Row {
        const char* name;
        const char* config;
        std::optional<QString> banner;
        bool registration;
    };
    // The rows run in order on one shell, so maintenance_as_text, coming after a row with a
    // banner, also proves that the old banner goes away. An empty message gives the default text,
    // and a message in small letters is shown with capitals.
    const Row rows[] = {
        { "normal", R"({})", std::nullopt, true },
        { "maintenance_without_message", R"({"maintenance": true, "maintenanceMessage": ""})",
            QStringLiteral("App Đang Bảo Trì — Vẫn Chơi Được Game Đã Có"), true },
        // Only exactly true turns it on.
        { "maintenance_as_text", R"({"maintenance": "true", "maintenanceMessage": "x"})", std::nullopt, true },
        { "lower_case_message", R"({"maintenance": true, "maintenanceMessage": "bảo trì tới 9 giờ"})",
            QStringLiteral("Bảo Trì Tới 9 Giờ"), true },
        { "registration_off", R"({"allowRegistration": false})", std::nullopt, false },
    };
    AppCore& core = makeCore();
    showRoot().shell()->selectHomeTab(HomeTab::account);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_fake.setScenarioKey(QStringLiteral("config"), Json::parse(row.config));
        awaitDone(core.account->syncAccount());
        spin(20);
        AccountTab* tab = accountTab();
        EXPECT_EQ(tab->maintenanceText(), row.banner);
        if (row.banner) {
            EXPECT_TRUE(shownTexts(tab).contains(*row.banner));
        }
        ASSERT_NE(tab->signedOutCard(), nullptr);
        EXPECT_EQ(tab->signedOutCard()->offersRegistration(), row.registration);
        // The button has to agree with the flag both ways: there when registration is on, gone
        // when it is off.
        EXPECT_EQ(appButton(tab, QStringLiteral("Đăng Ký")) != nullptr, row.registration);
        EXPECT_NE(appButton(tab, QStringLiteral("Đăng Nhập")), nullptr);
        EXPECT_EQ(appButton(tab, QStringLiteral("Đăng Xuất")), nullptr);
    }
    // The last row has turned registration off; signing in must still open the login page.
    click(appButton(accountTab(), QStringLiteral("Đăng Nhập")));
    EXPECT_NE(qobject_cast<LoginScreen*>(m_root->shell()->accountNavigator()->currentWidget()), nullptr);
}

TEST_F(AccountTabTest, SigningOutAsksThenTellsTheService)
{
    signIn();
    AppCore& core = makeCore();
    // Taken before signing out, to compare with the token sent to the service at the end.
    const QString refreshToken = core.account->tokens()->refreshToken;
    showRoot();
    m_root->shell()->selectHomeTab(HomeTab::account);
    // The tab's sync rebuilds the page: its end first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return core.account->lastSync().has_value(); }));
    spin(100);
    click(appButton(accountTab(), QStringLiteral("Đăng Xuất")));
    // Declining must leave the session as it is. The recorded requests are cleared after it, so a
    // logout found later comes from the confirmed try.
    answer(false);
    EXPECT_TRUE(core.account->isSignedIn());
    m_fake.clear();
    click(appButton(accountTab(), QStringLiteral("Đăng Xuất")));
    answer(true);
    // The card and the request are waited for apart, so the test does not depend on which of them
    // comes first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return accountTab()->signedOutCard() != nullptr; }));
    EXPECT_FALSE(core.account->isSignedIn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pathsOf(m_fake.requests()).contains("POST /v1/app/auth/logout"); }));
    for (const RecordedRequest& request : m_fake.requests()) {
        if (request.path == QLatin1String("/v1/app/auth/logout")) {
            // Compares the whole body, so an extra field or other spacing would fail too.
            EXPECT_EQ(request.body, QByteArray(R"({"refreshToken":")") + refreshToken.toUtf8() + "\"}");
        }
    }
}

// The header's avatar wherever the service puts it: under the API (asked
// with the token), or at the web origin by an absolute or a relative path
// (asked without it). Each is fetched once however often the page rebuilds.
TEST_F(AccountTabTest, TheHeaderShowsTheAvatarFetchedOnce)
{
    // One small picture serves the three cases, which differ in its address and in whether the
    // token goes along.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(QColor(0xD9, 0x77, 0x06));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    m_fake.setScenarioKey(QStringLiteral("media"),
        Json { { "a.png", png.toBase64().toStdString() }, { "b.png", png.toBase64().toStdString() },
            { "c.png", png.toBase64().toStdString() } });
    // The fake sees API paths without their /api prefix: /api/v1/app/media/a.png arrives as
    // /v1/app/media/a.png. The other two arrive under /uploads, with or without the leading slash
    // in the address.
    const struct {
        const char* avatarUrl;
        const char* requested; // the path the fake sees
        bool withToken;
    } CASES[] = {
        { "/api/v1/app/media/a.png", "/v1/app/media/a.png", true },
        { "/uploads/b.png", "/uploads/b.png", false },
        { "uploads/c.png", "/uploads/c.png", false },
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.avatarUrl);
        Json accounts = Json::parse(R"([{"id": "u1", "username": "lan", "password": "x", "unread": 150}])");
        accounts[0]["avatarUrl"] = c.avatarUrl;
        m_fake.setScenarioKey(QStringLiteral("accounts"), accounts);
        // The signed-in user and the service's user name the same picture, so the sync brings no
        // new address that would explain a second fetch.
        const std::string user = Json { { "id", "u1" }, { "username", "lan" }, { "avatarUrl", c.avatarUrl } }.dump();
        signIn(user.c_str());
        // The window's pages were built on the objects of the previous core, so the window goes
        // before the next core is made.
        delete m_window;
        m_window = nullptr;
        makeCore();
        // Requests count for this case from here on; the single fetch expected below relies on it.
        m_fake.clear();
        showRoot().shell()->selectHomeTab(HomeTab::account);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const AccountTab* tab = accountTab();
            // A tab or header that is not there yet counts as no picture, and the wait goes on.
            const auto* avatar = tab && tab->header() ? tab->header()->findChild<MemoryImageView*>() : nullptr;
            return avatar && avatar->showsImage();
        }, 10000)) << pathsOf(m_fake.requests()).join(" | ").toStdString();
        // The sync after the switch rebuilds the page; the picture is not
        // asked for again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pathsOf(m_fake.requests()).contains("GET /v1/notifications/unread-count"); }));
        // Leaves time for an unwanted second fetch to show up before the requests are counted.
        spin(200);
        QList<RecordedRequest> asked;
        for (const RecordedRequest& request : m_fake.requests()) {
            if (request.path == QLatin1String(c.requested))
                asked.append(request);
        }
        // This has to stop the test when it fails, as the next line reads the first entry.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].header("authorization").has_value(), c.withToken);
    }
}

// An embedded tab waits for a pull before it syncs, while a pushed one syncs when it is made; the
// last constructor argument tells them apart.
TEST_F(AccountTabTest, APushedPageSyncsWhenMadeTheEmbeddedOneOnAPull)
{
    signIn();
    AppCore& core = makeCore();
    showRoot();
    // Drops what start-up asked for, which could otherwise be taken for a request of the new tab.
    m_fake.clear();
    auto embedded = std::make_unique<AccountTab>(*core.account, *core.library, *core.runningGames, true);
    spin(100);
    EXPECT_FALSE(pathsOf(m_fake.requests()).contains("GET /v1/app/config"));
    // A pull runs the sync.
    embedded->scroller()->runRefresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pathsOf(m_fake.requests()).contains("GET /v1/app/config"); }));
    // The pull must be over before the requests are cleared, or its late ones could pass for those
    // of the pushed page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !embedded->scroller()->isRefreshing(); }));
    m_fake.clear();
    auto pushed = std::make_unique<AccountTab>(*core.account, *core.library, *core.runningGames, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pathsOf(m_fake.requests()).contains("GET /v1/app/me"); }));
    EXPECT_FALSE(pushed->isEmbedded());
}

// The first pass accepts the offer and must land on the login page; the second declines and must
// stay on the games tab with nothing pushed.
TEST_F(AccountTabTest, AReplacedSessionTellsTheUserAndOffersTheLogin)
{
    m_fake.setScenarioKey(QStringLiteral("refreshReplaced"), true);
    for (const bool signInAgain : { true, false }) {
        SCOPED_TRACE(signInAgain);
        // The pass before ended signed out, so each pass signs in anew and gets its own window and
        // core.
        signIn();
        delete m_window;
        m_window = nullptr;
        AppCore& core = makeCore();
        showRoot();
        ASSERT_EQ(m_root->shell()->tab(), HomeTab::games);
        // With the access token expired, the sync gets a 401 and a refresh is tried, which the
        // fake refuses as replaced.
        m_fake.expireAccessTokens();
        // The count runs on over both passes, so the difference is what is checked: 1 - 0 first,
        // then 2 - 1.
        const int noticesBefore = m_notices;
        awaitDone(core.account->syncAccount());
        DialogSurface* notice = openDialog();
        ASSERT_NE(notice, nullptr);
        // The refused refresh and the sync's own 401 are one replaced session.
        spin(100);
        EXPECT_EQ(m_notices - noticesBefore, 1);
        EXPECT_TRUE(shownTexts(notice).contains(QStringLiteral("Đã Đăng Nhập Ở Máy macOS Khác")));
        EXPECT_FALSE(core.account->isSignedIn());
        EXPECT_FALSE(core.account->sessionReplaced()) << "the shell clears the flag when it tells";
        answer(signInAgain);
        spin(50);
        if (signInAgain) {
            EXPECT_EQ(m_root->shell()->tab(), HomeTab::account);
            EXPECT_NE(qobject_cast<LoginScreen*>(m_root->shell()->accountNavigator()->currentWidget()), nullptr);
        } else {
            EXPECT_EQ(m_root->shell()->tab(), HomeTab::games);
            EXPECT_EQ(m_root->shell()->accountNavigator()->pageCount(), 1);
        }
    }
}

TEST_F(AccountTabTest, ATapOnTheInboxNotificationOpensTheInboxOnlyWhileSignedIn)
{
    // A bus of the test's own lets it read and tap notifications apart from those of the desktop.
    PrivateBus bus;
    ASSERT_TRUE(bus.ready());
    SystemNotifications::instance().reset();
    SystemNotifications::instance().setNotifier(std::make_unique<DBusNotifier>(bus.connection()));
    // The item dates from 11:00, one hour after the stored notifiedAt of 10:00, and so counts as
    // new.
    m_fake.setScenarioKey(QStringLiteral("accounts"), Json::parse(R"json([{"id": "u1", "username": "lan", "password": "x",
        "inbox": [{"id": "n1", "type": "system", "title": "quà mới", "message": "", "link": null, "readAt": null,
                   "createdAt": "2026-05-01T11:00:00Z"}]}])json"));
    signIn();
    // This machine looked at the inbox before the item came.
    writeAll(m_data.path() + "/account.json",
        R"({"config":{},"user":{"id":"u1","username":"lan"},"notifiedAt":"2026-05-01T10:00:00Z"})");
    // Made after the cache file is written, so that the core starts with the stored notifiedAt.
    AppCore& core = makeCore();
    showRoot();
    // As start-up does: notifications set up, then the first sync finds the item.
    core.account->startMainSession();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bus.shown().isEmpty(); }, 15000));
    // The fields of an entry are split by bars; the first is the id that a tap needs.
    const QString serverId = bus.shown().constFirst().section(QLatin1Char('|'), 0, 0);
    shell::MainShell& shell = *m_root->shell();
    ASSERT_EQ(shell.tab(), HomeTab::games);

    // The second tap must open nothing, which alone would not show that it arrived. Reaching taps
    // + 2, one for each tap, proves that it did before the last checks look.
    const int taps = SystemNotifications::instance().tapCount();
    bus.tap(serverId);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return qobject_cast<NotificationsScreen*>(shell.accountNavigator()->currentWidget()) != nullptr;
    }, 10000));
    EXPECT_EQ(shell.tab(), HomeTab::account);
    // The title comes in small letters and is shown with capitals, so quà mới is looked for as Quà
    // Mới.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTexts(shell.accountNavigator()->currentWidget()).contains(QStringLiteral("Quà Mới")); }, 10000))
        << shownTexts(shell.accountNavigator()->currentWidget()).join(" | ").toStdString();

    // Signed out, the same notification opens nothing.
    shell.accountNavigator()->popToFirst();
    // Back on the games tab with one page left, a page opened by the second tap would show in the
    // last two checks.
    shell.selectHomeTab(HomeTab::games);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell.accountNavigator()->pageCount() == 1; }, 5000));
    awaitDone(core.account->signOut());
    bus.tap(serverId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return SystemNotifications::instance().tapCount() == taps + 2; }, 10000));
    // Gives a wrongly opened page time to appear before looking.
    spin(100);
    EXPECT_EQ(shell.tab(), HomeTab::games);
    EXPECT_EQ(shell.accountNavigator()->pageCount(), 1);
}

} // namespace
} // namespace zrv::app::testing
