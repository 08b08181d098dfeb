// app/core shell tests: the home tabs, back handling, the title bar's menus
// and widths, the account chip and the quit path, in a real main window on
// the offscreen platform with the fake service behind the account.
#include "app/core/appcore/shell_pages.h"
#include "app/core/shell/tests/shell_fixture.h"
#include "app/core/views/badges.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/tests/golden_image.h"

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <unistd.h>

namespace zrv::app::testing {
namespace {

using shell::HomeTabBar;
using shell::MainShell;
using shell::TitleBar;

// Checks the shell around the pages: tab labels and badges, back handling, the title bar's menus
// and widths, the account chip, the about box and quitting. Tests change a store or trigger a menu
// action, let the event loop run, and read the widgets again. Title bar menus are rebuilt after
// changes, so a menu pointer is fetched anew after a spin. Small helpers turn menus and the
// service's request log into plain lists and numbers; this one counts the config requests, which
// is how a sync on entering the account tab is seen.
int configRequests(FakeService& fake)
{
    return static_cast<int>(pathsOf(fake.requests()).count(QStringLiteral("GET /v1/app/config")));
}

// Separators become "--", so one comparison covers the texts, their order and the grouping.
QStringList rowTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("--") : action->text());
    return texts;
}

// Gives null in two cases: no row has the label, or the row is a plain entry without a submenu. A
// test that expects null has to check separately that the row exists.
const QMenu* subMenu(const QMenu* menu, const QString& label)
{
    for (const QAction* action : menu->actions()) {
        if (action->text() == label)
            return action->menu();
    }
    return nullptr;
}

TEST_F(ShellTest, TabBarShowsLabelsOnlyWhenTheWidestFitsAFifth)
{
    makeCore();
    shell::AppRoot& root = showRoot(QSize(300, 500));
    // The shown window has a minimum size, which would otherwise hold the widths set below above
    // the values asked for.
    m_window->setMinimumSize(0, 0);
    HomeTabBar* bar = root.shell()->tabBar();
    EXPECT_FALSE(bar->showsLabels());
    // Measured with the tab font at run time, because text widths differ between machines and a
    // fixed number would not hold.
    const QFontMetricsF metrics(views::appFont(12, 700));
    double widest = 0;
    for (const char* label : { "Kho Game", "Treo 24/7", "Đang Chạy", "Tài Khoản", "Cài Đặt" })
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromUtf8(label)));
    // Five equal tabs each need the widest label plus 58. If the widest label were 60, that makes
    // (60 + 58) x 5 = 590, so the test tries 585, which is too narrow, and 591, which fits.
    const int threshold = static_cast<int>(std::ceil((widest + 58) * 5));
    m_window->resize(threshold - 5, 500);
    spin(20);
    EXPECT_FALSE(bar->showsLabels()) << bar->width();
    m_window->resize(threshold + 1, 500);
    spin(20);
    EXPECT_TRUE(bar->showsLabels()) << bar->width();
}

TEST_F(ShellTest, BadgesCountUnreadAndRunningGames)
{
    // Before makeCore, so that the core starts with the cached user and tokens.
    signIn();
    AppCore& core = makeCore({ game("g1", "Rắn") });
    shell::AppRoot& root = showRoot();
    HomeTabBar* bar = root.shell()->tabBar();
    // There is no badge at all before the count arrives, rather than one that shows zero.
    EXPECT_EQ(bar->badge(HomeTab::account), nullptr);
    awaitDone(core.account->refreshUnreadCount());
    spin(20);
    ASSERT_NE(bar->badge(HomeTab::account), nullptr);
    // The fake service reports 150 unread messages, which the badge cuts to "99+".
    EXPECT_EQ(bar->badge(HomeTab::account)->text(), QStringLiteral("99+"));
    EXPECT_EQ(bar->badge(HomeTab::running), nullptr);
    core.runningGames->registerRunningEntry(RunningGame { QStringLiteral("g1"), QSize(240, 320), nullptr });
    spin(20);
    ASSERT_NE(bar->badge(HomeTab::running), nullptr);
    EXPECT_EQ(bar->badge(HomeTab::running)->text(), QStringLiteral("1"));
    // Having a game in the library is not enough for a badge on the games tab.
    EXPECT_EQ(bar->badge(HomeTab::games), nullptr);
}

TEST_F(ShellTest, SelectingTabsSyncsOnlyOnEachEntryToAccount)
{
    makeCore();
    MainShell* shell = showRoot().shell();
    // Drops the requests made at start-up, so that the counts below begin at zero.
    m_fake.clear();
    shell->selectHomeTab(HomeTab::games); // already shown: nothing
    spin(100);
    EXPECT_EQ(configRequests(m_fake), 0);
    shell->selectHomeTab(HomeTab::account);
    // The second call finds the tab already shown, so the two calls together may cause one request
    // and no more.
    shell->selectHomeTab(HomeTab::account);
    EXPECT_TRUE(QTest::qWaitFor([&] { return configRequests(m_fake) == 1; }, 5000));
    // Waiting on after the first request gives a wrong second one time to show up.
    spin(200);
    EXPECT_EQ(configRequests(m_fake), 1);
    // Leaving the tab and coming back counts as a new entry and syncs again, for a total of two.
    shell->selectHomeTab(HomeTab::settings);
    shell->selectHomeTab(HomeTab::account);
    EXPECT_TRUE(QTest::qWaitFor([&] { return configRequests(m_fake) == 2; }, 5000));
    EXPECT_EQ(shell->tab(), HomeTab::account);
}

TEST_F(ShellTest, BackClosesTheAccountPageThenGoesToGames)
{
    makeCore();
    MainShell* shell = showRoot().shell();
    shell->selectHomeTab(HomeTab::settings);
    // True means that the shell used up the back step; from another tab this leads to the games
    // tab.
    EXPECT_TRUE(shell->onShellBack());
    EXPECT_EQ(shell->tab(), HomeTab::games);
    EXPECT_FALSE(shell->onShellBack()); // the platform's turn

    // Switches to the account tab and puts the label above the tab's own page, hence two pages.
    // The future finishes when that page is closed.
    QFuture<QVariant> closed = shell->openAccountTab(new QLabel(QStringLiteral("Đăng Nhập")));
    EXPECT_EQ(shell->tab(), HomeTab::account);
    EXPECT_EQ(shell->accountNavigator()->pageCount(), 2);
    // The first back closes the upper page and stays on the account tab. The next one, with a
    // single page left, moves to the games tab.
    EXPECT_TRUE(shell->onShellBack());
    EXPECT_TRUE(waitFinished(closed, 2000));
    EXPECT_EQ(shell->accountNavigator()->pageCount(), 1);
    EXPECT_EQ(shell->tab(), HomeTab::account);
    EXPECT_TRUE(shell->onShellBack());
    EXPECT_EQ(shell->tab(), HomeTab::games);
}

TEST_F(ShellTest, PagesComeFromTheirSlotsAndStayAlive)
{
    // Set before the root is shown, since the shell asks the slot for its page.
    shell::screenSlots().settings = [](const shell::HomePageContext&) { return new QLabel(QStringLiteral("settings page")); };
    makeCore();
    MainShell* shell = showRoot().shell();
    QWidget* settings = shell->page(HomeTab::settings);
    EXPECT_NE(qobject_cast<QLabel*>(settings), nullptr);
    QWidget* games = shell->page(HomeTab::games);
    shell->selectHomeTab(HomeTab::settings);
    shell->selectHomeTab(HomeTab::games);
    // The same addresses after switching away and back show that the pages were hidden and not
    // built again.
    EXPECT_EQ(shell->page(HomeTab::games), games);
    EXPECT_EQ(shell->page(HomeTab::settings), settings);
    // The slots are process-wide and the base fixture does not reset this one, so the next test
    // would otherwise get the label too.
    shell::screenSlots().settings = nullptr;
}

// ---- title bar

TEST_F(ShellTest, RecentGamesListTheEightNewestPlayed)
{
    // The records are listed oldest first, g0 played 100 seconds ago and g9 played 10 seconds ago,
    // so the expected order has to come from the play times and not from the list.
    QList<GameRecord> games;
    for (int i = 0; i < 10; ++i)
        games.append(game(QStringLiteral("g%1").arg(i), QStringLiteral("Game %1").arg(i), 100 - i * 10)); // g9 newest
    games.append(game(QStringLiteral("never"), QStringLiteral("Chưa Chơi")));
    makeCore(games);
    TitleBar* bar = showRoot().titleBar();
    const QMenu* recent = subMenu(bar->menus().at(0), QStringLiteral("File Mở Gần Đây"));
    ASSERT_NE(recent, nullptr);
    // Of ten played games the newest eight are 9 down to 2. Games 1 and 0 fall off the end, and
    // the game without a play time does not appear.
    QStringList expected;
    for (int i = 9; i >= 2; --i)
        expected.append(QStringLiteral("Game %1").arg(i));
    EXPECT_EQ(rowTexts(recent), expected);
}

TEST_F(ShellTest, FileMenuInOrderWithNothingPlayedOrRunning)
{
    makeCore();
    TitleBar* bar = showRoot().titleBar();
    ASSERT_EQ(bar->menus().size(), 2);
    const QMenu* file = bar->menus().at(0);
    // The whole menu is compared, so adding, moving or renaming a row means changing this list
    // too.
    EXPECT_EQ(rowTexts(file),
        QStringList({ "Mở File .Jar", "File Mở Gần Đây", "Đóng File", "--", "Kho Game", "Game Đang Chạy", "--", "Mở Website",
            "Liên Hệ Hỗ Trợ", "Thông Tin", "--", "Thoát" }));
    const QMenu* recent = subMenu(file, QStringLiteral("File Mở Gần Đây"));
    // An empty list shows one disabled row as a note instead of an empty submenu.
    ASSERT_EQ(rowTexts(recent), QStringList({ "Chưa Mở Game Nào" }));
    EXPECT_FALSE(recent->actions().at(0)->isEnabled());
    const QMenu* close = subMenu(file, QStringLiteral("Đóng File"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(rowTexts(close), QStringList({ "Không Có Game Đang Chạy" }));
    EXPECT_FALSE(close->actions().at(0)->isEnabled());
}

TEST_F(ShellTest, CloseFileListsGamesHereAndInWindows)
{
    AppCore& core = makeCore({ game("g1", "Rắn"), game("g2", "Bóng Đá") });
    core.runningGames->registerRunningEntry(RunningGame { QStringLiteral("g1"), QSize(240, 320), nullptr });
    TitleBar* bar = showRoot().titleBar();
    spin(20);
    // One game: a plain entry.
    const QMenu* file = bar->menus().at(0);
    // Null here because the row has no submenu; the next line makes sure that the row itself is
    // there.
    EXPECT_EQ(subMenu(file, QStringLiteral("Đóng File")), nullptr);
    EXPECT_TRUE(rowTexts(file).contains(QStringLiteral("Đóng File")));

    // And one in a window of its own (a live registration).
    writeAll(m_procs + "/100.json",
        QByteArray::fromStdString(Json { { "pid", ::getppid() }, { "window", "g2" }, { "games", { "g2" } }, { "at", QDateTime::currentMSecsSinceEpoch() } }.dump()));
    // The record names this process's parent, which is alive and is not the test itself, and
    // carries the current time. The heartbeat makes the coordinator read it.
    awaitDone(core.coordinator->heartbeat());
    spin(20);
    // Taken from the title bar again, since the second game turns the plain row into a submenu and
    // the old menu may be gone.
    const QMenu* close = subMenu(bar->menus().at(0), QStringLiteral("Đóng File"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(rowTexts(close), QStringList({ "Rắn", "Bóng Đá (Cửa Sổ Riêng)" }));
}

TEST_F(ShellTest, ConfigMenuChecksTheZoomAndEndsAfterAutoSleepWithoutAGame)
{
    AppCore& core = makeCore();
    // Stored before the root is shown, so the menu is built with this step checked.
    core.settings->setUiZoom(1.5);
    TitleBar* bar = showRoot().titleBar();
    const QMenu* config = bar->menus().at(1);
    EXPECT_EQ(rowTexts(config),
        QStringList({ "Cài Đặt App", "Phóng To", "Cỡ Màn Game", "Gán Phím…", "Giao Diện", "Hiện Thông Số FPS", "Chế Độ Tự Ngủ" }));
    const QMenu* zoom = subMenu(config, QStringLiteral("Phóng To"));
    ASSERT_NE(zoom, nullptr);
    // Fractions are written with a decimal comma, as in "x 1,5".
    EXPECT_EQ(rowTexts(zoom), QStringList({ "x 1", "x 1,5", "x 2", "x 3", "x 4" }));
    // Checks the unmarked steps as well, so a second tick beside the right one fails the test.
    for (const QAction* step : zoom->actions())
        EXPECT_EQ(step->isChecked(), step->text() == QStringLiteral("x 1,5")) << step->text().toStdString();
    const QMenu* look = subMenu(config, QStringLiteral("Giao Diện"));
    EXPECT_EQ(rowTexts(look), QStringList({ "Theo Máy", "Sáng", "Tối" }));
    // No theme mode was stored, so the first row, which follows the desktop, is the default.
    EXPECT_TRUE(look->actions().at(0)->isChecked());
    EXPECT_TRUE(config->actions().last()->isChecked()); // auto sleep unset counts as on

    // A game screen in the main window registers its entries.
    bool toggled = false;
    // The leading true is shown as the tick on "Hiện Bàn Phím", and the first function runs when
    // that row is chosen. The second belongs to the rotation row and does nothing here.
    MenuActionRegistry::instance().setGameMenu(GameMenuState { true, [&] { toggled = true; }, [] {} });
    spin(50);
    config = bar->menus().at(1);
    const QStringList rows = rowTexts(config);
    // Guards the index arithmetic below, which counts back from the end of the list.
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows.mid(rows.size() - 3), QStringList({ "--", "Hiện Bàn Phím", "Xoay Dọc / Ngang" }));
    EXPECT_TRUE(config->actions().at(rows.size() - 2)->isChecked());
    config->actions().at(rows.size() - 2)->trigger();
    spin(20);
    EXPECT_TRUE(toggled);
}

TEST_F(ShellTest, ChoosingAutoSleepAndZoomStoreThem)
{
    AppCore& core = makeCore();
    TitleBar* bar = showRoot().titleBar();
    // The last row is auto sleep as long as no game screen has added its own entries. Triggering
    // the action has the same effect as choosing it in the menu.
    bar->menus().at(1)->actions().last()->trigger(); // "Chế Độ Tự Ngủ"
    spin(50);
    EXPECT_EQ(core.settings->settings().autoSleep, false);
    // Fetched again because storing the auto sleep setting may have rebuilt the menus.
    const QMenu* zoom = subMenu(bar->menus().at(1), QStringLiteral("Phóng To"));
    // subMenu returns a const menu, and triggering an action needs a changeable one. Index 2
    // follows "x 1" and "x 1,5".
    const_cast<QMenu*>(zoom)->actions().at(2)->trigger(); // "x 2"
    spin(50);
    EXPECT_EQ(core.settings->settings().uiZoom, 2.0);
    EXPECT_EQ(shell::UiZoomNotifier::instance().value(), 2.0);
}

TEST_F(ShellTest, AnOpenMenuStaysWhileAStoreChangesAndShowsTheChangeOnceClosed)
{
    AppCore& core = makeCore();
    TitleBar* bar = showRoot().titleBar();
    QMenu* config = bar->menus().at(1);
    // popup returns at once, unlike exec, so the test can go on while the menu is open.
    config->popup(bar->mapToGlobal(QPoint(0, bar->height())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return config->isVisible(); }, 5000));
    // This would normally rebuild the menus; with one of them open, the rebuild has to wait.
    core.settings->setShowStats(true);
    spin(50);
    ASSERT_EQ(bar->menus().at(1), config); // not rebuilt under the user
    EXPECT_TRUE(config->isVisible());

    config->hide();
    // A different address means that the postponed rebuild has taken place after the menu was
    // hidden.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->menus().at(1) != config; }, 5000));
    const QMenu* rebuilt = bar->menus().at(1);
    const QStringList rows = rowTexts(rebuilt);
    EXPECT_TRUE(rebuilt->actions().at(rows.indexOf("Hiện Thông Số FPS"))->isChecked());
}

// Menus and actions must fit side by side: 100 + 150 = 250 is level 0, and 249 falls to level 1,
// which lasts down to 100 + 120 = 220. With a chip, level 0 needs 100 + 150 + 140 + 18 = 408.
// Level 1 uses the compact chip and needs 100 + 120 + 109 + 18 = 347, so 346 is level 2.
TEST(TitleBarLevels, ByTheWidthsOfMenusActionsAndChip)
{
    // This test has no fixture behind it, so it sets the scale itself; the numbers in the table
    // hold for scale 1.
    views::setUiScale(1.0);
    const struct {
        double width;
        // No value means that there is no chip, and then the gap of 18 is not counted either.
        std::optional<double> chipFull;
        int level;
    } cases[] = {
        // M 100, A 150 / 120 / 41, chip 140 full and 109 compact, gap 18.
        { 250, std::nullopt, 0 },
        { 249, std::nullopt, 1 },
        { 220, std::nullopt, 1 },
        { 219, std::nullopt, 2 },
        { 408, 140.0, 0 },
        { 407, 140.0, 1 },
        { 347, 140.0, 1 },
        { 346, 140.0, 2 },
    };
    for (const auto& row : cases) {
        shell::TitleBarWidths widths;
        widths.width = row.width;
        widths.menus = 100;
        // In the order of the levels: the widths the action buttons need at level 0, 1 and 2.
        widths.actions = { 150, 120, 41 };
        widths.chipFull = row.chipFull;
        widths.chipCompact = 109;
        EXPECT_EQ(shell::titleBarLevel(widths), row.level) << row.width;
    }
}

TEST_F(ShellTest, SignedOutNarrowShowsAnIconOnlySignIn)
{
    makeCore();
    TitleBar* bar = showRoot(QSize(900, 600)).titleBar();
    ASSERT_EQ(bar->actionButtons().size(), 1);
    EXPECT_EQ(bar->level(), 0);
    EXPECT_EQ(bar->chip(), nullptr);
    // With its label visible the button needs no tooltip; compare the narrow case at the end.
    EXPECT_TRUE(bar->actionButtons().at(0)->toolTip().isEmpty());
    const QFont font = views::appFont(shell::TITLE_LABEL_SIZE, 600);
    // Uses the title bar's own width functions with the entries expected when signed out, so the
    // limit follows the font of the machine.
    const double needed = shell::menusWidth({ { "File", {} }, { "Cấu Hình", {} } }, font)
        + shell::actionsWidth({ MenuEntry { "Đăng Nhập", std::nullopt, MenuIcon::login, [] {}, std::nullopt } }, 0, font);
    m_window->setMinimumSize(0, 0);
    // One pixel below the rounded-down need. The bar goes straight to level 2 here.
    m_window->resize(static_cast<int>(needed) - 1, 600);
    spin(20);
    EXPECT_EQ(bar->level(), 2);
    ASSERT_EQ(bar->actionButtons().size(), 1);
    // The label is gone, so the tooltip has to name the button.
    EXPECT_EQ(bar->actionButtons().at(0)->toolTip(), QStringLiteral("Đăng Nhập"));
}

TEST_F(ShellTest, SignedInTheChipShowsTheNameAndDropsItsAvatarWhenNarrow)
{
    signIn();
    makeCore();
    shell::AppRoot& root = showRoot(QSize(900, 600));
    TitleBar* bar = root.titleBar();
    ASSERT_NE(bar->chip(), nullptr);
    EXPECT_TRUE(bar->actionButtons().isEmpty());
    // The cached user is "lan anh"; the chip shows it with capitals.
    EXPECT_EQ(bar->chip()->name(), QStringLiteral("Lan Anh"));
    EXPECT_TRUE(bar->chip()->showsAvatar());
    EXPECT_EQ(bar->chip()->toolTip(), QStringLiteral("Tài Khoản"));
    // The grab of the bar, by eye and against its golden.
    compareWithGolden(bar->grab().toImage(), QStringLiteral("ui"), QStringLiteral("title_bar_signed_in"));

    m_window->setMinimumSize(0, 0);
    // Narrow enough for the chip to give up its avatar; it stays in the bar and can still be
    // clicked.
    m_window->resize(190, 600);
    spin(20);
    EXPECT_FALSE(bar->chip()->showsAvatar());
    QTest::mouseClick(bar->chip(), Qt::LeftButton);
    EXPECT_EQ(root.shell()->tab(), HomeTab::account);
}

TEST_F(ShellTest, AboutBoxTexts)
{
    makeCore();
    shell::AppRoot& root = showRoot();
    shell::showAboutBox(root.shell());
    spin(20);
    // Searched from the window, because the box is opened for the shell inside it.
    QDialog* about = m_window->findChild<QDialog*>();
    ASSERT_NE(about, nullptr);
    const QStringList texts = labelTexts(about);
    EXPECT_TRUE(texts.contains(QStringLiteral("Vantorelle")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Phiên Bản 1.1.9 (Bản 31)\nChạy Game Java (.jar) Trên macOS\nquorlane.site")));
    about->close();
}

// ---- quit

TEST_F(ShellTest, QuittingWithNothingRunningExitsAndRemovesTheRegistration)
{
    AppCore& core = makeCore();
    showRoot();
    // Writes this process's record. The check that follows makes sure the file was there,
    // otherwise its absence after quitting would prove nothing.
    awaitDone(core.coordinator->heartbeat());
    ASSERT_TRUE(QFileInfo::exists(core.coordinator->ownRecordFile()));
    std::optional<int> exitCode;
    // The exit step is passed in as a function, so the test can note the code instead of ending
    // its own process.
    EXPECT_TRUE(awaitValue(shell::quitApp(m_root->shell(), [&](int code) { exitCode = code; }), 2000));
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(core.coordinator->ownRecordFile()));
}

TEST_F(ShellTest, QuittingWithGamesRunningAsksAndStayingKeepsThem)
{
    AppCore& core = makeCore({ game("g1", "Rắn"), game("g2", "Bóng") });
    core.runningGames->registerRunningEntry(RunningGame { QStringLiteral("g1"), QSize(240, 320), nullptr });
    core.runningGames->registerRunningEntry(RunningGame { QStringLiteral("g2"), QSize(240, 320), nullptr });
    showRoot();
    // Two ways of leaving the dialog without agreeing, by rejecting it and by closing its window.
    // Both must count as staying.
    for (bool byClosing : { false, true }) {
        std::optional<int> exitCode;
        // Does not finish until the dialog is answered, so the future is kept and awaited after
        // the reply.
        QFuture<bool> quit = shell::quitApp(m_root->shell(), [&](int code) { exitCode = code; });
        spin(50);
        QDialog* dialog = m_window->findChild<QDialog*>();
        ASSERT_NE(dialog, nullptr);
        const QStringList texts = labelTexts(dialog);
        EXPECT_TRUE(texts.contains(QStringLiteral("Thoát App?")));
        EXPECT_TRUE(texts.contains(shell::quitQuestion(2)));
        EXPECT_TRUE(shell::quitQuestion(2).startsWith(QStringLiteral("Còn 2 Game Đang Chạy ")));
        if (byClosing)
            dialog->close();
        else
            dialog->reject(); // as "Ở Lại"
        EXPECT_FALSE(awaitValue(quit, 2000));
        // Still unset, which shows that the exit function was not called; a call with code 0 would
        // have left a value.
        EXPECT_EQ(exitCode, std::nullopt);
        EXPECT_EQ(core.runningGames->count(), 2);
        // Removed by hand so that findChild in the second round finds the new dialog and not this
        // one.
        delete dialog;
    }
}

} // namespace
} // namespace zrv::app::testing
