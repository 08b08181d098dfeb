// Offscreen grabs of the cloud tabs page, light and dark, compared with
// tests/golden/cloud/tabs-*.png (ZRV_UPDATE_GOLDEN=1 rewrites them): signed
// out, no tabs, the first load failed, three cards in a wide and a narrow
// window, and a card's open "Thêm" menu.
#include "app/cloud/cloud_tab_card.h"
#include "app/cloud/cloud_tabs_page.h"
#include "app/cloud/tab_preview_tile.h"
#include "app/cloud/tests/cloud_screen_fixture.h"
#include "app/cloud/tests/rfb_script.h"
#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"
#include "app/core/views/tests/golden_image.h"

#include <QMenu>

namespace zrv::app::testing {
namespace {

// The fake service starts with three tabs and one catalog entry. The test steers the page from
// state to state by changing the fake's scenario or setting a fault, opening a new page and
// waiting for the expected view before taking the picture. The theme is shared by the whole
// process, so it has to be set before a page is built and put back at the end.
class TabsPageGrabs : public CloudScreenTest {
protected:
    TabsPageGrabs()
        : CloudScreenTest([] {
            Json s = scenario();
            s["tabs"] = threeTabs();
            s["catalog"] = Json::parse(R"({"available": [{"id": "v1", "name": "Rồng Thần"}]})");
            return s;
        }())
    {
    }

    void SetUp() override
    {
        CloudScreenTest::SetUp();
        m_fake.setScenarioKey(QStringLiteral("screens"),
            Json { { "t1", Json { { "steps", Json::array({ sendStep(serverHandshake(240, 320) + rawFrame(240, 320), false) }) } } } });
    }

    void TearDown() override
    {
        // The loop in the test ends in the dark theme; without this, tests run later in the same
        // process would start dark.
        views::setCurrentTheme(views::AppTheme::light());
        CloudScreenTest::TearDown();
    }

    // The page in a window of its own, active, once it shows `shown`.
    CloudTabsPage* openPage(AccountService& account, QSize size, CloudTabsPage::View shown)
    {
        // A second call destroys the window of the first, so a page pointer from an earlier call
        // must not be used after it.
        m_pageWindow = std::make_unique<QWidget>();
        // The main window's background under the page.
        QPalette palette = m_pageWindow->palette();
        palette.setColor(QPalette::Window, views::currentTheme().background);
        m_pageWindow->setPalette(palette);
        m_pageWindow->setAutoFillBackground(true);
        auto* page = new CloudTabsPage(account, {});
        // The refresh and the idle pause are put off by ten minutes, so neither can change the
        // page while it is being grabbed.
        page->setTimings(600000, 600000, 2000);
        showInWindow(*m_pageWindow, page, size);
        page->setActive(true);
        // EXPECT, as ASSERT does not compile in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->view() == shown && !page->isLoading(); })) << int(page->view());
        return page;
    }

    // Every hover faded out first.
    static void grab(QWidget* widget, const QString& name, bool dark)
    {
        for (QWidget* child : widget->findChildren<QWidget*>()) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(child, &leave);
        }
        spin(250);
        // The name "cards-900" in the dark theme gives tabs-cards-900-dark.
        compareWithGolden(widget->grab().toImage(), QStringLiteral("cloud"),
            QStringLiteral("tabs-%1-%2").arg(name, dark ? QLatin1String("dark") : QLatin1String("light")));
    }

    static bool picturesShown(CloudTabsPage* page)
    {
        CloudTabCard* running = page->card(QStringLiteral("t1"));
        return running && !running->preview()->image().isNull();
    }

    std::unique_ptr<QWidget> m_pageWindow;
};

TEST_F(TabsPageGrabs, EveryStateLightAndDark)
{
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        views::setCurrentTheme(dark ? views::AppTheme::darkTheme() : views::AppTheme::light());

        std::unique_ptr<AccountService> signedOut = makeService();
        openPage(*signedOut, QSize(900, 640), CloudTabsPage::View::signIn);
        grab(m_pageWindow.get(), QStringLiteral("signed-out"), dark);
        // The page was given a reference to signedOut, so its window goes while that service still
        // exists.
        m_pageWindow.reset();

        m_account = signedInService(seconds(600));
        m_fake.setScenarioKey(QStringLiteral("tabs"), Json::parse(R"({"u1": []})"));
        openPage(*m_account, QSize(900, 640), CloudTabsPage::View::empty);
        grab(m_pageWindow.get(), QStringLiteral("empty"), dark);

        // The fault is used up by one request, so the pages opened later load normally. A new page
        // has no tabs to fall back on, so it ends in the failed view and not in cards with an
        // error above them.
        m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/client/tabs"),
            Json { { "status", 503 }, { "body", R"({"success":false,"error":{"code":"DOWN","message":"máy chủ đang bảo trì."}})" }, { "times", 1 } });
        openPage(*m_account, QSize(900, 640), CloudTabsPage::View::failed);
        grab(m_pageWindow.get(), QStringLiteral("load-error"), dark);

        m_fake.setScenarioKey(QStringLiteral("tabs"), threeTabs());
        CloudTabsPage* page = nullptr;
        // After the loop, page is the one in the 340 wide window; the menu below is opened from
        // it.
        for (const int width : { 900, 340 }) {
            page = openPage(*m_account, QSize(width, 1100), CloudTabsPage::View::cards);
            ASSERT_TRUE(QTest::qWaitFor([&] { return picturesShown(page); }));
            grab(m_pageWindow.get(), QStringLiteral("cards-%1").arg(width), dark);
        }

        // The running card's menu, opened by its button.
        CloudTabCard* card = page->card(QStringLiteral("t1"));
        views::AppButton* more = nullptr;
        for (views::AppButton* button : card->findChildren<views::AppButton*>()) {
            if (button->toolTip() == QStringLiteral("Thêm"))
                more = button;
        }
        ASSERT_TRUE(more);
        QTest::mouseClick(more, Qt::LeftButton);
        QMenu* menu = nullptr;
        // The menu is looked up again at each poll, as it may not exist yet right after the click.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            menu = card->findChild<QMenu*>();
            return menu && menu->isVisible();
        }));
        grab(menu, QStringLiteral("menu"), dark);
        menu->close();
        // The page must be gone before the next theme's turn replaces m_account.
        m_pageWindow.reset();
    }
}

} // namespace
} // namespace zrv::app::testing
