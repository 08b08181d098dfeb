// Tests of the play screen: frame geometry and touches, the frame view, the
// size control and status bar, the screen's start, reuse, retry, sizing,
// sleep and input with test MIDlets played through the real engine library
// (ZRV_ENGINE_DIR names its folder) or the built-in demo. What reached a
// game is what the input echo game drew; frames and grabs are compared
// exactly with tests/golden/play/. To rebase the goldens after a deliberate
// change, run with ZRV_UPDATE_GOLDEN=1 and look at the new images before
// committing them. The demo back end's grab is written to the build folder
// as play_demo_grab.png for a look by eye.
#include "app/core/appcore/app_core.h"
#include "app/core/appcore/engine_bootstrap.h"
#include "app/core/tests/test_support.h"
#include "app/core/tests/test_window_channel.h"
#include "app/core/views/app_scope.h"
#include "app/core/views/app_theme.h"
#include "app/core/views/buttons.h"
#include "app/core/views/page_navigator.h"
#include "app/core/views/toast.h"
#include "app/play/demo_backend.h"
#include "app/play/floating_panel.h"
#include "app/play/frame_view.h"
#include "app/play/game_screen.h"
#include "app/play/game_screen_input.h"
#include "app/play/game_screen_sizing.h"
#include "app/play/game_toolbar.h"
#include "app/play/game_window.h"
#include "app/play/lcdui_frame.h"
#include "app/play/lcdui_host.h"
#include "app/play/lcdui_json.h"
#include "app/play/screen_size_menu.h"
#include "app/play/size_control.h"
#include "app/core/views/virtual_keypad.h"
#include "app/core/window_sizing.h"
#include "app/play/tests/fake_clock.h"
#include "app/play/tests/golden_image.h"
#include "app/play/tests/play_screen_fixture.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <unistd.h>
#include <limits>

namespace zrv::app {
namespace {

using testing::awaitDone;
using testing::awaitValue;
using testing::compareWithGolden;
using testing::FakeClock;
using testing::CountingEngine;
using testing::FrameWatch;
using testing::nativeEngine;
using testing::PlayScreenTest;
using testing::TestWindowChannel;

// ---------------------------------------------------------------- geometry

TEST(FrameGeometry, DestinationRectangles)
{
    // A row whose box or frame has a side of zero or less expects a null rectangle, whatever the
    // mode.
    struct Case {
        double boxWidth, boxHeight;
        int frameWidth, frameHeight;
        ScaleMode mode;
        QRectF expected;
    };
    // Integer mode in a 700 × 700 box: 700/240 is 2.92 and 700/320 is 2.19; the smaller is floored
    // to 2, giving 480 × 640 with 220 and 60 px left over, so the corner is at (110, 30). In the
    // 200 × 200 box the factor is 200/320 = 0.625; flooring would give 0, so it is kept, and 150 ×
    // 200 leaves 25 px on either side.
    const Case cases[] = {
        { 480, 640, 240, 320, ScaleMode::fit, QRectF(0, 0, 480, 640) }, // same aspect: the whole box
        { 500, 640, 240, 320, ScaleMode::fit, QRectF(10, 0, 480, 640) }, // 4.2 % apart: scaled by 2
        { 489, 640, 240, 320, ScaleMode::fit, QRectF(0, 0, 489, 640) }, // 1.9 % apart: the whole box
        { 700, 700, 240, 320, ScaleMode::integer, QRectF(110, 30, 480, 640) }, // 2.19 floored to 2
        { 200, 200, 240, 320, ScaleMode::integer, QRectF(25, 0, 150, 200) }, // 0.625 kept
        { 700, 700, 240, 320, ScaleMode::stretch, QRectF(0, 0, 700, 700) },
        { 0, 640, 240, 320, ScaleMode::fit, QRectF() },
        { 480, -1, 240, 320, ScaleMode::stretch, QRectF() },
        { 480, 640, 0, 320, ScaleMode::fit, QRectF() },
        { 480, 640, 240, 0, ScaleMode::integer, QRectF() },
    };
    for (const Case& c : cases) {
        // Names the failing row by its box and frame; the mode is not part of the trace.
        SCOPED_TRACE(::testing::PrintToString(std::vector<double> { c.boxWidth, c.boxHeight, double(c.frameWidth), double(c.frameHeight) }));
        const QRectF rect = frameDestinationRect(c.boxWidth, c.boxHeight, c.frameWidth, c.frameHeight, c.mode);
        EXPECT_EQ(rect, c.expected);
    }
}

TEST(FrameGeometry, TouchesInsideOutsideAndPinned)
{
    // A 240 × 320 frame drawn at twice its size from (10, 0).
    const QRectF rect(10, 0, 480, 640);
    const QSize frame(240, 320);
    struct Case {
        PointerPhase phase;
        QPointF at;
        std::optional<QPoint> expected;
    };
    // A position maps by taking off the rectangle's corner, dividing by the scale and dropping the
    // fraction: (251, 321) gives (241/2, 321/2) = (120.5, 160.5), so pixel (120, 160). The right
    // edge is exclusive: 490 would be pixel 240. A press outside is refused, while moves and
    // releases are pinned to the nearest edge pixel, so a drag can end outside.
    const Case cases[] = {
        { PointerPhase::down, { 10, 0 }, QPoint(0, 0) },
        { PointerPhase::down, { 489.9, 639.9 }, QPoint(239, 319) },
        { PointerPhase::down, { 251, 321 }, QPoint(120, 160) },
        { PointerPhase::down, { 9.9, 100 }, std::nullopt }, // just left of the frame
        { PointerPhase::down, { 490, 100 }, std::nullopt }, // just right of it
        { PointerPhase::move, { -50, 700 }, QPoint(0, 319) }, // dragged out: the edge pixel
        { PointerPhase::up, { 900, -3 }, QPoint(239, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<double> { c.at.x(), c.at.y() }));
        EXPECT_EQ(touchPixel(rect, frame, c.phase, c.at), c.expected);
    }
    // Without a drawn rectangle or a frame size there is nothing to map to, not even for a move,
    // which would otherwise be pinned.
    EXPECT_EQ(touchPixel(QRectF(), frame, PointerPhase::down, { 0, 0 }), std::nullopt);
    EXPECT_EQ(touchPixel(rect, QSize(), PointerPhase::move, { 20, 20 }), std::nullopt);
}

QColor pixelAt(const QImage& image, QPointF at)
{
    // The point is rounded to the nearest whole pixel and must lie inside the image, since
    // pixelColor() gives an invalid colour outside it.
    return image.pixelColor(at.toPoint());
}

// ---------------------------------------------------------------- frame view

// A session of the input echo game straight from the engine library, at
// the given size.
std::shared_ptr<SessionBackend> echoSession(int width, int height, const QString& dataFolder)
{
    // This record belongs to no library: the id and the jar are set and the rest keeps its
    // defaults. The call blocks until the engine has started the game, and the caller has to stop
    // the session.
    GameRecord game;
    game.id = QStringLiteral("echo");
    game.jarPath = QStringLiteral(ZRV_INPUT_ECHO_JAR);
    return awaitValue(nativeEngine()->startSession(game, width, height, dataFolder));
}

// The built-in demo draws a frame at each tick and never in between: the
// test decides when frames come.
TEST(FrameView, CopiesEachFrameOnArrivalAndShowsTheStartingTextUntilTheFirst)
{
    // The clock moves only through advanceTo(), so the limit can be checked to the millisecond: at
    // 699 the starting text is still away, at 700 it shows.
    auto clock = std::make_shared<FakeClock>();
    auto session = std::make_shared<DemoBackend>(40, 20, 30);
    // The watch listens to the same session as the view and keeps the frame as it was sent, which
    // is what the view's image is compared with.
    FrameWatch first(session);
    GameScreenView view(nullptr, clock);
    view.resize(200, 100);
    view.configure({ session, ScaleMode::fit, true, false });
    EXPECT_FALSE(view.showsStartingText());
    clock->advanceTo(699);
    EXPECT_FALSE(view.showsStartingText());
    clock->advanceTo(700);
    EXPECT_TRUE(view.showsStartingText());

    session->tick();
    EXPECT_FALSE(view.showsStartingText());
    ASSERT_EQ(view.image().size(), QSize(40, 20));
    // QImage's equality also compares the pixel format, so the view's image is converted before it
    // is compared with the watch's frame.
    EXPECT_EQ(view.image().convertToFormat(QImage::Format_RGB32), first.frame());
    // constBits() does not detach the image, so reading the address leaves the view's memory as it
    // is. The address is compared after the next frame.
    const uchar* memory = view.image().constBits();
    // copy() duplicates the pixels. A plain assignment would share them, and the comparison after
    // the buffer is overwritten would compare the image with itself.
    const QImage copied = view.image().copy();
    // The back end fills its buffer again: the view keeps what it copied.
    std::memset(const_cast<uint8_t*>(first.lastPixels().get()), 0x7F, 40 * 20 * 4);
    EXPECT_EQ(view.image(), copied);
    session->tick();
    EXPECT_EQ(view.image().convertToFormat(QImage::Format_RGB32), first.frame());
    EXPECT_EQ(view.image().constBits(), memory) << "the image memory is reused while the size holds";
    // 40 × 20 has the aspect of the 200 × 100 view, so the frame fills it at five times its size.
    EXPECT_EQ(view.frameRect(), QRectF(0, 0, 200, 100));

    // A new session: a new stream and a new wait, the old image kept meanwhile.
    auto next = std::make_shared<DemoBackend>(20, 20, 30);
    view.configure({ next, ScaleMode::fit, true, false });
    // Taken after the switch to the new session, to show that a tick of the old one changes
    // nothing and that the image stays until the new session draws.
    const QImage kept = view.image().copy();
    session->tick();
    EXPECT_EQ(view.image(), kept) << "the old session's frames no longer arrive";
    next->tick();
    EXPECT_EQ(view.image().size(), QSize(20, 20));
    // A 20 × 20 frame in 200 × 100 is limited by the height: 100/20 = 5, so 100 × 100, centred
    // with 50 px on either side.
    EXPECT_EQ(view.frameRect(), QRectF(50, 0, 100, 100));
}

TEST(FrameView, PointerMapsToFramePixels)
{
    // Declared first so that it is removed last, after the session that was given its path.
    QTemporaryDir records;
    std::shared_ptr<SessionBackend> session = echoSession(240, 320, records.path());
    FrameWatch watch(session);
    GameScreenView view(nullptr, std::make_shared<FakeClock>());
    // At 500 × 640 the 240 × 320 frame is drawn at twice its size from (10, 0), as in the geometry
    // tests, which makes the expected pixels easy to work out.
    view.resize(500, 640);
    view.configure({ session, ScaleMode::fit, true, false });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    session->keyDown(49); // a first frame, for the view to place it
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.image().size() == QSize(240, 320); }, 10000));
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(5, 100)); // outside: dropped
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(5, 100));
    // Twice-size frame from x = 10: (250, 320) is pixel (240/2, 320/2) = (120, 160). Column 499
    // lies past the frame's last column, 489, so the move and the release are pinned to 239. The
    // earlier release at (5, 100) becomes (0, 50).
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(250, 320));
    QTest::mouseMove(&view, QPoint(499, 320));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(499, 320));
    // The release of the dropped press is pinned to the frame's edge.
    const QStringList expected { "pu0,50", "pd120,160", "pm239,160", "pu239,160" };
    // The game draws what it received, so the check waits until its frames list exactly these four
    // pointer events in this order.
    EXPECT_TRUE(watch.waitFor([&](const FrameWatch& seen) { return seen.pointers() == expected; }))
        << watch.pointers().join(' ').toStdString();
    awaitDone(session->stop());
}

// ---------------------------------------------------------------- size control

class SizeControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(600, 80);
        auto* layout = new QVBoxLayout(&window);
        // The callback stands for the owner of the control: it records the size and does not pass
        // it back with setCurrentSize(), so the control goes on believing in 800 × 600.
        control = new GameSizeControl(QSize(800, 600), [this](int w, int h) { applied.append(QSize(w, h)); });
        layout->addWidget(control);
        // Toasts are looked up as children of this window, so the overlay that hosts them has to
        // be there before the control refuses a size.
        views::RootOverlay* overlay = new views::RootOverlay(&window);
        (void)overlay;
        window.show();
        // A field gets the keyboard focus only in an active window, and some checks depend on
        // which field is being edited.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void type(QLineEdit* field, const QString& text)
    {
        // Types over the whole old text with key events, so the field's limits on length and
        // characters apply, as they would not with setText().
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    QStringList toasts() const
    {
        QStringList texts;
        for (views::ToastView* toast : window.findChildren<views::ToastView*>())
            texts.append(toast->message());
        return texts;
    }

    QWidget window;
    GameSizeControl* control = nullptr;
    QList<QSize> applied;
};

TEST_F(SizeControlTest, ReturnAppliesCapsRefusesAndShowsOkOnlyWhenDirty)
{
    EXPECT_EQ(control->widthField()->text(), QStringLiteral("800"));
    EXPECT_FALSE(control->okButton()->isVisible());
    type(control->widthField(), QStringLiteral("801"));
    EXPECT_TRUE(control->okButton()->isVisible());
    // Typing the original number again hides the OK button: what counts is whether the text
    // differs from the current size, not whether the field was touched.
    type(control->widthField(), QStringLiteral("800"));
    EXPECT_FALSE(control->okButton()->isVisible());

    type(control->widthField(), QStringLiteral("1000"));
    type(control->heightField(), QStringLiteral("700"));
    // Return in either field applies both numbers together; here the width was typed first and the
    // key goes to the height field.
    QTest::keyClick(control->heightField(), Qt::Key_Return);
    // 9999 is cut to 8192 and accepted without a toast. The height stays at the 700 typed earlier,
    // so the second size is 8192 × 700.
    type(control->widthField(), QStringLiteral("9999"));
    QTest::keyClick(control->widthField(), Qt::Key_Return);
    EXPECT_EQ(applied, (QList<QSize> { QSize(1000, 700), QSize(8192, 700) }));
    EXPECT_TRUE(toasts().isEmpty());

    type(control->widthField(), QStringLiteral("12345")); // four digits at most
    EXPECT_EQ(control->widthField()->text(), QStringLiteral("1234"));
    type(control->widthField(), QStringLiteral("39x9")); // digits only
    EXPECT_EQ(control->widthField()->text(), QStringLiteral("399"));
    QTest::keyClick(control->widthField(), Qt::Key_Return);
    // The width 399 is under the minimum of 400, so the callback is not run again and a toast
    // gives the limits instead.
    EXPECT_EQ(applied.size(), 2);
    EXPECT_EQ(toasts(), QStringList { QStringLiteral("Rộng Tối Thiểu 400, Cao Tối Thiểu 300") });
    // After a refusal both fields go back to the control's current size. That is still 800 × 600,
    // because this test's callback does not report the applied sizes back.
    EXPECT_EQ(control->widthField()->text(), QStringLiteral("800"));
    EXPECT_EQ(control->heightField()->text(), QStringLiteral("600"));
}

TEST_F(SizeControlTest, AFieldBeingEditedKeepsItsTextAndTheNarrowFormDropsTheLabels)
{
    type(control->widthField(), QStringLiteral("12"));
    // The width field has the focus and unapplied text, so the new size leaves it alone and
    // changes the height alone. Overwriting it would take the user's typing away.
    control->setCurrentSize(QSize(1024, 768));
    EXPECT_EQ(control->widthField()->text(), QStringLiteral("12"));
    EXPECT_EQ(control->heightField()->text(), QStringLiteral("768"));
    // No size means an automatic one: the height field is emptied and its placeholder shows
    // instead of a number.
    control->setCurrentSize(std::nullopt);
    EXPECT_EQ(control->heightField()->text(), QString());
    EXPECT_EQ(control->heightField()->placeholderText(), QStringLiteral("Động"));
    EXPECT_EQ(control->widthField()->placeholderText(), QStringLiteral("Tự"));

    // The answer is false for a hidden label and for a missing one, so the check that the label
    // shows comes first, before the window is narrowed.
    const auto labelShown = [this](const QString& text) {
        for (QLabel* label : control->findChildren<QLabel*>()) {
            if (label->text() == text)
                return label->isVisible();
        }
        return false;
    };
    EXPECT_TRUE(labelShown(QStringLiteral("Màn Game")));
    // At 280 px the words no longer fit and are hidden, while the "x" between the two fields
    // stays.
    window.resize(280, 80);
    QTest::qWait(10);
    EXPECT_FALSE(labelShown(QStringLiteral("Màn Game")));
    EXPECT_FALSE(labelShown(QStringLiteral("Rộng")));
    EXPECT_TRUE(labelShown(QStringLiteral("x")));
}

// ---------------------------------------------------------------- status bar

TEST(StatusBar, ShowsTheProcessFiguresFromTheWindowChannel)
{
    struct Case {
        double cpu;
        qint64 ram;
        const char* cpuText;
        const char* ramText;
    };
    // Below ten the load has one decimal, from ten on none. 9.96 prints as "10.0%", so the form is
    // chosen before rounding, while 10.4 prints as "10%". Memory is in units of 1048576 bytes:
    // 196083712 / 1048576 = 187.
    const Case cases[] = {
        { 9.96, 196083712, "10.0%", "187 MB" },
        { 10.4, 1048576, "10%", "1 MB" },
        { 3.5, 0, "3.5%", "0 MB" },
    };
    for (const Case& c : cases) {
        bool answer = false;
        auto clock = std::make_shared<FakeClock>();
        // Nothing answers at first: the bar shows "—".
        struct Answering : TestWindowChannel {
            // Hides the base class's member of the same name. call() is overridden below and does
            // not consult that one.
            bool* answer;
            QVariantMap value;
            QFuture<QVariant> call(const QString& method, const QVariant& argument) override
            {
                // The call is recorded before the answer is decided, so questions that got no
                // figures are counted as well.
                calls.append({ method, argument });
                if (method == QStringLiteral("processStats") && *answer)
                    return readyTask(QVariant(value));
                return readyTask(QVariant());
            }
        } answering;
        answering.answer = &answer;
        answering.value = { { QStringLiteral("cpu"), c.cpu }, { QStringLiteral("ram"), c.ram } };
        // The channel is in place before the bar is built, because the bar puts its first question
        // on its own, before the clock moves.
        installWindowChannel(&answering);
        WindowStatusBar bar(nullptr, nullptr, clock);
        // One turn of the event loop lets the reply arrive, so the dashes seen next mean an empty
        // answer and not one still on its way.
        QTest::qWait(0);
        EXPECT_EQ(bar.cpuValue(), QStringLiteral("—"));
        EXPECT_EQ(bar.ramValue(), QStringLiteral("—"));
        answer = true;
        clock->advanceTo(1000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar.cpuValue() != QStringLiteral("—"); }, 2000));
        EXPECT_EQ(bar.cpuValue(), QString::fromUtf8(c.cpuText));
        EXPECT_EQ(bar.ramValue(), QString::fromUtf8(c.ramText));
        answer = false; // no answer keeps the last figures
        clock->advanceTo(2000);
        QTest::qWait(0);
        EXPECT_EQ(bar.cpuValue(), QString::fromUtf8(c.cpuText));
        // Three questions: one as the bar starts, one at 1000 ms and one at 2000 ms.
        EXPECT_EQ(answering.count(QStringLiteral("processStats")), 3);
        // The channel object ends with this pass of the loop, so it must be taken out before then,
        // or the installed pointer would dangle.
        installWindowChannel(nullptr);
    }
}

// The labels of a size control that are shown.
QStringList shownLabels(const GameSizeControl& control)
{
    // isVisible() is true only when the parents are shown too, so the list is empty until the bar
    // itself is on screen.
    QStringList texts;
    for (QLabel* label : control.findChildren<QLabel*>()) {
        if (label->isVisible())
            texts.append(label->text());
    }
    return texts;
}

// A game window's bar: the size control is offered what the figures leave,
// so in a wide window its labels show, and they go again when it narrows.
TEST(StatusBar, ItsSizeControlShowsItsLabelsOnceTheBarIsWideEnough)
{
    auto* control = new GameSizeControl(QSize(800, 600), [](int, int) {});
    WindowStatusBar bar(control, nullptr, std::make_shared<FakeClock>());
    const QStringList wide { QStringLiteral("Màn Game"), QStringLiteral("Rộng"), QStringLiteral("x"), QStringLiteral("Cao") };
    struct Width {
        int width;
        QStringList labels;
    };
    // Wide, narrow and wide again: the labels must come back after having been hidden, not just be
    // there at first.
    const Width widths[] = { { 700, wide }, { 420, { QStringLiteral("x") } }, { 900, wide } };
    bar.show();
    QList<int> leastWidths;
    for (const Width& w : widths) {
        bar.resize(w.width, WindowStatusBar::HEIGHT);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownLabels(*control) == w.labels; }, 1000))
            << w.width << ": " << shownLabels(*control).join(QLatin1Char(',')).toStdString();
        // The least width is read with the labels shown, hidden and shown again. After the loop
        // the three readings must equal the middle one, taken at 420 px.
        leastWidths.append(bar.minimumSizeHint().width());
    }
    // Shown, the labels never widen the bar's least width (the window could
    // not be made narrower again).
    EXPECT_EQ(leastWidths, QList<int>(3, leastWidths.value(1)));
    bar.resize(700, WindowStatusBar::HEIGHT);
    // Lets the last resize be laid out and painted before the bar is compared with its golden
    // image.
    testing::spin(20);
    compareWithGolden(bar.grab().toImage(), QStringLiteral("status_bar_wide"));
}

// The main window's strip: the session's size control until a play screen
// registers its own, and back when it goes.
TEST(StatsOverlay, ShowsTheSessionSizeOrTheRegisteredControlAndStoresWhatIsTyped)
{
    TestWindowChannel channel;
    installWindowChannel(&channel);
    QTemporaryDir dir;
    SettingsStore settings(JsonFileStore(dir.filePath(QStringLiteral("prefs.json"))));
    awaitDone(settings.loadSettings());
    // This size counts for the session and is not stored. The strip has to start from it, and the
    // size typed later must be both used and stored.
    settings.setScreenSize(QSize(640, 480), StoreSize::no);
    MenuActionRegistry& registry = MenuActionRegistry::instance();
    // The registry is shared by the whole process. Clearing it keeps a size control registered
    // elsewhere from taking the strip's place, and the short spin lets the change be handled
    // before the strip exists.
    registry.clear();
    testing::spin(0);

    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* strip = new StatsOverlay(settings, nullptr, std::make_shared<FakeClock>());
    // The stretch takes the free height, which leaves the strip at the bottom of the window.
    column->addStretch(1);
    column->addWidget(strip);
    new views::RootOverlay(&window);
    window.resize(900, 200);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_NE(strip->sizeControl(), nullptr);
    EXPECT_EQ(strip->sizeControl()->currentSize(), QSize(640, 480));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownLabels(*strip->sizeControl()).contains(QStringLiteral("Màn Game")); }, 1000));

    // Typed and applied: the session size is stored and the window fitted.
    QLineEdit* width = strip->sizeControl()->widthField();
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("1000"));
    QTest::keyClick(width, Qt::Key_Return);
    testing::spin(20);
    // Only the width was typed, so the height stays 480. The session size and the stored size must
    // both become 1000 × 480, with one resize request to the window.
    EXPECT_EQ(settings.sessionScreenSize(), QSize(1000, 480));
    EXPECT_EQ(settings.settings().screenSize, QSize(1000, 480));
    EXPECT_EQ(channel.count(QStringLiteral("setSize")), 1);
    EXPECT_EQ(strip->sizeControl()->widthField()->text(), QStringLiteral("1000"));

    // Null until the builder has run, which happens when the strip picks it up and not at
    // registration; hence the wait below. The builder holds a reference to this local, so it must
    // be gone from the registry before the test ends, which the clear() further down takes care
    // of.
    GameSizeControl* registered = nullptr;
    registry.setSizeControlBuilder([&registered](QWidget*) {
        registered = new GameSizeControl(QSize(500, 400), [](int, int) {});
        return registered;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return registered && strip->sizeControl() == registered; }, 1000));
    EXPECT_EQ(strip->sizeControl()->currentSize(), QSize(500, 400));
    registry.clear();
    // The strip builds a control of its own again, with the size typed before and not the 640 ×
    // 480 it began with. The null check covers the moment between the two controls.
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip->sizeControl() && strip->sizeControl()->currentSize() == QSize(1000, 480); }, 1000));
    installWindowChannel(nullptr);
}

// ---------------------------------------------------------------- the screen

TEST_F(PlayScreenTest, ADemoGameFillsItsFrameRectangleAndBlackSurroundsIt)
{
    // The fallback handle runs the built-in demo, so this test needs neither a jar nor the engine
    // library.
    build(std::make_shared<FallbackEngineHandle>());
    ownFixedSize(240, 320, ScaleMode::fit);
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->session() != nullptr; }, 5000));
    // Gives the demo a second of real time to draw and the view time to place the frame.
    testing::spin(1000);
    GameScreenView* view = screen->frameView();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->image().size(), QSize(240, 320));
    const QImage grab = view->grab().toImage();
    grab.save(QStringLiteral(ZRV_BINARY_DIR "/play_demo_grab.png"));
    const QRectF frame = view->frameRect();
    ASSERT_FALSE(frame.isEmpty());
    // Away from the square and the road, the demo's background fills the frame.
    EXPECT_EQ(pixelAt(grab, frame.topLeft() + QPointF(2, 2)), QColor(0x10, 0x14, 0x18));
    // Near the far corner the colour is not fixed by the test; it just must not be black, which
    // would mean that the frame ends too early. The 2 px offset keeps the point inside the frame.
    EXPECT_EQ(pixelAt(grab, frame.bottomRight() - QPointF(2, 2)).rgb() == qRgb(0, 0, 0), false);
    // The box is not of the frame's aspect: black on the sides.
    if (frame.left() >= 1) {
        // Samples the middle of the left band, halfway down. The check is made only if the band is
        // at least one pixel wide.
        EXPECT_EQ(pixelAt(grab, QPointF(frame.left() / 2, grab.height() / 2.0)), QColor(Qt::black));
    }
    if (frame.top() >= 1) {
        EXPECT_EQ(pixelAt(grab, QPointF(grab.width() / 2.0, frame.top() / 2)), QColor(Qt::black));
    }
    // Without a band on either axis both black checks above would be skipped, and the test would
    // pass without having looked at the surroundings.
    EXPECT_TRUE(frame.left() >= 1 || frame.top() >= 1) << "the test's window must not be of the frame's aspect";
}

TEST_F(PlayScreenTest, AnErrorInTheStatisticsShowsTheErrorViewAndRetryStartsOnce)
{
    auto engine = std::make_shared<CountingEngine>();
    build(engine);
    // The jar is set before the screen opens, as the start reads the record. The start itself
    // succeeds and a session appears; the failure comes later, from inside the game.
    core.library->mutableGames()[0].jarPath = QStringLiteral(ZRV_START_FAILS_JAR);
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->session() != nullptr; }, 10000));
    EXPECT_EQ(engine->starts, 1);
    // The game's startApp throws: the engine ends it with its start failure,
    // which the next statistics poll brings to the screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->session()->stats().error.has_value(); }, 10000));
    // The wait above asks the session directly. The screen learns of the error from its own poll,
    // which runs on the fake clock, so the clock has to be moved by hand.
    clock->advanceTo(500);
    auto* errorView = screen->findChild<GameErrorView*>();
    ASSERT_TRUE(errorView);
    EXPECT_EQ(errorView->error(), QStringLiteral("Game Lỗi Khi Khởi Động"));
    auto* retry = errorView->findChild<views::AppButton*>(QStringLiteral("retry"));
    ASSERT_TRUE(retry);
    // Changed before the click, so the retry starts a game that works and the error view can go
    // away.
    core.library->mutableGames()[0].jarPath = QStringLiteral(ZRV_INPUT_ECHO_JAR); // the next start succeeds
    // The button may exist before it is laid out, and a click aimed at the centre of an empty
    // rectangle would miss it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return retry->isVisible() && !retry->rect().isEmpty(); }, 5000));
    QTest::mouseClick(retry, Qt::LeftButton);
    // The retry stops the failed game first, which may wait out the engine's
    // two seconds for a game to shut down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->starts == 2 && screen->session() != nullptr; }, 20000))
        << engine->starts << " starts, stops " << engine->watches[0]->stops();
    // Leaves time for a second, unwanted start, so the count below shows that one click led to one
    // start.
    testing::spin(50);
    EXPECT_EQ(engine->starts, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine->watches[0]->stops() == 1; }, 15000)) << "the failed game is stopped";
    EXPECT_FALSE(screen->findChild<GameErrorView*>());
    // The list of running games must hold the new session. A leftover entry would hand the failed
    // one to the next screen that opens this game.
    EXPECT_EQ(core.runningGames->runningEntryByGameId(QStringLiteral("g1"))->session, screen->session());
}

TEST_F(PlayScreenTest, AFailedStartShowsItsErrorAndRetryRunsAFreshStart)
{
    auto engine = std::make_shared<CountingEngine>();
    // Here the engine refuses the start itself, so there is no session at all and the error comes
    // from startError() instead of from the statistics.
    engine->refuseNext = true;
    build(engine);
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->startError().has_value(); }, 5000));
    auto* errorView = screen->findChild<GameErrorView*>();
    ASSERT_TRUE(errorView);
    EXPECT_EQ(errorView->error(), QStringLiteral("engine refused"));
    QTest::mouseClick(errorView->findChild<views::AppButton*>(QStringLiteral("retry")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->session() != nullptr; }, 5000));
    // The refused start is counted too: one refusal and one retry make two.
    EXPECT_EQ(engine->starts, 2);
    EXPECT_FALSE(screen->startError());
}

TEST_F(PlayScreenTest, ReopeningARunningGameReusesItsSessionAndSize)
{
    auto engine = std::make_shared<CountingEngine>();
    build(engine);
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->session() != nullptr; }, 5000));
    // Held here so that the session can be compared by pointer after the screen is gone; equal
    // sizes or ids would not prove that it is the same one.
    std::shared_ptr<SessionBackend> first = screen->session();
    const FrameWatch& game = *engine->watches[0];
    const QSize started = screen->currentSize();
    ASSERT_TRUE(game.waitForGame());
    close();
    // Leaving hides the game without stopping it. The entry in runningGames keeps it alive until a
    // new screen takes it up.
    EXPECT_FALSE(game.engineShows()) << "a left game runs on hidden";
    EXPECT_EQ(game.stops(), 0);
    ASSERT_TRUE(core.runningGames->isGameRunning(QStringLiteral("g1")));

    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->session() != nullptr; }, 5000));
    EXPECT_EQ(screen->session(), first);
    EXPECT_EQ(screen->currentSize(), started);
    EXPECT_TRUE(game.engineShows());
    // The game draws the sizes it is told about. An empty list means that reopening did not send
    // even the same size again, which the game would have seen as a resize.
    EXPECT_EQ(game.sizes(), QStringList()) << "the same window: the same automatic size";
    EXPECT_EQ(game.frame().size(), started);
    testing::spin(50);
    EXPECT_EQ(engine->starts, 1) << "no second start reached the engine handle";
    EXPECT_EQ(core.runningGames->currentGameId(), std::optional<QString>(QStringLiteral("g1")));
}

// A screen left with its game kept running (the game goes on hidden) may
// live on a moment, as a page closing does; the running-games page may stop
// the game meanwhile, and the released session must then hear nothing from
// the screen: its statistics poll raised the released-handle error into the
// event loop.
TEST_F(PlayScreenTest, AScreenLeftKeepingItsGameNoLongerPollsIt)
{
    auto engine = std::make_shared<CountingEngine>();
    build(engine);
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->session() != nullptr; }, 5000));
    ASSERT_TRUE(engine->watches[0]->waitForGame());
    // The screen object stays alive after this call, unlike with close(), so a poll that was left
    // running would still fire on it.
    screen->leaveKeepingGame(false);
    ASSERT_TRUE(core.runningGames->isGameRunning(QStringLiteral("g1")));
    testing::awaitDone(core.runningGames->stopGame(QStringLiteral("g1")));
    // The fake clock runs due timers inside advanceTo(), so an exception from a poll would surface
    // right here.
    EXPECT_NO_THROW(clock->advanceTo(clock->now + 2000)); // four polls
}

TEST_F(PlayScreenTest, AFailingLibraryWriteAfterTheStartLeavesTheGameShown)
{
    // The library folder is a plain file: every save of the library fails.
    const QString blocked = data.path() + QStringLiteral("/blocked");
    // A plain file at the folder's path makes the writes fail whatever rights the test runs with.
    testing::writeAll(blocked, "not a folder");
    auto engine = std::make_shared<CountingEngine>();
    build(engine, blocked);
    testing::LogCapture log;
    open();
    // A session alone is not enough: the write comes after it, so the test also waits until the
    // start is no longer under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isStartUnderWay() && screen->session() != nullptr; }, 5000));
    testing::spin(100);
    EXPECT_FALSE(screen->startError());
    EXPECT_FALSE(screen->findChild<GameErrorView*>());
    EXPECT_TRUE(screen->frameView());
    // Proves that the write was tried and failed. Without this check the test would also pass if
    // nothing had been written at all.
    EXPECT_TRUE(log.contains(QStringLiteral("Ghi lần chơi cuối")));
}

TEST_F(PlayScreenTest, AGameGoneFromTheLibraryShowsOnlyItsNotice)
{
    build(std::make_shared<CountingEngine>());
    // The fixture's library has no game of this id, so the screen has nothing to start and shows a
    // notice in place of the game.
    open(QStringLiteral("gone"));
    testing::spin(50);
    bool notice = false;
    for (QLabel* label : screen->findChildren<QLabel*>())
        notice |= label->text() == QStringLiteral("Game Không Còn Trong Thư Viện") && label->isVisible();
    EXPECT_TRUE(notice);
    EXPECT_FALSE(screen->session());
}

// ---------------------------------------------------------------- sizing and sleep

TEST(ScreenSizes, AutomaticSizesAndWindowClamps)
{
    struct AutoCase {
        int base;
        double width, height;
        QSize expected;
    };
    const double infinite = std::numeric_limits<double>::infinity();
    // The area is scaled until its short side is in range, keeping the aspect: 300 × 900 times
    // 350/300 is 350 × 1050. For 2000 × 100 the long side would become 7000, so it is cut to 4 ×
    // 350 = 1400. A base sets the short side itself: 1280 × 240/720 = 426.7, rounded to 427. A
    // zero or infinite side falls back to 240 × 320.
    const AutoCase autos[] = {
        { 0, 1000, 500, QSize(1000, 500) },
        { 0, 300, 900, QSize(350, 1050) }, // short side raised to 350
        { 0, 2000, 100, QSize(1400, 350) }, // long side at most 4 × 350
        { 0, 800, 800, QSize(720, 720) }, // short side at most 720
        { 240, 1280, 720, QSize(427, 240) },
        { 119, 1280, 720, QSize(1280, 720) }, // a base below 120 is ignored
        { 0, 0, 500, QSize(240, 320) },
        { 0, infinite, 500, QSize(240, 320) },
    };
    for (const AutoCase& c : autos) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<double> { double(c.base), c.width, c.height }));
        EXPECT_EQ(autoScreenSize(c.base, c.width, c.height), c.expected);
    }
    // The two sides are clamped independently, to 400–8192 and 300–8192, so the aspect is not kept
    // here.
    EXPECT_EQ(clampWindowSize(350, 250), QSize(400, 300));
    EXPECT_EQ(clampWindowSize(1000.4, 699.6), QSize(1000, 700));
    EXPECT_EQ(clampWindowSize(1000.5, 700.5), QSize(1001, 701)); // halves away from zero
    EXPECT_EQ(clampWindowSize(9000, 9000), QSize(8192, 8192));
}

TEST_F(PlayScreenTest, TheAutomaticSizeFollowsTheAreaBeyondTwoPixels200MsAfterTheLastChange)
{
    auto engine = std::make_shared<CountingEngine>();
    build(engine);
    // A base of 240 fixes the height of the game's screen in this wide window, so widening the
    // window shows up in the width alone.
    core.library->mutableGames()[0].settings.autoBase = 240;
    window.resize(900, 600);
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->session() != nullptr; }, 5000));
    const FrameWatch& game = *engine->watches[0];
    ASSERT_TRUE(game.waitForGame());
    const QSize started = screen->currentSize();
    EXPECT_EQ(started.height(), 240);
    EXPECT_EQ(engine->startSizes, QList<QSize> { started });
    // The short wait delivers the resize and lays the screen out again before the clock moves;
    // otherwise the change would not have been noticed yet.
    const auto resizeWindow = [&](int dw) {
        window.resize(window.width() + dw, window.height());
        QTest::qWait(1);
    };
    resizeWindow(1); // the width moves by less than 2 game pixels
    clock->advanceTo(clock->now + 1000);
    EXPECT_EQ(screen->currentSize(), started);
    // The first 20 px start the 200 ms wait and the second 20 px, 100 ms later, start it again. At
    // 199 ms after the second, 299 ms after the first, nothing has changed; the next millisecond
    // brings the new size.
    resizeWindow(20);
    clock->advanceTo(clock->now + 100);
    resizeWindow(20); // the debounce starts again
    clock->advanceTo(clock->now + 199);
    EXPECT_EQ(screen->currentSize(), started);
    clock->advanceTo(clock->now + 1);
    const QSize resized = screen->currentSize();
    EXPECT_EQ(resized.height(), 240);
    EXPECT_GT(resized.width(), started.width() + 2);
    // The list of running games has to follow the resize, since a screen that reopens the game
    // takes its size from there.
    EXPECT_EQ(core.runningGames->runningEntryByGameId(QStringLiteral("g1"))->size, resized);
    // Exactly one new size reached the game, and its frames follow it.
    const QString told = QStringLiteral("size%1x%2").arg(resized.width()).arg(resized.height());
    EXPECT_TRUE(game.waitFor([&](const FrameWatch& seen) { return seen.sizes() == QStringList { told }; }))
        << game.sizes().join(' ').toStdString();
    EXPECT_TRUE(game.waitFor([&](const FrameWatch& seen) { return seen.frame().size() == resized; }))
        << "frames of " << game.frame().width() << "x" << game.frame().height();
}

TEST_F(PlayScreenTest, AHeldKeyKeepsTheGameAwakeAndItSleeps300SecondsAfterTheLastInput)
{
    auto engine = std::make_shared<CountingEngine>();
    build(engine);
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->session() != nullptr; }, 5000));
    const FrameWatch& game = *engine->watches[0];
    ASSERT_TRUE(game.waitForGame());
    const int64_t start = clock->now;
    QTest::keyPress(screen, Qt::Key_Up);
    ASSERT_TRUE(screen->input().holdsAnyKey());
    // Six minutes is well over the limit of 300 seconds, so without the held key the game would be
    // asleep by now.
    clock->advanceTo(start + 6 * 60 * 1000);
    EXPECT_FALSE(screen->isSleeping()) << "a held key is play";
    QTest::keyRelease(screen, Qt::Key_Up);
    // The limit counts from the release and not from the press, so the checks below are measured
    // from this moment: awake at 299999 ms, asleep at 300000.
    const int64_t released = clock->now;
    clock->advanceTo(released + 300 * 1000 - 1);
    EXPECT_FALSE(screen->isSleeping());
    clock->advanceTo(released + 300 * 1000);
    EXPECT_TRUE(screen->isSleeping());
    EXPECT_FALSE(game.engineShows());
    // The cover exists as long as the sleep lasts; the test looks for it again after waking to see
    // that it was removed.
    EXPECT_TRUE(screen->findChild<SleepOverlay*>());
    // A tap on the cover wakes it.
    QTest::mouseClick(screen->findChild<SleepOverlay*>(), Qt::LeftButton);
    EXPECT_FALSE(screen->isSleeping());
    EXPECT_TRUE(game.engineShows());
    EXPECT_FALSE(screen->findChild<SleepOverlay*>());
    // Read after waking, because a hidden game draws nothing. The list shows one press and one
    // release: neither the long hold nor the tap that woke the game added a key.
    EXPECT_TRUE(game.waitFor([](const FrameWatch& seen) { return seen.keys() == QStringList({ "d-1", "u-1" }); }))
        << game.keys().join(' ').toStdString();
}

TEST_F(PlayScreenTest, WithAutomaticSleepOffOnlyTheSleepKeyPutsTheGameToSleep)
{
    auto engine = std::make_shared<CountingEngine>();
    build(engine);
    // Switched off before the screen opens, so an hour on the fake clock must pass without sleep.
    core.settings->setAutoSleep(false);
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->session() != nullptr; }, 5000));
    clock->advanceTo(clock->now + 3600 * 1000);
    EXPECT_FALSE(screen->isSleeping());
    // Asks for sleep directly, without a clock step: turning the automatic sleep off must not
    // block the deliberate one.
    screen->sizing().enterSleep(true);
    EXPECT_TRUE(screen->isSleeping());
}

// ---------------------------------------------------------------- input

constexpr quint32 SCAN_A = 38; // X11 key codes: evdev + 8
constexpr quint32 SCAN_UP = 111;
// The key map is keyed by this value and not by the scan code. An event carrying SCAN_A has to be
// translated to it before the binding is found.
constexpr uint32_t USAGE_A = 0x70004;

void sendKey(QWidget* to, QEvent::Type type, int qtKey, quint32 scanCode, const QString& text)
{
    // Built by hand because the screen tells keys apart by the native scan code, which this
    // constructor lets the test set. sendEvent() delivers at once and to the given widget,
    // whatever has the focus.
    QKeyEvent event(type, qtKey, Qt::NoModifier, scanCode, 0, 0, text);
    QApplication::sendEvent(to, &event);
}

KeypadButton* keypadKey(GameScreen& screen, const QString& id)
{
    // KeypadButton has no meta-object of its own: findChildren would not tell it apart.
    for (QWidget* widget : screen.findChildren<QWidget*>()) {
        // Returns null when the button is missing or hidden, so the function also serves to check
        // that a key does not show.
        auto* button = dynamic_cast<KeypadButton*>(widget);
        if (button && button->key().id == id && button->isVisible())
            return button;
    }
    return nullptr;
}

TEST_F(PlayScreenTest, KeyboardAndKeypadReachTheGame)
{
    auto engine = std::make_shared<CountingEngine>();
    build(engine);
    // Set before the screen opens: the A key is bound to the keypad's 5 and must arrive as 5,
    // while the arrow key works without a binding.
    core.settings->setKeyMap({ { qint64(USAGE_A), KeyMapping { QStringLiteral("5"), QStringLiteral("A") } } });
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->frameView() != nullptr; }, 5000));
    const FrameWatch& game = *engine->watches[0];
    ASSERT_TRUE(game.waitForGame());
    // Compares the whole list and not just its end, so a repeated or stray key fails the test as
    // well.
    const auto gameGot = [&](const QStringList& keys) {
        return game.waitFor([&](const FrameWatch& seen) { return seen.keys() == keys; });
    };

    sendKey(screen, QEvent::KeyPress, Qt::Key_Up, SCAN_UP, QString());
    sendKey(screen, QEvent::KeyRelease, Qt::Key_Up, SCAN_UP, QString());
    sendKey(screen, QEvent::KeyPress, Qt::Key_A, SCAN_A, QStringLiteral("a")); // bound to 5
    sendKey(screen, QEvent::KeyRelease, Qt::Key_A, SCAN_A, QStringLiteral("a"));
    // "d" marks a press and "u" a release, followed by the game's key code: -1 for the up arrow,
    // 53 and 55 for the characters 5 and 7.
    QStringList keys { "d-1", "u-1", "d53", "u53" };
    EXPECT_TRUE(gameGot(keys)) << game.keys().join(' ').toStdString();

    KeypadButton* seven = keypadKey(*screen, QStringLiteral("7"));
    ASSERT_NE(seven, nullptr) << "the keypad shows below the game";
    QTest::mousePress(seven, Qt::LeftButton);
    QTest::mouseRelease(seven, Qt::LeftButton);
    keys << "d55" << "u55";
    EXPECT_TRUE(gameGot(keys)) << game.keys().join(' ').toStdString();

    // The wheel needs the window system's own events: play_screen_x11_test.

    // Keys held as the screen goes are let go: the keypad's as it is deleted,
    // then the keyboard's. The game runs on hidden, drawing nothing, so the
    // test opens it again to see what it got.
    sendKey(screen, QEvent::KeyPress, Qt::Key_Up, SCAN_UP, QString());
    QTest::mousePress(keypadKey(*screen, QStringLiteral("7")), Qt::LeftButton);
    // Neither key was released by the test, so the two releases expected below can only come from
    // the screen letting go.
    close();
    open();
    keys << "d-1" << "d55" << "u55" << "u-1";
    EXPECT_TRUE(gameGot(keys)) << game.keys().join(' ').toStdString();
}

TEST_F(PlayScreenTest, TheKeypadShowsOnlyWhenSwitchedOnWithAKeyVisibleAndReleasesWhenItGoes)
{
    auto engine = std::make_shared<CountingEngine>();
    build(engine);
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->frameView() != nullptr; }, 5000));
    const FrameWatch& game = *engine->watches[0];
    ASSERT_TRUE(game.waitForGame());
    // A window that becomes active late moves the focus, and the screen
    // lets its held keys go when it loses the focus: press once it has it.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == screen; }, 5000));
    // Pressed and not released: the mouse button stays down while the panel is taken away below,
    // which is the case under test.
    QTest::mousePress(keypadKey(*screen, QStringLiteral("5")), Qt::LeftButton);
    EXPECT_TRUE(game.waitFor([](const FrameWatch& seen) { return seen.keys() == QStringList { "d53" }; }))
        << game.keys().join(QLatin1Char(' ')).toStdString();

    // Every base key hidden: no panel, and the held key's release is sent.
    std::set<QString> allHidden;
    for (const QString& id : baseKeyIds())
        allHidden.insert(id);
    GameSettings settings = core.library->games()[0].settings;
    settings.hiddenKeys = allHidden;
    // Goes through updateGameSettings() and not mutableGames(), since the open screen has to hear
    // of the change and rebuild its keypad.
    awaitDone(core.library->updateGameSettings(QStringLiteral("g1"), settings));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->findChild<VirtualKeypad*>(); }, 2000));
    EXPECT_TRUE(game.waitFor([](const FrameWatch& seen) { return seen.keys() == QStringList({ "d53", "u53" }); }))
        << game.keys().join(' ').toStdString();
    // The window must forget the panel as well; the screen dropping its widget is not enough.
    EXPECT_FALSE(core.window->keypadPanel(screen));

    settings.hiddenKeys.clear();
    awaitDone(core.library->updateGameSettings(QStringLiteral("g1"), settings));
    ASSERT_TRUE(QTest::qWaitFor([&] { return keypadKey(*screen, QStringLiteral("5")) != nullptr; }, 2000));
    // The general switch is checked on a newly opened screen, with the keys visible again, so that
    // the switch is the one reason left for the panel to be missing.
    core.settings->setKeypadOn(false);
    close();
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->frameView() != nullptr; }, 5000));
    EXPECT_FALSE(screen->findChild<VirtualKeypad*>()) << "the keypad switched off";
}

TEST_F(PlayScreenTest, ThePickerHidesTheGameAndLetsItsKeysGoUntilItCloses)
{
    auto engine = std::make_shared<CountingEngine>();
    build(engine);
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->frameView() != nullptr; }, 5000));
    const FrameWatch& game = *engine->watches[0];
    ASSERT_TRUE(game.waitForGame());
    // Held while the picker opens. The screen must release it, or the game would go on moving
    // while the player chooses another one.
    sendKey(screen, QEvent::KeyPress, Qt::Key_Up, SCAN_UP, QString());
    int panelClosed = 0;
    // Guarded by a QPointer, because closing a floating panel deletes it later on and the test
    // still asks about it afterwards.
    QPointer<QWidget> panel = new QLabel(QStringLiteral("panel"), &window);
    openFloatingPanel(panel, [&] { ++panelClosed; });
    screen->showGamePicker();
    EXPECT_TRUE(screen->isPicking());
    EXPECT_FALSE(isFloatingPanelOpen());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panelClosed, 0) << "the picker closes the panel without its callback";
    EXPECT_FALSE(game.engineShows());
    ASSERT_TRUE(screen->frameView());
    EXPECT_FALSE(screen->frameView()->isVisible());
    // An app that becomes active normally shows its game again. With the picker open this must be
    // left to hideGamePicker().
    screen->onGameAppLifecycle(Qt::ApplicationActive);
    EXPECT_FALSE(game.engineShows()) << "coming back to the app keeps a picking game hidden";

    screen->hideGamePicker();
    EXPECT_FALSE(screen->isPicking());
    EXPECT_TRUE(game.engineShows());
    // Hidden, the game drew nothing; shown again, it shows the key it got
    // let go as the picker came.
    EXPECT_TRUE(game.waitFor([](const FrameWatch& seen) { return seen.keys() == QStringList({ "d-1", "u-1" }); }))
        << game.keys().join(' ').toStdString();
    EXPECT_TRUE(screen->frameView() && screen->frameView()->isVisible());
    // The game went on in its old session: hiding and showing it did not start it again.
    EXPECT_EQ(engine->starts, 1);
}

// ---------------------------------------------------------------- the page and its top bar

// The main window's stack of pages: a loud first page, as the library is
// one, with the game's play screen pushed over it.
class PlayPageTest : public PlayScreenTest {
protected:
    GameScreen* pushGame()
    {
        // The route has to be registered before gameScreenRoute() is asked for a page.
        installGameScreenRoute();
        auto* first = new QWidget;
        // A plain QWidget does not paint its background by itself. With this set the page is
        // filled with the loud colour, and any of it showing through the play screen can be
        // counted.
        first->setAutoFillBackground(true);
        QPalette palette = first->palette();
        palette.setColor(QPalette::Window, LOUD);
        first->setPalette(palette);
        navigator = new views::PageNavigator(first);
        window.layout()->addWidget(navigator);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50); // the first page is on screen
        navigator->push(views::gameScreenRoute(QStringLiteral("g1")));
        // Null when the page on top is not a play screen. The wait below checks for that first,
        // and callers assert the result, because this function can record a failure but not stop
        // the test.
        auto* shown = qobject_cast<GameScreen*>(navigator->currentWidget());
        EXPECT_TRUE(shown && QTest::qWaitFor([&] { return shown->session() != nullptr; }, 10000));
        return shown;
    }

    // The top bar's back button, clicked as the user does.
    static void clickBack(GameScreen& shown)
    {
        QWidget* back = nullptr;
        // The button is found by its tooltip among the visible widgets, so the test depends on
        // that text. The failed assertion returns from this helper alone, not from the test that
        // called it.
        for (QWidget* widget : shown.findChildren<QWidget*>()) {
            if (widget->toolTip() == QStringLiteral("Quay Lại") && widget->isVisible())
                back = widget;
        }
        ASSERT_NE(back, nullptr);
        QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    }

    static constexpr QRgb LOUD = qRgb(255, 0, 255);
    views::PageNavigator* navigator = nullptr;
};

// One back button does two jobs. With the picker open the page count stays 2 and the game is shown
// again; on the next click the page is popped and the game goes on unseen.
TEST_F(PlayPageTest, BackClosesAnOpenPickerFirstThenLeavesTheGameRunningHidden)
{
    auto engine = std::make_shared<CountingEngine>();
    build(engine);
    GameScreen* shown = pushGame();
    ASSERT_TRUE(shown);
    const FrameWatch& game = *engine->watches[0];
    ASSERT_TRUE(game.waitForGame());
    shown->showGamePicker();
    clickBack(*shown);
    EXPECT_FALSE(shown->isPicking());
    EXPECT_EQ(navigator->pageCount(), 2) << "back with the picker open closes the picker only";
    EXPECT_TRUE(game.engineShows());

    clickBack(*shown);
    EXPECT_EQ(navigator->pageCount(), 1);
    EXPECT_FALSE(game.engineShows());
    EXPECT_EQ(game.stops(), 0);
    EXPECT_TRUE(core.runningGames->isGameRunning(QStringLiteral("g1"))) << "a left game runs on";
}

TEST_F(PlayPageTest, BackFromAFailedGameStopsIt)
{
    auto engine = std::make_shared<CountingEngine>();
    build(engine);
    core.library->mutableGames()[0].jarPath = QStringLiteral(ZRV_START_FAILS_JAR);
    GameScreen* shown = pushGame();
    ASSERT_TRUE(shown);
    // pushGame() hands the route no clock, so the poll that finds the error comes in real time and
    // the test just waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->findChild<GameErrorView*>() != nullptr; }, 10000));
    clickBack(*shown);
    EXPECT_EQ(navigator->pageCount(), 1);
    // Stopping goes on after the page has gone and may take the engine a while, so this waits.
    // Leaving a working game must not stop it; leaving a failed one must.
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine->watches[0]->stops() == 1; }, 15000));
    EXPECT_FALSE(core.runningGames->isGameRunning(QStringLiteral("g1")))
        << "a failed game must not stay listed as running";
}

// What the window really shows (its backing store) where the top bar is:
// the bar's own pixels in either theme, never what the page below left
// there. The strip of tabs used to claim it had no background, so the first
// page stayed visible under the game's name.
TEST_F(PlayPageTest, TheTopBarPaintsItsOwnBackgroundInBothThemes)
{
    // The golden images contain text, so the app's own fonts are loaded instead of whatever the
    // machine would choose.
    views::loadAppFonts();
    build(std::make_shared<CountingEngine>());
    core.library->mutableGames()[0].midletName = QStringLiteral("Input Echo"); // as the jar names it
    for (bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        views::setCurrentTheme(dark ? views::AppTheme::darkTheme() : views::AppTheme::light());
        GameScreen* shown = pushGame();
        ASSERT_TRUE(shown);
        QTest::qWait(400); // the page's fade-in is over
        auto* bar = shown->findChild<GameToolbar*>();
        ASSERT_NE(bar, nullptr);
        // Reads the pixels from the screen. QWidget::grab() would paint the bar afresh into an
        // image and so could not show what an unpainted area had left standing in the window.
        const QImage seen = window.screen()->grabWindow(window.winId()).toImage();
        const QImage barPixels = seen.copy(QRect(bar->mapTo(&window, QPoint()), bar->size()));
        int loud = 0;
        for (int y = 0; y < barPixels.height(); ++y) {
            // The alpha byte is masked off on both sides, so a grab with a different alpha still
            // matches by its colour.
            for (int x = 0; x < barPixels.width(); ++x)
                loud += (barPixels.pixel(x, y) & 0xFFFFFF) == (LOUD & 0xFFFFFF);
        }
        EXPECT_EQ(loud, 0) << "pixels of the page below show through the bar";
        testing::compareWithGolden(barPixels, dark ? QStringLiteral("play_top_bar_dark") : QStringLiteral("play_top_bar_light"));
        // The second theme needs a new stack of pages with a new loud first page, so the old one
        // goes. The pointer is cleared because pushGame() sets it again and nothing may use it in
        // between.
        delete navigator;
        navigator = nullptr;
    }
    views::setCurrentTheme(views::AppTheme::light());
}

TEST(FloatingPanel, OneAtATimeAndItsCallbackOnlyWhenAsked)
{
    QWidget window;
    QStringList closed;
    // QPointers turn null when their widget is deleted, which is how the end of the test sees that
    // both panels are gone and not just hidden.
    QPointer<QWidget> first = new QWidget(&window);
    QPointer<QWidget> second = new QWidget(&window);
    openFloatingPanel(first, [&] { closed.append(QStringLiteral("first")); });
    openFloatingPanel(second, [&] { closed.append(QStringLiteral("second")); });
    EXPECT_EQ(closed, QStringList { QStringLiteral("first") }) << "the next panel closes the one before";
    EXPECT_TRUE(isFloatingPanelOpen());
    // False closes the panel without its callback, so "second" is not added to the list. Opening
    // the second panel, by contrast, did run the first one's callback.
    closeFloatingPanel(false);
    EXPECT_FALSE(isFloatingPanelOpen());
    closeFloatingPanel(true); // none open: nothing
    EXPECT_EQ(closed, QStringList { QStringLiteral("first") });
    QTest::qWait(0);
    // The panels are deleted through the event loop. Deferred deletes are sent explicitly here, as
    // a nested wait does not have to carry them out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull() && second.isNull());
}

TEST(ScreenSizeMenu, OffersAutomaticOrTheTypedSizeAndTheDialogRefusesSmallSizes)
{
    QWidget parent;
    // Two levels: the outer one is empty until the callback runs, the inner one is empty when
    // automatic was chosen. A single optional could not tell "not called" from "automatic".
    std::optional<std::optional<QSize>> applied;
    // The third argument is the fixed size, here none, so the automatic entry is ticked. The test
    // holds the menu in a unique_ptr and so deletes it before its parent widget.
    std::unique_ptr<QMenu> automatic(screenSizeMenu(&parent, [&](std::optional<QSize> size) { applied = size; },
        std::nullopt, QSize(360, 640)));
    ASSERT_EQ(automatic->actions().size(), 2);
    EXPECT_EQ(automatic->title(), QStringLiteral("Cỡ Màn Game"));
    EXPECT_EQ(automatic->actions()[0]->text(), QStringLiteral("Tự Động (Theo Cửa Sổ)"));
    EXPECT_TRUE(automatic->actions()[0]->isChecked());
    EXPECT_EQ(automatic->actions()[1]->text(), QStringLiteral("Nhập Rộng x Cao…"));
    automatic->actions()[0]->trigger();
    EXPECT_EQ(applied, std::optional<std::optional<QSize>>(std::optional<QSize>()));
    std::unique_ptr<QMenu> fixed(screenSizeMenu(&parent, [](std::optional<QSize>) {}, QSize(800, 600), QSize(800, 600)));
    EXPECT_FALSE(fixed->actions()[0]->isChecked());
    EXPECT_EQ(fixed->actions()[1]->text(), QStringLiteral("Rộng x Cao: 800 x 600…"));
    EXPECT_TRUE(fixed->actions()[1]->isChecked());

    struct Case {
        const char* width;
        const char* height;
        std::optional<QSize> chosen;
    };
    // 400 × 300 is the smallest size accepted; a side one less, or an empty field, is refused. Too
    // large is not refused but cut to 8192.
    const Case cases[] = {
        { "399", "300", std::nullopt },
        { "400", "299", std::nullopt },
        { "", "300", std::nullopt },
        { "400", "300", QSize(400, 300) },
        { "9000", "9000", QSize(8192, 8192) },
    };
    for (const Case& c : cases) {
        // The fields start with the game's current 240 × 320 although that is under the minimum:
        // the limits are checked on applying, not on opening.
        ScreenSizeDialog dialog(QSize(240, 320));
        EXPECT_EQ(dialog.widthField()->text(), QStringLiteral("240"));
        dialog.widthField()->setText(QString::fromLatin1(c.width));
        dialog.heightField()->setText(QString::fromLatin1(c.height));
        // Called directly, so no dialog has to be shown or run. A refused size leaves the dialog's
        // result at its initial value, Rejected, and sets the error text.
        dialog.applyFields();
        EXPECT_EQ(dialog.chosenSize(), c.chosen) << c.width << " x " << c.height;
        EXPECT_EQ(dialog.errorText(), c.chosen ? QString() : QStringLiteral("Rộng Tối Thiểu 400, Cao Tối Thiểu 300"));
        EXPECT_EQ(dialog.result(), c.chosen ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }
}

TEST(LaunchGate, ARegistrationIsLiveBelow4000Ms)
{
    ProcessRecord record;
    record.at = 100000;
    // The age must be strictly below 4000 ms: 3999 is still live, 4000 no longer.
    EXPECT_TRUE(isLiveRecord(record, 100000 + 3999));
    EXPECT_FALSE(isLiveRecord(record, 100000 + 4000));
}

TEST_F(PlayScreenTest, AGameShownByAnotherLiveWindowIsBroughtForwardAndNotOpenedHere)
{
    const QString procs = data.path() + QStringLiteral("/procs");
    QDir().mkpath(procs);
    // Set before build(), so that the coordinator created there looks in this folder and not in
    // the user's own.
    procsDir = procs;
    build(std::make_shared<CountingEngine>());
    // The other process: the test's parent, alive for as long as the test runs.
    ProcessRecord other;
    other.pid = ::getppid();
    other.hwnd = 4242;
    other.window = QStringLiteral("g1");
    other.games = QStringList { QStringLiteral("g1") };
    // Writes the other process's record again with a chosen age, then has the coordinator read the
    // folder at once instead of waiting for its next look.
    const auto writeOther = [&](int64_t ageMs) {
        other.at = QDateTime::currentMSecsSinceEpoch() - ageMs;
        testing::writeAll(procs + QStringLiteral("/%1.json").arg(other.pid), QByteArray::fromStdString(other.toJson().dump()));
        awaitDone(core.coordinator->rescanRegistrations());
    };
    auto* overlay = new views::RootOverlay(&window);
    (void)overlay;
    writeOther(1000);
    ASSERT_TRUE(core.coordinator->peerRunningGame(QStringLiteral("g1")));
    const GameRecord game = *core.library->findGame(QStringLiteral("g1"));
    // False means that this window must not open the game. The other window is asked to come
    // forward and a toast says why.
    EXPECT_FALSE(tryLaunchGame(window, game));
    EXPECT_EQ(channel.count(QStringLiteral("focusWindow")), 1);
    bool toast = false;
    for (views::ToastView* view : window.findChildren<views::ToastView*>())
        toast |= view->message() == QStringLiteral("Game Đang Mở Ở Cửa Sổ Riêng");
    EXPECT_TRUE(toast);

    // 4500 ms is past the 4000 ms of the launch gate, yet the coordinator still lists the game.
    // The gate's own limit decides, so the launch goes ahead and the count of focus requests stays
    // at one.
    writeOther(4500); // still listed, but its heartbeat is too old for the gate
    ASSERT_TRUE(core.coordinator->peerRunningGame(QStringLiteral("g1")));
    EXPECT_TRUE(tryLaunchGame(window, game));
    EXPECT_EQ(channel.count(QStringLiteral("focusWindow")), 1);
}

// ---------------------------------------------------------------- real engine

TEST_F(PlayScreenTest, ATestMidletThroughTheEngineShowsCrispFramesAndItsTouches)
{
    std::shared_ptr<EngineHandle> engine = nativeEngine();
    // A fallback to the demo would draw other pixels and fail further down with a confusing
    // message, so the test stops here instead.
    ASSERT_TRUE(engine && engine->isNative()) << "the engine library did not load";
    build(engine);
    ownFixedSize(120, 160, ScaleMode::integer);
    core.library->mutableGames()[0].jarPath = QStringLiteral(ZRV_TOUCH_MARKS_JAR);
    core.settings->setKeypadOn(false); // the whole window for the frame
    window.resize(400, 560);
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->frameView() && !screen->frameView()->image().isNull(); }, 10000));
    GameScreenView* view = screen->frameView();
    const QRectF frame = view->frameRect();
    ASSERT_EQ(view->image().size(), QSize(120, 160));
    // Worked out from the rectangle rather than fixed, because the bars around the frame take part
    // of the window. The next checks make sure that it is a whole number of at least 2.
    const int scale = int(frame.width()) / 120;
    ASSERT_GE(scale, 2);
    ASSERT_EQ(frame.size(), QSizeF(120 * scale, 160 * scale)) << "a whole-number scale";
    // A press at frame pixel (30, 40), a drag out of the frame to the right,
    // the release there: marks at (30, 40) and, pinned, (119, 40).
    const QPoint press = (frame.topLeft() + QPointF(30 * scale + 1, 40 * scale + 1)).toPoint();
    // The extra pixel in the press point puts it inside the enlarged pixel and not on its border.
    // At a scale of 3 it is 91 right and 121 down from the frame's corner, and 91/3 and 121/3 drop
    // to 30 and 40.
    QTest::mousePress(view, Qt::LeftButton, {}, press);
    QTest::mouseMove(view, QPoint(view->width() - 1, press.y()));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(view->width() - 1, press.y()));
    // The mark at the right edge comes last, with the release. Once it is there the press has been
    // handled too, so the next line needs no wait of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->image().pixelColor(119, 40) == QColor(255, 255, 0); }, 5000));
    EXPECT_EQ(view->image().pixelColor(30, 40), QColor(255, 0, 0));
    compareWithGolden(view->image(), QStringLiteral("touch_marks_frame"));
    // Drawn with hard pixels at a whole-number scale.
    const QImage grab = view->grab().toImage().copy(frame.toRect());
    compareWithGolden(grab, QStringLiteral("touch_marks_view"));
    EXPECT_FALSE(screen->session()->stats().error);
}

std::string focusName()
{
    QWidget* focus = QApplication::focusWidget();
    // Goes into failure messages, to tell which widget held the focus instead of the expected one.
    // The class name helps when the object has no name.
    return focus ? focus->objectName().toStdString() + " " + focus->metaObject()->className() : "none";
}

QString screenKind(const LcduiHost& host)
{
    // Empty while the game has not shown a screen yet, so callers can poll this from the start
    // without a check of their own.
    return host.currentScreen() ? lcdui::textOf(*host.currentScreen(), "kind").value_or(QString()) : QString();
}

// The play screen of the library's game in a 400×720 window, its overlay
// polling on real timers, once the overlay is there.
void openWithOverlay(QWidget& window, GameScreen*& screen, LcduiHost*& host)
{
    window.resize(400, 720);
    // No clock is passed, so the screen uses real time. An assertion that fails in here leaves
    // just this function, with host still null, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    screen = new GameScreen(QStringLiteral("g1"), false, &window);
    window.layout()->addWidget(screen);
    screen->show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->findChild<LcduiHost*>() != nullptr; }, 10000));
    host = screen->findChild<LcduiHost*>();
}

// A game whose first screen is a List: with the engine's host drawing on it
// shows in the overlay over the frame; the keyboard moves its focus, the
// keypad's OK chooses the row, the TextBox it opens takes typed text from
// its desktop field, and "Lưu" brings the game's Alert with what it got.
TEST_F(PlayScreenTest, AGameListShowsAsDesktopControlsAndKeysAndTextReachTheGame)
{
    views::loadAppFonts();
    std::shared_ptr<EngineHandle> engine = nativeEngine();
    ASSERT_TRUE(engine && engine->isNative()) << "the engine library did not load";
    build(engine);
    core.library->mutableGames()[0].jarPath = QStringLiteral(ZRV_HOST_MENU_JAR);
    LcduiHost* host = nullptr;
    ASSERT_NO_FATAL_FAILURE(openWithOverlay(window, screen, host));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screenKind(*host) == QStringLiteral("list"); }, 20000));
    EXPECT_EQ(host->geometry(), screen->frameView()->geometry()) << "the overlay lies over the whole frame view";
    // The screen must have the focus before the arrow key, not a control of the overlay: the game
    // moves its own list focus and the overlay shows it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == screen; }, 2000)) << focusName();
    EXPECT_EQ(lcdui::integer(host->currentScreen()->value(QStringLiteral("focus"))), 0);
    const QImage listGrab = screen->grab().toImage();
    listGrab.save(QStringLiteral(ZRV_BINARY_DIR "/play_host_list_grab.png"));

    sendKey(screen, QEvent::KeyPress, Qt::Key_Down, 116, QString());
    sendKey(screen, QEvent::KeyRelease, Qt::Key_Down, 116, QString());
    // The focus index is read from what the game reports back. The key has to travel to the game
    // and the new state back to the overlay, hence the long limit.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return lcdui::integer(host->currentScreen()->value(QStringLiteral("focus"))) == 1; }, 10000))
        << "the arrow key moves the game's own focus";
    KeypadButton* ok = keypadKey(*screen, QStringLiteral("ok"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screenKind(*host) == QStringLiteral("textbox"); }, 20000))
        << "the keypad's OK selects the row and the game's commandAction opens its TextBox";

    auto* box = host->findChild<LcduiTextBox*>(QStringLiteral("LcduiTextBox"));
    ASSERT_NE(box, nullptr);
    // The key clicks go to the inner editor, which is the widget that takes the text, and not to
    // the field around it.
    QWidget* editor = box->field()->editor();
    QTest::mouseClick(editor, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->textFieldHasFocus(); }, 5000));
    const QString typed = QStringLiteral("Minh An");
    // The pause between the keys lets an update pass between field and game before the next
    // letter. toLatin1() is enough because the text has plain letters and a space.
    for (QChar c : typed) {
        QTest::keyClick(editor, c.toLatin1());
        QTest::qWait(15);
    }
    // Compares the text in the game's own screen state, not in the editor, so it proves that the
    // typing reached the game.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lcdui::textOf(*host->currentScreen(), "text") == typed; }, 10000));
    EXPECT_FALSE(screen->input().holdsAnyKey()) << "keys typed into the field stay out of the game";
    // A press beside the field gives the keys back to the game.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == screen; }, 2000))
        << focusName();

    QWidget* save = host->findChild<QWidget*>(QStringLiteral("SoftKeyLeft"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return screenKind(*host) == QStringLiteral("alert"); }, 20000));
    // The game builds this text from the name of its form, the command's label and the content it
    // holds, so one comparison covers both the command and the typed text.
    EXPECT_EQ(lcdui::textOf(*host->currentScreen(), "text"), QStringLiteral("textbox Lưu Minh An"));
    EXPECT_FALSE(screen->session()->stats().error);
}

// A Canvas that has commands, with host drawing: its soft keys show under
// the game's frame, which makes room for them and keeps the pointer beside
// them; F2, a tap on a soft key and a row of its options menu run the
// game's commands.
TEST_F(PlayScreenTest, ACanvasGamesCommandsSitOnSoftKeysUnderItsFrame)
{
    views::loadAppFonts();
    std::shared_ptr<EngineHandle> engine = nativeEngine();
    ASSERT_TRUE(engine && engine->isNative()) << "the engine library did not load";
    build(engine);
    core.library->mutableGames()[0].jarPath = QStringLiteral(ZRV_COMMAND_CANVAS_JAR);
    // Without the keypad the space below the frame belongs to the soft keys alone, which keeps the
    // geometry checks simple.
    core.settings->setKeypadOn(false);
    LcduiHost* host = nullptr;
    ASSERT_NO_FATAL_FAILURE(openWithOverlay(window, screen, host));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screenKind(*host) == QStringLiteral("canvas"); }, 20000));
    // Both lambdas read the current screen afresh at each call and dereference it unchecked, so
    // they are used only after the wait above has found a canvas. The game puts the name of the
    // last command run into its title.
    auto title = [&] { return lcdui::textOf(*host->currentScreen(), "title").value_or(QString()); };
    auto menuOpen = [&] { return lcdui::objectOf(*host->currentScreen(), "menu").has_value(); };

    // The height the overlay keeps for its soft keys. It must be more than zero, or the frame
    // would not have to make room and the next checks would prove nothing.
    const int bar = host->reservedBottom();
    ASSERT_GT(bar, 0);
    GameScreenView* view = screen->frameView();
    auto* keys = host->findChild<QWidget*>(QStringLiteral("SoftKeyBar"));
    ASSERT_TRUE(view && keys);
    // bottom() is the last row inside a QRect for both rectangles, so the off-by-one cancels out
    // and the difference is exactly the bar's height.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->geometry().bottom() + bar == host->geometry().bottom(); }, 5000))
        << "the frame ends where the soft keys begin";
    // The overlay and the view start at the same top, so the bar's top edge inside the overlay
    // equals the height of the view.
    EXPECT_EQ(keys->mapTo(host, QPoint(0, 0)).y(), view->geometry().height());
    // childAt() finds the widget that a click at this point would reach. The overlay lies over the
    // view, so getting the view here shows that the overlay lets the pointer through beside its
    // keys.
    QWidget* hit = screen->childAt(view->mapTo(screen, view->rect().center()));
    EXPECT_TRUE(hit == view || view->isAncestorOf(hit)) << "the game keeps the pointer beside the soft keys";

    sendKey(screen, QEvent::KeyPress, Qt::Key_F2, 68, QString());
    sendKey(screen, QEvent::KeyRelease, Qt::Key_F2, 68, QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return title() == QStringLiteral("Exit"); }, 10000))
        << "F2 runs the right soft key's command";

    QWidget* left = host->findChild<QWidget*>(QStringLiteral("SoftKeyLeft"));
    ASSERT_NE(left, nullptr);
    QTest::mouseClick(left, Qt::LeftButton, {}, left->rect().center());
    ASSERT_TRUE(QTest::qWaitFor(menuOpen, 10000)) << "the left soft key opens the options menu";
    // Rows are named by their index in the menu, counted from zero as the object name shows; this
    // row runs "About".
    QWidget* about = host->findChild<QWidget*>(QStringLiteral("LcduiMenuRow1"));
    ASSERT_NE(about, nullptr);
    QTest::mouseClick(about, Qt::LeftButton, {}, about->rect().center());
    // Both halves count: the command has run and the menu has closed. The title alone could change
    // while the menu still covered the game.
    ASSERT_TRUE(QTest::qWaitFor([&] { return title() == QStringLiteral("About") && !menuOpen(); }, 10000));
    EXPECT_FALSE(screen->session()->stats().error);
}

} // namespace
} // namespace zrv::app
