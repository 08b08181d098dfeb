// Tests of the cloud tabs page on the offscreen platform against the fake
// service: loading with the account, the quiet refresh, the power and menu
// actions with their questions and toasts, and the idle pause.
#include "app/cloud/cloud_tab_card.h"
#include "app/cloud/cloud_tabs_page.h"
#include "app/cloud/rfb_client.h"
#include "app/cloud/tab_preview_tile.h"
#include "app/cloud/tab_settings_dialog.h"
#include "app/cloud/tests/cloud_screen_fixture.h"
#include "app/cloud/tests/rfb_script.h"

#include <QLabel>
#include <QWindow>

namespace zrv::app::testing {
namespace {

using namespace views;

// A stand-in viewer: a page the test closes.
class ViewerPage : public QWidget { };

// SetUp signs in and shows the page but leaves it inactive; a test calls loaded() to activate it
// and wait for the cards. From there the tests act on the page or change what the fake service
// answers, and check both the page's state and the number of requests the fake has seen. Where a
// count must leave out the first load, the test calls m_fake.clear() after loaded().
class TabsPage : public CloudScreenTest {
protected:
    TabsPage()
        : CloudScreenTest([] {
            Json s = scenario();
            s["tabs"] = stoppedTabs();
            // A second account with one tab of its own. Its id t9 differs from t1 and t2, so a
            // test can tell whose list the page shows.
            s["tabs"]["u3"] = Json::parse(R"([{"id": "t9", "number": 1, "name": "Nick Hoa", "enabled": true, "status": "STOPPED"}])");
            s["accounts"].push_back(Json::parse(R"({"id": "u3", "username": "hoa", "email": "hoa@example.vn", "password": "pw-hoa"})"));
            s["catalog"] = Json::parse(R"({"available": [{"id": "v1", "name": "Rồng"}]})");
            return s;
        }())
    {
    }

    // Stopped tabs only: no preview connects.
    static Json stoppedTabs()
    {
        // t1 carries CPU and memory figures although it is stopped, so a dash on its card proves
        // that the page hides them. t2 has no name, so messages have to call it by its number.
        return Json::parse(R"({"u1": [
            {"id": "t1", "number": 1, "name": "Nick Chính", "enabled": true, "status": "STOPPED", "screenWidth": 240,
             "screenHeight": 320, "usage": {"cpuPercent": 9.96, "memMb": 512}},
            {"id": "t2", "number": 2, "enabled": false, "status": "STOPPED"}]})");
    }

    void SetUp() override
    {
        CloudScreenTest::SetUp();
        m_account = signedInService(seconds(600));
        CloudTabsPage::Screens screens;
        // Takes the place of the real viewer screen and notes the tab's id, so a test can check
        // which tab the page passed on.
        screens.viewer = [this](AccountService&, const CloudTab& tab) {
            ++m_viewersOpened;
            m_viewedTab = tab.id;
            return new ViewerPage;
        };
        m_page = new CloudTabsPage(*m_account, screens);
        // In order: the quiet refresh, the idle pause and the follow-up after a viewer closes, in
        // milliseconds. A refresh once a minute stays out of the request counts, while the pause
        // and the follow-up are short enough to wait for.
        m_page->setTimings(60000, 300, 200);
        showWindow(m_page, QSize(720, 900));
    }

    // A failed ASSERT in here leaves this helper but not the test that called it. Waiting for the
    // load to end matters too, as a reload asked for while one is running may add no request.
    void loaded()
    {
        m_page->setActive(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->view() == CloudTabsPage::View::cards && !m_page->isLoading(); }));
    }

    CloudTabsPage* m_page = nullptr;
    int m_viewersOpened = 0;
    QString m_viewedTab;
};

TEST_F(TabsPage, LoadsWhileShownAndStopsRefreshingWhenSignedOut)
{
    // The window is already showing here, so this proves that being visible is not enough: the
    // load waits for setActive(true).
    EXPECT_EQ(m_page->view(), CloudTabsPage::View::nothing) << "not loaded before the page shows";
    EXPECT_EQ(requestsTo("GET", "/v1/client/tabs"), 0);
    loaded();
    EXPECT_TRUE(m_page->refreshRuns());
    EXPECT_EQ(m_page->subtitle(), QStringLiteral("Đang Chạy: 0 / 2 Tab"));
    ASSERT_TRUE(m_page->availableVersions());
    EXPECT_EQ(m_page->availableVersions()->size(), 1u);
    CloudTabCard* first = m_page->card(QStringLiteral("t1"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->cpuText(), QStringLiteral("—")) << "a stopped tab shows no figures";
    // The label follows the tab's enabled flag and not its status: t1 is stopped but enabled, so
    // it offers "Tắt", while the disabled t2 offers "Bật".
    EXPECT_EQ(first->powerLabel(), QStringLiteral("Tắt"));
    EXPECT_TRUE(first->restartEnabled());
    CloudTabCard* second = m_page->card(QStringLiteral("t2"));
    EXPECT_EQ(second->powerLabel(), QStringLiteral("Bật"));
    EXPECT_FALSE(second->restartEnabled());
    EXPECT_FALSE(second->openEnabled());

    // A quiet reload that fails leaves the cards and says nothing; a pulled
    // one shows the error above them.
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/client/tabs"),
        Json { { "status", 503 }, { "body", R"({"success":false,"error":{"code":"DOWN","message":"máy chủ bận."}})" }, { "times", 2 } });
    // The fault serves two requests: this quiet reload takes the first and the pulled one below
    // takes the second.
    awaitDone(m_page->reload(true));
    EXPECT_FALSE(m_page->error());
    EXPECT_EQ(m_page->view(), CloudTabsPage::View::cards);
    awaitDone(m_page->reload(false));
    EXPECT_EQ(m_page->error(), QStringLiteral("máy chủ bận."));
    // The page still has its tabs, so the error does not switch it to the failed view.
    EXPECT_EQ(m_page->view(), CloudTabsPage::View::cards);

    awaitDone(m_account->signOut());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->view() == CloudTabsPage::View::signIn; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_page->refreshRuns(); }));
    EXPECT_FALSE(m_page->tabs()) << "the signed-out page forgets the user's tabs";
}

TEST_F(TabsPage, AnotherUsersSignInShowsTheSpinnerUntilTheirOwnTabsCome)
{
    loaded();
    // The first user's quiet refresh is still under way when the second
    // signs in, and both lists come late.
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/client/tabs"),
        Json { { "kind", "delayed" }, { "delayMs", 600 }, { "times", 2 } });
    // Started before the sign-in so that it takes the first of the two delayed answers. It then
    // ends before the second user's list arrives, which leaves a gap where the page must still
    // show the spinner.
    const QFuture<void> firstUsersRefresh = m_page->reload(true);
    // Connected after the page: sees what the page made of each notice.
    bool oldTabsSeen = false;
    // Qt calls slots in the order they were connected, so this runs once the page has handled the
    // same notice. Checking inside the signal also catches old tabs that show too briefly for a
    // polling wait to see.
    QObject::connect(m_account.get(), &AccountService::accountChanged, [&] {
        if (m_account->user() && m_account->user()->id == QStringLiteral("u3") && (m_page->card(QStringLiteral("t1")) || m_page->tabs()))
            oldTabsSeen = true;
    });
    awaitDone(m_account->signInWithPassword(QStringLiteral("hoa"), QStringLiteral("pw-hoa")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->view() == CloudTabsPage::View::loading; }));
    EXPECT_FALSE(m_page->tabs());
    awaitDone(firstUsersRefresh);
    EXPECT_EQ(m_page->view(), CloudTabsPage::View::loading) << "the first user's late list is dropped";
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->view() == CloudTabsPage::View::cards; }));
    EXPECT_TRUE(m_page->card(QStringLiteral("t9")));
    EXPECT_FALSE(oldTabsSeen) << "the first user's tabs showed for the second";
}

TEST_F(TabsPage, APowerActionAsksFirstMarksItsCardBusyAndReloads)
{
    loaded();
    m_fake.clear();
    m_page->runPowerAction(m_page->card(QStringLiteral("t1"))->tab(), CloudTabAction::stop);
    answerConfirm(false);
    // A request that must not come gives nothing to wait for, so the test allows it some time to
    // turn up before counting.
    QTest::qWait(50);
    EXPECT_EQ(requestsTo("POST", "/v1/client/tabs/t1/stop"), 0);

    m_page->runPowerAction(m_page->card(QStringLiteral("t1"))->tab(), CloudTabAction::stop);
    answerConfirm(true);
    // The busy state has to be seen before its end is waited for; otherwise the wait below could
    // pass before the action had begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->isBusy(QStringLiteral("t1")); }));
    EXPECT_EQ(m_page->card(QStringLiteral("t1"))->powerLabel(), QStringLiteral("Đang Gửi…"));
    EXPECT_FALSE(m_page->card(QStringLiteral("t1"))->powerEnabled());
    EXPECT_TRUE(m_page->card(QStringLiteral("t2"))->powerEnabled()) << "other cards stay usable";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->isBusy(QStringLiteral("t1")); }));
    EXPECT_EQ(toastText(), QStringLiteral("Đã Tắt Tab Nick Chính"));
    // The fake's list was cleared after the first load, so the one request counted here is the
    // reload that follows the action.
    EXPECT_TRUE(QTest::qWaitFor([&] { return requestsTo("GET", "/v1/client/tabs") == 1; })) << "a quiet reload follows";
}

TEST_F(TabsPage, MenuScreensReloadAfterwardsButACancelledDeleteDoesNot)
{
    loaded();
    m_fake.clear();
    m_page->onMenuAction(m_page->card(QStringLiteral("t1"))->tab(), TabMenu::delete_);
    answerConfirm(false);
    QTest::qWait(100);
    EXPECT_EQ(requestsTo("GET", "/v1/client/tabs"), 0);

    m_page->onMenuAction(m_page->card(QStringLiteral("t1"))->tab(), TabMenu::edit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<TabSettingsDialog*>(m_navigator->currentWidget()) != nullptr; }));
    m_navigator->maybePop();
    // The wait also covers the end of the reload, so that the delete below does not start while
    // one is still running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return requestsTo("GET", "/v1/client/tabs") == 1 && !m_page->isLoading(); }))
        << "a cancelled settings screen reloads";

    m_page->onMenuAction(m_page->card(QStringLiteral("t2"))->tab(), TabMenu::delete_);
    answerConfirm(true);
    // The page takes its tabs from the service, so the size falls from 2 to 1 once the list has
    // been loaded again after the delete.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->tabs() && m_page->tabs()->size() == 1; }));
    EXPECT_EQ(toastText(), QStringLiteral("Đã Xóa Tab #2"));
    EXPECT_FALSE(m_page->card(QStringLiteral("t2")));
}

TEST_F(TabsPage, ANewTabNeedsTheVersionsAndTheViewerIsFollowedByTwoQuietReloads)
{
    // This has to be set before loaded(), whose first load asks for the catalog and uses up the
    // single failure.
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/client/emulator-games"),
        Json { { "status", 500 }, { "body", R"({"success":false,"error":{"code":"X","message":"lỗi."}})" }, { "times", 1 } });
    loaded();
    EXPECT_FALSE(m_page->availableVersions()) << "a failed catalog keeps the tabs";
    m_page->openNewTab();
    QTest::qWait(50);
    // The tabs page itself is the one page counted; a new tab screen on top would make it 2.
    EXPECT_EQ(m_navigator->pageCount(), 1) << "no versions: \"Tab Mới\" does nothing";

    m_fake.clear();
    m_page->openViewer(m_page->card(QStringLiteral("t1"))->tab());
    EXPECT_EQ(m_viewedTab, QStringLiteral("t1"));
    EXPECT_FALSE(m_page->previewsLive()) << "a page on top covers the previews";
    m_navigator->maybePop();
    // The first reload comes when the viewer closes, the second when the follow-up timer runs out,
    // which SetUp has shortened to 200 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return requestsTo("GET", "/v1/client/tabs") == 2; })) << "at once and 2 s later";
    EXPECT_FALSE(m_page->followUpPending());
    EXPECT_TRUE(m_page->previewsLive());
}

TEST_F(TabsPage, TheQuietRefreshRepeatsWhileTheVersionsLoadOnce)
{
    loaded();
    m_page->setTimings(100, 60000, 200);
    // The fake's list is not cleared here, so the four include the first load: that one and three
    // refreshes, 100 ms apart.
    EXPECT_TRUE(QTest::qWaitFor([&] { return requestsTo("GET", "/v1/client/tabs") >= 4; }, 10000));
    // This one request is the first load's; the refreshes since then have added none.
    EXPECT_EQ(requestsTo("GET", "/v1/client/emulator-games"), 1) << "a quiet refresh keeps the versions it has";
}

TEST_F(TabsPage, ASecondViewerClosedBeforeTheFollowUpPutsItOffInsteadOfAddingOne)
{
    loaded();
    // Long enough that the second close surely comes before it runs out.
    m_page->setTimings(60000, 60000, 3000);
    m_fake.clear();
    const CloudTab tab = m_page->card(QStringLiteral("t1"))->tab();
    // Each turn adds one reload, which makes 2 after the loop. A shared follow-up brings the count
    // to 3, where one follow-up for each close would bring it to 4.
    for (int closed = 1; closed <= 2; ++closed) {
        m_page->openViewer(tab);
        m_navigator->maybePop();
        // (a close while a reload is on its way adds none)
        ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo("GET", "/v1/client/tabs") == closed && !m_page->isLoading(); }))
            << "a reload at each close";
        ASSERT_TRUE(m_page->followUpPending());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_page->followUpPending(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return requestsTo("GET", "/v1/client/tabs") == 3; })) << "one follow-up for both";
    // Leaves time for a stray fourth request before the count is checked again.
    QTest::qWait(300);
    EXPECT_EQ(requestsTo("GET", "/v1/client/tabs"), 3);
}

// A press as the window system delivers it: to the window, then to the
// widget under it.
void pressInWindow(QWidget* widget, QPoint at = QPoint(5, 5))
{
    // The widget's window must already be on screen, since windowHandle() is null until the native
    // window exists. The point is given in the widget's own coordinates and mapped to the
    // window's, as the click goes to the window.
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, at));
}

TEST_F(TabsPage, PreviewsPauseAfterAMinuteWithoutATouchAndATouchInTheListResumesThem)
{
    loaded();
    EXPECT_TRUE(m_page->previewsLive());
    // Nothing is pressed, so the pause comes by itself after the 300 ms set in SetUp.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->previewsPaused(); }));
    EXPECT_FALSE(m_page->previewsLive());
    EXPECT_FALSE(m_page->showsPausedHint()) << "no tab could show its screen";
    // The header is not the list: a press there leaves the previews paused.
    pressInWindow(m_page, QPoint(m_page->width() / 2, 5));
    EXPECT_TRUE(m_page->previewsPaused());
    // A button of a card takes the press; it still counts.
    pressInWindow(m_page->card(QStringLiteral("t1")));
    EXPECT_FALSE(m_page->previewsPaused());
    m_page->setActive(false);
    EXPECT_FALSE(m_page->refreshRuns());
    // The press above ended the pause, so the previews are off here because the page is inactive.
    EXPECT_FALSE(m_page->previewsLive());
}

TEST_F(TabsPage, AReloadOfTheSameTabKeepsTheCardsWidgetsAndAChangeRebuildsThem)
{
    loaded();
    CloudTabCard* card = m_page->card(QStringLiteral("t1"));
    const auto titleLabel = [&] {
        // Finds the title by the first name, so it returns null once no visible label carries that
        // text. The cast on the last return gives both returns the same type, which a lambda
        // without a declared return type needs.
        for (QLabel* label : card->findChildren<QLabel*>()) {
            if (label->text() == QStringLiteral("Nick Chính") && !label->isHidden())
                return label;
        }
        return static_cast<QLabel*>(nullptr);
    };
    // A QPointer becomes null when its label is deleted. A rebuilt label therefore cannot pass for
    // the old one below, even if it were created at the same address.
    const QPointer<QLabel> before = titleLabel();
    ASSERT_TRUE(before);
    awaitDone(m_page->reload(true));
    spin(20);
    EXPECT_EQ(m_page->card(QStringLiteral("t1")), card);
    EXPECT_EQ(titleLabel(), before.data()) << "nothing changed: the details stay as they are";

    Json tabs = stoppedTabs();
    tabs["u1"][0]["name"] = "Nick Phụ";
    m_fake.setScenarioKey(QStringLiteral("tabs"), tabs);
    awaitDone(m_page->reload(true));
    spin(20);
    EXPECT_FALSE(titleLabel()) << "the new name replaced the old title";
    // The card object outlives the change: the pointer taken at the start still works and now
    // holds the renamed tab.
    EXPECT_EQ(card->tab().name, QStringLiteral("Nick Phụ"));
}

// Tests one preview tile without the page around it. The fake service plays the scripted screen of
// t1 to whoever connects, and a test moves the tile between states by calling show() with a new
// status or live flag, as a card's rebuild would.
class PreviewTile : public CloudScreenTest {
protected:
    PreviewTile()
        : CloudScreenTest([] {
            Json s = scenario();
            s["tabs"] = Json::parse(R"({"u1": [{"id": "t1", "number": 7, "enabled": true, "status": "RUNNING"}]})");
            return s;
        }())
    {
    }

    void SetUp() override
    {
        CloudScreenTest::SetUp();
        m_account = signedInService(seconds(600));
        // A 2 × 2 screen, all red, sent once the socket opens.
        Bytes red;
        // Four pixels of four bytes each, red, green, blue and one unused: 16 bytes for the 2 × 2
        // screen.
        for (int i = 0; i < 4; ++i)
            append(red, { 255, 0, 0, 0 });
        m_fake.setScenarioKey(QStringLiteral("screens"),
            Json { { "t1", Json { { "steps", Json::array({ sendStep(serverHandshake(2, 2) + updateMessage(body({ rect(0, 0, 2, 2, 0, red) })),
                                                  false) }) } } } });
    }

    // The id stays t1, which is also the key of the screen script, so a call to show() with
    // another status stands for the same tab changing state.
    static CloudTab tab(const char* status)
    {
        return parseCloudTab(Json { { "id", "t1" }, { "number", 7 }, { "enabled", true }, { "status", status } }).value();
    }
};

TEST_F(PreviewTile, ShowsTheLatestPictureWhileLiveAndKeepsItWhenTheTabStops)
{
    auto* tile = new TabPreviewTile(*m_account, tab("RUNNING"), true, {});
    showWindow(tile, QSize(300, 300));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tile->image().isNull() && tile->image().pixelColor(1, 1) == QColor(255, 0, 0); }));
    EXPECT_EQ(tile->image().size(), QSize(2, 2));
    EXPECT_EQ(m_fake.screenConnections(), 1);
    EXPECT_FALSE(tile->showsConnecting());

    // A stopped tab cannot show its screen: the tile lets go of it and shows
    // the placeholder without "Đang Kết Nối", the picture kept for later.
    tile->show(tab("STOPPED"), true, {});
    // Checked without a wait: show() has to drop the client before it returns.
    EXPECT_FALSE(tile->hasClient());
    EXPECT_FALSE(tile->image().isNull());
    EXPECT_FALSE(tile->showsConnecting());

    // Live again twice in a row before the socket comes: one socket only.
    tile->show(tab("RUNNING"), true, {});
    tile->show(tab("RUNNING"), false, {});
    tile->show(tab("RUNNING"), true, {});
    EXPECT_TRUE(tile->isConnecting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->hasClient(); }));
    // Gives a surplus socket time to reach the server. The expected 2 are the connection from the
    // start of the test and one for the three calls above.
    QTest::qWait(100);
    EXPECT_EQ(m_fake.screenConnections(), 2);
}

TEST_F(PreviewTile, UpdatesDuringADecodeFoldIntoOneMoreDecodeOfTheNewest)
{
    // Red, green, blue, one poll apart.
    const auto solid = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        Bytes pixels;
        for (int i = 0; i < 4; ++i)
            append(pixels, { r, g, b, 0 });
        return updateMessage(body({ rect(0, 0, 2, 2, 0, pixels) }));
    };
    // Replaces the script from SetUp, and must do so before the tile is shown and connects.
    m_fake.setScenarioKey(QStringLiteral("screens"),
        Json { { "t1", Json { { "steps", Json::array({ sendStep(serverHandshake(2, 2) + solid(255, 0, 0) + solid(0, 255, 0) + solid(0, 0, 255),
                                              false) }) } } } });
    auto* tile = new TabPreviewTile(*m_account, tab("RUNNING"), true, {});
    tile->setPollInterval(20);
    // The test holds each decode open until it lets it finish.
    std::vector<std::pair<QImage, std::shared_ptr<QPromise<QImage>>>> decodes;
    // Stores the pixels with a promise and returns a future that is not finished, so in the tile's
    // eyes the decode runs until the test calls finish(). That makes the overlap of updates and
    // decodes certain instead of a matter of timing.
    tile->setFrameDecoder([&](QImage pixels) {
        auto promise = std::make_shared<QPromise<QImage>>();
        promise->start();
        decodes.emplace_back(std::move(pixels), promise);
        return promise->future();
    });
    // Hands back the very pixels the decoder was given, so the tile's colour tells which update
    // was decoded.
    const auto finish = [&](std::size_t at) {
        decodes[at].second->addResult(decodes[at].first);
        decodes[at].second->finish();
    };
    showWindow(tile, QSize(300, 300));
    // All three updates must be in while the first decode is still open, or there would be nothing
    // to fold together.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->client() && tile->client()->updateCount() == 3; }));
    ASSERT_EQ(decodes.size(), 1u) << "one decode at a time";

    finish(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return decodes.size() == 2; }));
    // Decode 0 took red. Green was overtaken by blue while that ran, so decode 1 gets update 3 and
    // green is never decoded.
    EXPECT_EQ(decodes[1].first.pixelColor(1, 1), QColor(0, 0, 255)) << "the newest pixels, the others skipped";
    finish(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->lastDecodedUpdate() == 3; }));
    // Leaves time for a third decode to start, which would be wrong as update 3 has already been
    // shown.
    spin(100);
    EXPECT_EQ(decodes.size(), 2u);
    EXPECT_EQ(tile->decodeCount(), 2);
    EXPECT_EQ(tile->image().pixelColor(0, 1), QColor(0, 0, 255));
}

// The server ends the screen while the tile shows it: with a close frame,
// by dropping the link, or in the middle of an update. The tile lets go of
// the client (whose socket is still inside its own signal then), keeps the
// last picture and tries again only at the card's next rebuild.
TEST_F(PreviewTile, AServerThatEndsTheScreenLeavesTheLastPicture)
{
    Bytes green;
    for (int i = 0; i < 4; ++i)
        append(green, { 0, 255, 0, 0 });
    // A valid green update cut to half its bytes, so the client is left waiting for the rest.
    // Green would show up against the red picture if any of it reached the tile.
    Bytes halfUpdate = updateMessage(body({ rect(0, 0, 2, 2, 0, green) }));
    halfUpdate.resize(halfUpdate.size() / 2);
    // The handshake burst (5), the full request (6), then the first poll (7):
    // the red picture has arrived by then.
    constexpr int POLLED = 7;
    const struct {
        const char* name;
        Json ending;
    } ENDINGS[] = {
        { "close frame", Json::array({ closeStep(4423, "", POLLED) }) },
        { "link dropped", Json::array({ abortStep(POLLED) }) },
        { "half an update, then dropped", Json::array({ sendStep(halfUpdate, false, POLLED), abortStep(POLLED) }) },
        { "half an update, then a close frame", Json::array({ sendStep(halfUpdate, false, POLLED), closeStep(1000, "", POLLED) }) },
    };
    Bytes red;
    for (int i = 0; i < 4; ++i)
        append(red, { 255, 0, 0, 0 });
    const Json first = sendStep(serverHandshake(2, 2) + updateMessage(body({ rect(0, 0, 2, 2, 0, red) })), false);
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    showWindow(holder, QSize(300, 300));
    // The total over all the endings so far, as the fake's count is not reset between them.
    int connections = 0;
    for (const auto& ending : ENDINGS) {
        SCOPED_TRACE(ending.name);
        Json steps = Json::array({ first });
        for (const Json& step : ending.ending)
            steps.push_back(step);
        m_fake.setScenarioKey(QStringLiteral("screens"), Json { { "t1", Json { { "steps", steps } } } });
        // The tile has both a parent and a unique_ptr. It is deleted at the end of each turn, and
        // Qt then takes it out of holder, so it is not deleted twice.
        auto tile = std::make_unique<TabPreviewTile>(*m_account, tab("RUNNING"), true, std::function<void()>(), holder);
        tile->setPollInterval(20);
        column->addWidget(tile.get());
        ++connections;
        // The picture, then the end: both may come within one turn.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !tile->image().isNull(); }));
        // Without the connection count, a missing client could also mean that the tile had not
        // connected yet.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_fake.screenConnections() >= connections && !tile->hasClient(); }))
            << "the tile lets go of the ended client";
        spin(100);
        EXPECT_FALSE(tile->isConnecting()) << "no new attempt before the next rebuild";
        EXPECT_EQ(m_fake.screenConnections(), connections);
        EXPECT_EQ(tile->image().pixelColor(1, 1), QColor(255, 0, 0)) << "the last whole picture stays";
        EXPECT_FALSE(tile->showsConnecting());
        // Only the last ending goes on to reconnect. Comparing addresses works because the loop
        // takes the entries by reference.
        if (&ending != &ENDINGS[std::size(ENDINGS) - 1])
            continue;
        // The page goes on: the card's next rebuild connects again.
        m_fake.setScenarioKey(QStringLiteral("screens"), Json { { "t1", Json { { "steps", Json::array({ first }) } } } });
        // The script now has no ending, so the new connection stays open long enough to be seen as
        // connected.
        tile->show(tab("RUNNING"), true, {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return tile->client() && tile->client()->state() == RfbState::connected; }));
        EXPECT_EQ(m_fake.screenConnections(), connections + 1);
    }
}

TEST_F(PreviewTile, ASocketThatComesAfterTheTileWentQuietIsClosed)
{
    auto* tile = new TabPreviewTile(*m_account, tab("RUNNING"), true, {});
    showWindow(tile, QSize(300, 300));
    EXPECT_TRUE(tile->isConnecting());
    // The tile goes quiet while its socket is still on the way; the assertion before this makes
    // sure of that order.
    tile->show(tab("RUNNING"), false, {});
    // Waits for the attempt to settle. A client at that point would mean that the late socket had
    // been taken into use, and a picture that its frame had been shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tile->isConnecting(); }));
    EXPECT_FALSE(tile->hasClient());
    EXPECT_TRUE(tile->image().isNull());
}

} // namespace
} // namespace zrv::app::testing
