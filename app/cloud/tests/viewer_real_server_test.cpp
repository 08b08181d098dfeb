// The cloud tab viewer on a tab whose screen the fake proxies to Xvnc, with
// an Xlib logger on that display: keys, keypad keys and a click arrive as X
// events; a held keypad key repeats on the driven clock; hiding the app
// pauses updates; the power actions reach the fake and reconnect or close.
#include "app/cloud/tests/viewer_fixture.h"
#include "app/cloud/tests/x_display.h"
#include "app/core/views/buttons.h"
#include "tests/support/rfb_servers.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

namespace zrv::app::testing {
namespace {

using zrv::testing::ServerProcess;

// Connects the viewer through the fake service to an X server and watches both ends: the input log
// on the display and the client messages recorded by the service. Setup starts the server, opens
// its display and begins logging before any viewer exists, so no early input is missed. Tests then
// wait for a first frame, act on the viewer and poll either log. Both logs keep growing during a
// test, so expected counts include earlier messages. Viewer timers move only with the driven
// clock, while network traffic needs real waiting.
class ViewerOnXvnc : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        m_xvnc = zrv::testing::startXvnc(240, 320);
        ASSERT_TRUE(m_xvnc->started()) << m_xvnc->output().toStdString();
        m_display = m_xvnc->display();
        m_x = XDisplay::open(m_display);
        ASSERT_TRUE(m_x);
        m_x->logInput();
        // The port exists only once the server runs, so this comes after the start and before a
        // viewer connects.
        m_fake.setScenarioKey(QStringLiteral("screens"), Json { { "t1", Json { { "proxy", m_xvnc->port() } } } });
        m_fake.setScenarioKey(QStringLiteral("tabs"), Json::array({ Json { { "id", "t1" }, { "number", 7 }, { "name", "  Nick Chính  " } } }));
    }

    // Waits until the X log holds these lines in this order (others may
    // come between).
    bool waitForX(const QStringList& expected)
    {
        // Each poll matches again from the start of the log, which is not cleared between calls:
        // an expected line can also be met by an older event.
        return QTest::qWaitFor([&] {
            const QStringList log = m_x->inputLog();
            qsizetype at = 0;
            for (const QString& line : log) {
                if (at < expected.size() && line == expected[at])
                    ++at;
            }
            return at == expected.size();
        }, 10000);
    }

    std::vector<Bytes> clientMessages()
    {
        std::vector<Bytes> sent;
        // Drops the connection number, so the messages of all connections form one list.
        for (const auto& [connection, data] : m_fake.screenLog())
            sent.emplace_back(data.begin(), data.end());
        return sent;
    }
    qsizetype countSent(const Bytes& message)
    {
        const auto sent = clientMessages();
        // Compares whole entries: a message is counted only when it was recorded alone and matches
        // byte for byte.
        return std::count(sent.begin(), sent.end(), message);
    }

    void confirmTheDialog()
    {
        QDialog* dialog = nullptr;
        // Polls because the dialog may not be up yet when the power action returns. A failed
        // assertion leaves only this helper, not the calling test.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* candidate = qobject_cast<QDialog*>(widget); candidate && candidate->isVisible())
                    dialog = candidate;
            }
            return dialog != nullptr;
        }, 3000));
        const QList<views::GradientButton*> buttons = dialog->findChildren<views::GradientButton*>();
        // The click below needs an unambiguous target, so a dialog with a second button of this
        // type must fail here.
        ASSERT_EQ(buttons.size(), 1);
        QTest::mouseClick(buttons.first(), Qt::LeftButton, {}, QPoint(10, 10));
    }

    int m_display = -1;
    std::unique_ptr<ServerProcess> m_xvnc;
    // Declared after the server so that it is destroyed first: the client side of the display goes
    // before the process behind it.
    std::unique_ptr<XDisplay> m_x;
};

TEST_F(ViewerOnXvnc, KeysKeypadAndPointerArriveOnTheDisplay)
{
    CloudTabViewer& viewer = openViewer();
    waitPlaying(viewer);
    ASSERT_EQ(viewer.client()->frameWidth(), 240);

    // A capital needs Shift on the display, so the key must arrive wrapped in a Shift_L press and
    // release.
    QTest::keyClicks(viewer.screenArea(), QStringLiteral("A"));
    EXPECT_TRUE(waitForX({ QStringLiteral("KeyPress Shift_L"), QStringLiteral("KeyPress a/A"), QStringLiteral("KeyRelease a/A"),
        QStringLiteral("KeyRelease Shift_L") }))
        << m_x->inputLog().join(QLatin1Char('\n')).toStdString();

    viewer.onKeypadKey(-5, true);
    viewer.onKeypadKey(-5, false);
    viewer.onKeypadKey(127, true); // the keypad's clear key
    viewer.onKeypadKey(127, false);
    EXPECT_TRUE(waitForX({ QStringLiteral("KeyPress Return"), QStringLiteral("KeyRelease Return"), QStringLiteral("KeyPress BackSpace"),
        QStringLiteral("KeyRelease BackSpace") }))
        << m_x->inputLog().join(QLatin1Char('\n')).toStdString();

    const QRectF image = viewer.imageRect();
    // One pixel inside the right edge must land in column 239, the last of 240. The row is taken
    // from the viewer's own mapping, so only the column is checked against a fixed number.
    QTest::mouseClick(viewer.screenArea(), Qt::LeftButton, {}, QPoint(int(image.right()) - 1, int(image.center().y())));
    EXPECT_TRUE(waitForX({ QStringLiteral("ButtonPress 1 239 %1").arg(viewer.toFramebufferPoint(QPointF(0, image.height() / 2)).y()),
        QStringLiteral("ButtonRelease 1 239 %1").arg(viewer.toFramebufferPoint(QPointF(0, image.height() / 2)).y()) }))
        << m_x->inputLog().join(QLatin1Char('\n')).toStdString();

    // The keypad's up key held one second: a press, repeats every 80 ms from
    // 480 ms on (7 within the second), a release.
    viewer.onKeypadKey(-1, true);
    m_clock->advance(1000);
    viewer.onKeypadKey(-1, false);
    EXPECT_TRUE(waitForX({ QStringLiteral("KeyPress Up"), QStringLiteral("KeyRelease Up") }));
    // The release is the last message of the hold, so once it is recorded every press before it is
    // too, and they can be counted without another wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return countSent(keyEvent(0xFF52, false)) == 1; }, 5000));
    // One first press plus repeats at 480, 560, 640, 720, 800, 880 and 960 ms; the next would be
    // due at 1040.
    EXPECT_EQ(countSent(keyEvent(0xFF52, true)), 8);
}

TEST_F(ViewerOnXvnc, HidingPausesUpdatesAndShowingAsksForAFullScreen)
{
    CloudTabViewer& viewer = openViewer();
    waitPlaying(viewer);
    // Pausing can be seen only after updates were on, so this first message is awaited before
    // hiding.
    ASSERT_TRUE(QTest::qWaitFor([&] { return countSent(continuousUpdates(true, 240, 320)) == 1; }, 10000));
    m_window->showMinimized();
    viewer.onAppLifecycle(Qt::ApplicationHidden);
    ASSERT_TRUE(QTest::qWaitFor([&] { return countSent(continuousUpdates(false, 240, 320)) == 1; }, 5000));
    EXPECT_TRUE(viewer.appPaused());
    m_window->showNormal();
    viewer.onAppLifecycle(Qt::ApplicationActive);
    // Two, because the message from the start of the session is still in the log.
    ASSERT_TRUE(QTest::qWaitFor([&] { return countSent(continuousUpdates(true, 240, 320)) == 2; }, 5000));
    // Right after turning them on again: a full request.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto sent = clientMessages();
        // Skips the first message that turned updates on and finds the second. Adding one to the
        // inner result is valid because the waits above have proved that it exists.
        const auto on = std::find(std::find(sent.begin(), sent.end(), continuousUpdates(true, 240, 320)) + 1, sent.end(),
            continuousUpdates(true, 240, 320));
        // The request may not have been recorded yet, so the end is checked before the next entry
        // is read.
        return on != sent.end() && on + 1 != sent.end() && on[1] == updateRequest(false, 240, 320);
    }, 5000));
}

TEST_F(ViewerOnXvnc, RestartReconnectsFourSecondsLaterAndTurningOffCloses)
{
    CloudTabViewer& viewer = openViewer();
    waitPlaying(viewer);
    // Returns before the user has answered, which is why the dialog is confirmed afterwards.
    viewer.runPowerAction(CloudTabAction::restart);
    confirmTheDialog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return views::currentToast() != nullptr; }, 5000));
    EXPECT_EQ(views::currentToast()->message(), QStringLiteral("Đang Khởi Động Lại Tab Nick Chính"));
    EXPECT_TRUE(pathsOf(m_fake.requests()).contains(QStringLiteral("POST /v1/client/tabs/t1/restart")));
    // The viewer is free again once the request is answered, even though the reconnect is still
    // pending.
    EXPECT_FALSE(viewer.busy());
    // Stops 10 ms short of four seconds; the real wait after it gives a connection made too early
    // the time to show up. The next 20 ms reach 4010 and pass the mark.
    m_clock->advance(3990);
    spin(200);
    EXPECT_EQ(m_fake.screenConnections(), 1);
    m_clock->advance(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_fake.screenConnections() == 2; }, 5000));
    waitPlaying(viewer);

    bool closed = false;
    QObject::connect(&viewer, &CloudTabViewer::closeRequested, [&] { closed = true; });
    viewer.runPowerAction(CloudTabAction::stop);
    confirmTheDialog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 5000));
    EXPECT_TRUE(pathsOf(m_fake.requests()).contains(QStringLiteral("POST /v1/client/tabs/t1/stop")));
    // The restart message was showing before, so the text check also proves that the new toast
    // took its place.
    ASSERT_TRUE(views::currentToast());
    EXPECT_EQ(views::currentToast()->message(), QStringLiteral("Đã Tắt Tab Nick Chính"));
}

} // namespace
} // namespace zrv::app::testing
