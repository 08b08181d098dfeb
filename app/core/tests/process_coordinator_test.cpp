// app/core process coordinator: registrations and their ages, peers of real
// processes, the lock files, requests to the main process and the rule that
// only one main process runs.
#include "app/core/file_ops.h"
#include "app/core/process_coordinator.h"
#include "app/core/tests/test_support.h"
#include "app/core/tests/test_window_channel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace zrv::app;
using namespace zrv::app::testing;

namespace {

// Wall-clock milliseconds, the scale of the at and since values in a record, so a test gives a
// registration an age by writing now minus some milliseconds.
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The pid of a process that has ended and been reaped.
qint64 deadPid()
{
    // The child leaves with _exit, which skips the exit handlers and output buffers it copied from
    // the test process. Without waitpid it would stay a zombie, and its pid would still count as
    // existing.
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Each test gets its own temporary directory with a procs folder in it, and a channel that answers
// in place of the launcher. The channel is installed before any coordinator is made and taken out
// in TearDown, while m_channel still exists, so nothing installed points at a destroyed member.
class CoordinatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_procs = m_dir.path() + QStringLiteral("/procs");
        QDir().mkpath(m_procs);
        installWindowChannel(&m_channel);
    }
    void TearDown() override { installWindowChannel(nullptr); }

    // The file name is the test's choice and need not match the pid inside: 100.json can hold the
    // pid of the parent process.
    void putRecord(const QString& name, const Json& record) { writeAll(m_procs + QLatin1Char('/') + name, QByteArray::fromStdString(record.dump())); }
    bool exists(const QString& name) const { return QFileInfo::exists(m_procs + QLatin1Char('/') + name); }
    // The pattern matches the end of the name, so open-1-1.req.5.tmp is not counted as a request.
    QStringList requestFiles() const { return QDir(m_procs).entryList({ "*.req" }, QDir::Files); }

    QTemporaryDir m_dir;
    QString m_procs;
    TestWindowChannel m_channel;
};

// The written record is compared as text, so a moved, renamed or missing key fails the test even
// if the values are right. An unset hwnd is written as null and an empty reserved list as [], not
// left out.
TEST(ProcessRecordTest, WrittenKeyOrderAndReadingRules)
{
    ProcessRecord record;
    record.pid = 42;
    record.window = QStringLiteral("game-1");
    record.games = { "game-1" };
    record.at = 1700000000123;
    record.since = 1700000000000;
    EXPECT_EQ(record.toJson().dump(),
        R"({"pid":42,"hwnd":null,"window":"game-1","games":["game-1"],"at":1700000000123,"reserved":[],"since":1700000000000})");

    struct Row {
        const char* json;
        bool readable;
        // There is no place for at here, so two records that differ only in the time of their
        // heartbeat have the same signature.
        const char* signature; // pid|hwnd|window|games|reserved|since
    };
    // The first row shows what a reader tolerates: 7.9 is cut to 7, the entries 1 and null in
    // games become texts, a missing window reads as null, a missing since as 0, and the unknown
    // key is ignored. A games value that is no list reads as empty, while a wrong type for pid or
    // window makes the whole record unreadable.
    const Row rows[] = {
        { R"({"pid":7.9,"hwnd":3,"games":[1,"b",null],"reserved":["x"],"extra":{}})", true, "7|3|null|1,b,null|x|0" },
        { R"({"hwnd":3})", false, "" },                 // no pid
        { R"({"pid":"7"})", false, "" },                // pid not a number
        { R"({"pid":7,"window":5})", false, "" },       // window of another type
        { R"({"pid":7,"window":null,"games":"a"})", true, "7|null|null|||0" },
        { R"([7])", false, "" },
    };
    for (const Row& row : rows) {
        std::optional<ProcessRecord> read = parseProcessRecord(Json::parse(row.json));
        EXPECT_EQ(read.has_value(), row.readable) << row.json;
        if (read) {
            EXPECT_EQ(read->signature().toStdString(), row.signature) << row.json;
        }
    }
}

TEST_F(CoordinatorTest, HeartbeatKeepsLivePeersAndDropsOldDeadAndStaleOnes)
{
    // The parent is a running process other than this one, so records with its pid pass for real
    // peers without starting a helper.
    const qint64 alive = ::getppid();
    const qint64 now = nowMs();
    // The ages lie on both sides of two limits: at 4 s a record is live, at 6.5 s it is no longer
    // a peer but its file stays, and at 61 s the file goes too.
    putRecord("100.json", Json { { "pid", alive }, { "window", "g1" }, { "games", { "g1" } }, { "at", now - 4000 } });
    putRecord("101.json", Json { { "pid", alive }, { "at", now - 6500 } });  // too old to be live, kept on disk
    putRecord("102.json", Json { { "pid", alive }, { "at", now - 61000 } }); // stale: deleted
    putRecord("103.json", Json { { "pid", deadPid() }, { "at", now - 1000 } }); // the launcher reports it dead
    writeAll(m_procs + "/104.json", "{broken");
    writeAll(m_procs + "/open-1-1.req.5.tmp", "not a request"); // another process's half-written request

    // Without a window id the coordinator stands for the main process; with an id such as g1 it
    // stands for the window of that game.
    ProcessCoordinator coordinator(m_procs, std::nullopt);
    coordinator.setGamesProvider([] { return QStringList { "g9" }; });
    coordinator.reserveGame(QStringLiteral("g8"));
    // The spy is attached before the first beat, so the change from no peers to one is counted.
    QSignalSpy changed(&coordinator, &ProcessCoordinator::peersChanged);
    awaitDone(coordinator.heartbeat());

    ASSERT_EQ(coordinator.peers().size(), 1);
    EXPECT_EQ(coordinator.peers()[0].window, QStringLiteral("g1"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(exists("101.json"));
    EXPECT_FALSE(exists("102.json"));
    EXPECT_FALSE(exists("103.json"));
    // A beat deletes neither a file it cannot parse nor another process's temporary file. Of the
    // files put here, just 102 and 103 go.
    EXPECT_TRUE(exists("104.json"));
    EXPECT_TRUE(exists("open-1-1.req.5.tmp"));

    const std::optional<ProcessRecord> own = readProcessRecord(coordinator.ownRecordFile());
    ASSERT_TRUE(own);
    EXPECT_EQ(own->pid, QCoreApplication::applicationPid());
    EXPECT_EQ(own->hwnd, ::getpid()); // asked once of the launcher
    EXPECT_EQ(own->games, QStringList { "g9" });
    EXPECT_EQ(own->reserved, QStringList { "g8" });
    EXPECT_EQ(own->since, processStartMs());
    EXPECT_FALSE(exists(QStringLiteral("%1.json.tmp").arg(QCoreApplication::applicationPid())));

    // A newer heartbeat of the same peer is no change; a changed games list is.
    putRecord("100.json", Json { { "pid", alive }, { "window", "g1" }, { "games", { "g1" } }, { "at", nowMs() } });
    awaitDone(coordinator.heartbeat());
    EXPECT_EQ(changed.count(), 1);
    putRecord("100.json", Json { { "pid", alive }, { "window", "g1" }, { "games", Json::array() }, { "at", nowMs() } });
    awaitDone(coordinator.heartbeat());
    EXPECT_EQ(changed.count(), 2);
    // Three beats have run by now. The handle was asked for during the first and is reused by the
    // later ones.
    EXPECT_EQ(m_channel.count("hwnd"), 1);

    coordinator.stopHeartbeat();
    EXPECT_FALSE(QFileInfo::exists(coordinator.ownRecordFile()));
    // A beat that was already on its way when the process stopped (a rescan
    // after its games ended) leaves the registration removed.
    QFuture<void> late = coordinator.rescanRegistrations();
    // The stop comes while the rescan may still be running, and the rescan is awaited afterwards.
    // The check below therefore covers a beat that writes its record late, which would otherwise
    // bring the registration back.
    coordinator.stopHeartbeat();
    awaitDone(late);
    EXPECT_FALSE(QFileInfo::exists(coordinator.ownRecordFile()));
}

TEST_F(CoordinatorTest, PriorityAndGameOwners)
{
    // Both coordinators live in this process and share its start time and pid, so the rows are
    // built around them: start + 1 is a peer that began a millisecond later, pid - 1 one with a
    // lower pid.
    const qint64 start = processStartMs();
    const qint64 pid = QCoreApplication::applicationPid();
    ProcessCoordinator window(m_procs, QStringLiteral("g1"));
    ProcessCoordinator main(m_procs, std::nullopt);
    auto peer = [](std::optional<QString> game, qint64 since, qint64 peerPid) {
        ProcessRecord record;
        record.pid = peerPid;
        record.window = std::move(game);
        record.since = since;
        return record;
    };
    struct Row {
        const char* name;
        const ProcessCoordinator& self;
        ProcessRecord peer;
        // The expected result of self.hasPriorityOver(peer), which is true when the peer goes
        // first, not self.
        bool peerWins;
    };
    // A main process beats a game window whatever the start times are. Between windows of one game
    // the smaller since wins, and the pid decides only a tie: a peer at start + 1 loses even with
    // the lower pid. A main process yields to nobody here, not even to an earlier main.
    const Row rows[] = {
        { "main_beats_a_game_window", window, peer(std::nullopt, start + 5, pid + 1), true },
        { "earlier_game_window_wins", window, peer("g1", start - 1, pid + 1), true },
        { "same_start_lower_pid_wins", window, peer("g1", start, pid - 1), true },
        { "same_start_higher_pid_loses", window, peer("g1", start, pid + 1), false },
        { "later_game_window_loses", window, peer("g1", start + 1, pid - 1), false },
        { "game_window_never_beats_the_main", main, peer("g1", start - 1000, 1), false },
        { "main_against_main", main, peer(std::nullopt, start - 1000, 1), false },
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.self.hasPriorityOver(row.peer), row.peerWins) << row.name;

    // Record 1 is a later window of the coordinator's own game, record 2 shows g2 and claims g3,
    // and record 3 has no window, which makes it a main process, running g4. They share one pid
    // and still stay separate peers.
    const qint64 alive = ::getppid();
    putRecord("1.json", Json { { "pid", alive }, { "window", "g1" }, { "at", nowMs() }, { "since", start + 10 } });
    putRecord("2.json", Json { { "pid", alive }, { "window", "g2" }, { "at", nowMs() }, { "reserved", { "g3" } }, { "since", start + 10 } });
    putRecord("3.json", Json { { "pid", alive }, { "games", { "g4" } }, { "at", nowMs() } });
    awaitDone(window.heartbeat());
    EXPECT_FALSE(window.gameOwner(QStringLiteral("g1")));         // a later window of the same game does not own it
    EXPECT_EQ(window.gameOwner(QStringLiteral("g3"))->window, "g2"); // a claim owns it
    EXPECT_EQ(window.peerRunningGame(QStringLiteral("g4"))->window, std::nullopt);
    EXPECT_EQ(window.peerByWindow(QStringLiteral("g2"))->reserved, QStringList { "g3" });
    // The record without a window is a peer but not a window peer, which leaves 1.json and 2.json.
    EXPECT_EQ(window.windowPeers().size(), 2);
}

TEST_F(CoordinatorTest, TwoProcessesSeeEachOtherWithinOneHeartbeatAndDropAKilledPeer)
{
    ProcessCoordinator coordinator(m_procs, std::nullopt);
    coordinator.startCoordinator();
    HelperProcess peer({ "coordinator", m_procs, "window:g1", "g1", "-1" });
    ASSERT_TRUE(peer.waitForLine("started"));
    // The clock starts after the peer has reported itself, so the time to launch a process does
    // not count against the heartbeat limit.
    QElapsedTimer clock;
    clock.start();
    // The peer sees us at its first beat; we see it at our next one.
    EXPECT_TRUE(peer.waitForLine(QStringLiteral("peers %1").arg(QCoreApplication::applicationPid()), 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return coordinator.peers().size() == 1; }, HEARTBEAT_MS + 1500));
    EXPECT_LE(clock.elapsed(), HEARTBEAT_MS + 1500);
    EXPECT_EQ(coordinator.peers()[0].pid, peer.pid());
    EXPECT_EQ(coordinator.peers()[0].games, QStringList { "g1" });

    ::kill(static_cast<pid_t>(peer.pid()), SIGKILL);
    ASSERT_TRUE(peer.waitForExit());
    clock.restart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return coordinator.peers().isEmpty(); }, HEARTBEAT_MS + 1500));
    EXPECT_FALSE(exists(QStringLiteral("%1.json").arg(peer.pid()))); // its registration went with it
    coordinator.stopHeartbeat();
}

TEST_F(CoordinatorTest, MainLockHasOneHolderAndDiesWithIt)
{
    // The holder also starts a long-lived program, which must not inherit the lock.
    HelperProcess holder({ "mainlock", m_procs, "child" });
    // An empty text accepts whatever line comes first, so a holder that failed to get the lock
    // shows up as a wrong answer, not as a missing line.
    ASSERT_EQ(holder.waitForLine("").value_or(""), "locked");
    EXPECT_FALSE(acquireMainLock(m_procs));
    holder.kill();
    ASSERT_TRUE(holder.waitForExit());
    // The lock must be free once its holder is dead, with no clean-up by the holder and even if
    // the program it started still runs.
    std::shared_ptr<FileLock> lock = acquireMainLock(m_procs);
    EXPECT_TRUE(lock);
    HelperProcess second({ "mainlock", m_procs });
    EXPECT_EQ(second.waitForLine("").value_or(""), "none");
    releaseLock(lock);
}

TEST_F(CoordinatorTest, OpenLockGivesUpAfterThreeSeconds)
{
    HelperProcess holder({ "openlock", m_procs });
    ASSERT_TRUE(holder.waitForLine("locked"));
    ProcessCoordinator coordinator(m_procs, QStringLiteral("g1"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(awaitValue(coordinator.acquireOpenLock()));
    // The lower bound shows that the call keeps trying instead of failing at once. The upper bound
    // leaves slack for a busy machine.
    EXPECT_GE(clock.elapsed(), 3000);
    EXPECT_LT(clock.elapsed(), 6000);

    holder.kill();
    ASSERT_TRUE(holder.waitForExit());
    std::shared_ptr<FileLock> lock = awaitValue(coordinator.acquireOpenLock());
    EXPECT_TRUE(lock);
    releaseLock(lock);
    // A coordinator without a folder has no place for a lock file, and its caller gets no lock
    // rather than one that guards nothing.
    EXPECT_FALSE(awaitValue(ProcessCoordinator(std::nullopt, QStringLiteral("g1")).acquireOpenLock()));
}

TEST_F(CoordinatorTest, RequestsWrittenBeforeTheMainListensAreHandledOnceItDoes)
{
    // With window: a path is reported as open 1, without it as open 0 and with the spaces around
    // it trimmed. The last three texts have nothing left after the prefix or the trimming, so they
    // must produce no line, yet their files are still removed.
    const QStringList texts = { "show:g1", "window:/games/a.jar", "  /games/b.jar  ", "login", "focus", "window:", "   ", "show:" };
    for (const QString& text : texts)
        writeRequestFile(m_procs, text == "focus" ? "focus" : "open", text);
    EXPECT_EQ(requestFiles().size(), texts.size()); // no two share a name

    HelperProcess main({ "coordinator", m_procs, "main", "", "1500" });
    ASSERT_TRUE(main.waitForLine("listening", 5000));
    ASSERT_TRUE(main.waitForLine("call focusSelf", HEARTBEAT_MS + 2000));
    // The empty requests were written after the focus request, so a line wrongly produced for one
    // of them could come later than the line just awaited.
    spin(300);
    QStringList handled;
    bool listening = false;
    for (const QString& line : main.lines()) {
        if (line == "listening") {
            listening = true;
        } else if (!line.startsWith("peers") && line != "started") {
            EXPECT_TRUE(listening) << "handled before the shell listened: " << line.toStdString();
        }
        if (listening && line != "listening")
            handled.append(line);
    }
    EXPECT_EQ(handled, (QStringList { "show g1", "open 1 /games/a.jar", "open 0 /games/b.jar", "login", "call focusSelf" }));
    EXPECT_TRUE(requestFiles().isEmpty()); // empty ones are deleted as well
}

TEST_F(CoordinatorTest, NoRequestIsLostWhenManyAreWrittenAtOnce)
{
    HelperProcess main({ "coordinator", m_procs, "main", "", "0" });
    ASSERT_TRUE(main.waitForLine("listening"));
    HelperProcess first({ "requests", m_procs, "150", "p" });
    HelperProcess second({ "requests", m_procs, "150", "q" });
    for (int i = 0; i < 60; ++i)
        writeRequestFile(m_procs, "open", QStringLiteral("/t/%1.jar").arg(i)); // many in one millisecond
    // 150 requests from each helper and 60 from this process make 360.
    ASSERT_TRUE(main.waitForLines("open ", 360, 20000)) << main.linesStartingWith("open ").size();
    spin(300);
    const QStringList opened = main.linesStartingWith("open ");
    EXPECT_EQ(opened.size(), 360);
    // The count alone would also be met if one request were handled twice and another lost. 360
    // different lines rule that out.
    EXPECT_EQ(QSet<QString>(opened.begin(), opened.end()).size(), 360);
    for (int i = 0; i < 150; ++i)
        EXPECT_TRUE(opened.contains(QStringLiteral("open 0 /p/%1.jar").arg(i))) << i;
    EXPECT_TRUE(requestFiles().isEmpty());
}

TEST_F(CoordinatorTest, ASecondMainHandsItsRequestToTheLiveOneAndExits)
{
    HelperProcess main({ "takemain", m_procs });
    ASSERT_EQ(main.waitForLine("").value_or(""), "main");
    ASSERT_TRUE(main.waitForLine("listening"));

    // With no file to pass on, the second process just has the live main raise itself. With a
    // file, the path arrives there as open 1, for a separate window.
    HelperProcess bare({ "takemain", m_procs });
    ASSERT_TRUE(bare.waitForExit(20000));
    EXPECT_EQ(bare.lines(), QStringList { "handed-off" });
    EXPECT_EQ(bare.process().exitCode(), 0);
    EXPECT_TRUE(main.waitForLine("call focusSelf", HEARTBEAT_MS + 2000));

    HelperProcess withFile({ "takemain", m_procs, "/games/x.jar" });
    ASSERT_TRUE(withFile.waitForExit(20000));
    EXPECT_EQ(withFile.lines(), QStringList { "handed-off" });
    EXPECT_TRUE(main.waitForLine("open 1 /games/x.jar", HEARTBEAT_MS + 2000));
    EXPECT_EQ(main.linesStartingWith("main").size(), 1);
}

TEST_F(CoordinatorTest, HandOffNeedsALiveMainThatTheLauncherCanRaise)
{
    EXPECT_FALSE(awaitValue(handOffToMain(m_procs, "/a.jar", SeparateWindow::yes))); // nobody registered
    putRecord("1.json", Json { { "pid", ::getppid() }, { "hwnd", 77 }, { "at", nowMs() } });
    // When the window cannot be raised the hand-off reports failure and must leave no request
    // behind, or the main process could still open the file after the caller was told it would
    // not.
    m_channel.focusAnswer = false;
    EXPECT_FALSE(awaitValue(handOffToMain(m_procs, "/a.jar", SeparateWindow::yes)));
    EXPECT_TRUE(requestFiles().isEmpty());
    m_channel.focusAnswer = true;
    EXPECT_TRUE(awaitValue(handOffToMain(m_procs, "/a.jar", SeparateWindow::yes)));
    ASSERT_EQ(requestFiles().size(), 1);
    EXPECT_EQ(readAll(m_procs + "/" + requestFiles()[0]), QByteArray("window:/a.jar"));
    EXPECT_EQ(m_channel.calls.last().second.toLongLong(), 77); // focusWindow with its handle
    // The record is fresh but its process has ended, so a recent at alone does not make a main
    // process live.
    putRecord("1.json", Json { { "pid", deadPid() }, { "at", nowMs() } });
    EXPECT_FALSE(awaitValue(handOffToMain(m_procs, "/b.jar", SeparateWindow::no)));
}

} // namespace
