// Tests of the cloud tab viewer: pacing with a driven clock (one table),
// the key, keypad and stats tables, and the viewer itself against the fake
// service's screen socket: close texts, a held key, a socket that arrives
// after the viewer went, the keypad beside or below with the fake window channel,
// and offscreen grabs of its states (ZRV_WRITE_GOLDENS=1 rewrites
// tests/golden/cloud/viewer-*.png).
#include "app/cloud/cloud_tab_viewer.h"
#include "app/cloud/tests/rfb_script.h"
#include "app/cloud/tests/viewer_fixture.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace zrv::app::testing {
namespace {

// Tests the viewer from its pure parts up to the whole widget. Frame pacing, key tables and the
// stats line are called directly with made-up times and samples. The ViewerTest cases script what
// the fake's screen socket sends, open a viewer, drive it with keys, clock steps or window
// answers, and then check its texts, the bytes the fake logged or the window calls. A script must
// be set before the viewer connects, and waits poll the event loop because the socket work is
// asynchronous.
QImage frame(int n)
{
    QImage image(2, 2, QImage::Format_RGBA8888);
    // The shade doubles as the frame's number, which shade() reads back to tell which image was
    // shown; n must stay within 0 to 255.
    image.fill(QColor(n, n, n));
    return image;
}

int shade(const QImage& image)
{
    // -1 marks a null image, a value that no numbered frame can have.
    return image.isNull() ? -1 : qRed(image.pixel(0, 0));
}

// What the pacer does over time: arrivals, display frames every tick ms,
// input; every time in milliseconds.
struct PacerRun {
    FramePacer pacer;
    std::vector<std::pair<double, int>> shown; // (time, image shade)

    void arrive(double now, int n)
    {
        // The arrival is noted first, as its result is an argument to push(); this is the path
        // each received image takes.
        pacer.push(pacer.noteArrival(now), frame(n));
    }
    void ticks(double from, double to, double every, bool input = false)
    {
        // The end is excluded, so consecutive stretches such as 0 to 33 and 33 to 66 do not tick
        // the same moment twice.
        for (double t = from; t < to; t += every) {
            if (auto show = pacer.tick(t, input).show)
                shown.emplace_back(t, shade(*show));
        }
    }
};

// Each block starts with a fresh PacerRun, so that no gaps or queued images leak from one case
// into the next.
TEST(FramePacer, PacesByTheMeasuredGaps)
{
    {
        SCOPED_TRACE("a 33 ms cadence reaches depth 0 at frame 2 and shows frames 33 ms apart");
        PacerRun run;
        run.arrive(0, 1);
        EXPECT_EQ(run.pacer.targetDepth(), 1);
        // Each round ticks through the 33 ms before frame n and then delivers it: for n = 2 the
        // ticks run from 0 to 32 and the frame arrives at 33. The depth starts at 1 and falls to 0
        // with that second frame.
        for (int n = 2; n <= 12; ++n) {
            run.ticks((n - 2) * 33.0, (n - 1) * 33.0, 1);
            run.arrive((n - 1) * 33.0, n);
            if (n == 2) {
                EXPECT_EQ(run.pacer.targetDepth(), 0);
            }
        }
        // Frame 12 arrives at 363 ms; this last stretch gives it time to be shown.
        run.ticks(11 * 33.0, 12 * 33.0, 1);
        ASSERT_GE(run.shown.size(), 10u);
        // After the first three settle, one frame every 33 ms.
        for (std::size_t i = 3; i < run.shown.size(); ++i)
            EXPECT_NEAR(run.shown[i].first - run.shown[i - 1].first, 33.0, 1.5) << "frame " << run.shown[i].second;
    }
    {
        SCOPED_TRACE("a 300 ms gap changes neither average nor jitter");
        PacerRun run;
        // Five frames at 0, 40, 80, 120 and 160 ms settle the figures; the next comes at 460, a
        // gap of 300 ms. Such a pause says nothing about the cadence, so the comparison below is
        // for exact equality.
        for (int n = 0; n < 5; ++n)
            run.arrive(n * 40.0, n);
        const double average = run.pacer.averageGap();
        const double jitter = run.pacer.jitter();
        run.arrive(4 * 40.0 + 300, 9);
        EXPECT_EQ(run.pacer.averageGap(), average);
        EXPECT_EQ(run.pacer.jitter(), jitter);
    }
    {
        SCOPED_TRACE("a 7th image drops the oldest");
        PacerRun run;
        // Seven frames arrive within 7 ms and no tick runs in between, so nothing leaves the queue
        // except by its limit of six.
        for (int n = 1; n <= 7; ++n)
            run.arrive(n, n);
        EXPECT_EQ(run.pacer.queued(), 6u);
        run.ticks(10, 2000, 16);
        ASSERT_EQ(run.shown.size(), 6u);
        // Frame 1 was dropped, so showing begins with 2 and ends up with six images.
        EXPECT_EQ(run.shown.front().second, 2);
    }
    {
        SCOPED_TRACE("a key after 2 s idle shows the newest and empties the queue");
        PacerRun run;
        run.arrive(2000, 1);
        run.arrive(2010, 2);
        run.arrive(2020, 3);
        // The first input of this run, with frames 1 to 3 waiting. The answer to a key should be
        // seen at once, so 1 and 2 are skipped and 3 is returned.
        const auto newest = run.pacer.noteInput(2030, false);
        ASSERT_TRUE(newest);
        EXPECT_EQ(shade(*newest), 3);
        EXPECT_EQ(run.pacer.queued(), 0u);
        // The next frame is due one average gap after the input, counted from 2030 and not from
        // the last arrival.
        EXPECT_EQ(run.pacer.nextDue(), 2030 + run.pacer.averageGap());
    }
    {
        SCOPED_TRACE("a second without frames stops the ticker");
        PacerRun run;
        run.arrive(0, 1);
        // Lets the only frame be shown first, so that the later ticks find an empty queue.
        run.ticks(0, 100, 16);
        // 500 ms without a new frame is still too short to stop; at 1200 ms the second has passed.
        EXPECT_FALSE(run.pacer.tick(500, false).stopTicker);
        EXPECT_TRUE(run.pacer.tick(1200, false).stopTicker);
    }
}

// Covers two separate tables: computer keys, each with a flag for repeating while held, and the
// codes of the on-screen keypad.
TEST(ViewerInput, KeysAndKeypadCodesMapByTheTables)
{
    struct KeyRow {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<std::uint32_t> keysym;
        bool repeats;
    };
    // The keysyms are those of X11, which RFB uses for its key messages. An empty one means that
    // the table has no entry for the key.
    const KeyRow KEYS[] = {
        { Qt::Key_Up, {}, 0xFF52, true },
        { Qt::Key_Down, {}, 0xFF54, true },
        { Qt::Key_Left, {}, 0xFF51, true },
        { Qt::Key_Right, {}, 0xFF53, true },
        { Qt::Key_Return, {}, 0xFF0D, true },
        { Qt::Key_Enter, Qt::KeypadModifier, 0xFF0D, false }, // the number pad's Enter does not repeat
        { Qt::Key_Backspace, {}, 0xFF08, false },
        { Qt::Key_F1, {}, 0xFFBE, true },
        { Qt::Key_F2, {}, 0xFFBF, true },
        { Qt::Key_A, {}, std::nullopt, false }, // typed as a character instead
    };
    for (const KeyRow& row : KEYS) {
        const auto key = viewerKeyFor(row.key, row.modifiers);
        // ASSERT on both having a value or both lacking it, since the comparisons below
        // dereference the expected keysym.
        ASSERT_EQ(key.has_value(), row.keysym.has_value()) << row.key;
        if (key) {
            EXPECT_EQ(key->keysym, *row.keysym) << row.key;
            EXPECT_EQ(key->repeats, row.repeats) << row.key;
        }
    }
    // Negative codes name special keys, so -1 gives the same keysym as Qt::Key_Up above. Printable
    // codes such as 48 and 126 map to themselves, and the neighbours just outside, 31 and 128,
    // give nothing. 127 is the exception that maps like -8.
    const std::pair<int, std::optional<std::uint32_t>> CODES[] = {
        { -1, 0xFF52 }, { -2, 0xFF54 }, { -3, 0xFF51 }, { -4, 0xFF53 }, { -5, 0xFF0D }, { -6, 0xFFBE }, { -7, 0xFFBF },
        { -8, 0xFF08 }, { 127, 0xFF08 }, // the keypad's clear key comes as 127 too
        { 48, 48 }, { 35, 35 }, { 42, 42 }, { 126, 126 }, { -9, std::nullopt }, { 128, std::nullopt }, { 31, std::nullopt },
    };
    for (const auto& [code, keysym] : CODES)
        EXPECT_EQ(keypadKeysym(code), keysym) << code;
}

TEST(ViewerStats, OneLineBetweenTwoSamplesOfOneClient)
{
    // Only the address is used, to tell one client from another.
    int client = 0;
    // One second lies between a and b. Bytes grow by 245 × 1024, giving 245 KB/s; the frame counts
    // grow by 31 (10 to 41) and 30 (20 to 50), shown as 30/31; and 31 × 2400 µs spread over 31
    // frames is 2,4 ms each.
    const ViewerStatsSample a { 1000, &client, 5000, 10, 20, 1'000'000 };
    const ViewerStatsSample b { 1000 + 245 * 1024, &client, 5000 + 31 * 2400, 41, 50, 2'000'000 };
    EXPECT_EQ(viewerStatsText(a, b), QStringLiteral("30/31 · 245 KB/s · 2,4 ms"));
    ViewerStatsSample idle = a;
    // Only the time moves on, so no frame was counted; the mean per frame must then read 0,0
    // rather than divide by zero.
    idle.timeUs += 1'000'000;
    EXPECT_EQ(viewerStatsText(a, idle), QStringLiteral("0/0 · 0 KB/s · 0,0 ms"));
    int other = 0;
    ViewerStatsSample replaced = b;
    // Counters of another client start afresh, so a difference between the two would mean nothing
    // and no line is given.
    replaced.client = &other;
    EXPECT_EQ(viewerStatsText(a, replaced), std::nullopt);
    // The same sample twice has no time between its ends, so there is no rate to give.
    EXPECT_EQ(viewerStatsText(a, a), std::nullopt);
}

TEST_F(ViewerTest, ACloseCodeShowsItsTextWithReconnect)
{
    // The socket opens and shakes hands, then closes with code 4423 before any picture. The code
    // alone must select the text, as the reason is empty.
    scriptScreen(Json::array({ sendStep(serverHandshake(240, 320), false), closeStep(4423, "", 6) }));
    CloudTabViewer& viewer = openViewer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.statusText().has_value(); }, 5000));
    EXPECT_EQ(viewer.statusText(), QStringLiteral("Tab Đang Bị Khóa"));
    EXPECT_EQ(viewer.overlayText(), QStringLiteral("Tab Đang Bị Khóa"));
    EXPECT_TRUE(viewer.reconnectOffered());
    // "Kết Nối Lại" opens a second socket.
    scriptScreen(Json::array({ sendStep(serverHandshake(240, 320) + rawFrame(240, 320), false) }));
    viewer.connectScreen();
    waitPlaying(viewer);
    // Counted over the whole test: the closed connection and the new one.
    EXPECT_EQ(m_fake.screenConnections(), 2);
}

// A computer key held down as X11 delivers it: auto-repeat pairs of a
// release and a press with one timestamp, marked as such, and under load
// the same pairs unmarked, one of them with its press late. The game gets
// one press and one release; the table's repeating keys get their repeats
// in between. A second tap is a second press and release.
TEST_F(ViewerTest, AHeldKeyIsOnePressAndOneRelease)
{
    scriptScreen(Json::array({ sendStep(serverHandshake(240, 320) + rawFrame(240, 320), false) }));
    CloudTabViewer& viewer = openViewer();
    waitPlaying(viewer);
    // Four repeats for the arrow: two presses marked as auto-repeat at 1500 and 1533, the unmarked
    // pair at 1566 and the lone press at 1599. The letter is typed as a character and sends none.
    const struct {
        const char* name;
        int key;
        const char* text;
        std::uint32_t keysym;
        int repeats; // key-down repeats sent while held
    } KEYS[] = {
        { "letter", Qt::Key_A, "a", 'a', 0 },
        { "arrow", Qt::Key_Up, "", 0xFF52, 4 },
    };
    // The log keeps growing on one connection, so this remembers how many key messages belong to
    // the keys already tested.
    std::size_t before = 0;
    for (const auto& held : KEYS) {
        SCOPED_TRACE(held.name);
        const auto deliver = [&](QEvent::Type type, quint64 timestamp, bool marked) {
            QKeyEvent event(type, held.key, Qt::NoModifier, QString::fromLatin1(held.text), marked);
            event.setTimestamp(timestamp);
            // The viewer must take each event, except that it may pass on a letter's release,
            // because the letter was already sent whole at its press.
            EXPECT_TRUE(viewer.onKey(event) || (type == QEvent::KeyRelease && held.keysym == 'a'));
        };
        deliver(QEvent::KeyPress, 1000, false);
        m_clock->advance(500);
        // Two repeats as Qt marks them when it sees the pair at once.
        for (const quint64 at : { 1500, 1533 }) {
            deliver(QEvent::KeyRelease, at, true);
            deliver(QEvent::KeyPress, at, true);
            m_clock->advance(33);
        }
        // A busy machine: the pair comes unmarked, the press soon after...
        deliver(QEvent::KeyRelease, 1566, false);
        // The press follows its release by only 5 ms on the driven clock. The viewer has to hold
        // an unmarked release back for a moment, or the game would see the key let go here.
        m_clock->advance(5);
        deliver(QEvent::KeyPress, 1566, false);
        m_clock->advance(28);
        // ...or only a press, the release lost in the guess.
        deliver(QEvent::KeyPress, 1599, false);
        m_clock->advance(33);
        // The real release, then a second tap.
        deliver(QEvent::KeyRelease, 1700, false);
        // Gives the held-back release time to count as real, so the press at 2000 starts a new tap
        // instead of continuing the old one.
        m_clock->advance(100);
        deliver(QEvent::KeyPress, 2000, false);
        deliver(QEvent::KeyRelease, 2080, false);
        m_clock->advance(100);

        // For the letter this ends up as press, release, press, release. For the arrow it is the
        // press, four repeats and a release, then the second tap, eight messages in all.
        std::vector<Bytes> expected { keyEvent(held.keysym, true) };
        if (held.keysym == 'a')
            expected.push_back(keyEvent(held.keysym, false)); // typed whole at the press
        for (int i = 0; i < held.repeats; ++i)
            expected.push_back(keyEvent(held.keysym, true));
        if (held.keysym != 'a')
            expected.push_back(keyEvent(held.keysym, false));
        expected.push_back(keyEvent(held.keysym, true));
        expected.push_back(keyEvent(held.keysym, false));
        std::vector<Bytes> sent;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            sent.clear();
            for (const auto& [connection, data] : m_fake.screenLog()) {
                // In RFB a client message starts with its type, and 4 is a key event; the
                // handshake and other messages are left out.
                if (!data.isEmpty() && data[0] == 4)
                    sent.emplace_back(data.begin(), data.end());
            }
            // At least, not exactly: surplus messages should reach the comparison below and fail
            // it, not end in a timeout.
            return sent.size() >= before + expected.size();
        }, 5000)) << sent.size();
        // Leaves time for messages that should not come, since the wait above ends as soon as
        // enough have arrived.
        spin(100);
        EXPECT_EQ(std::vector<Bytes>(sent.begin() + qsizetype(before), sent.end()), expected);
        before = sent.size();
    }
}

TEST_F(ViewerTest, ASocketThatArrivesAfterTheViewerWentIsClosed)
{
    // The fake delays the screen by 400 ms and the viewer is closed after about 100, so the
    // opening is still under way when its owner goes.
    m_fake.setScenarioKey(QStringLiteral("screens"),
        Json { { "t1", Json { { "delayMs", 400 }, { "steps", Json::array({ sendStep(serverHandshake(240, 320), false) }) } } } });
    openViewer();
    spin(100);
    closeViewer();
    // Waits until the late connection has really been made; without this the empty log below would
    // prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_fake.screenConnections() == 1; }, 5000));
    spin(300);
    EXPECT_TRUE(m_fake.screenLog().isEmpty()) << "no RFB client ran on the late socket";
}

TEST_F(ViewerTest, AnOpeningFailureThatIsNotAnAccountErrorIsShownWithReconnect)
{
    // Keeps the real opening pending, so that its outcome cannot replace the texts set by hand
    // below.
    m_fake.setScenarioKey(QStringLiteral("screens"), Json { { "t1", Json { { "hold", true } } } });
    LogCapture log;
    CloudTabViewer& viewer = openViewer();
    viewer.showOpenFailure(std::make_exception_ptr(ScreenSocketTlsError("handshake failed")));
    EXPECT_EQ(viewer.statusText(), QStringLiteral("Lỗi Kết Nối Bảo Mật Tới Máy Chủ."));
    // An error of an unforeseen type gets the general text; its own message "odd" is not shown to
    // the user.
    viewer.showOpenFailure(std::make_exception_ptr(std::runtime_error("odd")));
    EXPECT_EQ(viewer.statusText(), QStringLiteral("Có Lỗi Xảy Ra — Thử Lại Sau"));
    EXPECT_TRUE(viewer.reconnectOffered());
    EXPECT_TRUE(log.contains(QStringLiteral("Mở màn hình tab lỗi: ")));
    // An AccountException's own text, capitalised.
    viewer.showOpenFailure(std::make_exception_ptr(AccountException(QStringLiteral("NETWORK"), QStringLiteral("máy chủ không phản hồi. thử lại sau."))));
    EXPECT_EQ(viewer.statusText(), QStringLiteral("Máy Chủ Không Phản Hồi. Thử Lại Sau."));
}

TEST_F(ViewerTest, TheKeypadGoesBesideWhenTheWindowCannotGrowDown)
{
    scriptScreen(Json::array({ sendStep(serverHandshake(240, 320) + rawFrame(240, 320), false) }));
    CloudTabViewer& viewer = openViewer();
    waitPlaying(viewer);
    struct Row {
        const char* name;
        bool maximised;
        int bottom, workBottom;
        bool beside;
    };
    // The room is workBottom minus bottom: 1500 in the first row, enough to grow down, and 0 in
    // the second. The third has 1500 as well but is maximised, so the keypad goes beside without
    // any resize.
    const Row ROWS[] = {
        { "room below: the window grows by the keypad", false, 500, 2000, false },
        { "no room below: beside, and 324 wider", false, 1000, 1000, true },
        { "maximised: beside, no resize", true, 500, 2000, true },
    };
    for (const Row& row : ROWS) {
        SCOPED_TRACE(row.name);
        m_channel.calls.clear();
        WindowMetrics::instance().setWindowMaximized(row.maximised);
        m_channel.answer = [&](const QString& method, const QVariant&) -> std::optional<QVariant> {
            if (method == QLatin1String("windowInfo"))
                return QVariantMap { { QStringLiteral("bottom"), row.bottom }, { QStringLiteral("workBottom"), row.workBottom },
                    { QStringLiteral("scale"), 1.0 } };
            // Other methods get no answer from the test; only the window's position matters here.
            return std::nullopt;
        };
        // Taken before the toggle, because the expected sizes below are this size plus the growth.
        const QSizeF size = shell::screenSizeScaled(&viewer);
        viewer.toggleKeypad();
        // The choice depends on the windowInfo answer, so it is waited for. A maximised window
        // records no growth, and there the side alone is checked.
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.keypadAtSide() == row.beside && (row.maximised || viewer.windowGrowth()); }, 3000));
        const QList<QSizeF> sizes = setSizeCalls();
        if (row.maximised) {
            EXPECT_TRUE(sizes.isEmpty());
            EXPECT_FALSE(viewer.windowGrowth());
        } else if (row.beside) {
            ASSERT_EQ(sizes.size(), 1);
            EXPECT_EQ(sizes[0], QSizeF(size.width() + 324, size.height()));
            EXPECT_EQ(viewer.windowGrowth()->width, 324);
        } else {
            ASSERT_EQ(sizes.size(), 1);
            EXPECT_EQ(sizes[0].width(), size.width());
            // The keypad's height is not fixed here, so the call is compared with the growth the
            // viewer recorded, and that only has to exceed 40.
            EXPECT_EQ(sizes[0].height(), size.height() + viewer.windowGrowth()->height);
            EXPECT_GT(viewer.windowGrowth()->height, 40);
        }
        // Hiding gives the growth back.
        const std::optional<WindowGrowth> growth = viewer.windowGrowth();
        m_channel.calls.clear();
        viewer.toggleKeypad();
        const QList<QSizeF> back = setSizeCalls();
        if (growth) {
            ASSERT_EQ(back.size(), 1);
            // Measured again, as giving back subtracts the growth from the size the window has
            // now, not from a remembered one.
            const QSizeF now = shell::screenSizeScaled(&viewer);
            EXPECT_EQ(back[0], QSizeF(now.width() - growth->width, now.height() - growth->height));
        } else {
            EXPECT_TRUE(back.isEmpty());
        }
        EXPECT_FALSE(viewer.windowGrowth());
        // WindowMetrics is shared by the whole process, so the flag is reset for the next row and
        // the tests after this one.
        WindowMetrics::instance().setWindowMaximized(false);
    }
}

// The four states, light and dark.
TEST_F(ViewerTest, GrabsOfItsStates)
{
    // Switches the stats line on, so that the grabs of the playing state include it.
    m_settings->updateSettings([](AppSettings& s) { s.showStats = true; });
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Set before a viewer is opened, so each one is built in the theme its grab is named
        // after.
        views::setCurrentTheme(dark ? views::AppTheme::darkTheme() : views::AppTheme::light());

        // The held socket keeps the viewer in its connecting state for as long as the grab needs.
        m_fake.setScenarioKey(QStringLiteral("screens"), Json { { "t1", Json { { "hold", true } } } });
        CloudTabViewer& connecting = openViewer();
        spin(50);
        EXPECT_EQ(connecting.overlayText(), QStringLiteral("Đang Mở Màn Hình Tab…"));
        grab(connecting, "connecting", dark);

        scriptScreen(Json::array({ sendStep(serverHandshake(240, 320) + rawFrame(240, 320), false) }));
        CloudTabViewer& viewer = openViewer();
        waitPlaying(viewer);
        // The stats line compares two samples, hence two steps of a second each; one alone has
        // nothing to be compared with.
        m_clock->advance(1000);
        m_clock->advance(1000);
        ASSERT_TRUE(viewer.statsText());
        // Only the unit is checked, since the decoding time differs from run to run.
        EXPECT_TRUE(viewer.statsText()->endsWith(QStringLiteral(" ms")));
        // Leaves 1900 below the window, so the keypad goes underneath.
        m_channel.answer = [](const QString& method, const QVariant&) -> std::optional<QVariant> {
            if (method == QLatin1String("windowInfo"))
                return QVariantMap { { QStringLiteral("bottom"), 100 }, { QStringLiteral("workBottom"), 2000 } };
            return std::nullopt;
        };
        viewer.toggleKeypad();
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.windowGrowth().has_value(); }, 3000));
        // The launcher is not there to grow the window: the test does.
        m_window->resize(600, 560 + int(viewer.windowGrowth()->height));
        grab(viewer, "playing-keypad-below", dark);
        // Hides the keypad and restores the height before the next state, which would otherwise be
        // grabbed in the taller window.
        viewer.toggleKeypad();
        m_window->resize(600, 560);

        // Maximised is the simplest way to force the keypad to the side; the test then adds the
        // 324 of width itself, as the viewer asks for no resize.
        WindowMetrics::instance().setWindowMaximized(true);
        viewer.toggleKeypad();
        ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.keypadAtSide(); }, 3000));
        m_window->resize(600 + 324, 560);
        grab(viewer, "keypad-beside", dark);
        WindowMetrics::instance().setWindowMaximized(false);

        // The same locked-tab close as in the close code test, here for the look of the ended
        // state.
        scriptScreen(Json::array({ sendStep(serverHandshake(240, 320), false), closeStep(4423, "", 6) }));
        CloudTabViewer& ended = openViewer();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.statusText().has_value(); }, 5000));
        grab(ended, "ended", dark);
        // Closes the last viewer so that the dark round does not begin with one left from the
        // light round.
        closeViewer();
    }
}

} // namespace
} // namespace zrv::app::testing
