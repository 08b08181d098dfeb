// The cloud tabs page in a real X11 window (a private Xvfb) with three
// tabs, the running one's screen proxied by the fake to Xvnc: its preview
// follows the remote display, lets go of the screen when nobody touches
// the page or the window is minimised and comes back with a press in the
// list; the locked card offers nothing but its schedule; stopping a tab
// shows the busy button, sends the POST, toasts and reloads.
#include "app/cloud/cloud_tab_card.h"
#include "app/cloud/cloud_tabs_page.h"
#include "app/cloud/tab_preview_tile.h"
#include "app/cloud/tests/cloud_screen_fixture.h"
#include "app/core/views/buttons.h"
#include "tests/support/rfb_servers.h"

#include <QGuiApplication>
#include <QMenu>
#include <QWindow>

namespace zrv::app::testing {
namespace {

using zrv::testing::ServerProcess;

// A press as the window system delivers it: to the window first.
void pressInWindow(QWidget* widget, QPoint at)
{
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, at));
}

void pressInWindow(QWidget* widget)
{
    pressInWindow(widget, widget->rect().center());
}

views::AppButton* buttonLabelled(QWidget* within, const QString& label)
{
    for (views::AppButton* button : within->findChildren<views::AppButton*>()) {
        if (button->label() == label && button->isVisible())
            return button;
    }
    return nullptr;
}

class PageOnXvnc : public CloudScreenTest {
protected:
    PageOnXvnc()
        : CloudScreenTest([] {
            Json s = scenario();
            s["tabs"] = threeTabs();
            return s;
        }())
    {
    }

    void SetUp() override
    {
        CloudScreenTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_xvnc = zrv::testing::startXvnc(240, 320);
        ASSERT_TRUE(m_xvnc->started()) << m_xvnc->output().toStdString();
        m_display = m_xvnc->display();
        ASSERT_EQ(paintRemoteScreen("#2040c0"), 0);
        m_fake.setScenarioKey(QStringLiteral("screens"), Json { { "t1", Json { { "proxy", m_xvnc->port() } } } });
        m_account = signedInService(seconds(600));
        CloudTabsPage::Screens screens;
        screens.viewer = [this](AccountService&, const CloudTab&) {
            ++m_viewersOpened;
            return new QWidget;
        };
        m_page = new CloudTabsPage(*m_account, screens);
        m_page->setTimings(60000, 60000, 2000);
        showWindow(m_page, QSize(900, 1000));
        m_page->setActive(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->view() == CloudTabsPage::View::cards && !m_page->isLoading(); }));
    }

    int paintRemoteScreen(const char* colour)
    {
        return zrv::testing::runOnDisplay(m_display, QStringLiteral("xsetroot"), { QStringLiteral("-solid"), QLatin1String(colour) });
    }

    TabPreviewTile* preview() { return m_page->card(QStringLiteral("t1"))->preview(); }

    bool previewShows(const QColor& colour)
    {
        const QImage& image = preview()->image();
        return !image.isNull() && image.pixelColor(image.width() / 2, image.height() / 2) == colour;
    }

    int m_display = -1;
    std::unique_ptr<ServerProcess> m_xvnc;
    CloudTabsPage* m_page = nullptr;
    int m_viewersOpened = 0;
};

TEST_F(PageOnXvnc, ThePreviewFollowsTheScreenAndLetsGoWhenIdleOrMinimised)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return previewShows(QColor(0x20, 0x40, 0xc0)); }, 10000));
    EXPECT_EQ(m_fake.openScreenConnections(), 1);
    EXPECT_FALSE(preview()->showsConnecting());

    // One poll every 3 s: the change shows within about that.
    ASSERT_EQ(paintRemoteScreen("#20c040"), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return previewShows(QColor(0x20, 0xc0, 0x40)); }, 4500));

    // A minute without a touch (shortened): the screen connection closes,
    // the hint shows and the last picture stays.
    m_page->setTimings(60000, 100, 2000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->previewsPaused(); }));
    m_page->setTimings(60000, 60000, 2000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_fake.openScreenConnections() == 0; }));
    EXPECT_TRUE(m_page->showsPausedHint());
    EXPECT_TRUE(previewShows(QColor(0x20, 0xc0, 0x40)));

    // A press anywhere in the list (here on the stopped card) resumes.
    pressInWindow(m_page->card(QStringLiteral("t2")), QPoint(5, 5));
    EXPECT_FALSE(m_page->previewsPaused());
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_fake.openScreenConnections() == 1; }));
    EXPECT_EQ(m_fake.screenConnections(), 2);

    m_window.showMinimized();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_fake.openScreenConnections() == 0; }));
    EXPECT_FALSE(m_page->previewsLive());
    m_window.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_fake.openScreenConnections() == 1; }));
    EXPECT_TRUE(m_page->previewsLive());
}

TEST_F(PageOnXvnc, TheLockedCardOffersOnlyItsSchedule)
{
    CloudTabCard* locked = m_page->card(QStringLiteral("t3"));
    EXPECT_FALSE(locked->openEnabled());
    EXPECT_FALSE(locked->powerEnabled());
    EXPECT_FALSE(locked->restartEnabled());
    EXPECT_FALSE(locked->preview()->showsConnecting()) << "a locked tab shows no screen";
    pressInWindow(locked->preview());
    spin(100);
    EXPECT_EQ(m_viewersOpened, 0) << "its preview takes no tap";

    QMenu* menu = locked->tabMenu();
    QStringList entries;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            entries << action->text() + (action->isEnabled() ? QStringLiteral(" +") : QStringLiteral(" -"));
    }
    EXPECT_EQ(entries, (QStringList { QStringLiteral("Lịch Khởi Động Lại (1) +"), QStringLiteral("Sửa Tab -"), QStringLiteral("Xóa Tab -") }));
    menu->close();

    // The running tab's preview opens its screen.
    pressInWindow(preview());
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_viewersOpened == 1; }));
}

TEST_F(PageOnXvnc, StoppingATabShowsItBusySendsThePostToastsAndReloads)
{
    // Cleared first: clearing drops the faults too, and without the delay
    // the busy button lasts only as long as a loopback round trip.
    m_fake.clear();
    m_fake.setFault(QStringLiteral("POST"), QStringLiteral("/v1/client/tabs/t1/stop"),
        Json { { "kind", "delayed" }, { "delayMs", 800 }, { "times", 1 } });
    CloudTabCard* card = m_page->card(QStringLiteral("t1"));
    views::AppButton* stop = buttonLabelled(card, QStringLiteral("Tắt"));
    ASSERT_TRUE(stop);
    pressInWindow(stop);
    answerConfirm(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttonLabelled(card, QStringLiteral("Đang Gửi…")) != nullptr; }));
    EXPECT_FALSE(card->powerEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return requestsTo("POST", "/v1/client/tabs/t1/stop") == 1; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return toastText() == QStringLiteral("Đã Tắt Tab Nick Chính"); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return requestsTo("GET", "/v1/client/tabs") == 1; })) << "a quiet reload follows";
    EXPECT_TRUE(QTest::qWaitFor([&] { return buttonLabelled(card, QStringLiteral("Bật")) != nullptr; })) << "the reloaded tab is off";
}

} // namespace
} // namespace zrv::app::testing
