// Tests of the library in the main window's shell: its games page, showing
// and switching play screens, closing running games, clearing the library
// with a real game-window process, deleting save data, and the page of
// running games, on the offscreen platform with the fake service behind the
// account.
#include "app/core/shell/tests/shell_fixture.h"
#include "app/core/views/buttons.h"
#include "app/core/views/confirm_dialog.h"
#include "app/core/views/marks.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/tests/golden_image.h"
#include "app/core/views/toast.h"
#include "app/play/game_navigation.h"
#include "app/library/library_home.h"
#include "app/core/shell/library_screens.h"
#include "app/core/shell/running_game_actions.h"
#include "app/library/tests/test_jars.h"
#include "app/play/demo_backend.h"
#include "app/play/game_screen.h"
#include "app/play/multi_game_view.h"
#include "app/play/running_games_page.h"

#include <QLabel>
#include <QTest>

#include <csignal>

namespace zrv::app::testing {
namespace {

using views::PageNavigator;

// Looks through both button classes in turn, because each has its own label(). Hidden buttons are
// passed over, so one on a page or dialog that is not showing is not found. Gives null when there
// is no match.
QWidget* buttonLabelled(QWidget& root, const QString& label)
{
    for (views::AppButton* button : root.findChildren<views::AppButton*>()) {
        if (button->label() == label && button->isVisible())
            return button;
    }
    for (views::GradientButton* button : root.findChildren<views::GradientButton*>()) {
        if (button->label() == label && button->isVisible())
            return button;
    }
    return nullptr;
}

// The confirmation on screen (an earlier one may still await deletion).
views::DialogSurface* shownDialog(QWidget& window)
{
    for (views::DialogSurface* dialog : window.findChildren<views::DialogSurface*>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Fixture for the library inside the main window's shell. makeLibrary creates the core with games
// whose files exist on disk, and showRoot or showShownRoot puts the window up. A game then runs in
// one of three ways: opened on a play screen, registered as a still demo by runHere, or shown by a
// separate process from openGameWindowProcess. The checks read the page stack, the running games
// and the toast.
class LibraryShellTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The screen slots and the game route outlive a single test, so each test fills them here
        // and TearDown empties them.
        installLibraryScreens(shell::screenSlots());
        installGameScreenRoute();
    }

    void TearDown() override
    {
        // The core is null when a test ended before making one. The games are stopped and awaited
        // while the core is still there, before the base class tears down.
        if (m_core)
            awaitDone(m_core->runningGames->stopAllGames());
        ShellTest::TearDown();
        shell::screenSlots() = shell::ScreenSlots {};
        views::setGameScreenFactory(nullptr);
    }

    // Games a, b, c (in that library order) with .jar files of their own.
    AppCore& makeLibrary(const QStringList& ids = { "a", "b", "c" })
    {
        QList<GameRecord> games;
        // Files lie in the library's own games folder, so removal treats them as its own and
        // deletes them. An id such as "../c" puts its file one folder up, at library/c.jar.
        const QString folder = m_data.path() + QStringLiteral("/library/games");
        QDir().mkpath(folder);
        for (const QString& id : ids) {
            // The name is the id in upper case, which is why messages about game a speak of "A".
            GameRecord record = game(id, id.toUpper());
            record.jarPath = folder + QLatin1Char('/') + id + QStringLiteral(".jar");
            writeAll(*record.jarPath, "jar " + id.toUtf8());
            games.append(record);
        }
        AppCore& core = makeCore(games);
        core.startupTask.settle(readyTask()); // the engine knows the device
        return core;
    }

    // The root in a window, counted as on screen: the offscreen platform's
    // window is left counted as hidden by the root's own check.
    void showShownRoot(QSize size = QSize(900, 700))
    {
        showRoot(size);
        m_core->runningGames->setAppHidden(false);
    }

    PageNavigator& navigator() const { return *m_root->navigator(); }
    shell::MainShell& mainShell() const { return *m_root->shell(); }

    // The play screen on top of the window, or null.
    GameScreen* topScreen() const
    {
        // The cast gives null when some other page is on top, such as the shell or a plain widget
        // pushed by a test.
        return qobject_cast<GameScreen*>(navigator().currentWidget());
    }

    // A demo whose clock always reads 0, so its picture does not move on. It also notes each
    // setVisible call in order, which lets a test check who was shown or hidden, and how often.
    class StillDemo : public DemoBackend {
    public:
        explicit StillDemo(QSize size)
            : DemoBackend(size.width(), size.height(), 30, [] { return int64_t(0); })
        {
        }
        void setVisible(bool visible) override
        {
            DemoBackend::setVisible(visible);
            // Repeated calls are noted too, so a game shown twice gives two entries and fails an
            // exact comparison.
            visibility.append(visible);
        }
        QList<bool> visibility;
    };

    // A demo session whose scene stands still, so grabs repeat.
    std::shared_ptr<StillDemo> runHere(const QString& gameId, QSize size = QSize(240, 320))
    {
        auto session = std::make_shared<StillDemo>(size);
        // Puts the game among the running ones directly, without a play screen. The session is
        // shared with the test, which can go on reading its visibility list.
        m_core->runningGames->registerRunningEntry(RunningGame { gameId, size, session });
        return session;
    }


    RunningGamesPage& runningPage() const
    {
        // The result of the cast is used unchecked, so the root must be up and the running tab
        // must hold a RunningGamesPage.
        return *qobject_cast<RunningGamesPage*>(mainShell().page(HomeTab::running));
    }

    // A game-window process showing the game, seen by the core.
    std::unique_ptr<HelperProcess> openGameWindowProcess(const QString& gameId)
    {
        m_core->coordinator->startCoordinator();
        auto window = std::make_unique<HelperProcess>(
            QStringList { "coordinator", m_procs, "window:" + gameId, gameId, "-1" });
        // Fatal assertions work only in functions that return void, so this helper uses EXPECT and
        // the test goes on after a failure.
        EXPECT_TRUE(window->waitForLine("started"));
        // The helper's own "started" is not enough: the core learns of the window separately and a
        // little later. The count must be exactly 1, so this serves one window per test.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_core->coordinator->windowPeers().size() == 1; }, 5000));
        return window;
    }

    bool showsGame(const QString& gameId) const
    {
        // The id alone would be true too early, since a play screen can be on top before its game
        // has started. The session is what shows that the start is over.
        return topScreen() && topScreen()->gameId() == gameId && topScreen()->session();
    }

    // Empty when there is no toast, so a wait can poll it before the toast appears.
    QString toastText() const { return views::currentToast() ? views::currentToast()->message() : QString(); }
};

TEST_F(LibraryShellTest, TheGamesPageIsTheLibraryAndACardOpensItsPlayScreen)
{
    makeLibrary({ "a", "b" });
    showRoot();
    auto* home = qobject_cast<LibraryHome*>(mainShell().page(HomeTab::games));
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(home->cards().size(), 2);

    QTest::mouseClick(home->cards()[0], Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsGame("a"); }));
    EXPECT_TRUE(m_core->runningGames->isGameRunning("a"));
    // The shell is the first page and the play screen the second.
    EXPECT_EQ(navigator().pageCount(), 2);
}

// Start-up keeps its file pending until the shell is up; the root then
// builds its pages once more after the first frame, while the import runs.
TEST_F(LibraryShellTest, AFileKeptAtStartUpThatIsNoGameSaysWhyOnceTheWindowIsUp)
{
    makeLibrary({});
    // The engine inspects on its own thread: the answer comes on a later turn.
    struct LaterInspection : FallbackEngineHandle {
        QFuture<JarInfo> inspectJar(const std::optional<QString>& path, const std::optional<QByteArray>& bytes) override
        {
            // The answer is put off by 100 ms, so path and bytes are captured by value; the
            // references would no longer be valid then. unwrap() turns the future of a future into
            // the plain QFuture<JarInfo> that the caller expects.
            return delayTask(100).then([this, path, bytes] { return FallbackEngineHandle::inspectJar(path, bytes); }).unwrap();
        }
    };
    // Swapped in before the root is shown, so the import that the root begins already meets the
    // slow engine.
    m_core->engine = std::make_shared<LaterInspection>();
    const QString jar = m_data.path() + QStringLiteral("/no-midlet.jar");
    // A readable .jar with a name in its manifest but no MIDlet-1 entry, which is the reason the
    // message has to give.
    ASSERT_TRUE(test::writeTestFile(jar, test::makeJar("Manifest-Version: 1.0\nMIDlet-Name: Nope\n")));
    m_core->coordinator->setPendingOpen(jar, SeparateWindow::yes);
    showShownRoot();
    // The toast must still be found after the root has rebuilt its pages; on a timeout the text
    // last shown is printed.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return toastText() == QStringLiteral("Không Mở Được no-midlet.jar — Không Phải Game Java (Thiếu MIDlet-1)");
    }, 10000)) << toastText().toStdString();
    EXPECT_TRUE(m_core->library->games().isEmpty());
}

TEST_F(LibraryShellTest, ShowGameScreenReusesTheOpenScreenAndKeepsTheOtherGameRunning)
{
    makeLibrary();
    showRoot();
    showGameScreen(&mainShell(), "a");
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsGame("a"); }));

    // Another game: the play screen is replaced in place; a keeps running.
    showGameScreen(&mainShell(), "b");
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsGame("b"); }));
    // Still two pages: b's screen took the place of a's rather than being pushed on top of it.
    EXPECT_EQ(navigator().pageCount(), 2);
    EXPECT_TRUE(m_core->runningGames->isGameRunning("a"));
    EXPECT_EQ(m_core->runningGames->currentGameId(), std::optional<QString>("b"));

    // The game on top: nothing changes.
    GameScreen* shown = topScreen();
    showGameScreen(&mainShell(), "b");
    // Gives a replacement that was queued by mistake time to happen before the pointers are
    // compared.
    spin(50);
    // Comparing pointers, not ids, shows that the very same screen stayed and was not rebuilt for
    // the same game.
    EXPECT_EQ(topScreen(), shown);

    // A page above the play screen closes; two requests before the screen
    // has started end on the second game, on one page.
    navigator().push(new QWidget);
    showGameScreen(&mainShell(), "c");
    showGameScreen(&mainShell(), "a");
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsGame("a"); }));
    EXPECT_EQ(navigator().pageCount(), 2);
    // No request may be left waiting, or it could still open a game after the last one asked for.
    EXPECT_EQ(pendingGameRoute(), nullptr);
    EXPECT_TRUE(m_core->runningGames->isGameRunning("b"));
}

TEST_F(LibraryShellTest, ThePlayScreensTabsSwitchGamesAndExitTheOthers)
{
    makeLibrary();
    showRoot();
    // b and c run before a is opened, so the tabs below have three games to show although only a
    // has a screen.
    runHere("b");
    runHere("c");
    showGameScreen(&mainShell(), "a");
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsGame("a"); }));
    // A separate tab strip built from the open screen's configuration, used to count the tabs. The
    // exit and the switch below call the configuration's callbacks directly, without clicks.
    MultiGameView tabs(*m_core, multiGameConfig(*topScreen()));
    tabs.resize(600, 44);
    tabs.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(tabs.tabs().size(), 3);

    multiGameConfig(*topScreen()).onExit("c"); // another game: it stops, the screen stays
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_core->runningGames->isGameRunning("c"); }));
    EXPECT_TRUE(showsGame("a"));
    // Choosing a tab replaces the screen but does not stop the game being left: a runs on behind
    // b.
    multiGameConfig(*topScreen()).onSelect("b");
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsGame("b"); }));
    EXPECT_TRUE(m_core->runningGames->isGameRunning("a"));
    EXPECT_EQ(navigator().pageCount(), 2);
}

TEST_F(LibraryShellTest, ClosingTheCurrentGameShowsItsNeighbourThatRunsHere)
{
    struct Case {
        const char* what;
        QStringList running;
        QString closed;
        QString shownAfter; // empty: back to the library page
    };
    // The neighbour before the closed game comes first, then the one after it: closing b of a, b,
    // c shows a, and closing a, which has none before it, shows b. With no game left the page
    // stack drops to the shell alone.
    const std::vector<Case> cases = {
        { "second of three shows the first", { "a", "b", "c" }, "b", "a" },
        { "first shows the second", { "a", "b", "c" }, "a", "b" },
        { "the only one goes back to the library", { "b" }, "b", "" },
    };
    makeLibrary();
    showRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order of registration is the order of the running games, and the neighbour is chosen
        // from that.
        for (const QString& id : c.running)
            runHere(id);
        showGameScreen(&mainShell(), c.closed);
        ASSERT_TRUE(QTest::qWaitFor([&] { return showsGame(c.closed); }));

        EXPECT_EQ(m_core->runningGames->currentGameId(), std::optional<QString>(c.closed));
        awaitDone(closeRunningGame(&mainShell(), *m_core, c.closed, std::nullopt));

        EXPECT_FALSE(m_core->runningGames->isGameRunning(c.closed));
        if (c.shownAfter.isEmpty()) {
            EXPECT_EQ(navigator().pageCount(), 1);
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return showsGame(c.shownAfter); }));
            EXPECT_EQ(navigator().pageCount(), 2);
        }
        // Each case must start from the library page with nothing running; otherwise games left
        // over from the last case would count as neighbours in the next.
        navigator().popToFirst();
        awaitDone(m_core->runningGames->stopAllGames());
        spin(20);
    }
}

TEST_F(LibraryShellTest, ClearingTheLibraryClosesTheGameWindowBeforeStoppingAndRemoving)
{
    AppCore& core = makeLibrary({ "a", "b" });
    core.coordinator->startCoordinator();
    HelperProcess window({ "coordinator", m_procs, "window:b", "b", "-1" });
    ASSERT_TRUE(window.waitForLine("started"));
    // Clearing may begin only once the core has seen the window, or there would be no window for
    // it to close.
    ASSERT_TRUE(QTest::qWaitFor([&] { return core.coordinator->windowPeers().size() == 1; }, 5000));
    runHere("a");
    const QString rms = core.library->rmsFolder("a");
    QDir().mkpath(rms);
    writeAll(rms + QStringLiteral("/save"), "x");

    QStringList events;
    // The callback plays the part of the window: when asked to close, it notes the request and
    // ends the helper process, so that the core can see the window go.
    m_channel.onCall = [&](const QString& method, const QVariant&) {
        if (method == QStringLiteral("closeWindow")) {
            events.append(QStringLiteral("close window"));
            ::kill(static_cast<pid_t>(window.pid()), SIGTERM);
        }
    };
    QObject listening; // the listener goes with the test's locals
    QObject::connect(core.runningGames.get(), &RunningGames::gamesChanged, &listening, [&] {
        // The signal may come more than once while the count is 0, so only the first time is noted
        // and the list can be compared exactly.
        if (core.runningGames->count() == 0 && !events.contains(QStringLiteral("stopped")))
            events.append(QStringLiteral("stopped"));
    });

    // Given a longer limit, because the run includes a real process ending and the core noticing
    // it.
    awaitDone(clearLibrary(core), 15000);

    // The window must be asked to close before the games here are stopped.
    EXPECT_EQ(events, (QStringList { "close window", "stopped" }));
    EXPECT_TRUE(core.coordinator->windowPeers().isEmpty());
    EXPECT_TRUE(core.library->games().isEmpty());
    EXPECT_TRUE(QDir(m_data.path() + QStringLiteral("/library/games")).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(rms));
    // The callback refers to locals of this test, while the channel belongs to the fixture and
    // outlives them.
    m_channel.onCall = nullptr;
    core.coordinator->stopHeartbeat();
}

TEST_F(LibraryShellTest, DeletingSaveDataStopsTheGameAndSaysWhatHappened)
{
    struct Case {
        const char* what;
        QString gameId;
        bool hasSaves;
        QString toast;
        ToastType type;
    };
    // Having nothing to delete counts as success with its own message; only an id that cannot name
    // a folder gives an error.
    const std::vector<Case> cases = {
        { "saves deleted", "a", true, "Đã Xóa Dữ Liệu: A", ToastType::success },
        { "never saved", "b", false, "Game Chưa Có Dữ Liệu Lưu", ToastType::success },
        { "an id that names no folder", "../c", false, "Không Xóa Được Dữ Liệu — Thử Lại Sau", ToastType::error },
    };
    AppCore& core = makeLibrary({ "a", "b", "../c" });
    showRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GameRecord game = *core.library->findGame(c.gameId);
        if (c.hasSaves) {
            QDir().mkpath(core.library->rmsFolder(c.gameId));
            writeAll(core.library->rmsFolder(c.gameId) + QStringLiteral("/save"), "x");
        }
        // The game runs in every case, so the check below shows that it is stopped even when there
        // is no save data or the deletion is refused.
        runHere(c.gameId);
        // Takes away the toast of the case before, so that the checks cannot be met by an old
        // message.
        views::dismissToast(views::currentToast());
        const QFuture<void> flow = confirmDeleteSaveData(&mainShell(), core, game);
        // The dialog is already up when the call returns; the future stays open until the dialog
        // is answered and the work is done.
        views::DialogSurface* dialog = shownDialog(*m_window);
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(buttonLabelled(*dialog, QStringLiteral("Xóa")), Qt::LeftButton);
        awaitDone(flow);

        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(views::currentToast()->type(), c.type);
        EXPECT_FALSE(core.runningGames->isGameRunning(c.gameId));
        if (c.hasSaves) {
            EXPECT_FALSE(QFileInfo::exists(core.library->rmsFolder(c.gameId)));
        }
    }
    // Cancelled: nothing stops, nothing is deleted.
    runHere("a");
    const QFuture<void> flow = confirmDeleteSaveData(&mainShell(), core, *core.library->findGame("a"));
    views::DialogSurface* dialog = shownDialog(*m_window);
    ASSERT_NE(dialog, nullptr);
    // Cancelling still finishes the future, so a caller that waits for it is not left hanging.
    dialog->reject();
    awaitDone(flow);
    EXPECT_TRUE(core.runningGames->isGameRunning("a"));
}

TEST(RunningGrid, ColumnsAndPreviewShapesFollowTheArea)
{
    const double caption = runningCaptionHeight();
    EXPECT_EQ(caption, 46);
    // Columns follow the width alone here, as the height stays at 600 throughout.
    for (const auto& [width, columns] : std::vector<std::pair<double, int>> { { 820, 4 }, { 300, 2 }, { 1400, 6 } })
        EXPECT_EQ(runningGridMetrics(QSizeF(width, 600), caption).columns, columns) << width;
    const RunningGridMetrics four = runningGridMetrics(QSizeF(820, 600), caption);
    // For 820 wide: less 32 and three gaps of 12 leaves 752, a quarter of that is 188, and less 12
    // the preview is 176 wide.
    EXPECT_DOUBLE_EQ(four.previewWidth, (820.0 - 32 - 3 * 12) / 4 - 12);
    // 600 less 4, 6, the caption's 46 and 12 leaves 532.
    EXPECT_DOUBLE_EQ(four.maxPreviewHeight, 600.0 - 4 - 6 - 46 - 12);
    // The same sum at a height of 100 would leave 32, so the lower limit of 96 applies.
    EXPECT_DOUBLE_EQ(runningGridMetrics(QSizeF(820, 100), caption).maxPreviewHeight, 96);
    EXPECT_NEAR(previewTallness(QSize(240, 320)), 1.333, 0.001);
    EXPECT_DOUBLE_EQ(previewTallness(QSize(320, 240)), 0.75);
    // Tallness is height over width: 1000 / 176 is about 5.7 and is held at 2. An empty size gives
    // 1, as there is nothing to divide by.
    EXPECT_DOUBLE_EQ(previewTallness(QSize(176, 1000)), 2.0);
    EXPECT_DOUBLE_EQ(previewTallness(QSize(0, 0)), 1.0);
}

TEST_F(LibraryShellTest, RunningPageShowsLivePreviewsAWindowTileAndTheList)
{
    makeLibrary({ "a", "b", "c" });
    runHere("a", QSize(240, 320));
    runHere("b", QSize(320, 240));
    auto window = openGameWindowProcess("c");
    // The size is fixed because the page is compared with stored images below.
    showShownRoot(QSize(820, 640));
    RunningGamesPage& page = runningPage();
    // Two games run in this process and one in the helper's window; all three are entries of the
    // one page.
    EXPECT_EQ(page.entries().size(), 3u);

    mainShell().selectHomeTab(HomeTab::running);
    // The demos' clocks stand still, so waiting longer for the first frames does not change the
    // picture.
    spin(300); // first frames
    EXPECT_TRUE(page.isGridOnScreen());
    ASSERT_NE(page.findChild<QWidget*>("runningGrid"), nullptr);
    compareWithGolden(page.grab().toImage(), "library", "running_grid");

    // The page follows the setting while it is open. The list replaces the grid, so the grid no
    // longer counts as on screen although the page itself still is.
    m_core->settings->setRunningView(RunningView::list);
    spin(50);
    ASSERT_NE(page.findChild<QWidget*>("runningList"), nullptr);
    EXPECT_FALSE(page.isGridOnScreen());
    compareWithGolden(page.grab().toImage(), "library", "running_list");
    m_core->settings->setRunningView(RunningView::grid);
    m_core->coordinator->stopHeartbeat();
}

TEST_F(LibraryShellTest, RunningPageWithNothingRunningOffersNoViewSwitch)
{
    makeLibrary({ "a" });
    showShownRoot(QSize(820, 640));
    mainShell().selectHomeTab(HomeTab::running);
    spin(20);
    EXPECT_TRUE(runningPage().entries().empty());
    // The switch between grid and list is absent, not merely hidden, when there is nothing to
    // show.
    EXPECT_EQ(runningPage().findChild<views::ViewModeToggle*>(), nullptr);
    // The page is built on a later turn of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        for (QLabel* label : runningPage().findChildren<QLabel*>()) {
            if (label->isVisible() && label->text() == QStringLiteral("Chưa Có Game Nào Đang Chạy"))
                return true;
        }
        return false;
    }));
}

TEST_F(LibraryShellTest, TheGridOnScreenShowsTheOtherGamesAndLeavesTheCurrentOneAlone)
{
    makeLibrary();
    auto a = runHere("a");
    auto b = runHere("b");
    auto c = runHere("c");
    // Set before the tab is opened, so that the grid already knows which game to leave out when it
    // becomes active.
    m_core->runningGames->setCurrentGameId(QStringLiteral("b"));
    showShownRoot(QSize(820, 640));

    mainShell().selectHomeTab(HomeTab::running);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runningPage().gridActive(); }));
    // Exactly one call: the game was shown once, with no hide before it.
    EXPECT_EQ(a->visibility, QList<bool> { true });
    EXPECT_EQ(c->visibility, QList<bool> { true });
    mainShell().selectHomeTab(HomeTab::games);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runningPage().gridActive(); }));
    EXPECT_EQ(a->visibility, (QList<bool> { true, false }));
    EXPECT_EQ(c->visibility, (QList<bool> { true, false }));
    // Empty means that b was told neither to show nor to hide; the grid must not touch the
    // visibility of the current game.
    EXPECT_TRUE(b->visibility.isEmpty());

    // A page over the shell takes the grid off screen as well.
    mainShell().selectHomeTab(HomeTab::running);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runningPage().gridActive(); }));
    navigator().push(new QWidget);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runningPage().gridActive(); }));
    // Still no call for b after the grid has come and gone a second time, this time because of a
    // covering page rather than a change of tab.
    EXPECT_TRUE(b->visibility.isEmpty());
}

TEST_F(LibraryShellTest, CloseAllClosesTheWindowFirstThenStopsBothGames)
{
    makeLibrary();
    runHere("a");
    runHere("b");
    // The window must be known to the core before the page is used, since the button's label
    // counts it: two games here and one window make 3.
    auto window = openGameWindowProcess("c");
    showShownRoot(QSize(820, 640));
    mainShell().selectHomeTab(HomeTab::running);
    spin(50);
    QStringList events;
    m_channel.onCall = [&](const QString& method, const QVariant&) {
        // As in the clearing test, the request to close is answered by ending the helper process.
        if (method == QStringLiteral("closeWindow")) {
            events.append(QStringLiteral("close window"));
            ::kill(static_cast<pid_t>(window->pid()), SIGTERM);
        }
    };
    QObject listening; // the listener goes with the test's locals
    QObject::connect(m_core->runningGames.get(), &RunningGames::gamesChanged, &listening, [&] {
        // The count covers only games running in this process, so it reaches 0 when a and b have
        // stopped, whatever the window does.
        if (m_core->runningGames->count() == 0 && !events.contains(QStringLiteral("stopped")))
            events.append(QStringLiteral("stopped"));
    });

    QWidget* closeAll = nullptr;
    // The page is built on a later turn, so the button is polled for; the assignment inside the
    // condition keeps the pointer for the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (closeAll = buttonLabelled(runningPage(), QStringLiteral("Đóng Hết 3 Game"))); }));
    QTest::mouseClick(closeAll, Qt::LeftButton);
    // The click only starts the work, so the test waits for both events before it compares their
    // order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 2; }));

    EXPECT_EQ(events, (QStringList { "close window", "stopped" }));
    EXPECT_TRUE(m_core->coordinator->windowPeers().isEmpty());
    // Cleared before the locals it refers to, the event list and the process, go out of scope.
    m_channel.onCall = nullptr;
    m_core->coordinator->stopHeartbeat();
}

} // namespace
} // namespace zrv::app::testing
