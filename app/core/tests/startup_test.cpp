// app/core tests: start-up routing in real launcher processes, the engine
// bootstrap against the real engine library (and a stand-in of another
// content hash), game-window starts, the window-channel calls and the
// wiring of the core.
#include "app/core/appcore/app_core.h"
#include "app/core/game_windows.h"
#include "app/core/keep_awake.h"
#include "app/core/shell/startup.h"
#include "app/core/tests/test_support.h"
#include "app/core/tests/test_window_channel.h"
#include "app/core/timing_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>

using namespace zrv::app;
using namespace zrv::app::testing;

namespace {

// Timing mode is decided once per process: the in-process tests run in it,
// with the timing log in a folder of their own.
const bool g_timingMode = [] {
    // Being static, the folder lives until the process ends. The variables are set while the
    // globals of this file are initialised, so they stand before main() runs the first test.
    static QTemporaryDir temp;
    qputenv("ZRV_TIMING", "1");
    // Launchers do not write to this folder: environment() gives them the TEMP of their own
    // fixture, so marks of the in-process tests never mix with those that timingMarks() reads.
    qputenv("TEMP", QFile::encodeName(temp.path()));
    return true;
}();

// The macro is a string literal pasted to the file name, so variant "stub" gives the folder
// followed by /zrv_startup_launcher_stub. The tests use "real", "stub" and "none".
QString launcherPath(const QString& variant)
{
    return QStringLiteral(ZRV_STARTUP_LAUNCHER_DIR "/zrv_startup_launcher_") + variant;
}

// A data folder and timing log of one test, and the launchers it starts.
class StartupFixture : public ::testing::Test {
protected:
    // Starts from the environment of the test process and overwrites what must differ per test.
    // Each launcher of one test gets the same data folder, which is how they find each other's
    // registrations and requests.
    QProcessEnvironment environment() const
    {
        // The copy already holds the ZRV_TIMING and TEMP that g_timingMode set. The inserts below
        // replace both, so TEMP must be set here for the timing log to land in m_temp.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ZRV_TIMING"), QStringLiteral("1"));
        env.insert(QStringLiteral("ZRV_DATA_DIR"), dataDir());
        env.insert(QStringLiteral("TEMP"), m_temp.path());
        return env;
    }

    // Starts one launcher build with the fixture's environment. The caller owns the process;
    // several may run at once, as in the tests of a second start.
    std::unique_ptr<HelperProcess> launch(const QString& variant, const QStringList& arguments,
        const QProcessEnvironment& extra = QProcessEnvironment())
    {
        QProcessEnvironment env = environment();
        // The extra variables go in last and so win over the fixture's own. The default argument
        // has no keys and leaves the environment as it is.
        for (const QString& key : extra.keys())
            env.insert(key, extra.value(key));
        return std::make_unique<HelperProcess>(launcherPath(variant), arguments, env);
    }

    QString dataDir() const { return m_data.path(); }
    // Live processes keep a <pid>.json here, and requests to the main process appear as .req
    // files. Tests that loop over cases remove the folder between rounds.
    QString procsDir() const { return dataDir() + QStringLiteral("/procs"); }

    // Returns the mark names in the order of the log. A log that does not exist yet gives an empty
    // list, so the method can be polled while a launcher is still starting.
    QStringList timingMarks() const
    {
        QFile log(m_temp.path() + QStringLiteral("/zrv-timing.log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList marks;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            // A mark is all that follows the second space: for "12 345 first-frame" the offset is
            // 2 + 3 + 2 = 7, which leaves "first-frame". The empty piece after the final newline
            // has one part and is skipped.
            if (parts.size() >= 3)
                marks.append(QString::fromUtf8(line.mid(parts[0].size() + parts[1].size() + 2)));
        }
        return marks;
    }

    // Reads the requests without removing them. They come in the order of their file names, which
    // need not be the order of sending, and a missing folder gives an empty list.
    QStringList requests() const
    {
        QStringList texts;
        for (const QString& name : QDir(procsDir()).entryList({ QStringLiteral("*.req") }, QDir::Files))
            texts.append(QString::fromUtf8(readAll(procsDir() + QLatin1Char('/') + name)));
        return texts;
    }

    // Creates the parent folders first and returns the path for use in place. In the default bytes
    // the space after \x04 matters: a hex escape takes every hex digit that follows, so an "a"
    // right there would become part of it.
    QString writeJar(const QString& path, const QByteArray& bytes = QByteArrayLiteral("PK\x03\x04 a game archive"))
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeAll(path, bytes);
        return path;
    }

    // A library of one game, id and name as given, whose .jar is in games/.
    QString addLibraryGame(const QString& id, const QString& name)
    {
        // The .jar must be written before the library entry is built, because sizeBytes below is
        // read from the file on disk.
        const QString jar = writeJar(dataDir() + QStringLiteral("/library/games/") + id + QStringLiteral(".jar"));
        const Json library = Json::array({ Json { { "id", id.toStdString() }, { "name", name.toStdString() },
            { "jarPath", jar.toStdString() }, { "sizeBytes", QFileInfo(jar).size() } } });
        writeAll(dataDir() + QStringLiteral("/library/library.json"), QByteArray::fromStdString(library.dump(2)));
        return jar;
    }

    // Waits for a launcher's "core" line and answers it.
    static QString awaitCore(HelperProcess& launcher)
    {
        // A missing line is reported with EXPECT and gives an empty string, since ASSERT cannot be
        // used in a function that returns a value. Callers take the pid from the second word of
        // the line.
        std::optional<QString> core = launcher.waitForLine(QStringLiteral("core "), 30000);
        EXPECT_TRUE(core.has_value()) << launcher.lines().join('\n').toStdString();
        return core.value_or(QString());
    }

    // Waits for a launcher to leave: exit code 0, never shown, never built
    // a core, never registered.
    void expectRoutedAway(HelperProcess& launcher)
    {
        // A failed ASSERT returns from this helper only; the test that called it goes on. Waiting
        // for the exit first means that the lines checked below are those of a finished run.
        ASSERT_TRUE(launcher.waitForExit(30000)) << launcher.lines().join('\n').toStdString();
        EXPECT_EQ(launcher.process().exitCode(), 0);
        EXPECT_TRUE(launcher.linesStartingWith(QStringLiteral("window-shown")).isEmpty());
        EXPECT_TRUE(launcher.linesStartingWith(QStringLiteral("core ")).isEmpty());
        // The registration would carry the launcher's own pid, so the file of a main process in
        // the same folder does not disturb this check.
        EXPECT_FALSE(QFile::exists(procsDir() + QStringLiteral("/%1.json").arg(launcher.pid())));
    }

    // Kills the processes a launcher started (their "args" lines, inherited
    // standard output) other than itself.
    static void killChildren(HelperProcess& launcher)
    {
        // A line reads "args <pid> <arguments>". Children write to the output they inherited, so
        // their lines turn up among those of the launcher that started them.
        for (const QString& line : launcher.linesStartingWith(QStringLiteral("args "))) {
            const qint64 pid = line.section(QLatin1Char(' '), 1, 1).toLongLong();
            // A word that is no number converts to 0, and kill() with 0 would signal the whole
            // process group, the test itself included. Hence the check for a positive pid.
            if (pid != launcher.pid() && pid > 0)
                ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    }

    // Both folders are deleted with the fixture, after the test body has ended and its local
    // launchers have been destroyed.
    QTemporaryDir m_data;
    QTemporaryDir m_temp;
};

TEST_F(StartupFixture, FirstStartMarksEveryStepInOrderWithTheRealEngine)
{
    // No arguments and an empty data folder: the core line must show "-" both for the window id
    // and for the pending path.
    auto main = launch(QStringLiteral("real"), {});
    const QString core = awaitCore(*main);
    EXPECT_TRUE(core.contains(QStringLiteral("window=- pending=- engine=native"))) << core.toStdString();
    // "first-frame" is the last mark expected, so once it is there the whole list can be compared,
    // order and absence of extra marks included.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timingMarks().contains(QStringLiteral("first-frame")); }, 20000))
        << timingMarks().join(',').toStdString();
    EXPECT_EQ(timingMarks(), (QStringList { "main", "core", "dataDir", "loaded", "services", "runApp", "first-frame" }));
    EXPECT_FALSE(main->linesStartingWith(QStringLiteral("window-shown")).isEmpty());
    // The real engine took init_app, ui_set_native, the SoundFont asset and
    // the device identity.
    ASSERT_TRUE(main->waitForLine(QStringLiteral("engine-call 30 0"), 20000)) << main->lines().join('\n').toStdString();
    EXPECT_FALSE(main->lines().join('\n').contains(QStringLiteral("MIDI")));
    // This is a snapshot taken after call 30 was seen. value() gives an empty string when the list
    // is too short, so a missing call fails the comparison instead of reading past the end.
    const QStringList calls = main->linesStartingWith(QStringLiteral("engine-call"));
    EXPECT_EQ(calls.value(0), QStringLiteral("engine-call 16 0"));
    EXPECT_EQ(calls.value(1), QStringLiteral("engine-call 24 0"));
    // Waited for by itself, because this call may come after the snapshot above. Its order
    // relative to call 30 is not checked.
    ASSERT_TRUE(main->waitForLine(QStringLiteral("engine-call 19 0"), 20000)) << calls.join('\n').toStdString();
    EXPECT_TRUE(main->waitForLine(QStringLiteral("call markMain")));
    // The registration is polled, as it need not be on disk at the moment the core line is
    // printed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(procsDir() + QStringLiteral("/%1.json").arg(main->pid())); }, 10000));
}

// Without the library's opener in the main process, what reaches it stays
// where the test can read it.
QProcessEnvironment keepingOpens()
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("ZRV_TEST_KEEP_OPENS"), QStringLiteral("1"));
    return env;
}

TEST_F(StartupFixture, ASecondStartHandsANewJarToTheLiveMainAndLeaves)
{
    auto main = launch(QStringLiteral("none"), {}, keepingOpens());
    // The core line is "core <pid> window=...", so section 1 is the pid that names the
    // registration file.
    const QString mainPid = awaitCore(*main).section(QLatin1Char(' '), 1, 1);
    // The second start can only treat the main process as live once it is registered; launching
    // earlier would make the outcome depend on timing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(procsDir() + QStringLiteral("/") + mainPid + QStringLiteral(".json")); }, 10000));
    const QString jar = writeJar(m_temp.path() + QStringLiteral("/new/Game.jar"));

    // Only the main process got the variable that keeps opens. The second launcher still meets it,
    // because both have the same ZRV_DATA_DIR.
    auto second = launch(QStringLiteral("none"), { jar });
    expectRoutedAway(*second);
    // The game is not in the library, so the path travels as a "window:" request. Comparing the
    // whole list also shows that no focus request came with it.
    EXPECT_EQ(requests(), QStringList { QStringLiteral("window:") + jar });
    // A bare third start with the main alive hands it a focus request.
    auto third = launch(QStringLiteral("none"), {});
    expectRoutedAway(*third);
    // The request of the second start may still lie in the folder, so this looks for "focus" among
    // the texts instead of comparing the list.
    EXPECT_TRUE(requests().contains(QStringLiteral("focus"))) << requests().join(',').toStdString();
}

TEST_F(StartupFixture, AJarWithoutALiveMainBecomesThePendingPathOfANewMain)
{
    const QString jar = writeJar(m_temp.path() + QStringLiteral("/new/Other.JAR"));
    // The empty word after --open counts as no path, so the bare argument is taken, and its ending
    // matches although it is in capitals.
    auto main = launch(QStringLiteral("none"), { QStringLiteral("--open"), QString(), jar }, keepingOpens());
    const QString core = awaitCore(*main);
    EXPECT_TRUE(core.contains(QStringLiteral("window=- pending=") + jar + QStringLiteral(" engine=fallback"))) << core.toStdString();
    // The process that received the path became the main one, so it keeps the path itself and
    // writes no request file.
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(StartupFixture, ALibraryGameThatAGameWindowShowsIsFocusedThere)
{
    const QString libraryJar = addLibraryGame(QStringLiteral("g1"), QStringLiteral("Snake"));
    // The helper stands in for a game window: it registers in the procs folder under the window id
    // g1 with g1 as its game, without any user interface.
    HelperProcess window({ QStringLiteral("coordinator"), procsDir(), QStringLiteral("window:g1"), QStringLiteral("g1") });
    ASSERT_TRUE(window.waitForLine(QStringLiteral("started")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(procsDir() + QStringLiteral("/%1.json").arg(window.pid())); }, 10000));
    // The copy has the same bytes as the library's g1.jar but another folder and file name, so a
    // comparison of paths could not find the game.
    const QString copy = writeJar(m_temp.path() + QStringLiteral("/copy/Snake.jar"), readAll(libraryJar));

    auto starter = launch(QStringLiteral("none"), { copy });
    expectRoutedAway(*starter);
    // The starter prints its own calls to the window channel. The number in this one is the peer's
    // pid, which shows that the right process was addressed.
    EXPECT_FALSE(starter->linesStartingWith(QStringLiteral("call focusWindow %1").arg(window.pid())).isEmpty())
        << starter->lines().join('\n').toStdString();
    EXPECT_TRUE(requests().isEmpty()); // a game window gets no "show:" request
}

TEST_F(StartupFixture, ASecondStartWithAGameTheMainWindowRunsShowsItThere)
{
    // Two library games; the main window shows g1, then g2 (g1 runs on hidden).
    const QString folder = dataDir() + QStringLiteral("/library/games/");
    // The two archives differ in content and in size, 10 and 11 bytes, so the copy made below can
    // match only the first game.
    const QString snake = writeJar(folder + QStringLiteral("g1.jar"), QByteArrayLiteral("PK\x03\x04 snake"));
    const QString tetris = writeJar(folder + QStringLiteral("g2.jar"), QByteArrayLiteral("PK\x03\x04 tetris"));
    const Json library = Json::array({
        Json { { "id", "g1" }, { "name", "Snake" }, { "jarPath", snake.toStdString() }, { "sizeBytes", QFileInfo(snake).size() } },
        Json { { "id", "g2" }, { "name", "Tetris" }, { "jarPath", tetris.toStdString() }, { "sizeBytes", QFileInfo(tetris).size() } },
    });
    writeAll(dataDir() + QStringLiteral("/library/library.json"), QByteArray::fromStdString(library.dump(2)));
    QProcessEnvironment action;
    // The launcher plays the listed games in turn. Afterwards g2 is on screen, which makes a later
    // return to g1 visible as a new "showing g1" line.
    action.insert(QStringLiteral("ZRV_TEST_PLAY"), QStringLiteral("g1,g2"));
    auto main = launch(QStringLiteral("none"), {}, action);
    const QString mainPid = awaitCore(*main).section(QLatin1Char(' '), 1, 1);
    ASSERT_TRUE(main->waitForLine(QStringLiteral("showing g2"), 20000)) << main->lines().join('\n').toStdString();
    const QString registration = procsDir() + QStringLiteral("/") + mainPid + QStringLiteral(".json");
    // The file may exist before it names the running games. The starter must not be launched until
    // g1 is listed, quotes included, or it could not know where the game runs.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return QFile::exists(registration) && readAll(registration).contains("\"g1\"");
    }, 10000));

    // The same bytes under another name: the known game, running in the main window.
    const QString copy = writeJar(m_temp.path() + QStringLiteral("/copy/Snake v2.jar"), readAll(snake));
    auto starter = launch(QStringLiteral("none"), { copy });
    expectRoutedAway(*starter);
    // The first "showing g1" line comes from the scripted play at the start. Only a second one
    // proves that the other launcher's request brought the game back.
    EXPECT_TRUE(main->waitForLines(QStringLiteral("showing g1"), 2, 20000)) << main->lines().join('\n').toStdString();
}

TEST_F(StartupFixture, ALibraryGameNobodyShowsGetsItsOwnWindowAtItsSavedSize)
{
    // The id holds "-" and "_" on purpose: the window id keeps them, while the app id checked
    // below drops them and ends in "g1x".
    const QString jar = addLibraryGame(QStringLiteral("g-1_x"), QStringLiteral("Snake II"));
    writeAll(dataDir() + QStringLiteral("/window-sizes.json"), R"({"g-1_x":[801,600]})");
    auto window = launch(QStringLiteral("none"), { jar });
    const QString core = awaitCore(*window);
    EXPECT_TRUE(core.contains(QStringLiteral("window=g-1_x pending=-"))) << core.toStdString();
    ASSERT_TRUE(window->waitForLine(QStringLiteral("window-shown")));
    EXPECT_TRUE(window->waitForLine(QStringLiteral("call setTitle Snake II")));
    EXPECT_TRUE(window->waitForLine(QStringLiteral("call setAppId Vantorelle.Window.g1x")));
    // The whole argument is compared as compact JSON text, so the order of the keys counts:
    // "height" stands before "width".
    EXPECT_TRUE(window->waitForLine(QStringLiteral(R"(call setSize {"height":600,"width":801})")))
        << window->lines().join('\n').toStdString();
}

// A host without the engine, or with one of another content hash, runs on
// the fallback handle and calls no engine function.
TEST_F(StartupFixture, AnEngineThatCannotBeLoadedLeavesTheFallbackAndNoEngineCall)
{
    // Each variant fails to load for its own reason, yet the visible result must be the same: a
    // fallback handle, two log lines and no engine call.
    struct Case {
        const char* variant;
        const char* logged; // part of the one log line
    };
    const Case cases[] = {
        { "none", "is not loaded in this process" },
        { "stub", "differs from the UI's" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        auto main = launch(QString::fromUtf8(c.variant), {});
        const QString core = awaitCore(*main);
        EXPECT_TRUE(core.contains(QStringLiteral("engine=fallback"))) << core.toStdString();
        // Two separate failures are logged: loading the game engine, and then passing the device
        // code down to it. The second shows that start-up went on after the first.
        ASSERT_TRUE(main->waitForLine(QStringLiteral("Nạp lõi game lỗi: ")));
        EXPECT_TRUE(main->waitForLine(QStringLiteral("Đưa mã máy xuống lõi lỗi: ")));
        EXPECT_TRUE(main->lines().join('\n').contains(QString::fromUtf8(c.logged))) << main->lines().join('\n').toStdString();
        EXPECT_TRUE(main->linesStartingWith(QStringLiteral("engine-call")).isEmpty());
        EXPECT_TRUE(main->linesStartingWith(QStringLiteral("stub-called")).isEmpty());
        // The process must be gone before the folder is removed, or it could register again. A
        // registration left behind could make the next launcher hand over to it instead of
        // building its own core.
        main->kill();
        main->waitForExit();
        QDir(procsDir()).removeRecursively();
    }
}

TEST_F(StartupFixture, OpenGameWindowStartsALauncherWithTheGamesSize)
{
    // Without a saved size the window starts at 550x450; with [801,600] stored for g1 it must
    // start at 801x600.
    struct Case {
        const char* savedSizes; // window-sizes.json, or null
        const char* size;
    };
    const Case cases[] = {
        { nullptr, "550x450" },
        { R"({"g1":[801,600]})", "801x600" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Each case sets up its own file state, so the case without saved sizes holds wherever it
        // stands in the table.
        QFile::remove(dataDir() + QStringLiteral("/window-sizes.json"));
        if (c.savedSizes)
            writeAll(dataDir() + QStringLiteral("/window-sizes.json"), c.savedSizes);
        QProcessEnvironment action;
        // The value is the game id and the title, parted by "|"; they return below as --window g1
        // and --title T.
        action.insert(QStringLiteral("ZRV_TEST_OPEN_WINDOW"), QStringLiteral("g1|T"));
        auto main = launch(QStringLiteral("none"), {}, action);
        ASSERT_TRUE(main->waitForLine(QStringLiteral("opened 1"), 30000)) << main->lines().join('\n').toStdString();
        const QString expected = QStringLiteral(" --window g1 --title T --size ") + QString::fromUtf8(c.size);
        // Only the end of the line is compared, because it begins with the new process's pid,
        // which is not known here. The main launcher's own "args" line is passed over the same
        // way.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (const QString& line : main->linesStartingWith(QStringLiteral("args ")))
                if (line.endsWith(expected))
                    return true;
            return false;
        }, 20000)) << main->lines().join('\n').toStdString();
        EXPECT_TRUE(main->linesStartingWith(QStringLiteral("call yieldFront")).size() == 1);
        // The opened game window is a process of its own and does not end with its starter. Its
        // pid is read from the main launcher's output, so it is killed first.
        killChildren(*main);
        main->kill();
        main->waitForExit();
        QDir(procsDir()).removeRecursively();
    }
}

TEST_F(StartupFixture, OpenGameWindowFocusesThePeerThatShowsTheGame)
{
    TestWindowChannel channel;
    // From here on the code under test sends its window calls to this local object, which counts
    // them. It is taken out again at the end, before it goes out of scope.
    installWindowChannel(&channel);
    HelperProcess peer({ QStringLiteral("coordinator"), procsDir(), QStringLiteral("window:g1"), QStringLiteral("g1") });
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("started")));
    // A coordinator without a window id, acting in the test process itself. Its peers are real
    // processes in the same procs folder.
    ProcessCoordinator coordinator(procsDir(), std::nullopt);
    // The peer's file may appear after a heartbeat has run, so each round awaits a new one and
    // then looks again.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        awaitDone(coordinator.heartbeat());
        return coordinator.peerByWindow(QStringLiteral("g1")).has_value();
    }, 10000));
    // The result is true here as well, although no process was started: showing the game in its
    // existing window counts as success.
    EXPECT_TRUE(awaitValue(openGameWindow(coordinator, QStringLiteral("g1"), QStringLiteral("T"))));
    EXPECT_EQ(channel.count(QStringLiteral("focusWindow")), 1);
    EXPECT_EQ(channel.count(QStringLiteral("yieldFront")), 0); // nothing was started
    coordinator.stopHeartbeat();
    installWindowChannel(nullptr);
}

TEST_F(StartupFixture, RequestLoginAsksTheLiveMainAndBringsItForward)
{
    TestWindowChannel channel;
    installWindowChannel(&channel);
    HelperProcess main({ QStringLiteral("coordinator"), procsDir(), QStringLiteral("main"), QString(), QStringLiteral("-1") });
    ASSERT_TRUE(main.waitForLine(QStringLiteral("started")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(procsDir() + QStringLiteral("/%1.json").arg(main.pid())); }, 10000));
    // This side plays the game window g1 that needs a login. It finds the main process through the
    // procs folder, hence the wait for the registration above.
    ProcessCoordinator window(procsDir(), QStringLiteral("g1"));
    requestLogin(window);
    // requestLogin() returns nothing to wait on, so the focus call serves as the sign that its
    // work has got that far.
    ASSERT_TRUE(QTest::qWaitFor([&] { return channel.count(QStringLiteral("focusWindow")) == 1; }, 10000));
    QStringList texts = requests();
    // The files are listed by name, not by time of sending; sorting the texts makes the comparison
    // independent of that.
    texts.sort();
    EXPECT_EQ(texts, (QStringList { QStringLiteral("focus"), QStringLiteral("login") }));
    EXPECT_EQ(channel.count(QStringLiteral("yieldFront")), 1);
    installWindowChannel(nullptr);
}

TEST_F(StartupFixture, CloseAndAwaitExitWaitsUntilThePeerHasGone)
{
    TestWindowChannel channel;
    installWindowChannel(&channel);
    HelperProcess peer({ QStringLiteral("coordinator"), procsDir(), QStringLiteral("window:g1"), QStringLiteral("g1") });
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("started")));
    // The launcher asks the other process to end; here it ends a little later.
    channel.onCall = [&peer](const QString& method, const QVariant&) {
        // Ending the peer only after 300 ms forces the code under test to wait. Were it killed at
        // once, a version that never waits could pass.
        if (method == QStringLiteral("closeWindow"))
            QTimer::singleShot(300, [&peer] { peer.kill(); });
    };
    // The record is filled by hand instead of read from the procs folder. The peer has no real
    // window, so its pid serves as the handle too.
    ProcessRecord record;
    record.pid = peer.pid();
    record.hwnd = peer.pid();
    record.window = QStringLiteral("g1");
    EXPECT_TRUE(awaitValue(closeAndAwaitExit(record)));
    EXPECT_EQ(channel.count(QStringLiteral("closeWindow")), 1);
    // One query could at best find the peer gone. Two or more show that it was asked for again
    // while it was still alive.
    EXPECT_GE(channel.count(QStringLiteral("alivePids")), 2);
    installWindowChannel(nullptr);
}

TEST_F(StartupFixture, ShowMainWindowTwiceWithinTenSecondsStartsOneMain)
{
    QProcessEnvironment action;
    action.insert(QStringLiteral("ZRV_TEST_SHOW_MAIN"), QStringLiteral("1"));
    auto window = launch(QStringLiteral("none"), { QStringLiteral("--window"), QStringLiteral("g1") }, action);
    ASSERT_TRUE(window->waitForLine(QStringLiteral("show-main done"), 30000)) << window->lines().join('\n').toStdString();
    // The started main routes itself and builds its core.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->linesStartingWith(QStringLiteral("core ")).size() == 2; }, 30000))
        << window->lines().join('\n').toStdString();
    // A wrongly started second main would need a moment to print its line; counting at once could
    // miss it.
    spin(500);
    QStringList bareStarts;
    // A start without arguments prints "args <pid> " with two spaces, the second at the end. The
    // game window's own line, "args <pid> --window g1", has three and is left out.
    for (const QString& line : window->linesStartingWith(QStringLiteral("args ")))
        if (line.count(QLatin1Char(' ')) == 2 && line.endsWith(QLatin1Char(' ')))
            bareStarts.append(line);
    EXPECT_EQ(bareStarts.size(), 1) << window->lines().join('\n').toStdString();
    killChildren(*window);
}

TEST(StartupArguments, RouteByTheirFlags)
{
    // An empty optional means that the flag or path is missing. A flag as the last word has no
    // value, and "/a.txt" is no .jar, so "flag_last" gives neither. An explicit --open path is
    // taken whatever its ending, as "/a.bin" shows.
    struct Case {
        const char* name;
        QStringList arguments;
        std::optional<QString> windowId;
        std::optional<QString> openPath;
    };
    const Case cases[] = {
        { "window_and_open", { "--window", "g1", "--open", "/a.jar" }, QStringLiteral("g1"), QStringLiteral("/a.jar") },
        // An empty word after --open counts as missing; a bare .jar in capitals is taken.
        { "empty_open_then_bare", { "--open", "", "/x/B.JAR", "/y/c.jar" }, std::nullopt, QStringLiteral("/x/B.JAR") },
        { "flag_last", { "/a.txt", "--window" }, std::nullopt, std::nullopt },
        { "open_wins_over_bare", { "/b.jar", "--open", "/a.bin" }, std::nullopt, QStringLiteral("/a.bin") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(argValue(c.arguments, QStringLiteral("--window")), c.windowId);
        EXPECT_EQ(openPathFromArgs(c.arguments), c.openPath);
    }
    // Only ASCII letters and digits stay: from "a-B_9.é z" the dash, underscore, dot, accented
    // letter and space fall out, which leaves "aB9z".
    EXPECT_EQ(gameWindowAppId(QStringLiteral("a-B_9.é z")), QStringLiteral("Vantorelle.Window.aB9z"));
}

// The launcher's calls to a main process (no procs folder: the open queue
// keeps the first path pending).
TEST(WindowCalls, ActAsTheLauncherAsks)
{
    // An empty pending value means that the call must queue nothing; separate is then not looked
    // at.
    struct Case {
        const char* name;
        const char* method;
        QVariant argument;
        std::optional<QString> pending;
        SeparateWindow separate;
    };
    const Case cases[] = {
        { "open_with_empty", "openWith", QStringLiteral(""), std::nullopt, SeparateWindow::no },
        { "open_with", "openWith", QStringLiteral("/g/a.jar"), QStringLiteral("/g/a.jar"), SeparateWindow::yes },
        { "drop_list", "dropFiles", QVariantList { QStringLiteral("/g/A.JAR"), QStringLiteral("/g/notes.txt"), 5 },
            QStringLiteral("/g/A.JAR"), SeparateWindow::no },
        { "drop_none", "dropFiles", QVariant(), std::nullopt, SeparateWindow::no },
        { "drop_only_text", "dropFiles", QVariantList { QStringLiteral("/g/notes.txt") }, std::nullopt, SeparateWindow::no },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new coordinator for each case, so that a path left pending by one case cannot show up
        // in the next.
        ProcessCoordinator coordinator(std::nullopt, std::nullopt);
        onWindowCall(coordinator, QString::fromUtf8(c.method), c.argument);
        // Gives the path and the wish for a window of its own. In "drop_list" the text file and
        // the number 5 are passed over, so "/g/A.JAR" is the one that stays.
        auto pending = coordinator.takePendingOpen();
        EXPECT_EQ(pending ? std::optional<QString>(pending->first) : std::nullopt, c.pending);
        if (pending) {
            EXPECT_EQ(pending->second, c.separate);
        }
    }

    TestWindowChannel channel;
    installWindowChannel(&channel);
    ProcessCoordinator main(std::nullopt, std::nullopt);
    // WindowMetrics is shared by the whole process and other tests may have raised the counter, so
    // the test measures the difference: one step for each of the two calls.
    const int before = WindowMetrics::instance().windowMetricsCounter();
    onWindowCall(main, QStringLiteral("userResized"), true);
    EXPECT_TRUE(WindowMetrics::instance().windowMaximized());
    onWindowCall(main, QStringLiteral("userResized"), false);
    EXPECT_FALSE(WindowMetrics::instance().windowMaximized());
    EXPECT_EQ(WindowMetrics::instance().windowMetricsCounter(), before + 2);
    onWindowCall(main, QStringLiteral("openMain"), QVariant());
    EXPECT_EQ(channel.count(QStringLiteral("focusSelf")), 1);
    installWindowChannel(nullptr);
}

// Answers "setSize" with what it was asked, as a window that fits.
class SizingChannel : public TestWindowChannel {
public:
    // Only "setSize" is handled here; all other methods go to the base class. The call is recorded
    // by hand, because the base class, which would otherwise see it, is bypassed.
    QFuture<QVariant> call(const QString& method, const QVariant& argument) override
    {
        if (method != QStringLiteral("setSize"))
            return TestWindowChannel::call(method, argument);
        calls.append({ method, argument });
        // The answer repeats the requested width and height, as if the window took exactly that
        // size, and adds the maximized state.
        QVariantMap answer = argument.toMap();
        answer.insert(QStringLiteral("maximized"), maximized);
        return readyTask(QVariant(answer));
    }
    // A QVariant rather than a bool, so that a test can also answer with a value of the wrong
    // type.
    QVariant maximized = false;
};

TEST(WindowSizes, SetWindowSizeScalesByTheUiZoom)
{
    SizingChannel channel;
    installWindowChannel(&channel);
    setCurrentUiZoom(1.5);
    // Sizes go out multiplied by the zoom and come back divided by it: 400 x 300 at 1.5 is sent as
    // 600 x 450, and the answer is returned as 400 x 300.
    std::optional<QSizeF> applied = awaitValue(setWindowSize(400, 300));
    ASSERT_EQ(channel.calls.size(), 1);
    const QVariantMap sent = channel.calls[0].second.toMap();
    EXPECT_EQ(sent.value(QStringLiteral("width")).toDouble(), 600);
    EXPECT_EQ(sent.value(QStringLiteral("height")).toDouble(), 450);
    EXPECT_FALSE(sent.contains(QStringLiteral("onScreen")));
    EXPECT_EQ(applied, QSizeF(400, 300));
    // "maximized" counts only when exactly true.
    channel.maximized = QStringLiteral("true");
    // The answer now holds the text "true", which QVariant::toBool() would accept. The state must
    // stay false, so the type is checked as well. The third argument adds "onScreen" to the call.
    awaitValue(setWindowSize(400, 300, true));
    EXPECT_FALSE(WindowMetrics::instance().windowMaximized());
    EXPECT_TRUE(channel.calls.last().second.toMap().value(QStringLiteral("onScreen")).toBool());
    // The zoom is global state; left at 1.5 it would scale the sizes in later tests.
    setCurrentUiZoom(1.0);
    installWindowChannel(nullptr);
}

TEST(WindowSizes, AreRememberedPerGameBesideTheProcsFolder)
{
    QTemporaryDir data;
    // The sizes file lies in the parent of the procs folder, so this path decides that it becomes
    // window-sizes.json directly in the temporary folder.
    ProcessCoordinator coordinator(data.path() + QStringLiteral("/procs"), QStringLiteral("g1"));
    EXPECT_EQ(savedWindowSize(coordinator, QStringLiteral("g1")), std::nullopt);
    saveWindowSize(coordinator, QStringLiteral("g1"), QSizeF(640.4, 480.6));
    const QString file = data.path() + QStringLiteral("/window-sizes.json");
    // Saving does not promise a finished file on return, so the test waits for it. The stored
    // numbers are rounded: 640.4 becomes 640 and 480.6 becomes 481.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 10000));
    EXPECT_EQ(readAll(file), QByteArray(R"({"g1":[640,481]})"));
    EXPECT_EQ(savedWindowSize(coordinator, QStringLiteral("g1")), QSizeF(640, 481));
    // Wrong shapes give none.
    writeAll(file, R"({"g1":[1,2,3],"g2":["a",2],"g3":[5,6]})");
    // Each entry is judged by itself: three numbers or a text in place of a number give nothing,
    // while the valid g3 in the same file is still read.
    EXPECT_EQ(savedWindowSize(coordinator, QStringLiteral("g1")), std::nullopt);
    EXPECT_EQ(savedWindowSize(coordinator, QStringLiteral("g2")), std::nullopt);
    EXPECT_EQ(savedWindowSize(coordinator, QStringLiteral("g3")), QSizeF(5, 6));
}

class FakeKeepAwake : public KeepScreenAwake {
public:
    QString name() const override { return QStringLiteral("KeepAwake"); }
    void setEnabled(bool enabled) override { switches.append(enabled); }
    // One entry per call, in order, so that a repeated switch to the same state would show up as
    // well.
    QList<bool> switches;
};

TEST(KeepAwake, NeedsTheSettingAndAnOpenGameScreen)
{
    FakeKeepAwake component;
    installKeepScreenAwake(&component);
    setKeepScreenOn(true);
    EXPECT_TRUE(component.switches.isEmpty()); // no game screen yet
    // The count goes from 0 to 1 and switches on; the second step to 2 changes nothing, which
    // leaves a single "true".
    increaseKeepAwakeCount();
    increaseKeepAwakeCount();
    EXPECT_EQ(component.switches, QList<bool> { true });
    // The count runs 2, 1, 0 and stays at 0, with one switch off. Had the third call taken it to
    // -1, the next increase would only reach 0 and the screen would not be kept on.
    decreaseKeepAwakeCount();
    decreaseKeepAwakeCount();
    decreaseKeepAwakeCount(); // never below 0
    increaseKeepAwakeCount();
    decreaseKeepAwakeCount();
    EXPECT_EQ(component.switches, (QList<bool> { true, false, true, false }));
    // The setting and the installed component outlive the test, so both are put back; the
    // component is a local object and must not stay installed.
    setKeepScreenOn(false);
    installKeepScreenAwake(nullptr);
}

TEST(CoreWiring, SendsKeepActiveOnlyWhenItChanges)
{
    TestWindowChannel channel;
    installWindowChannel(&channel);
    QTemporaryDir data;
    AppCore core;
    wireCore(core, createAccountService(data.path()),
        std::make_shared<FallbackEngineHandle>(), std::make_unique<LibraryStore>(data.path() + QStringLiteral("/library")),
        std::make_unique<SettingsStore>(JsonFileStore(data.path() + QStringLiteral("/prefs.json"))), nullptr);
    // The first running game sends keepActive true. The second changes nothing about that, so the
    // count must still be 1.
    core.runningGames->registerRunningEntry({ QStringLiteral("g1"), QSize(240, 320), nullptr });
    core.runningGames->registerRunningEntry({ QStringLiteral("g2"), QSize(240, 320), nullptr });
    EXPECT_EQ(channel.count(QStringLiteral("keepActive")), 1);
    EXPECT_EQ(channel.calls.last().second, QVariant(true));
    EXPECT_EQ(core.coordinator->procsDir(), std::nullopt);
    // Stopping both games gives one more call, with false, not one for each game.
    awaitDone(core.runningGames->stopAllGames());
    EXPECT_EQ(channel.count(QStringLiteral("keepActive")), 2);
    EXPECT_EQ(channel.calls.last().second, QVariant(false));
    // New games take the default keypad from the settings.
    core.settings->setKeypadDefault(Json { { "showKeypad", false }, { "keypadSplit", true }, { "fps", 5 } });
    // The two keypad fields replace the defaults of a new game, while the fps of 5 passed along
    // with them is ignored and stays at 60.
    const Json settings = core.library->newGameSettings();
    EXPECT_EQ(settings["showKeypad"], false);
    EXPECT_EQ(settings["keypadSplit"], true);
    EXPECT_EQ(settings["fps"], 60); // not a keypad field
    installWindowChannel(nullptr);
}

TEST(CoreWiring, AGameWindowFollowsTheAccountFileAndNeverWritesIt)
{
    TestWindowChannel channel;
    installWindowChannel(&channel);
    QTemporaryDir data;
    // buildCore() receives only the engine and the window id, so the data folder has to reach it
    // through the environment, before the call.
    qputenv("ZRV_DATA_DIR", QFile::encodeName(data.path()));
    // Must exist before the core is built, since the line looked for below is written during
    // start-up.
    LogCapture log;
    AppCore* core = awaitValue(buildCore(std::make_shared<FallbackEngineHandle>(), QStringLiteral("g1")));
    ASSERT_NE(core, nullptr);
    EXPECT_TRUE(core->account->readOnly());
    EXPECT_FALSE(core->account->isSignedIn());
    // The log line comes from the start-up task, which may still run when buildCore() has
    // delivered the core.
    awaitDone(core->startupTask.subscribe());
    EXPECT_TRUE(log.contains(QStringLiteral("Đưa mã máy xuống lõi lỗi: ")));

    // The main process signs in: another process writes account.json.
    const QString account = data.path() + QStringLiteral("/account.json");
    // A separate process writes the file, so the core can learn of the change only by noticing it
    // on disk.
    runHelper({ QStringLiteral("writejson"), account,
        R"({"config":{"notice":"Xin Chào"},"user":{"id":"u1","username":"an"},"notifiedAt":null})" });
    // Taken after the helper has finished and compared again at the end: the core must pick up the
    // notice and leave the file byte for byte as it was.
    const QByteArray written = readAll(account);
    ASSERT_TRUE(QTest::qWaitFor([&] { return core->account->appConfig().notice == QStringLiteral("Xin Chào"); }, 10000));
    // Leaves time for a delayed write; comparing at once could miss one that is still to come.
    spin(500);
    EXPECT_EQ(readAll(account), written);
    // The heartbeat is stopped while its data folder still exists; the temporary folder is deleted
    // when the test returns.
    core->coordinator->stopHeartbeat();
    qunsetenv("ZRV_DATA_DIR");
    installWindowChannel(nullptr);
}

} // namespace
