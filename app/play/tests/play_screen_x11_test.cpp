// Tests of the play screen in a real X11 window on a private Xvfb, for
// input that only the window system makes: wheel notches sent with xdotool
// over the frame of the input echo game, played by the engine library.
#include "app/play/frame_view.h"
#include "app/play/tests/play_screen_fixture.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace zrv::app {
namespace {

using testing::CountingEngine;
using testing::FrameWatch;
using testing::PlayScreenTest;

// Runs xdotool to its end; false when it failed.
bool xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(20000) && tool.exitCode() == 0;
}

// A real wheel notch rises from the widget under the pointer until one
// takes it, and the play screen turns it into one key press. Each notch
// used to pass the screen's filter twice, on the frame view and again on
// the game area: "d254 u254 d254" for one notch.
TEST_F(PlayScreenTest, OneWheelNotchIsOneKeyPressAndItsReleaseFollows25MsLater)
{
    auto engine = std::make_shared<CountingEngine>();
    build(engine);
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->frameView() != nullptr; }, 10000));
    const FrameWatch& game = *engine->watches[0];
    ASSERT_TRUE(game.waitForGame());
    GameScreenView* view = screen->frameView();
    const QPoint middle = view->mapTo(&window, view->rect().center());
    const QString windowId = QString::number(window.winId());
    ASSERT_TRUE(xdotool({ "mousemove", "--window", windowId, QString::number(middle.x()), QString::number(middle.y()) }));
    const auto keysAre = [&](const QStringList& keys) {
        return game.waitFor([&](const FrameWatch& seen) { return seen.keys() == keys; });
    };

    // X11 button 5 is one notch down, button 4 one up.
    ASSERT_TRUE(xdotool({ "click", "5" }));
    EXPECT_TRUE(keysAre({ "d254" })) << game.keys().join(' ').toStdString();
    clock->advanceTo(clock->now + 24);
    testing::spin(100);
    EXPECT_EQ(game.keys(), QStringList { "d254" }) << "held for 25 ms";
    clock->advanceTo(clock->now + 1);
    EXPECT_TRUE(keysAre({ "d254", "u254" })) << game.keys().join(' ').toStdString();

    // Two quick notches: the second lets the first go, one release at the end.
    ASSERT_TRUE(xdotool({ "click", "5", "click", "5" }));
    QStringList expected { "d254", "u254", "d254", "u254", "d254" };
    EXPECT_TRUE(keysAre(expected)) << game.keys().join(' ').toStdString();
    clock->advanceTo(clock->now + 25);
    expected << "u254";
    ASSERT_TRUE(xdotool({ "click", "4" }));
    expected << "d255";
    EXPECT_TRUE(keysAre(expected)) << game.keys().join(' ').toStdString();
    clock->advanceTo(clock->now + 25);
    expected << "u255";
    EXPECT_TRUE(keysAre(expected)) << game.keys().join(' ').toStdString();
}

} // namespace
} // namespace zrv::app
