// launcher tests on a private X server: where game windows are placed, how
// on-screen sizing keeps a window inside the screen, which resizes are
// reported as the user's, and raising another launcher's window. Other
// programs' views are read with xwininfo and xdotool.
#include "launcher/launch_options.h"
#include "launcher/launcher_window.h"
#include "launcher/tests/x11_tools.h"
#include "launcher/window_channel.h"

#include <QApplication>
#include <QScreen>

#include <unistd.h>

using namespace zrv::launcher;
using namespace zrv::launcher::testing;
using zrv::app::testing::awaitValue;
using zrv::app::testing::spin;

namespace {

// The screen minus what panels reserve, as Qt reports it. Both the cascade slots and the on-screen
// limit are measured against it.
QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST(GameWindows, SitAtTheCascadeSlotOfTheirProcessId)
{
    Launchers launchers;
    std::unique_ptr<HelperProcess> first = launchers.startGameWindow(QStringLiteral("g1"));
    std::unique_ptr<HelperProcess> second = launchers.startGameWindow(QStringLiteral("g2"));
    for (HelperProcess* launcher : { first.get(), second.get() }) {
        const QString window = shownWindowOf(launcher->pid());
        ASSERT_FALSE(window.isEmpty()) << launcher->lines().join('\n').toStdString();
        // The expected corner comes from each launcher's own pid, so the test also holds when the
        // two pids differ by a multiple of 8 and share a slot.
        EXPECT_EQ(windowGeometry(window).topLeft(), cascadeTopLeft(available(), launcher->pid())) << "pid " << launcher->pid();
    }
}

class ShownWindow : public ::testing::Test {
protected:
    ShownWindow()
        : window(LaunchOptions {}, ::getpid())
        , channel(&window, vantorellePath())
    {
        // Attached before the window is shown, so a resize wrongly reported while it is being
        // mapped would count against the tests that expect none.
        sent.attachTo(channel);
        window.show();
        // EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QVariant call(const QString& method, const QVariant& argument = QVariant())
    {
        return awaitValue(channel.call(method, argument), 5000);
    }

    // In decimal, the form xdotool prints, so its answers can be compared as strings.
    QString windowId() const { return QString::number(window.winId()); }

    LauncherWindow window;
    LauncherWindowChannel channel;
    SentToUi sent;
};

TEST_F(ShownWindow, AnOversizeOnScreenSizeStaysInTheAvailableArea)
{
    const QVariantMap answer = call("setSize", QVariantMap({ { "width", 3000 }, { "height", 2000 }, { "onScreen", true } })).toMap();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() != QSize(550, 450); }, 5000));
    // Lets late moves and resizes from the X server arrive before the frame and the count of
    // reports are checked.
    spin(200);
    // The frame counts here, not just the contents: a title bar or border outside the area fails
    // too.
    EXPECT_TRUE(available().contains(window.frameGeometry())) << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    EXPECT_LE(answer.value("width").toDouble(), available().width());
    EXPECT_EQ(sent.count("userResized"), 0);

    // Without onScreen the top edge stays and the size is not cut.
    window.move(40, 30);
    // The move must have taken effect first, since setSize is expected to keep the top edge the
    // window has at that moment.
    spin(100);
    call("setSize", QVariantMap({ { "width", 1400 }, { "height", 500 } }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.width() == 1400; }, 5000));
    EXPECT_EQ(window.geometry().top(), 30);
}

TEST_F(ShownWindow, OnlyTheUsersResizesAreReported)
{
    call("setSize", QVariantMap({ { "width", 600 }, { "height", 400 } }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == QSize(600, 400); }, 5000));
    spin(300);
    EXPECT_EQ(sent.count("userResized"), 0);

    // The resize comes from another X client and not through the channel, which is how a user's
    // drag looks to the window.
    runTool(QStringLiteral("xdotool"), { "windowsize", windowId(), "700", "500" });
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent.count("userResized") >= 1; }, 5000));
    // The wait above ends at the first report; this pause gives a second one time to show up and
    // fail the exact count.
    spin(300);
    ASSERT_EQ(sent.count("userResized"), 1);
    EXPECT_EQ(sent.messages.last().second, QVariant(false));
}

TEST_F(ShownWindow, FocusWindowGivesAnotherLauncherTheInputFocus)
{
    Launchers launchers;
    std::unique_ptr<HelperProcess> other = launchers.startGameWindow(QStringLiteral("gB"));
    const QString otherWindow = shownWindowOf(other->pid());
    ASSERT_FALSE(otherWindow.isEmpty()) << other->lines().join('\n').toStdString();

    // The other window may take the focus once it is mapped; ask again
    // until this one holds it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // This window must hold the focus first, or the check at the end could pass without
            // focusWindow having done anything.
            window.activateWindow();
            return runTool("xdotool", { "getwindowfocus" }) == windowId();
        },
        15000));

    // True does not mean the focus has moved yet: the other process acts on the request in its own
    // time, hence the wait that follows.
    EXPECT_EQ(call("focusWindow", other->pid()), QVariant(true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return runTool("xdotool", { "getwindowfocus" }) == otherWindow; }, 10000))
        << runTool("xdotool", { "getwindowfocus" }).toStdString() << " is not " << otherWindow.toStdString();
}

} // namespace
