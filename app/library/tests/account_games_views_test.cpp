// Tests of the account games' views on the offscreen platform against the
// fake service: the bar's states and actions, the picker, and the service
// icons' one request per address. Grabs are compared with
// tests/golden/library/; to rebase after a deliberate change of the look,
// run with ZRV_UPDATE_GOLDEN=1 and look at the new images first.
#include "app/account/login_screen.h"
#include "app/core/appcore/shell_pages.h"
#include "app/core/views/app_theme.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/tests/golden_image.h"
#include "app/core/views/toast.h"
#include "app/library/account_games_bar.h"
#include "app/library/download_games_dialog.h"
#include "app/core/views/service_icon_view.h"
#include "app/library/tests/account_games_fixture.h"
#include "app/service/web_links.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QVBoxLayout>

namespace zrv::app::testing {
namespace {

using namespace views;

// A 4×4 PNG in the service's media.
QByteArray iconPng()
{
    // QImage leaves the pixels of a new image uninitialised, so the fill must cover them before
    // the image is encoded; a solid colour is also easy to tell from the placeholder in a grab.
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(QColor(0x16, 0xA3, 0x4A));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A window with the root overlay toasts go to, painting the theme's ground.
class TestWindow : public QWidget {
public:
    TestWindow()
    {
        // The window is the overlay's parent and deletes it, so no pointer is kept.
        new RootOverlay(this);
        resize(ipx(480), ipx(120));
    }

protected:
    // The theme is read at each paint, so a window takes the ground of whichever theme was set
    // before it was shown.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), currentTheme().background); }
};

// Adds a fixed listing to the sync fixture: g1 has a local copy with an older jar, while g2 and g3
// have none. A pass therefore finds one update and two downloads, which is where the tests' counts
// come from.
class AccountGamesViews : public AccountGamesSyncTest {
protected:
    void SetUp() override
    {
        AccountGamesSyncTest::SetUp();
        // The long name makes the row deal with a title wider than usual, and 1572864 bytes is
        // exactly 1.5 MiB, which formatDownloadSize writes as "1,5 MB".
        Json offered = listEntry(QStringLiteral("g2"), QStringLiteral("Kiếm Hiệp Tình Duyên Phiên Bản Mở Rộng"), sha256Of(OTHER_JAR));
        offered["file"]["size"] = 1572864;
        offered["iconUrl"] = "/api/v1/app/media/g2.png";
        // A size of 0 covers the row of a game whose size is of no use to the reader.
        Json empty = listEntry(QStringLiteral("g3"), QStringLiteral("Cờ Tướng"), sha256Of(NEW_JAR));
        empty["file"]["size"] = 0;
        listGames(Json::array({ listEntry(QStringLiteral("g1"), QStringLiteral("Rồng"), sha256Of(NEW_JAR)), offered, empty }),
            { { QStringLiteral("g1"), NEW_JAR }, { QStringLiteral("g2"), OTHER_JAR }, { QStringLiteral("g3"), NEW_JAR } });
        // The key is the last part of the icon's address, and the image travels as base64 because
        // JSON can't hold raw bytes.
        m_fake.setScenarioKey(QStringLiteral("media"), Json { { "g2.png", iconPng().toBase64().toStdString() } });
        // The copy holds OLD_JAR while the listing gives the hash of NEW_JAR for g1, so c1 counts
        // as outdated.
        addCopy(QStringLiteral("c1"), QStringLiteral("g1"), OLD_JAR);
    }
    void TearDown() override
    {
        // The current theme outlives a test, and several tests end on the dark one; without this
        // reset the next test would start dark.
        setCurrentTheme(AppTheme::light());
        AccountGamesSyncTest::TearDown();
    }

    // Finds the dialog the bar opened by itself, by polling the visible top-level widgets while
    // the event loop runs. On a timeout the expectation fails and null is returned, so callers
    // must check the result before using it.
    DownloadGamesDialog* openDialog()
    {
        DownloadGamesDialog* dialog = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<DownloadGamesDialog*>(widget); found && found->isVisible())
                    dialog = found;
            }
            return dialog != nullptr;
        }));
        return dialog;
    }

    // The bar on the root page of a navigator filling the window, shown;
    // null when the window never showed.
    AccountGamesBar* showBarOnNavigator(TestWindow& window)
    {
        // The page starts without a parent and is handed to the navigator, which sits in the
        // window's layout. All of them go with the window, so the returned bar must not be used
        // after it.
        auto* page = new QWidget;
        auto* bar = new AccountGamesBar(*m_sync, *m_account, *m_store, page);
        (new QVBoxLayout(page))->addWidget(bar);
        auto* navigator = new PageNavigator(page, &window);
        (new QVBoxLayout(&window))->addWidget(navigator);
        window.show();
        // ASSERT_TRUE can't be used here, since it returns nothing and this method has a result;
        // the null carries the failure to the caller's own assertion.
        return QTest::qWaitForWindowExposed(&window) ? bar : nullptr;
    }

    // The fake sees paths without the leading "/api" that the icon addresses carry, so
    // "/api/v1/app/media/g2.png" is counted under "/v1/app/media/".
    int mediaRequests() { return requestsStartingWith(QStringLiteral("GET /v1/app/media/")); }
};

TEST_F(AccountGamesViews, TheBarOffersDownloadsAndUpdatesAndWaitsForAPass)
{
    // A running copy stays outdated, so "Cập Nhật" counts it.
    m_running.registerRunningEntry(RunningGame { QStringLiteral("c1"), {}, nullptr });
    for (const bool dark : { false, true }) {
        setCurrentTheme(dark ? AppTheme::darkTheme() : AppTheme::light());
        TestWindow window;
        auto* bar = new AccountGamesBar(*m_sync, *m_account, *m_store, &window);
        (new QVBoxLayout(&window))->addWidget(bar);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Only the light round starts from nothing. The dark round's new bar reads the state the
        // first pass left in m_sync and must show both buttons without another pass.
        if (!dark) {
            EXPECT_FALSE(bar->isVisible()) << "nothing is known before a pass";
            awaitValue(m_sync->syncAccountGames());
        }
        EXPECT_EQ(bar->buttonLabels(), (QStringList { QStringLiteral("Tải Game"), QStringLiteral("Cập Nhật") }));
        QTest::qWait(250); // the buttons' hover animations settle
        compareWithGolden(window.grab().toImage(), QStringLiteral("library"),
            QStringLiteral("games_bar_%1").arg(dark ? "dark" : "light"));

        // The labels are read before the event loop runs again, so the bar has to turn busy within
        // the call that starts the pass, not when a reply arrives.
        const QFuture<AccountGamesSyncResult> pass = m_sync->syncAccountGames();
        EXPECT_EQ(bar->buttonLabels(), (QStringList { QStringLiteral("Tải Game"), QStringLiteral("Đang Tải…") }));
        compareWithGolden(window.grab().toImage(), QStringLiteral("library"),
            QStringLiteral("games_bar_busy_%1").arg(dark ? "dark" : "light"));
        // The pass must end before the round does; otherwise the dark round's bar would start out
        // busy and miss its first label check.
        awaitValue(pass);
        EXPECT_EQ(bar->buttonLabels(), (QStringList { QStringLiteral("Tải Game"), QStringLiteral("Cập Nhật") }))
            << "the running copy is still outdated";
    }
}

TEST_F(AccountGamesViews, SignedOutOnlyErrorsKeepUpdateWhichAsksToSignIn)
{
    // The listing still loads, so the one thing that fails is the update of c1, which gives the
    // single error expected below.
    m_fake.setScenarioKey(QStringLiteral("gameFiles"), Json::object()); // every download refused
    awaitValue(m_sync->syncAccountGames());
    EXPECT_EQ(m_sync->errorCount(), 1);
    TestWindow window;
    auto* bar = new AccountGamesBar(*m_sync, *m_account, *m_store, &window);
    (new QVBoxLayout(&window))->addWidget(bar);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Signing out removes the download button, but the recorded error keeps "Cập Nhật" on the bar,
    // so the user still has a way to react to it.
    awaitDone(m_account->signOut());
    EXPECT_EQ(bar->buttonLabels(), QStringList { QStringLiteral("Cập Nhật") });
    bar->updateAccountGames();
    ASSERT_TRUE(currentToast());
    EXPECT_EQ(currentToast()->message(), QStringLiteral("Đăng Nhập Và Có Gói Để Nhận Game Của Gói"));
    EXPECT_EQ(currentToast()->type(), ToastType::info);
}

TEST_F(AccountGamesViews, ThePickerCountsTheTickedGames)
{
    // One pass serves both rounds, since opening a dialog only reads downloadable() and changes
    // nothing in it.
    awaitValue(m_sync->syncAccountGames());
    for (const bool dark : { false, true }) {
        setCurrentTheme(dark ? AppTheme::darkTheme() : AppTheme::light());
        DownloadGamesDialog dialog(*m_account, m_sync->downloadable());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.confirmLabel(), QStringLiteral("Tải"));
        // The icon arrives after the dialog is shown. Grabbing earlier would catch the placeholder
        // and make the golden comparison depend on timing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.findChildren<ServiceIconView*>().at(0)->showsIcon(); }));
        QTest::qWait(250);
        compareWithGolden(dialog.grab().toImage(), QStringLiteral("library"),
            QStringLiteral("download_dialog_%1").arg(dark ? "dark" : "light"));

        // Rows are ticked by a tap anywhere on them.
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("g2")), Qt::LeftButton);
        // Rows are found by object name, which is the game's id.
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("g3")), Qt::LeftButton);
        EXPECT_EQ(dialog.confirmLabel(), QStringLiteral("Tải 2 Game"));
        QTest::qWait(250);
        compareWithGolden(dialog.grab().toImage(), QStringLiteral("library"),
            QStringLiteral("download_dialog_two_%1").arg(dark ? "dark" : "light"));
        // Unticking through toggle() must bring back the plain label: the count is left out at
        // zero rather than shown as "Tải 0 Game".
        dialog.toggle(QStringLiteral("g2"));
        dialog.toggle(QStringLiteral("g3"));
        EXPECT_EQ(dialog.confirmLabel(), QStringLiteral("Tải"));
    }
    EXPECT_EQ(mediaRequests(), 1) << "both dialogs shared the first fetch of the icon";
}

TEST_F(AccountGamesViews, GamesTickedAfterTheSessionEndedDownloadOnceSignedIn)
{
    awaitValue(m_sync->syncAccountGames());
    TestWindow window;
    AccountGamesBar* bar = showBarOnNavigator(window);
    ASSERT_TRUE(bar);
    // The opener replaces the login screen with a direct password sign-in, and the counter proves
    // that the bar asks once for the whole choice, not once per ticked game.
    int signInsOpened = 0;
    bar->setSignInOpener([&](QWidget* context) {
        ++signInsOpened;
        EXPECT_EQ(context, bar);
        return m_account->signInWithPassword(QStringLiteral("lan"), QStringLiteral("mật-khẩu"));
    });

    bar->pickAndDownloadAccountGames();
    DownloadGamesDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    dialog->toggle(QStringLiteral("g2"));
    dialog->toggle(QStringLiteral("g3"));
    // The order matters: the dialog is opened and ticked while signed in, and the session ends
    // just before accept(). The choice has to survive the sign-in that follows.
    awaitDone(m_account->clearSignedInState());
    dialog->accept();

    // Only g3 is waited for. The check of g2 below is immediate, so it relies on g2 being stored
    // by the time g3 is.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gamesLinkedTo(*m_store, QStringLiteral("g3")).size() == 1; }));
    EXPECT_EQ(signInsOpened, 1);
    EXPECT_EQ(gamesLinkedTo(*m_store, QStringLiteral("g2")).size(), 1);
    // The toast sums up the whole download and may come after the last game is stored, so it needs
    // its own wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentToast() != nullptr; }));
    EXPECT_EQ(currentToast()->message(), QStringLiteral("Đã Tải 2 Game Của Gói"));
}

TEST_F(AccountGamesViews, TheLoginScreenOpensOnTheNavigator)
{
    // The bar takes the login screen from the shell's slot, which the UI
    // library's entry fills.
    shell::screenSlots().loginScreen = [](AccountService& account) { return new LoginScreen(account); };
    awaitValue(m_sync->syncAccountGames());
    TestWindow window;
    AccountGamesBar* bar = showBarOnNavigator(window);
    ASSERT_TRUE(bar);
    PageNavigator* navigator = PageNavigator::of(bar);

    bar->pickAndDownloadAccountGames();
    DownloadGamesDialog* dialog = openDialog();
    ASSERT_TRUE(dialog);
    dialog->toggle(QStringLiteral("g3"));
    awaitDone(m_account->clearSignedInState());
    dialog->accept();
    // The root page counts as one, so two pages mean that the login screen was pushed on top of
    // the bar's page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->pageCount() == 2; }));
    EXPECT_TRUE(qobject_cast<LoginScreen*>(navigator->currentWidget()));
    // Closed while still signed out: nothing is downloaded.
    EXPECT_TRUE(navigator->maybePop());
    // Nothing signals that a download did not start, so the test gives a wrongly started one time
    // to show up before it checks the store.
    QTest::qWait(100);
    EXPECT_TRUE(gamesLinkedTo(*m_store, QStringLiteral("g3")).isEmpty());
}

TEST_F(AccountGamesViews, IconsAreFetchedOncePerAddressAndAgainAfterAFailure)
{
    const QString address = QStringLiteral("/api/v1/app/media/g2.png");
    // Both views are made before the event loop runs, so the second asks while the first request
    // is still open and must join it. The view called later asks after the answer and must be
    // served from what was kept.
    ServiceIconView first(serviceIcons(*m_account), address, QStringLiteral("Rồng"), 40);
    ServiceIconView second(serviceIcons(*m_account), address, QStringLiteral("Rồng"), 40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.showsIcon() && second.showsIcon(); }));
    ServiceIconView later(serviceIcons(*m_account), address, QStringLiteral("Rồng"), 40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.showsIcon(); }));
    EXPECT_EQ(mediaRequests(), 1);

    // A missing image is an answer: kept, the placeholder stays.
    ServiceIconView missing(serviceIcons(*m_account), QStringLiteral("/api/v1/app/media/none.png"), QStringLiteral("Rồng"), 40);
    // Lets the answer for the missing image arrive, so that the next view tests the kept answer
    // and not a shared open request.
    QTest::qWait(200);
    ServiceIconView missingAgain(serviceIcons(*m_account), QStringLiteral("/api/v1/app/media/none.png"), QStringLiteral("Rồng"), 40);
    QTest::qWait(200);
    EXPECT_FALSE(missingAgain.showsIcon());
    // One request for g2.png and one for none.png; a third would mean that the missing image was
    // asked for again.
    EXPECT_EQ(mediaRequests(), 2);

    // A failed request is forgotten.
    m_fake.setScenarioKey(QStringLiteral("media"),
        Json { { "g2.png", iconPng().toBase64().toStdString() }, { "other.png", iconPng().toBase64().toStdString() } });
    m_fake.setFault(QStringLiteral("GET"), QStringLiteral("/v1/app/media/other.png"), Json { { "kind", "dropBeforeHeaders" } });
    const QString other = QStringLiteral("/api/v1/app/media/other.png");
    {
        // The scope destroys the failed view before the retry, so the icon shown later can only
        // come from the new view's own request.
        ServiceIconView failed(serviceIcons(*m_account), other, QStringLiteral("Rồng"), 40);
        // The third request is the one for other.png. Its arrival does not yet mean that the view
        // knows of the failure, hence the further wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return mediaRequests() >= 3; }));
        QTest::qWait(300);
        EXPECT_FALSE(failed.showsIcon());
    }
    // Lifts the fault and restarts the request count, which is why the retry below is expected as
    // request 1 and not 4.
    m_fake.clear();
    ServiceIconView retried(serviceIcons(*m_account), other, QStringLiteral("Rồng"), 40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return retried.showsIcon(); }));
    EXPECT_EQ(mediaRequests(), 1);
}

} // namespace
} // namespace zrv::app::testing
