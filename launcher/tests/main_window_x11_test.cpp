// The main window as a real `vantorelle` process on a private X server,
// driven with the keyboard and mouse as a user drives it: quitting through
// the File menu, the UI zoom resizing the real window, a tab's game moved
// to a game window of its own, and a .jar given on the command line.
#include "app/core/game_windows.h"
#include "app/core/process_coordinator.h"
#include "launcher/tests/x11_tools.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <csignal>
#include <functional>

using namespace zrv::launcher::testing;
using zrv::app::Json;
using zrv::app::testing::awaitValue;

namespace {

struct TestGame {
    QString id;
    QString name;
    QString jar;
};

// Three test MIDlets with jars of their own: the library tells games apart
// by their bytes.
const QList<TestGame> GAMES = {
    { "g1", "Tab One", ZRV_TOUCH_MARKS_JAR },
    { "g2", "Tab Two", ZRV_TOUCH_MARKS_B_JAR },
    { "g3", "Tab Three", ZRV_TOUCH_MARKS_C_JAR },
};

// A file's bytes; none while it does not exist.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeLibrary(const Launchers& launchers)
{
    Json library = Json::array();
    for (const TestGame& game : GAMES)
        library.push_back({ { "id", game.id.toStdString() }, { "name", game.name.toStdString() }, { "jarPath", game.jar.toStdString() },
            { "sizeBytes", QFileInfo(game.jar).size() } });
    QDir().mkpath(launchers.dataFolder() + "/library");
    zrv::app::testing::writeAll(launchers.dataFolder() + "/library/library.json", QByteArray::fromStdString(library.dump()));
}

// A main process whose window is up with the title bar built.
struct MainProcess {
    std::unique_ptr<HelperProcess> process;
    QString window;
};

MainProcess startMain(Launchers& launchers, const QStringList& arguments = {})
{
    MainProcess main { launchers.startMain(arguments), QString() };
    if (!launchers.awaitRegistration(main.process->pid())) {
        ADD_FAILURE() << "the main process never registered\n" << main.process->lines().join('\n').toStdString();
        return main;
    }
    main.window = shownWindowOf(main.process->pid());
    // The first frame ends the start; the menus are live from then on.
    if (!QTest::qWaitFor([&] { return fileBytes(launchers.timingLog()).contains(" ui first-frame"); }, 30000))
        ADD_FAILURE() << "no first frame\n" << main.process->lines().join('\n').toStdString();
    return main;
}

// Opens the games one after another in the main window, as a game window
// hands the main process a dropped .jar, each once the previous runs.
void openInMainWindow(Launchers& launchers, const MainProcess& main, int count)
{
    const QString procs = launchers.dataFolder() + "/procs";
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(awaitValue(zrv::app::handOffToMain(procs, GAMES[i].jar, zrv::app::SeparateWindow::no)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return registeredGames(launchers, main.process->pid()).value_or(QStringList()).size() == i + 1; },
            60000))
            << GAMES[i].name.toStdString() << "\n"
            << main.process->lines().join('\n').toStdString();
    }
}

// Clicks at the point of the focused window until the condition holds;
// false when three clicks did not bring it about.
bool clickUntil(const QString& window, QPoint point, int button, const std::function<bool()>& condition)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!focusWindow(window))
            return false;
        clickAt(window, point, button);
        if (QTest::qWaitFor(condition, 10000))
            return true;
    }
    return false;
}

// Opens "File", the title bar's first menu, with a click on its title;
// true once its popup is mapped. Nothing in it is chosen yet, so the
// keyboard picks from either end.
bool openFileMenu(const MainProcess& main)
{
    const int before = static_cast<int>(shownWindowsOf(main.process->pid()).size());
    return clickUntil(main.window, QPoint(20, 15), 1, [&] { return shownWindowsOf(main.process->pid()).size() > before; });
}

// "Thoát" ends the File menu: Up, with nothing chosen, goes to it.
bool chooseQuit(const MainProcess& main)
{
    if (!openFileMenu(main))
        return false;
    pressKeys({ "Up", "Return" });
    return true;
}

TEST(MainWindowQuit, WithNoGameRunningExitsWithZeroAndTakesItsRegistrationAlong)
{
    Launchers launchers;
    MainProcess main = startMain(launchers);
    ASSERT_FALSE(main.window.isEmpty());
    const qint64 pid = main.process->pid();

    ASSERT_TRUE(chooseQuit(main));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.process->process().state() == QProcess::NotRunning; }, 30000))
        << main.process->lines().join('\n').toStdString();
    EXPECT_EQ(main.process->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(main.process->process().exitCode(), 0);
    EXPECT_FALSE(QFile::exists(launchers.registration(pid)));
}

TEST(MainWindowQuit, WithTwoGamesRunningAsksAndStayingOrClosingTheQuestionKeepsBoth)
{
    Launchers launchers;
    writeLibrary(launchers);
    MainProcess main = startMain(launchers);
    ASSERT_FALSE(main.window.isEmpty());
    openInMainWindow(launchers, main, 2);
    const qint64 pid = main.process->pid();
    const QStringList bothGames { "g1", "g2" };

    const auto expectBothKept = [&](const char* how) {
        // A confirmed quit stops both games and exits within moments.
        EXPECT_FALSE(QTest::qWaitFor([&] { return main.process->process().state() == QProcess::NotRunning; }, 3000)) << how;
        EXPECT_EQ(registeredGames(launchers, pid), bothGames) << how;
    };

    ASSERT_TRUE(chooseQuit(main));
    QString question = shownWindowNamed(pid, QStringLiteral("Thoát App?"));
    ASSERT_FALSE(question.isEmpty()) << main.process->lines().join('\n').toStdString();
    // "Ở Lại" is the left half of the question's footer: 40 high, 18 above
    // its bottom edge.
    const QRect box = windowGeometry(question);
    const auto questionGone = [&] { return !shownWindowsOf(pid).contains(question); };
    EXPECT_TRUE(clickUntil(question, QPoint(box.width() / 4, box.height() - 18 - 20), 1, questionGone));
    expectBothKept("after Ở Lại");

    ASSERT_TRUE(chooseQuit(main));
    question = shownWindowNamed(pid, QStringLiteral("Thoát App?"));
    ASSERT_FALSE(question.isEmpty());
    bool closed = false;
    for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
        if (focusWindow(question))
            pressKeys({ "Escape" });
        closed = QTest::qWaitFor(questionGone, 10000);
    }
    EXPECT_TRUE(closed);
    expectBothKept("after closing the question");
}

TEST(MainWindowZoom, ChoosingX2DoublesTheRealWindow)
{
    Launchers launchers;
    MainProcess main = startMain(launchers, { "--size", "500x400" });
    ASSERT_FALSE(main.window.isEmpty());
    const QSize before = windowGeometry(main.window).size();
    ASSERT_EQ(before, QSize(500, 400));

    // Right goes on to "Cấu Hình" with its first entry, "Cài Đặt App",
    // chosen; "Phóng To" is below it, and its "x 2" after "x 1" and "x 1,5".
    ASSERT_TRUE(openFileMenu(main));
    pressKeys({ "Right", "Down", "Right", "Down", "Down", "Return" });
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowGeometry(main.window).size() == before * 2; }, 20000))
        << "the window is " << windowGeometry(main.window).width() << "x" << windowGeometry(main.window).height();
}

// The game bar of the main window's play screen: under the 30 high title
// bar, 38 high, the tabs right of the 40 wide back button; each tab is at
// least 96 wide.
QPoint firstTabPoint()
{
    return { 40 + 40, 30 + 38 / 2 };
}

TEST(TabGameToItsOwnWindow, TheShownFirstOfThreeMovesToAGameWindowAndTheSecondShowsHere)
{
    Launchers launchers;
    writeLibrary(launchers);
    MainProcess main = startMain(launchers);
    ASSERT_FALSE(main.window.isEmpty());
    openInMainWindow(launchers, main, 3);
    const qint64 pid = main.process->pid();

    // The last opened game shows; its first tab brings the first back. A
    // click that lands while the bar is still being built is clicked again,
    // as a user would.
    const auto showsTabOne = [&] { return windowName(main.window) == "Tab One"; };
    ASSERT_TRUE(clickUntil(main.window, firstTabPoint(), 1, showsTabOne)) << windowName(main.window).toStdString();

    // The tab's own menu, its first entry "Mở Cửa Sổ Riêng"; tried again
    // only while the game is still here and shown.
    std::optional<zrv::app::ProcessRecord> child;
    const auto childStarted = [&] {
        const QList<zrv::app::ProcessRecord> others = otherRegistrations(launchers, { pid });
        if (!others.isEmpty() && others.first().games == QStringList { "g1" })
            child = others.first();
        return child.has_value();
    };
    for (int attempt = 0; attempt < 3 && !child; ++attempt) {
        if (attempt > 0 && !(showsTabOne() && registeredGames(launchers, pid).value_or(QStringList()).contains("g1")))
            break;
        const int before = static_cast<int>(shownWindowsOf(pid).size());
        if (!clickUntil(main.window, firstTabPoint(), 3, [&] { return shownWindowsOf(pid).size() > before; }))
            continue;
        pressKeys({ "Down", "Return" });
        if (QTest::qWaitFor(childStarted, attempt == 2 ? 60000 : 20000))
            break;
    }
    ASSERT_TRUE(child.has_value()) << main.process->lines().join('\n').toStdString();
    struct ChildKiller {
        qint64 pid;
        ~ChildKiller() { ::kill(static_cast<pid_t>(pid), SIGKILL); }
    } killer { child->pid };

    EXPECT_EQ(child->window, QStringLiteral("g1"));
    const QString size = QStringLiteral("%1x%2").arg(zrv::app::DEFAULT_GAME_WINDOW_WIDTH).arg(zrv::app::DEFAULT_GAME_WINDOW_HEIGHT);
    const QStringList arguments = QString::fromUtf8(fileBytes(QStringLiteral("/proc/%1/cmdline").arg(child->pid)))
                                      .split(QChar(0), Qt::SkipEmptyParts)
                                      .mid(1);
    EXPECT_EQ(arguments, (QStringList { "--window", "g1", "--title", "Tab One", "--size", size }));
    const QString childWindow = shownWindowNamed(child->pid, QStringLiteral("Tab One"));
    ASSERT_FALSE(childWindow.isEmpty());
    EXPECT_EQ(windowGeometry(childWindow).size(), QSize(zrv::app::DEFAULT_GAME_WINDOW_WIDTH, zrv::app::DEFAULT_GAME_WINDOW_HEIGHT));

    // The game stopped here before its window started; the second shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowName(main.window) == "Tab Two"; }, 30000)) << windowName(main.window).toStdString();
    EXPECT_EQ(registeredGames(launchers, pid), (QStringList { "g2", "g3" }));
}

// The game-window process another process started, once it has
// registered the game it shows.
std::optional<zrv::app::ProcessRecord> awaitGameWindowProcess(const Launchers& launchers, const QList<qint64>& known, int timeoutMs)
{
    std::optional<zrv::app::ProcessRecord> found;
    [[maybe_unused]] const bool came = QTest::qWaitFor([&] {
        for (const zrv::app::ProcessRecord& record : otherRegistrations(launchers, known)) {
            if (record.window && record.games.contains(*record.window))
                found = record;
        }
        return found.has_value();
    }, timeoutMs);
    return found;
}

// The pixels of the window's grab that have exactly the colour.
int pixelsOfColour(const QImage& image, QRgb colour)
{
    int count = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            count += (line[x] & 0xFFFFFF) == (colour & 0xFFFFFF);
    }
    return count;
}

// The touch-marks game draws four quarters of these colours.
bool showsTouchMarks(const QString& windowId)
{
    const QImage grab = QGuiApplication::primaryScreen()->grabWindow(windowId.toULongLong()).toImage();
    for (QRgb quarter : { 0x2040A0u, 0x20A040u, 0xA02040u, 0x404040u }) {
        if (pixelsOfColour(grab, quarter) < 2000)
            return false;
    }
    return true;
}

// The main window's status strip, 28 high along its bottom edge: a line of
// one colour across the whole window, the strip's own surface below it.
bool showsStatusStrip(const QString& windowId)
{
    const QImage grab = QGuiApplication::primaryScreen()->grabWindow(windowId.toULongLong()).toImage().convertToFormat(QImage::Format_RGB32);
    const int top = grab.height() - 28;
    if (grab.width() < 10 || top < 1)
        return false;
    const QRgb line = grab.pixel(0, top);
    for (int x = 0; x < grab.width(); ++x) {
        if (grab.pixel(x, top) != line)
            return false;
    }
    return grab.pixel(2, top + 1) != line && grab.pixel(2, top - 1) != line;
}

struct ProcessKiller {
    qint64 pid;
    ~ProcessKiller() { ::kill(static_cast<pid_t>(pid), SIGKILL); }
};

TEST(JarOnTheCommandLine, AFreshStartImportsItAndShowsItsGameInAGameWindowAndASecondStartDoesTheSame)
{
    Launchers launchers; // a data folder with nothing in it
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<HelperProcess> main = launchers.startMain({ ZRV_TOUCH_MARKS_JAR });
    const qint64 mainPid = main->pid();

    const std::optional<zrv::app::ProcessRecord> first = awaitGameWindowProcess(launchers, { mainPid }, 60000);
    ASSERT_TRUE(first.has_value()) << main->lines().join('\n').toStdString();
    const ProcessKiller firstKiller { first->pid };
    const QString firstWindow = shownWindowOf(first->pid);
    ASSERT_FALSE(firstWindow.isEmpty());
    EXPECT_EQ(windowName(firstWindow), QStringLiteral("touch-marks")); // a new game is named after its file
    // Listed as the X server lists its windows, and showing the game.
    const QString hexId = QStringLiteral("0x%1").arg(firstWindow.toULongLong(), 0, 16);
    EXPECT_TRUE(runTool("xwininfo", { "-root", "-tree" }).contains(hexId + " \"touch-marks\"")) << hexId.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTouchMarks(firstWindow); }, 30000));
    const qint64 shownAfterMs = clock.elapsed();
    ::testing::Test::RecordProperty("fresh_start_to_game_frame_ms", static_cast<int>(shownAfterMs));
    std::fprintf(stderr, "fresh start to the game's frame: %lld ms\n", static_cast<long long>(shownAfterMs));
    EXPECT_EQ(main->process().state(), QProcess::Running);
    EXPECT_EQ(otherRegistrations(launchers, {}).size(), 2);
    const QString mainWindow = shownWindowOf(mainPid);
    ASSERT_FALSE(mainWindow.isEmpty());
    // Raised, as the game window opened over it.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        runTool("xdotool", { "windowraise", mainWindow });
        return showsStatusStrip(mainWindow);
    }, 10000)) << "the main window's status strip";

    // A second start with another .jar hands it to the live main process
    // and leaves; the main process opens that game in a window of its own.
    std::unique_ptr<HelperProcess> second = launchers.startMain({ ZRV_TOUCH_MARKS_B_JAR });
    ASSERT_TRUE(second->waitForExit(30000)) << second->lines().join('\n').toStdString();
    EXPECT_EQ(second->process().exitCode(), 0);
    const std::optional<zrv::app::ProcessRecord> other = awaitGameWindowProcess(launchers, { mainPid, first->pid }, 60000);
    ASSERT_TRUE(other.has_value()) << main->lines().join('\n').toStdString();
    const ProcessKiller otherKiller { other->pid };
    EXPECT_NE(other->window, first->window);
    const QString otherWindow = shownWindowOf(other->pid);
    ASSERT_FALSE(otherWindow.isEmpty());
    EXPECT_EQ(windowName(otherWindow), QStringLiteral("touch-marks-b"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsTouchMarks(otherWindow); }, 30000));
}

} // namespace
