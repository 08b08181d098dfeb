// Tests of the running games of a process, with fake session back ends
// that record their stops.
#include "app/core/tests/test_support.h"
#include "app/play/running_games.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zrv::app {
namespace {

// A back end that only records its stop, which stays pending until the test
// finishes it (or fails at once when told to).
class RecordingBackend : public SessionBackend {
public:
    RecordingBackend(QString name, QStringList* stops, bool fails = false)
        : m_name(std::move(name))
        , m_stops(stops)
        , m_fails(fails)
    {
    }
    int frames(FrameBroadcast::Listener, FrameBroadcast::End) override { return 0; }
    void cancelFrames(int) override {}
    void keyDown(int32_t) override {}
    void keyUp(int32_t) override {}
    void pointer(PointerPhase, int, int) override {}
    void resize(int, int) override {}
    void setVisible(bool) override {}
    void setPaused(bool) override {}
    BackendStats stats() override { return {}; }
    std::optional<std::pair<uint32_t, QString>> uiScreen(uint32_t) override { return std::nullopt; }
    std::optional<QByteArray> uiImage(int32_t) override { return std::nullopt; }
    void uiAction(int32_t, int32_t, int32_t, const std::optional<QString>&) override {}
    // The name is recorded during the call, before the returned future ends, so the list shows the
    // order in which stops were started, failed ones included. A failing back end returns a future
    // that already holds its error, such as "b failed"; any other ends by itself after
    // delayTask(20).
    QFuture<void> stop() override
    {
        m_stops->append(m_name);
        if (m_fails)
            return failedTask(std::make_exception_ptr(std::runtime_error(m_name.toStdString() + " failed")));
        return delayTask(20);
    }

private:
    QString m_name;
    // Not owned: one list is shared by the back ends of a test, so the order between them can be
    // read from it. It must still exist whenever stop() is called.
    QStringList* m_stops;
    bool m_fails;
};

// The id is also the back end's name, so the stops list reads as game ids. Each call makes a new
// back end, so two entries with the same id are two different sessions.
RunningGame entry(const QString& id, QStringList* stops, bool fails = false)
{
    return RunningGame { id, QSize(240, 320), std::make_shared<RecordingBackend>(id, stops, fails) };
}

TEST(RunningGames, StopOfOneGame)
{
    RunningGames games;
    QStringList stops;
    QSignalSpy changes(&games, &RunningGames::gamesChanged);
    // Stopping an id that was never registered still gives a future that ends, and sends no change
    // signal.
    testing::awaitDone(games.stopGame(QStringLiteral("nobody")));
    EXPECT_EQ(changes.count(), 0);

    games.registerRunningEntry(entry(QStringLiteral("a"), &stops));
    QFuture<void> stopping = games.stopGame(QStringLiteral("a"));
    EXPECT_FALSE(games.isGameRunning(QStringLiteral("a"))); // before the stop completes
    EXPECT_FALSE(stopping.isFinished());
    testing::awaitDone(stopping);
    EXPECT_EQ(stops, QStringList { QStringLiteral("a") });
    // Registering and stopping "a" make two signals in all; the stop of "nobody" added none.
    EXPECT_EQ(changes.count(), 2);
}

TEST(RunningGames, StopAllStopsInOrderAfterAFailureAndReportsIt)
{
    RunningGames games;
    QStringList stops;
    games.registerRunningEntry(entry(QStringLiteral("a"), &stops));
    games.registerRunningEntry(entry(QStringLiteral("b"), &stops, true));
    games.registerRunningEntry(entry(QStringLiteral("c"), &stops));
    // The hook's number is added to the games registered here: 3 + 0 = 3, then 3 + 1 = 4 with the
    // second hook.
    games.setOtherProcessCountHook([] { return 0; });
    EXPECT_EQ(games.runningGameCount(), 3);
    games.setOtherProcessCountHook([] { return 1; });
    EXPECT_EQ(games.runningGameCount(), 4);

    // Created after the three registrations, so it counts only what stopAllGames() sends.
    QSignalSpy changes(&games, &RunningGames::gamesChanged);
    QFuture<void> all = games.stopAllGames();
    EXPECT_EQ(games.count(), 0); // empty at once
    EXPECT_EQ(changes.count(), 1);
    // This future is expected to end with an exception, so it is only waited for here and its
    // failure is taken out separately below.
    ASSERT_TRUE(testing::waitFinished(all));
    // "c" comes after "b" although the stop of "b" failed, so one failure does not end the run.
    EXPECT_EQ(stops, (QStringList { "a", "b", "c" }));
    std::exception_ptr failure = testing::failureOf(all);
    ASSERT_TRUE(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "b failed");
    }
    EXPECT_EQ(changes.count(), 1);
}

TEST(RunningGames, ARegistrationOverALiveEntryStopsTheOldSession)
{
    RunningGames games;
    QStringList stops;
    games.registerRunningEntry(entry(QStringLiteral("a"), &stops));
    games.registerRunningEntry(entry(QStringLiteral("b"), &stops));
    RunningGame again = entry(QStringLiteral("a"), &stops);
    again.size = QSize(320, 240);
    games.registerRunningEntry(again);
    // Read without turning the event loop: the old back end's stop() is called inside the
    // registration itself.
    EXPECT_EQ(stops, QStringList { QStringLiteral("a") });
    EXPECT_EQ(games.gameIds(), (QStringList { "a", "b" })); // in place
    EXPECT_EQ(games.runningEntryByGameId(QStringLiteral("a"))->size, QSize(320, 240));
    // The same session registered again is not stopped.
    games.registerRunningEntry(again);
    // The copy of "again" shares its back end pointer with the entry already held, which is how
    // the same session is told from a new one with the same id.
    EXPECT_EQ(stops.size(), 1);
    // Lets the old session's stop, started with a delay of 20, run to its end before the test's
    // objects go away.
    testing::spin(50);
}

} // namespace
} // namespace zrv::app
