// Tests of the app's own windows as real `vantorelle` processes on a private
// X server: one game shown by one game window only, and a game window
// dragged to a new size.
#include "launcher/tests/x11_tools.h"

using namespace zrv::launcher::testing;
using zrv::app::Json;

namespace {

// A library of one game: the touch-marks test MIDlet.
void writeLibrary(const Launchers& launchers)
{
    QDir().mkpath(launchers.dataFolder() + "/library");
    const Json library = Json::array({ { { "id", "g1" }, { "name", "Touch Marks" }, { "jarPath", ZRV_TOUCH_MARKS_JAR } } });
    zrv::app::testing::writeAll(launchers.dataFolder() + "/library/library.json", QByteArray::fromStdString(library.dump()));
}

// The stored session-wide game screen size, or none.
std::optional<QSize> storedScreenSize(const Launchers& launchers)
{
    QFile file(launchers.dataFolder() + "/prefs.json");
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        const Json prefs = Json::parse(file.readAll().toStdString());
        const Json& size = prefs.at("screenSize");
        return QSize(size.at(0).get<int>(), size.at(1).get<int>());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

TEST(GameWindowResize, DraggingAWindowOfTheSessionSizeStoresTheNewSizeOnceAfterTheLastChange)
{
    Launchers launchers;
    writeLibrary(launchers);
    zrv::app::testing::writeAll(launchers.dataFolder() + "/prefs.json", R"({"screenSize":[500,400],"keypadOn":false})");
    std::unique_ptr<HelperProcess> game = launchers.startGameWindow(QStringLiteral("g1"), QStringLiteral("600x500"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return registeredGames(launchers, game->pid()) == QStringList { "g1" }; }, 30000))
        << game->lines().join('\n').toStdString();
    const QString window = shownWindowOf(game->pid());
    ASSERT_FALSE(window.isEmpty());
    QTest::qWait(1500); // the start's own fitting is over

    // Three drags 50 ms apart, as a user's edge drag arrives.
    QList<QSize> seen;
    for (int width : { 700, 760, 820 }) {
        runTool("xdotool", { "windowsize", window, QString::number(width), "640" });
        QTest::qWait(50);
    }
    // Every stored value for 2 s, in order.
    [[maybe_unused]] const bool never = QTest::qWaitFor([&] {
        const std::optional<QSize> stored = storedScreenSize(launchers);
        if (stored && (seen.isEmpty() || seen.last() != *stored))
            seen.append(*stored);
        return false;
    }, 2000);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), QSize(500, 400));
    ASSERT_EQ(seen.size(), 2) << "one new size, not one per drag";
    EXPECT_EQ(seen.last().width(), 820); // without the keypad the game area is the window's width
    EXPECT_LT(seen.last().height(), 640);
}

TEST(GameWindowsOfOneGame, TheSecondBringsTheFirstForwardAndExitsWithoutASession)
{
    Launchers launchers;
    writeLibrary(launchers);

    std::unique_ptr<HelperProcess> first = launchers.startGameWindow(QStringLiteral("g1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return registeredGames(launchers, first->pid()) == QStringList { "g1" }; }, 30000))
        << first->lines().join('\n').toStdString();
    const QString firstWindow = shownWindowOf(first->pid());

    std::unique_ptr<HelperProcess> second = launchers.startGameWindow(QStringLiteral("g1"));
    const qint64 secondPid = second->pid();
    bool listedTheGame = false;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        listedTheGame |= registeredGames(launchers, secondPid).value_or(QStringList()).contains("g1");
        return second->process().state() == QProcess::NotRunning;
    }, 30000)) << second->lines().join('\n').toStdString();
    EXPECT_EQ(second->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->process().exitCode(), 0);
    EXPECT_FALSE(listedTheGame);
    EXPECT_FALSE(QFile::exists(launchers.registration(secondPid)));
    EXPECT_EQ(first->process().state(), QProcess::Running);
    EXPECT_EQ(registeredGames(launchers, first->pid()), QStringList { "g1" });
    ASSERT_FALSE(firstWindow.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return runTool("xdotool", { "getwindowfocus" }) == firstWindow; }, 10000));
}

} // namespace
