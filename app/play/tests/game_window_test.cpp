// Tests of the play screen's side of its window, against a scripted window
// channel and a fake clock, with the input echo game played by the engine
// library: the window fitted to the game and the keypad,
// the keypad grown below or beside, the game following the window the user
// drags, the remembered size of a separate window, and a game moved to a
// window of its own.
#include "app/core/game_windows.h"
#include "app/core/views/page_navigator.h"
#include "app/play/game_screen_sizing.h"
#include "app/play/game_window.h"
#include "app/core/window_sizing.h"
#include "app/play/tests/play_screen_fixture.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unistd.h>

namespace zrv::app {
namespace {

using testing::awaitDone;
using testing::CountingEngine;
using testing::FrameWatch;
using testing::PlayScreenTest;

// The reply the scripted launcher gives to setSize, in the map form the window code reads back;
// the tests pass the size the window got, which may be smaller than the one asked for.
QVariant sizeAnswer(double width, double height, bool maximized = false)
{
    return QVariantMap { { QStringLiteral("width"), width }, { QStringLiteral("height"), height },
        { QStringLiteral("maximized"), maximized } };
}

// Sides are rounded to the nearest whole number, so a size sent as doubles compares exactly with a
// QSize. A missing key reads as 0, which makes a malformed request show up as a wrong size.
QSize askedSize(const QVariant& argument)
{
    const QVariantMap map = argument.toMap();
    return QSize(std::lround(map.value(QStringLiteral("width")).toDouble()),
        std::lround(map.value(QStringLiteral("height")).toDouble()));
}

// Checks the arithmetic alone, without a window. On each axis the shortfall, requested minus
// obtained, comes off the game's size, a shortfall of one is ignored, and the result is held at
// 400 x 300 or more.
TEST(WindowFitting, ShrinkToWhatTheWindowGot)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        QSizeF obtained;
        QSize expected;
    };
    // The request is 318 taller than the game, standing for what surrounds it in the window. An
    // obtained height of 850 is thus 68 short of 918, and 600 - 68 gives 532. In the 100 x 100
    // case the plain subtraction would give 100 x -218, so the least size takes over. A width that
    // is not a number falls to 400 while the height, met in full, stays 600.
    const QSize size(800, 600);
    const QSizeF requested(800, 918);
    const Case cases[] = {
        { { 800, 850 }, { 800, 532 } }, // 68 short: the game loses 68
        { { 799, 917 }, { 800, 600 } }, // within the launcher's rounding
        { { 700, 918 }, { 700, 600 } },
        { { 100, 100 }, { 400, 300 } }, // never below the least size
        { { nan, 918 }, { 400, 600 } },
    };
    for (const Case& c : cases) {
        // Names the obtained size in a failure message, since the cases share one expectation
        // line.
        SCOPED_TRACE(::testing::PrintToString(std::vector<double> { c.obtained.width(), c.obtained.height() }));
        EXPECT_EQ(shrinkToWindow(size, requested, c.obtained), c.expected);
    }
    // With no answer from the launcher there is nothing to shrink by, so the size comes back
    // unchanged.
    EXPECT_EQ(shrinkToWindow(size, requested, std::nullopt), size);
    EXPECT_EQ(clampWindowSize(350, 250), QSize(400, 300));
}

// The keypad's growth and the window metrics outlive a single test, so both are put back before
// and after each one. A growth left behind would make the next screen treat its window as already
// grown.
class GameWindowTest : public PlayScreenTest {
protected:
    void SetUp() override
    {
        keypadGrowth().reset();
        WindowMetrics::instance().setWindowMaximized(false);
    }
    void TearDown() override
    {
        // The base goes first, so that whatever its teardown changes in the shared state is
        // cleared by the two resets that follow.
        PlayScreenTest::TearDown();
        keypadGrowth().reset();
        WindowMetrics::instance().setWindowMaximized(false);
    }

    // The height of the keypad panel the screen laid out.
    int keypadPanelHeight() const
    {
        // Gives 0 when no panel is laid out, so callers can compare heights without a null check.
        const QWidget* panel = core.window->keypadPanel(screen);
        return panel ? panel->height() : 0;
    }

    // The watch on the session the screen started, once it runs.
    std::shared_ptr<FrameWatch> startedSession(CountingEngine& engine)
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value. Callers that need the watch must check the returned pointer, which
        // is null when the engine made none.
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->session() != nullptr; }, 5000));
        if (engine.watches.isEmpty())
            return nullptr;
        EXPECT_TRUE(engine.watches.last()->waitForGame());
        return engine.watches.last();
    }

    // A separate window of a session-wide 800 x 600 with the keypad below,
    // whose launcher gives at most a window short of the first one asked for
    // by shortBy (as a screen too small would): the game's size.
    QSize fitWithAnswer(QSize shortBy)
    {
        auto engine = std::make_shared<CountingEngine>();
        build(engine);
        core.settings->setScreenSize(QSize(800, 600), StoreSize::no);
        keypadGrowth() = KeypadGrowth {}; // the window was grown for the keypad before
        // Held by shared pointer because the lambda stays in the channel after this helper
        // returns; a reference to a local would dangle.
        auto largest = std::make_shared<std::optional<QSize>>();
        channel.answer = [shortBy, largest](const QString& method, const QVariant& argument) -> std::optional<QVariant> {
            if (method != QStringLiteral("setSize"))
                return std::nullopt;
            // The first request sets the cap for the whole test. With shortBy 0 x 68, a request of
            // 800 x H gets 800 x (H - 68), and a later, smaller request is granted as asked
            // because boundedTo limits each side separately.
            const QSize asked = askedSize(argument);
            if (!*largest)
                *largest = asked - shortBy;
            const QSize given = asked.boundedTo(**largest);
            return sizeAnswer(given.width(), given.height());
        };
        open(QStringLiteral("g1"), true);
        startedSession(*engine);
        // Makes sure a real panel was laid out, so that the sum expected below does include the
        // keypad.
        EXPECT_GT(keypadPanelHeight(), 100);
        EXPECT_EQ(setSizeCalls().value(0), QSize(800, 600 + 58 + keypadPanelHeight())); // the top bar is 58
        // The screen, the session setting and the size the engine was started with must agree. The
        // last of these shows that the window was fitted before the game started, so the game does
        // not begin at 800 x 600 and then get resized.
        EXPECT_EQ(screen->currentSize(), core.settings->sessionScreenSize());
        EXPECT_EQ(engine->startSizes.value(0), core.settings->sessionScreenSize());
        return core.settings->sessionScreenSize().value_or(QSize());
    }

    // A separate window whose frame ends at bottom on a screen whose usable
    // area ends at 1040, opened with the keypad shown.
    void growForKeypadWithBottom(int bottom)
    {
        // The frame's bottom decides the outcome: the keypad fits below when bottom plus the
        // panel's height is at most 1040. There is room to the right in either case, as 900 + 324
        // is 1224, well inside 1920.
        build(std::make_shared<CountingEngine>());
        channel.answer = [bottom](const QString& method, const QVariant&) -> std::optional<QVariant> {
            if (method == QStringLiteral("windowInfo"))
                return QVariant(QVariantMap { { QStringLiteral("bottom"), bottom }, { QStringLiteral("right"), 900 },
                    { QStringLiteral("workBottom"), 1040 }, { QStringLiteral("workRight"), 1920 }, { QStringLiteral("scale"), 1.0 } });
            return std::nullopt;
        };
        open(QStringLiteral("g1"), true);
        // The growth is decided while the event loop runs, after open has returned, so the tests
        // may read it once it holds a value.
        ASSERT_TRUE(QTest::qWaitFor([] { return keypadGrowth().has_value(); }, 5000));
    }

    // Keeps the order of the requests and leaves other channel calls out. Tests compare the whole
    // list, so an extra setSize fails them as surely as a wrong one.
    QList<QSize> setSizeCalls() const
    {
        QList<QSize> sizes;
        for (const auto& call : channel.calls) {
            if (call.first == QStringLiteral("setSize"))
                sizes.append(askedSize(call.second));
        }
        return sizes;
    }
};

// The window comes back 68 short in height, and the game alone gives up the difference: 600 - 68 =
// 532. The keypad and the top bar keep their heights.
TEST_F(GameWindowTest, ASessionSizeWithTheKeypadBelowAsksForTheWholeWindowAndShrinksToWhatItGot)
{
    EXPECT_EQ(fitWithAnswer({ 0, 68 }), QSize(800, 532));
}

// One short on each axis counts as rounding; shrinking here would turn 800 x 600 into 799 x 599.
TEST_F(GameWindowTest, AWindowWithinTheLaunchersRoundingKeepsTheSessionSize)
{
    EXPECT_EQ(fitWithAnswer({ 1, 1 }), QSize(800, 600));
}

TEST_F(GameWindowTest, TheKeypadGoesBesideAndWidensTheWindowBy324WhenBelowWouldPassTheScreen)
{
    growForKeypadWithBottom(1000);
    // Guards the premise: the panel must be taller than 40, or it would fit below and the test
    // would prove nothing.
    ASSERT_GT(1000 + keypadPanelHeight(), 1040);
    EXPECT_EQ(keypadGrowth()->width, 324);
    EXPECT_EQ(keypadGrowth()->height, 0);
    EXPECT_TRUE(keypadGrowth()->beside);
    EXPECT_TRUE(screen->isKeypadBeside());
    // This size leaves out the keypad's growth, which is why the 324 is added to it for the
    // expected request.
    const QSizeF window = screen->sizing().window().windowSize();
    EXPECT_EQ(setSizeCalls(), QList<QSize> { QSize(window.width() + 324, window.height()) });
}

TEST_F(GameWindowTest, TheKeypadGrowsTheWindowBelowWhenTheScreenHoldsIt)
{
    growForKeypadWithBottom(700);
    EXPECT_EQ(keypadGrowth()->width, 0);
    // Guards the opposite premise: the panel may be at most 340 tall to end within the usable
    // area.
    ASSERT_LE(700 + keypadPanelHeight(), 1040);
    EXPECT_EQ(keypadGrowth()->height, keypadPanelHeight());
    EXPECT_FALSE(keypadGrowth()->beside);
    EXPECT_FALSE(screen->isKeypadBeside());
    const QSizeF window = screen->sizing().window().windowSize();
    EXPECT_EQ(setSizeCalls(), QList<QSize> { QSize(window.width(), window.height() + keypadPanelHeight()) });
}

// Plays two drags against the fake clock to show that each one restarts the 200 ms wait, then
// repeats with a filled window to separate the session's size from the stored one.
TEST_F(GameWindowTest, DraggingTheWindowMovesTheSessionSizeOnce200MsAfterTheLastResize)
{
    auto engine = std::make_shared<CountingEngine>();
    build(engine);
    core.settings->setScreenSize(QSize(500, 400), StoreSize::yes);
    bool filled = false;
    // Captures filled by reference, so the test can switch the window's state later without a new
    // script. Size requests are granted in full here.
    channel.answer = [&filled](const QString& method, const QVariant& argument) -> std::optional<QVariant> {
        if (method == QStringLiteral("setSize")) {
            const QSize asked = askedSize(argument);
            return sizeAnswer(asked.width(), asked.height());
        }
        if (method == QStringLiteral("filled"))
            return QVariant(filled);
        return std::nullopt;
    };
    open(QStringLiteral("g1"), true);
    std::shared_ptr<FrameWatch> game = startedSession(*engine);
    ASSERT_TRUE(game);
    // What the game was told since it started: the sizes after any it had.
    const qsizetype earlier = game->sizes().size();
    const auto resizes = [&] {
        QList<QSize> sizes;
        for (const QString& size : game->sizes().mid(earlier)) {
            // An entry holds four characters before the sides, which are written as width x
            // height; mid(4) drops them and the split gives the two numbers.
            const QStringList sides = size.mid(4).split(QLatin1Char('x'));
            sizes.append(QSize(sides.value(0).toInt(), sides.value(1).toInt()));
        }
        return sizes;
    };
    const QSize before = screen->currentSize();
    const auto drag = [&](int dw, int dh) {
        // Counted before the widget changes, so the screen already knows of a user's resize when
        // the new size reaches it.
        WindowMetrics::instance().countUserResize();
        window.resize(window.width() + dw, window.height() + dh);
        // Lets the event loop deliver the resize before the fake clock moves; otherwise the wait
        // would be measured from the wrong moment.
        QTest::qWait(1);
    };
    drag(30, 20);
    clock->advanceTo(clock->now + 100);
    drag(30, 20);
    // Now 299 ms after the first drag but 199 ms after the second. A wait that was not restarted
    // would have ended by now, so an unchanged size proves the restart.
    clock->advanceTo(clock->now + 199);
    QTest::qWait(1);
    EXPECT_EQ(screen->currentSize(), before);
    clock->advanceTo(clock->now + 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !resizes().isEmpty(); }, 5000));
    // The game follows the area left for it inside the window, not the window itself, and the
    // result is clamped to the least size.
    const QSize box = *screen->sizing().viewBox();
    const QSize expected = clampWindowSize(box.width(), box.height());
    EXPECT_NE(expected, before);
    // Leaves real time for a second, unwanted resize to arrive before the list is compared.
    testing::spin(50);
    EXPECT_EQ(resizes(), QList<QSize> { expected }) << "one resize, 200 ms after the last change";
    EXPECT_EQ(core.settings->sessionScreenSize(), expected);
    // The preferences reach the disk some time after the setting changes, so the file is polled
    // for the new width.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QString::fromUtf8(testing::readAll(data.path() + QStringLiteral("/prefs.json")))
        .contains(QString::number(expected.width())); }, 2000));

    // A window filling the screen: the size is used, the stored one stays.
    filled = true;
    // Only the width changes, so the two widths differ and the checks on the file below can tell
    // the old size from the new one.
    drag(40, 0);
    clock->advanceTo(clock->now + 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return resizes().size() == 2; }, 5000));
    QTest::qWait(20);
    const QSize filledSize = resizes()[1];
    EXPECT_EQ(core.settings->sessionScreenSize(), filledSize);
    EXPECT_TRUE(QString::fromUtf8(testing::readAll(data.path() + QStringLiteral("/prefs.json"))).contains(QString::number(expected.width())));
    EXPECT_FALSE(QString::fromUtf8(testing::readAll(data.path() + QStringLiteral("/prefs.json"))).contains(QString::number(filledSize.width())));
}

// A game with its own size must ignore the wait that the drag test relies on: after a user's
// resize and 1000 ms it has been told nothing new, and the session size is still unset.
TEST_F(GameWindowTest, AGameOwnFixedSizeDoesNotFollowTheWindow)
{
    auto engine = std::make_shared<CountingEngine>();
    build(engine);
    ownFixedSize(480, 360, ScaleMode::fit);
    open(QStringLiteral("g1"), true);
    std::shared_ptr<FrameWatch> game = startedSession(*engine);
    ASSERT_TRUE(game);
    // Waiting for a frame of the fixed size puts the sizes sent at the start behind us before the
    // list is copied for comparison.
    ASSERT_TRUE(game->waitFor([](const FrameWatch& seen) { return seen.frame().size() == QSize(480, 360); }, 10000));
    const QStringList told = game->sizes();
    WindowMetrics::instance().countUserResize();
    window.resize(window.width() + 50, window.height() + 50);
    QTest::qWait(1);
    clock->advanceTo(clock->now + 1000);
    game->session()->keyDown(49); // a frame drawn after anything the resize might have sent
    ASSERT_TRUE(game->waitFor([](const FrameWatch& seen) { return seen.keys().contains("d49"); }));
    EXPECT_EQ(game->sizes(), told);
    EXPECT_EQ(game->frame().size(), QSize(480, 360));
    EXPECT_EQ(screen->currentSize(), QSize(480, 360));
    EXPECT_EQ(core.settings->sessionScreenSize(), std::nullopt);
}

TEST_F(GameWindowTest, ASeparateWindowSavesItsSizeOnce1SecondAfterTheLastResizeAndNeverWhileZoomed)
{
    const QString procs = data.path() + QStringLiteral("/procs");
    QDir().mkpath(procs);
    procsDir = procs;
    build(std::make_shared<CountingEngine>());
    bool filled = false;
    channel.answer = [&filled](const QString& method, const QVariant&) -> std::optional<QVariant> {
        if (method == QStringLiteral("filled"))
            return QVariant(filled);
        return std::nullopt;
    };
    const QString sizes = data.path() + QStringLiteral("/window-sizes.json");
    open(QStringLiteral("g1"), true);
    QTest::qWait(5);
    // Lets the save caused by opening the window happen now. The file is then removed, so its
    // presence later can only mean a new save.
    clock->advanceTo(clock->now + 1000); // the first layout's size
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(sizes); }, 2000));
    QFile::remove(sizes);
    // The resizes fall at 0, 300 and 600 ms, to widths 620, 640 and 660, and the clock ends at
    // 900. The step of 700 below brings it to 1600, exactly 1000 after the last one, and the saved
    // size is that last 660 x 720.
    for (int i = 1; i <= 3; ++i) {
        window.resize(600 + 20 * i, 720);
        QTest::qWait(1);
        clock->advanceTo(clock->now + 300);
    }
    QTest::qWait(5);
    EXPECT_FALSE(QFile::exists(sizes));
    clock->advanceTo(clock->now + 700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(sizes); }, 2000));
    EXPECT_EQ(savedWindowSize(*core.coordinator, QStringLiteral("g1")), QSizeF(660, 720));
    QFile::remove(sizes);
    clock->advanceTo(clock->now + 5000);
    QTest::qWait(5);
    EXPECT_FALSE(QFile::exists(sizes)); // saved once

    // A filled window's size is not one to reopen with, so after the same 1000 ms no file may
    // appear.
    filled = true;
    window.resize(1200, 900);
    QTest::qWait(1);
    clock->advanceTo(clock->now + 1000);
    QTest::qWait(20);
    EXPECT_FALSE(QFile::exists(sizes));
}

// Runs three games in tabs, with records of other processes that already show g1 and g3. Moving a
// game then ends in a focus request to such a window, which lets the order of stop and hand-over
// be observed.
TEST_F(GameWindowTest, MovingTheShownTabGameStopsItThenOpensItsWindowAndShowsTheNeighbour)
{
    const QString procs = data.path() + QStringLiteral("/procs");
    QDir().mkpath(procs);
    procsDir = procs;
    auto engine = std::make_shared<CountingEngine>();
    build(engine);
    for (const char* id : { "g2", "g3" }) {
        GameRecord game = core.library->games()[0];
        game.id = QString::fromLatin1(id);
        game.name = QString::fromLatin1(id);
        core.library->mutableGames().append(game);
    }
    // The three run in this process already, each its own echo game.
    QList<std::shared_ptr<SessionBackend>> sessions;
    // Sessions start in library order, so index 0 is g1, 1 is g2 and 2 is g3 in both sessions and
    // watches. Registering them as running lets a screen take over the existing session instead of
    // starting another.
    for (const GameRecord& game : core.library->games()) {
        sessions.append(testing::awaitValue(engine->startSession(game, 240, 320, data.path())));
        core.runningGames->registerRunningEntry({ game.id, QSize(240, 320), sessions.last() });
    }
    const QList<std::shared_ptr<FrameWatch>>& games = engine->watches;
    ASSERT_EQ(games.size(), 3);
    // A live window process already shows g1, so opening its window brings that forward.
    ProcessRecord other;
    // The parent process is alive during the test and is not the test itself, so the record stands
    // for another window's process.
    other.pid = ::getppid();
    other.hwnd = 4242;
    other.window = QStringLiteral("g1");
    other.at = QDateTime::currentMSecsSinceEpoch();
    testing::writeAll(procs + QStringLiteral("/%1.json").arg(other.pid), QByteArray::fromStdString(other.toJson().dump()));
    other.pid = 1; // and another one g3: never a program started by the test
    other.hwnd = 4343;
    other.window = QStringLiteral("g3");
    testing::writeAll(procs + QStringLiteral("/1.json"), QByteArray::fromStdString(other.toJson().dump()));
    // Reads the files just written. The two checks that follow matter because without a known peer
    // the move would have no window to bring forward.
    awaitDone(core.coordinator->rescanRegistrations());
    ASSERT_TRUE(core.coordinator->peerByWindow(QStringLiteral("g1")));
    ASSERT_TRUE(core.coordinator->peerByWindow(QStringLiteral("g3")));
    // Stays -1 if focusWindow is not called at all. A 0 would mean the window was asked while g1
    // still ran here, and 1 means it had been stopped first.
    int stopsAtFocus = -1;
    channel.onCall = [&](const QString& method, const QVariant&) {
        if (method == QStringLiteral("focusWindow"))
            stopsAtFocus = games[0]->stops();
    };
    installGameScreenRoute();
    auto* navigator = new views::PageNavigator(new QWidget());
    window.layout()->addWidget(navigator);
    navigator->push(views::gameScreenRoute(QStringLiteral("g1")));
    auto* shown = qobject_cast<GameScreen*>(navigator->currentWidget());
    ASSERT_TRUE(shown);
    // The screen must have taken over the running session before the move, so that the stop is
    // counted on g1's own watch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->session() == sessions[0]; }, 5000));

    awaitDone(shown->sizing().window().moveGameToWindow(QStringLiteral("g1")));
    EXPECT_EQ(stopsAtFocus, 1); // stopped here before the window was asked
    EXPECT_FALSE(core.runningGames->isGameRunning(QStringLiteral("g1")));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* next = qobject_cast<GameScreen*>(navigator->currentWidget());
        return next && next->gameId() == QStringLiteral("g2");
    }, 2000));
    auto* second = qobject_cast<GameScreen*>(navigator->currentWidget());
    // The bottom page and one game screen: g2 replaced g1's page rather than being pushed on top
    // of it.
    EXPECT_EQ(navigator->pageCount(), 2);

    // A tab that is not on screen: stopped and moved, the shown game stays.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->session() == sessions[1]; }, 5000));
    // The request goes through g2's screen although it concerns g3, so the stop must follow the
    // given id and not the screen's own game.
    awaitDone(second->sizing().window().moveGameToWindow(QStringLiteral("g3")));
    EXPECT_EQ(games[2]->stops(), 1);
    EXPECT_EQ(games[1]->stops(), 0);
    EXPECT_EQ(navigator->currentWidget(), second);
    // Takes the pages down while stopsAtFocus and the watches, which the channel's callback refers
    // to, still exist.
    delete navigator;
}

TEST_F(GameWindowTest, InTheMainWindowTheGameNamesTheWindowAndLendsTheMenuBarItsEntriesUntilItCloses)
{
    auto engine = std::make_shared<CountingEngine>();
    build(engine);
    open();
    startedSession(*engine);
    // Collects the titles in the order they were set, so a repeated or passing title shows up too.
    const auto titles = [&] {
        QStringList shown;
        for (const auto& call : channel.calls) {
            if (call.first == QStringLiteral("setTitle"))
                shown.append(call.second.toString());
        }
        return shown;
    };
    EXPECT_EQ(titles(), QStringList { QStringLiteral("Thử") });
    EXPECT_EQ(channel.count(QStringLiteral("resetIcon")), 1); // the game has no icon of its own
    MenuActionRegistry& registry = MenuActionRegistry::instance();
    ASSERT_TRUE(registry.screenSizeMenu());
    ASSERT_TRUE(registry.gameMenu());
    EXPECT_TRUE(registry.sizeControlBuilder());
    // Fetches the row afresh at each call, because its label and check mark change with the
    // applied size and a copy taken earlier would be stale.
    const auto typedRow = [&] { return std::get<MenuEntry>(registry.screenSizeMenu()->entries.at(1)); };
    EXPECT_EQ(typedRow().label, QStringLiteral("Nhập Rộng x Cao…"));

    screen->sizing().applyScreenSize(QSize(800, 600));
    EXPECT_EQ(typedRow().label, QStringLiteral("Rộng x Cao: 800 x 600…"));
    EXPECT_EQ(typedRow().checked, std::optional<bool>(true));

    // Closing must undo what the screen lent out: the title and the icon go back, and the
    // registry, which outlives the screen, must not keep entries belonging to a game that is gone.
    close();
    EXPECT_EQ(titles().last(), QStringLiteral("Vantorelle"));
    EXPECT_EQ(channel.count(QStringLiteral("resetIcon")), 2);
    EXPECT_FALSE(registry.screenSizeMenu());
    EXPECT_FALSE(registry.gameMenu());
    EXPECT_FALSE(registry.sizeControlBuilder());
}

} // namespace
} // namespace zrv::app
