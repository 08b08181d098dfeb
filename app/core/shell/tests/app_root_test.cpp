// app/core shell tests: the app root's zoom and window bookkeeping against
// a scripted window channel, the theme, and the main window's goldens. To
// rebase the goldens after a deliberate change of the look, run this test
// with ZRV_UPDATE_GOLDEN=1 and look at the new images before committing them.
#include "app/core/shell/system_appearance.h"
#include "app/core/shell/tests/shell_fixture.h"
#include "app/core/views/tests/golden_image.h"

#include <QApplication>
#include <QExposeEvent>
#include <QImage>

namespace zrv::app::testing {
namespace {

using shell::AppRoot;
using shell::UiZoomNotifier;

// Drives the root view through zoom changes, user resizes, theme switches and expose events, then
// checks what it asked of the window channel and what it stored. The tests take the fixture's
// steps in order: makeCore, then showRoot, then a change, then spin so that timers and queued
// events can run. The scripted channel records the calls and may answer them, and sizeAnswer
// builds such an answer to setSize. The window metrics, zoom notifier and appearance are
// process-wide, so tests compare counters with an earlier reading or set a known value first.
QVariantMap sizeAnswer(double width, double height, bool maximized = false)
{
    return { { "width", width }, { "height", height }, { "maximized", maximized } };
}

TEST_F(ShellTest, ZoomAsksForTheScaledWindowAndCountsARefusal)
{
    makeCore();
    showRoot(QSize(900, 700));
    // The script grants 1600 x 1000 although 1800 x 1400 will be asked for, so the answer differs
    // from the request. Other methods get no answer.
    m_channel.answer = [](const QString& method, const QVariant&) -> std::optional<QVariant> {
        if (method == "setSize")
            return QVariant(sizeAnswer(1600, 1000));
        return std::nullopt;
    };
    // Showing the root has already made calls. Without this, they would be mixed into the counts
    // below.
    m_channel.calls.clear();
    const int counter = WindowMetrics::instance().windowMetricsCounter();
    UiZoomNotifier::instance().setValue(2.0);
    spin(50);
    const QList<QVariant> asked = callsOf("setSize");
    ASSERT_EQ(asked.size(), 1);
    // The 900 x 700 window goes from zoom 1 to zoom 2, so both sides double to 1800 x 1400.
    EXPECT_EQ(asked[0].toMap().value("width").toDouble(), 1800);
    EXPECT_EQ(asked[0].toMap().value("height").toDouble(), 1400);
    EXPECT_TRUE(asked[0].toMap().value("onScreen").toBool());
    EXPECT_EQ(WindowMetrics::instance().windowMetricsCounter(), counter + 1);
    EXPECT_EQ(currentUiZoom(), 2.0);
    EXPECT_EQ(views::uiScale(), 2.0);
    const QList<QVariant> minimum = callsOf("setMinSize");
    ASSERT_EQ(minimum.size(), 1);
    // The minimum scales as well: 400 x 400 at zoom 1 becomes 800 x 800 at zoom 2.
    EXPECT_EQ(minimum[0].toMap().value("width").toDouble(), 800);
    EXPECT_EQ(minimum[0].toMap().value("height").toDouble(), 800);

    // The zoom already applied: nothing at all, not even the minimum size.
    m_channel.calls.clear();
    UiZoomNotifier::instance().setValue(2.0);
    spin(50);
    EXPECT_TRUE(m_channel.calls.isEmpty());
}

TEST_F(ShellTest, ZoomOnAMaximisedWindowOnlyCountsOnce)
{
    makeCore();
    showRoot();
    WindowMetrics::instance().setWindowMaximized(true);
    m_channel.calls.clear();
    const int counter = WindowMetrics::instance().windowMetricsCounter();
    UiZoomNotifier::instance().setValue(1.5);
    spin(50);
    // A maximised window is not asked to change its size, but the counter still moves by one and
    // the new minimum, 400 x 1.5 = 600, is still sent.
    EXPECT_EQ(callsOf("setSize").size(), 0);
    EXPECT_EQ(WindowMetrics::instance().windowMetricsCounter(), counter + 1);
    const QList<QVariant> minimum = callsOf("setMinSize");
    ASSERT_EQ(minimum.size(), 1);
    EXPECT_EQ(minimum[0].toMap().value("width").toDouble(), 600);
    EXPECT_EQ(minimum[0].toMap().value("height").toDouble(), 600);
}

TEST(AppRootSizes, MinimumWindowAtZoomOneAndAHalf)
{
    EXPECT_EQ(AppRoot::minimumWindowSize(true, 1.5), QSizeF(600, 600));
    // With false the height is smaller: 537 is 1.5 times 358, the minimum height that the
    // game-window test below expects at zoom 1.
    EXPECT_EQ(AppRoot::minimumWindowSize(false, 1.5), QSizeF(600, 537));
    EXPECT_EQ(AppRoot::minimumWindowSize(true, 1.0), QSizeF(400, 400));
}

TEST_F(ShellTest, StoredZoomDoublesTheWindowAtTheFirstFrameWithoutCounting)
{
    AppCore& core = makeCore();
    // Stored before the root exists, so the zoom belongs to the first frame and is not a later
    // change by the user.
    core.settings->setUiZoom(2.0);
    m_channel.answer = [](const QString& method, const QVariant&) -> std::optional<QVariant> {
        if (method == "setSize")
            return QVariant(sizeAnswer(1000, 900));
        return std::nullopt;
    };
    const int counter = WindowMetrics::instance().windowMetricsCounter();
    showRoot(QSize(900, 700));
    const QList<QVariant> asked = callsOf("setSize");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].toMap().value("width").toDouble(), 1800);
    EXPECT_EQ(WindowMetrics::instance().windowMetricsCounter(), counter); // the initial application never counts
}

TEST_F(ShellTest, TheGameScreenSizeFollowsTheWindowOncePerBurst)
{
    AppCore& core = makeCore();
    core.settings->setScreenSize(QSize(640, 480));
    showRoot(QSize(900, 700));
    // Qt keeps a widget at or above its minimum size, so the 300 x 300 row could not be reached
    // without lifting it.
    m_window->setMinimumSize(0, 0);
    // The 1000 x 800 window expects a screen 100 lower than itself. The 300 x 300 window expects
    // 400 x 300, wider than the window, so the window's size is not simply copied.
    const struct {
        QSize window;
        QSize screen;
    } cases[] = { { { 1000, 800 }, { 1000, 700 } }, { { 300, 300 }, { 400, 300 } } };
    for (const auto& row : cases) {
        m_channel.calls.clear();
        m_window->resize(row.window);
        spin(20);
        for (int i = 0; i < 3; ++i) {
            WindowMetrics::instance().countUserResize(); // the launcher's "userResized", three in a burst
            spin(30);
        }
        // Counted from the last resize of the burst, with 100 ms to spare. One "filled" call
        // afterwards shows that the three resizes were handled as one.
        spin(shell::WINDOW_FOLLOW_DELAY_MS + 100);
        SCOPED_TRACE(row.window.width());
        EXPECT_EQ(m_window->size(), row.window);
        EXPECT_EQ(core.settings->sessionScreenSize(), row.screen);
        EXPECT_EQ(core.settings->settings().screenSize, row.screen); // not filled: stored
        EXPECT_EQ(callsOf("filled").size(), 1);
    }
}

TEST_F(ShellTest, NoFollowingWhileAGameScreenSizesItselfOrWithoutASessionSize)
{
    AppCore& core = makeCore();
    showRoot();
    WindowMetrics::instance().countUserResize();
    spin(shell::WINDOW_FOLLOW_DELAY_MS + 100);
    // No screen size was set before, and following the window must not invent one.
    EXPECT_EQ(core.settings->sessionScreenSize(), std::nullopt);

    core.settings->setScreenSize(QSize(640, 480));
    // The builder returns no widget, so its registration alone has to stop the following. The next
    // SetUp clears the registry.
    MenuActionRegistry::instance().setSizeControlBuilder([](QWidget*) { return nullptr; });
    WindowMetrics::instance().countUserResize();
    spin(shell::WINDOW_FOLLOW_DELAY_MS + 100);
    EXPECT_EQ(core.settings->sessionScreenSize(), QSize(640, 480));
    EXPECT_EQ(callsOf("filled").size(), 0);
}

TEST_F(ShellTest, SystemModeFollowsTheDesktopAndTellsTheEngine)
{
    AppCore& core = makeCore();
    // The appearance object outlives each test. It is set to light here and again at the end, so
    // that neither this test nor a later one depends on the order of running.
    shell::SystemAppearance::instance().setColorScheme(0);
    AppRoot& root = showRoot();
    EXPECT_FALSE(root.isDark());
    // Kept for comparing addresses after the rebuild; the old content must not be used through it.
    const QWidget* before = root.content();
    shell::SystemAppearance::instance().setColorScheme(1); // prefer dark
    EXPECT_TRUE(root.isDark());
    EXPECT_TRUE(views::currentTheme().dark);
    EXPECT_NE(root.content(), before); // rebuilt
    // Qt's own controls everywhere (scroll bars, menus, dialogs) go dark too.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), views::AppTheme::darkTheme().background);
    EXPECT_EQ(QApplication::palette().color(QPalette::Button), views::themePalette(views::AppTheme::darkTheme()).color(QPalette::Button));
    // The desktop still says dark at this point, so a light result shows that an explicit mode
    // wins over it.
    core.settings->setThemeMode(ThemeMode::light);
    EXPECT_FALSE(root.isDark());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), views::AppTheme::light().background);
    shell::SystemAppearance::instance().setColorScheme(0);
}

TEST_F(ShellTest, AGameWindowShowsItsScreenAlone)
{
    makeCore();
    // A coordinator of a game-window process in place of the main one.
    m_core->coordinator = std::make_unique<ProcessCoordinator>(m_procs, QStringLiteral("g1"));
    // Shown after the coordinator was swapped, because the root is built from the core as it
    // stands at this moment. Here it gets neither a title bar nor a shell.
    AppRoot& root = showRoot(QSize(550, 450));
    EXPECT_EQ(root.titleBar(), nullptr);
    EXPECT_EQ(root.shell(), nullptr);
    const QList<QVariant> minimum = callsOf("setMinSize");
    ASSERT_EQ(minimum.size(), 1);
    EXPECT_EQ(minimum[0].toMap().value("height").toDouble(), 358);
}

TEST_F(ShellTest, ExposingTheWindowAgainChecksWhetherTheAppIsHidden)
{
    // An expose reaches the window's QWindow, not its widget: the root used
    // to watch the widget alone, so an uncovered window kept its games
    // paused as hidden.
    AppCore& core = makeCore();
    showRoot();
    ASSERT_FALSE(core.runningGames->isAppHidden());
    // Set by hand to start from the hidden state; the assertion after the spin makes sure that the
    // later change comes from the expose event.
    core.runningGames->setAppHidden(true); // as a covered window left it
    spin(20);
    ASSERT_TRUE(core.runningGames->isAppHidden()); // nothing else checks again meanwhile

    QExposeEvent exposed(QRegion(QRect(QPoint(), m_window->size())));
    QCoreApplication::sendEvent(m_window->windowHandle(), &exposed);
    spin(20);
    EXPECT_FALSE(core.runningGames->isAppHidden());
}

// ---- goldens

TEST_F(ShellTest, MainWindowGoldensInBothThemesAtZoomOneAndTwo)
{
    // The play time is relative to now, so the game is 60 seconds old on whichever day the picture
    // is taken.
    AppCore& core = makeCore({ game("g1", "Rắn Săn Mồi", 60) });
    AppRoot& root = showRoot(QSize(900, 700));
    for (bool dark : { false, true }) {
        for (double zoom : { 1.0, 2.0 }) {
            core.settings->setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
            UiZoomNotifier::instance().setValue(zoom);
            // No channel answer is scripted in this test, so the window is resized here: 900 x 700
            // at zoom 1 and 1800 x 1400 at zoom 2.
            m_window->resize(QSize(900, 700) * zoom); // the launcher's answer to the zoom
            spin(50);
            ASSERT_EQ(root.isDark(), dark);
            // The zoom prints without decimals, giving names such as main_window_dark_x2.
            const QString name = QStringLiteral("main_window_%1_x%2").arg(dark ? "dark" : "light").arg(zoom);
            SCOPED_TRACE(name.toStdString());
            compareWithGolden(m_window->grab().toImage(), QStringLiteral("ui"), name);
        }
    }
}

} // namespace
} // namespace zrv::app::testing
