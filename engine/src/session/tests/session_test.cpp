// session tests: the paced loop on its real thread, driven through Session
// from the test thread, with the demo game and with a probe game that records
// what the loop asks of it.
//
// The first demo frame is compared with tests/golden/session/demo_first.png.
// To regenerate it (look at the diff in the build tree first):
//   ZRV_UPDATE_GOLDEN=1 build/bin/session_tests --gtest_filter=DemoSession.FirstFrameMatchesGolden
#include "session/demo_game.h"
#include "session/tests/png_io.h"
#include "session/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <thread>

namespace zrv {
namespace {

using namespace std::chrono_literals;

// Runs Session's loop on its own thread and checks from the test thread what comes out: frames,
// status, log, screens, audio and the calls made on the game. A typical test starts a session
// through a helper, waits with eventually for something to happen, then reads a FrameLog, the
// Probe or the status. Where set-up must precede the first cycle, a Gate holds the factory until
// callbacks, input or visibility are in place. FrameLog and Probe are used by both threads, each
// under its own mutex.
constexpr std::uint32_t FAILURE_COLOUR = 0xFF3A0D12u;
constexpr std::uint32_t SQUARE_FILL = 0xFF2962FFu;
const std::string OPEN_FAILED = "Lõi Gặp Lỗi Khi Mở Game";
const std::string RUN_FAILED = "Lõi Gặp Lỗi Khi Chạy Game";
const std::string START_FAILED = "Game Lỗi Khi Khởi Động";

// Polls until the condition holds or the limit passes; answers the condition.
template<typename Condition>
bool eventually(Condition condition, Duration limit = 3s)
{
    // The condition is called again and again on the test thread, so it should have no side
    // effects and must take whatever locks its data needs.
    Instant end = SteadyClock::now() + limit;
    while (!condition()) {
        // After the deadline the condition gets one last look, so a test thread that was
        // descheduled during the sleep does not fail although the event has happened.
        if (SteadyClock::now() >= end)
            return condition();
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Collects delivered frames. Declare it before the Session that calls it.
class FrameLog {
public:
    // The callback holds a bare pointer to this log, so the log must stay in place for as long as
    // the session may deliver frames. Each frame is copied under the lock.
    FrameCallback callback()
    {
        return [this](const FrameBuffer& frame) {
            std::lock_guard lock(m_lock);
            m_times.push_back(SteadyClock::now());
            if (!m_first)
                m_first = frame;
            m_last = frame;
        };
    }
    std::size_t count() const
    {
        std::lock_guard lock(m_lock);
        return m_times.size();
    }
    std::vector<Instant> times() const
    {
        std::lock_guard lock(m_lock);
        return m_times;
    }
    std::optional<FrameBuffer> first() const
    {
        std::lock_guard lock(m_lock);
        return m_first;
    }
    std::optional<FrameBuffer> last() const
    {
        std::lock_guard lock(m_lock);
        return m_last;
    }

private:
    // Guards the times and both frames. The getters answer copies, so a test can inspect a frame
    // or walk the times while the loop goes on delivering.
    mutable std::mutex m_lock;
    // One entry per delivered frame, in delivery order, so its size doubles as the frame count.
    std::vector<Instant> m_times;
    std::optional<FrameBuffer> m_first;
    std::optional<FrameBuffer> m_last;
};

// Holds the factory until the test has finished setting the session up, so
// that the first cycle sees that set-up.
struct Gate {
    std::promise<void> opened;
    // Initialised from `opened`, which must therefore stay declared above it. A shared future can
    // be copied into the factory lambda, which a plain future could not.
    std::shared_future<void> wait = opened.get_future().share();
    // Call it once per gate: a second set_value throws std::future_error.
    void open() { opened.set_value(); }
};

// Turns a start error into a recorded test failure and a null pointer, so a caller has to check
// the session with ASSERT_TRUE before using it.
std::unique_ptr<Session> start(GameFactory factory, std::uint32_t width, std::uint32_t height, std::uint32_t fps)
{
    OwnedOrError<Session> started = Session::start_with(std::move(factory), width, height, fps);
    if (auto* error = std::get_if<std::string>(&started)) {
        ADD_FAILURE() << *error;
        return nullptr;
    }
    return std::move(std::get<std::unique_ptr<Session>>(started));
}

// The wait happens inside the factory, on the session thread, so this returns while the gate is
// still shut. The loop makes no cycle until the test opens it.
std::unique_ptr<Session> start_demo(std::uint32_t width, std::uint32_t height, std::uint32_t fps,
                                    std::shared_future<void> gate)
{
    return start(
        [gate](std::uint32_t w, std::uint32_t h) -> OwnedOrError<Game> {
            gate.wait();
            return std::make_unique<DemoGame>(w, h);
        },
        width, height, fps);
}

// Flattens an event to text so that kind, values and order can be checked by comparing two string
// vectors: KeyDown { -5 } reads "down -5".
std::string describe(const InputEvent& event)
{
    // std::visit needs an overload for each alternative, so a new kind of event fails to compile
    // here until it gets a text form.
    struct {
        std::string operator()(const InputEvent::KeyDown& e) { return "down " + std::to_string(e.code); }
        std::string operator()(const InputEvent::KeyUp& e) { return "up " + std::to_string(e.code); }
        std::string operator()(const InputEvent::Pointer& e)
        {
            return "pointer " + std::to_string(e.kind) + " " + std::to_string(e.x) + " " + std::to_string(e.y);
        }
        // Written as the code point's number, so 'A' reads "char 65" and no encoding is involved.
        std::string operator()(const InputEvent::Char& e) { return "char " + std::to_string(std::uint32_t(e.ch)); }
        std::string operator()(const InputEvent::UiAction& e)
        {
            return "ui " + e.text.value_or("-") + " " + std::to_string(e.a) + " " + std::to_string(e.b) + " "
                + std::to_string(e.c);
        }
        std::string operator()(const InputEvent::AudioEnded& e) { return "ended " + std::to_string(e.player); }
        std::string operator()(const InputEvent::Resize& e)
        {
            return "resize " + std::to_string(e.width) + " " + std::to_string(e.height);
        }
    } visitor;
    return std::visit(visitor, event.value);
}

// What the probe game records and how it behaves; shared by the test thread
// and the session thread, always under `lock`.
struct Probe {
    std::mutex lock;
    // Wakes an update that is blocked by stick_in_update. Whoever clears that flag has to notify,
    // or the update sleeps on.
    std::condition_variable changed;

    // Behaviour.
    bool picture_changes = true; // frame_changed stays true until a render when false
    bool finish = false;
    std::optional<std::string> failure_text;
    bool throw_in_update = false;
    bool stick_in_update = false; // blocks update until cleared
    std::optional<Duration> stall_once; // one slow update
    // Each take_log call before shutdown removes one entry, so a test controls how the text is
    // split between calls.
    std::deque<std::string> logs;
    // Handed out once, and only after shutdown() has been called; finding it in the status proves
    // that the log was collected after the shutdown.
    std::string shutdown_log;
    std::deque<UiChange> ui_changes;
    std::deque<std::vector<AudioCmd>> audio_batches;
    std::uint32_t slots = 0;

    // Record.
    std::vector<std::string> handled;
    // One entry per update call, including one that throws, stalls or blocks, so its size counts
    // updates and an index names one of them.
    std::vector<Duration> elapsed;
    // The arguments of set_sleeping in call order, so a repeated call without a change would show
    // up as an extra entry.
    std::vector<bool> sleeping;
    std::size_t renders = 0;
    // Set just before update blocks, so a test can tell that the loop is really held up rather
    // than about to be.
    bool stuck = false;
    // Stays empty when shutdown() is never called, which tells an abandoned game from one that was
    // shut down properly.
    std::optional<Duration> shutdown_limit;
    bool destroyed = false;

    template<typename F>
    auto with(F f)
    {
        // f runs with the lock held, and std::mutex is not recursive, so f must not call with()
        // again. The plain auto return type yields a copy, so a result stays usable after the
        // unlock.
        std::lock_guard guard(lock);
        return f(*this);
    }
};

// A game with no content of its own: it answers from the Probe on each call, so a test can change
// its behaviour while the loop runs. Sharing ownership keeps the Probe alive for a session thread
// that outlasts the test's own use of it.
class ProbeGame final : public Game {
public:
    explicit ProbeGame(std::shared_ptr<Probe> probe) : m_probe(std::move(probe)) {}
    ~ProbeGame() override
    {
        // The guard is released at the end of this body, before the m_probe member goes, so the
        // mutex still exists when it is unlocked.
        std::lock_guard lock(m_probe->lock);
        m_probe->destroyed = true;
        m_probe->changed.notify_all();
    }

    void handle(const InputEvent& event) override
    {
        m_probe->with([&](Probe& p) { p.handled.push_back(describe(event)); });
    }
    void update(Duration elapsed) override
    {
        // A unique_lock instead of with(), because the stall has to give the lock up early and the
        // condition variable has to release it while waiting.
        std::unique_lock lock(m_probe->lock);
        m_probe->elapsed.push_back(elapsed);
        if (m_probe->throw_in_update)
            throw std::runtime_error("probe update failed");
        // The exchange clears the request before sleeping, so exactly one update is slow. The lock
        // is dropped first, or the test thread could not read the probe during the stall.
        if (auto stall = std::exchange(m_probe->stall_once, std::nullopt)) {
            lock.unlock();
            std::this_thread::sleep_for(*stall);
            return;
        }
        if (m_probe->stick_in_update) {
            m_probe->stuck = true;
            // Waiting releases the lock, which lets the test thread clear the flag. The predicate
            // sends a spurious wake-up back to sleep.
            m_probe->changed.wait(lock, [this] { return !m_probe->stick_in_update; });
        }
    }
    void render(FrameBuffer& frame) override
    {
        frame.clear(0xFF102030u);
        m_probe->with([&](Probe& p) { ++p.renders; });
        m_rendered = true;
    }
    bool frame_changed() override
    {
        return m_probe->with([&](Probe& p) { return p.picture_changes || !m_rendered; });
    }
    std::optional<Instant> next_wake() override { return std::nullopt; }
    bool finished() override
    {
        return m_probe->with([](Probe& p) { return p.finish; });
    }
    std::string take_log() override
    {
        return m_probe->with([](Probe& p) {
            // After shutdown the remaining `logs` entries are held back and only the farewell text
            // is given, once; later calls answer "", so a caller that drains until empty comes to
            // an end.
            if (p.shutdown_limit)
                return std::exchange(p.shutdown_log, std::string());
            if (p.logs.empty())
                return std::string();
            std::string text = std::move(p.logs.front());
            p.logs.pop_front();
            return text;
        });
    }
    std::optional<UiChange> take_ui() override
    {
        return m_probe->with([](Probe& p) -> std::optional<UiChange> {
            // One queued change per call, oldest first; an empty queue reads as no change, not as
            // an empty screen.
            if (p.ui_changes.empty())
                return std::nullopt;
            UiChange change = std::move(p.ui_changes.front());
            p.ui_changes.pop_front();
            return change;
        });
    }
    std::vector<AudioCmd> take_audio() override
    {
        return m_probe->with([](Probe& p) {
            if (p.audio_batches.empty())
                return std::vector<AudioCmd>();
            std::vector<AudioCmd> batch = std::move(p.audio_batches.front());
            p.audio_batches.pop_front();
            return batch;
        });
    }
    std::uint32_t running_slots() override
    {
        return m_probe->with([](Probe& p) { return p.slots; });
    }
    void set_sleeping(bool sleeping) override
    {
        m_probe->with([&](Probe& p) { p.sleeping.push_back(sleeping); });
    }
    void shutdown(Duration limit) override
    {
        m_probe->with([&](Probe& p) { p.shutdown_limit = limit; });
    }
    std::optional<std::string> failure() override
    {
        return m_probe->with([](Probe& p) { return p.failure_text; });
    }

private:
    std::shared_ptr<Probe> m_probe;
    // Kept outside the Probe and its lock because only the game's own methods touch it.
    bool m_rendered = false;
};

std::unique_ptr<Session> start_probe(std::shared_ptr<Probe> probe, std::uint32_t fps = 60,
                                     std::shared_future<void> gate = {})
{
    return start(
        [probe, gate](std::uint32_t, std::uint32_t) -> OwnedOrError<Game> {
            // The default gate has no shared state, and waiting on such a future is undefined, so
            // it is tested first. An ungated probe starts at once.
            if (gate.valid())
                gate.wait();
            return std::make_unique<ProbeGame>(probe);
        },
        64, 48, fps);
}

// Finds the square's left edge by scanning row 60, the middle of the 120-line demo frame, from the
// left. With the first fill pixel at 74 the answer is 73. The frame must have more than 60 rows.
int square_x(const FrameBuffer& frame)
{
    for (std::uint32_t x = 0; x < frame.width(); ++x) {
        if (frame.pixel(x, 60) == SQUARE_FILL)
            return int(x) - 1; // the white border is one pixel to the left
    }
    return -1;
}

// The gate makes sure the callback is set before the first cycle, so the first logged frame is the
// demo's opening picture and not a later one.
TEST(DemoSession, FirstFrameMatchesGolden)
{
    FrameLog frames;
    Gate gate;
    auto session = start_demo(160, 120, 30, gate.wait);
    ASSERT_TRUE(session);
    session->set_on_frame(frames.callback());
    gate.open();
    ASSERT_TRUE(eventually([&] { return frames.count() >= 1; }));
    session->stop();

    std::optional<FrameBuffer> first = frames.first();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 160u);
    EXPECT_EQ(first->height(), 120u);
    std::string mismatch = testing::compare_with_golden(
        *first, std::string(ZRV_SOURCE_DIR) + "/tests/golden/session/demo_first.png", "session", "demo_first");
    EXPECT_EQ(mismatch, "");
}

TEST(DemoSession, DeliversAboutThirtyFramesPerSecond)
{
    FrameLog frames;
    Gate gate;
    auto session = start_demo(160, 120, 30, gate.wait);
    ASSERT_TRUE(session);
    session->set_on_frame(frames.callback());
    gate.open();
    ASSERT_TRUE(eventually([&] { return frames.count() >= 1; }));
    std::this_thread::sleep_for(2300ms);
    session->stop();

    // The busiest one-second window starting at a frame: never more than the
    // rate allows, and not far below it. Taking the busiest window keeps a
    // passing stall of a loaded machine from failing the test.
    std::vector<Instant> times = frames.times();
    std::size_t busiest = 0;
    // Only windows with a full second of frames after their start count, so a cut-off one at the
    // end is never considered. The size test comes first because back() needs a non-empty vector.
    for (std::size_t i = 0; i < times.size() && times.back() - times[i] >= 1s; ++i) {
        std::size_t in_window = 0;
        for (std::size_t j = i; j < times.size() && times[j] - times[i] < 1s; ++j)
            ++in_window;
        busiest = std::max(busiest, in_window);
    }
    EXPECT_GE(busiest, 27u);
    // A window of one second holds 30 periods at this rate; one more frame is allowed for jitter
    // at its edges.
    EXPECT_LE(busiest, 31u);
    SessionStatus status = session->status();
    // The loop has stopped, so both counts are final: each rendered frame reached the callback.
    EXPECT_EQ(status.frames, times.size());
    EXPECT_GT(status.fps, 20.0f);
    EXPECT_LT(status.fps, 32.0f);
}

TEST(DemoSession, HoldingRightForHalfASecondMovesTheSquareAbout45Pixels)
{
    FrameLog frames;
    Gate gate;
    auto session = start_demo(160, 120, 30, gate.wait);
    ASSERT_TRUE(session);
    session->set_on_frame(frames.callback());
    gate.open();
    ASSERT_TRUE(eventually([&] { return frames.count() >= 3; }));
    int before = square_x(*frames.last());
    ASSERT_EQ(before, 73);

    // The demo moves while a key is down, so the distance depends on the time between this event
    // and the key-up, as the session thread sees them.
    session->send(InputEvent::KeyDown { -4 });
    std::this_thread::sleep_for(500ms);
    session->send(InputEvent::KeyUp { -4 });
    // Leaves time for the key-up to be handled; the two further frames awaited below then show the
    // square at rest.
    std::this_thread::sleep_for(150ms);
    std::size_t settled = frames.count();
    ASSERT_TRUE(eventually([&] { return frames.count() >= settled + 2; }));
    // At 30 frames per second one period is 3 pixels of movement, so an error of one frame at both
    // ends uses 6 of the 9 pixels allowed.
    int after = square_x(*frames.last());
    // 90 pixels per second; each end may be off by one frame period of movement.
    EXPECT_NEAR(after - before, 45, 9);
    EXPECT_EQ(session->status().last_key, -4);
}

TEST(Session, HiddenRendersNothingAndTellsTheGame)
{
    FrameLog frames;
    Gate gate;
    auto probe = std::make_shared<Probe>();
    auto session = start_probe(probe, 60, gate.wait);
    ASSERT_TRUE(session);
    session->set_on_frame(frames.callback());
    // Hidden before the gate opens; otherwise a visible first cycle could deliver a frame and
    // break the zero counts below.
    session->set_visible(false);
    gate.open();

    // Ten updates show that a hidden game keeps running, and that the loop had ten chances to
    // render by mistake.
    ASSERT_TRUE(eventually([&] { return probe->with([](Probe& p) { return p.elapsed.size() >= 10; }); }));
    EXPECT_EQ(frames.count(), 0u);
    EXPECT_EQ(session->status().frames, 0u);
    EXPECT_FALSE(session->status().visible);
    // Exactly one entry: the game is told when visibility changes, not once per cycle.
    EXPECT_EQ(probe->with([](Probe& p) { return p.sleeping; }), std::vector<bool> { true });
    EXPECT_EQ(probe->with([](Probe& p) { return p.renders; }), 0u);

    session->set_visible(true);
    ASSERT_TRUE(eventually([&] { return frames.count() >= 1; }));
    EXPECT_TRUE(session->status().visible);
    EXPECT_EQ(probe->with([](Probe& p) { return p.sleeping; }), (std::vector<bool> { true, false }));
}

TEST(Session, PausedTimeNeverReachesUpdate)
{
    FrameLog frames;
    auto probe = std::make_shared<Probe>();
    auto session = start_probe(probe, 30);
    ASSERT_TRUE(session);
    session->set_on_frame(frames.callback());
    ASSERT_TRUE(eventually([&] { return probe->with([](Probe& p) { return p.elapsed.size() >= 5; }); }));

    session->set_paused(true);
    // Lets a cycle already under way finish, so that the counts taken next are stable for the
    // whole pause.
    std::this_thread::sleep_for(100ms);
    std::size_t updates = probe->with([](Probe& p) { return p.elapsed.size(); });
    std::size_t frames_before = frames.count();
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(probe->with([](Probe& p) { return p.elapsed.size(); }), updates);
    EXPECT_EQ(frames.count(), frames_before);

    session->set_paused(false);
    ASSERT_TRUE(eventually([&] { return probe->with([&](Probe& p) { return p.elapsed.size() >= updates + 3; }); }));
    std::vector<Duration> elapsed = probe->with([](Probe& p) { return p.elapsed; });
    // Index `updates` is the first update after the pause. If paused time leaked through, it would
    // carry about 2 s, far above the 100 ms limit.
    for (std::size_t i = updates; i < elapsed.size(); ++i)
        EXPECT_LT(elapsed[i], 100ms) << "update " << i;
    EXPECT_GT(frames.count(), frames_before);
}

TEST(Session, StopWhilePausedShutsTheGameDown)
{
    auto probe = std::make_shared<Probe>();
    probe->shutdown_log = "bye\n";
    auto session = start_probe(probe);
    ASSERT_TRUE(session);
    ASSERT_TRUE(eventually([&] { return probe->with([](Probe& p) { return !p.elapsed.empty(); }); }));
    session->set_paused(true);
    std::this_thread::sleep_for(50ms);
    session->stop();
    EXPECT_TRUE(probe->with([](Probe& p) { return p.destroyed; }));
    // The game gets 2 s to shut down, less than the 3 s after which stop() gives up on a stuck
    // thread.
    EXPECT_EQ(probe->with([](Probe& p) { return p.shutdown_limit; }), Duration(2s));
    SessionStatus status = session->status();
    EXPECT_FALSE(status.running);
    // Being stopped from outside is neither an error nor a finish; `finished` is kept for a game
    // that ends by itself.
    EXPECT_FALSE(status.finished);
    EXPECT_EQ(status.error, std::nullopt);
    EXPECT_EQ(status.log, "bye\n");
    session->stop(); // a second stop finds nothing to wait for
}

// One way for a factory to produce no game. An error text is passed on unchanged, while an
// exception or a null game gives the general OPEN_FAILED text, without the exception's own
// message.
struct FactoryFailure {
    const char* name;
    std::function<OwnedOrError<Game>()> make;
    std::string error;
};

TEST(Session, FailingFactoryShowsOneFailureFrame)
{
    const FactoryFailure cases[] = {
        { "error_text", [] { return OwnedOrError<Game>(std::string("Không Đọc Được File Jar: no such file")); },
          "Không Đọc Được File Jar: no such file" },
        { "throws", []() -> OwnedOrError<Game> { throw std::runtime_error("bad"); }, OPEN_FAILED },
        { "no_game", [] { return OwnedOrError<Game>(std::unique_ptr<Game>()); }, OPEN_FAILED },
    };
    for (const FactoryFailure& c : cases) {
        FrameLog frames;
        Gate gate;
        auto session = start(
            [&c, future = gate.wait](std::uint32_t, std::uint32_t) {
                future.wait();
                return c.make();
            },
            160, 120, 30);
        ASSERT_TRUE(session);
        session->set_on_frame(frames.callback());
        gate.open();
        // Waits for the session to end by itself; calling stop() first would not show that a
        // failed factory ends the loop.
        ASSERT_TRUE(eventually([&] { return !session->status().running; })) << c.name;
        session->stop();

        ASSERT_EQ(frames.count(), 1u) << c.name;
        FrameBuffer frame = *frames.last();
        EXPECT_EQ(frame.width(), 160u);
        EXPECT_EQ(frame.height(), 120u);
        EXPECT_TRUE(std::all_of(frame.pixels().begin(), frame.pixels().end(),
                                [](std::uint32_t p) { return p == FAILURE_COLOUR; }))
            << c.name;
        SessionStatus status = session->status();
        EXPECT_EQ(status.error, c.error) << c.name;
        EXPECT_FALSE(status.running) << c.name;
        EXPECT_EQ(status.frames, 0u) << c.name; // the failure frame is delivered, not rendered
    }
}

// Each side is clamped on its own to 16 through 8192, so 100000 x 5 becomes 8192 x 16.
struct SizeCase {
    const char* name;
    std::uint32_t width, height;
    std::uint32_t game_width, game_height;
};

// Screen sides are clamped before any buffer exists: a stored or requested
// size of 100000 used to be allocated as asked and could exhaust memory.
TEST(Session, FactoryRunsOnTheSessionThreadWithAClampedSize)
{
    const SizeCase cases[] = {
        { "typical", 240, 320, 240, 320 },
        { "zero", 0, 0, 16, 16 },
        { "huge_width", 100000, 5, 8192, 16 },
        { "huge_height", 17, 4294967295u, 17, 8192 },
    };
    for (const SizeCase& c : cases) {
        struct Seen {
            std::uint32_t width = 0, height = 0;
            std::string thread_name;
            std::size_t stack = 0;
        };
        // Shared with the factory, which fills it on the session thread. It needs no lock because
        // the test reads it only after that thread has been joined.
        auto seen = std::make_shared<Seen>();
        FrameLog frames;
        Gate gate;
        auto session = start(
            [seen, future = gate.wait](std::uint32_t w, std::uint32_t h) -> OwnedOrError<Game> {
                future.wait();
                seen->width = w;
                seen->height = h;
                // Linux thread names have at most 15 characters and a terminator, so 16 bytes hold
                // any of them.
                char name[16] = {};
                pthread_getname_np(pthread_self(), name, sizeof name);
                seen->thread_name = name;
                pthread_attr_t attributes;
                // The call fills in attributes that must be destroyed again. If it fails, `stack`
                // stays 0 and the size check below reports it.
                if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
                    pthread_attr_getstacksize(&attributes, &seen->stack);
                    pthread_attr_destroy(&attributes);
                }
                // An error is enough here: no game is needed, and the single failure frame still
                // shows which size the session uses for its buffers.
                return std::string("stop here");
            },
            c.width, c.height, 30);
        ASSERT_TRUE(session);
        session->set_on_frame(frames.callback());
        // Has to come before stop(), which would otherwise wait for a thread that is itself
        // waiting for the gate.
        gate.open();
        session->stop(); // joined: `seen` is complete
        EXPECT_EQ(seen->width, c.game_width) << c.name;
        EXPECT_EQ(seen->height, c.game_height) << c.name;
        EXPECT_EQ(seen->thread_name, "j2me-session");
        EXPECT_GE(seen->stack, 8u * 1024 * 1024);
        ASSERT_EQ(frames.count(), 1u) << c.name;
        EXPECT_EQ(frames.last()->width(), c.game_width) << c.name;
        EXPECT_EQ(frames.last()->height(), c.game_height) << c.name;
    }
}

// One way for a running game to end, with the status it should leave. `shut_down` tells whether
// shutdown() is expected to have been called.
struct EndCase {
    const char* name;
    std::function<void(Probe&)> arrange;
    std::optional<std::string> error;
    bool finished;
    bool shut_down;
    std::string log;
};

TEST(Session, HowAGameEnds)
{
    const EndCase cases[] = {
        { "reports_failure", [](Probe& p) { p.failure_text = "java/lang/Error: boom"; }, START_FAILED, false, true,
          START_FAILED + ": java/lang/Error: boom\nbye\n" },
        { "finishes", [](Probe& p) { p.finish = true; }, std::nullopt, true, true, "bye\n" },
        // An unexpected failure leaves the game in an unknown state: no shutdown, no last log.
        { "update_throws", [](Probe& p) { p.throw_in_update = true; }, RUN_FAILED, false, false, "" },
    };
    for (const EndCase& c : cases) {
        auto probe = std::make_shared<Probe>();
        probe->shutdown_log = "bye\n";
        // Runs before the session exists, so the probe can be changed without its lock.
        c.arrange(*probe);
        auto session = start_probe(probe);
        ASSERT_TRUE(session);
        // No stop() is called, so the game has to end by itself. The status is read as soon as the
        // game is gone, which requires the loop to publish its final state before destroying it.
        ASSERT_TRUE(eventually([&] { return probe->with([](Probe& p) { return p.destroyed; }); })) << c.name;
        SessionStatus status = session->status();
        EXPECT_EQ(status.error, c.error) << c.name;
        EXPECT_FALSE(status.running) << c.name;
        EXPECT_EQ(status.finished, c.finished) << c.name;
        EXPECT_EQ(status.log, c.log) << c.name;
        EXPECT_EQ(probe->with([](Probe& p) { return p.shutdown_limit.has_value(); }), c.shut_down) << c.name;
    }
}

// All events are queued while the gate is shut, so the game receives them from a standing queue
// and their order cannot depend on timing.
TEST(Session, InputReachesTheGameInOrderAndTheStatusTracksIt)
{
    auto probe = std::make_shared<Probe>();
    Gate gate;
    auto session = start_probe(probe, 60, gate.wait);
    ASSERT_TRUE(session);
    std::vector<std::string> expected;
    session->send(InputEvent::KeyDown { -5 });
    expected.push_back("down -5");
    session->send(InputEvent::Pointer { InputEvent::Pointer::MOVE, 3, -4 });
    expected.push_back("pointer 1 3 -4");
    // 45 characters, multi-byte ones among the last 40: é, a four-byte emoji.
    std::u32string typed = U"0123456789abcdefghijklmnopqrstuvwxyzé😀ABCDEFG";
    ASSERT_EQ(typed.size(), 45u);
    for (char32_t ch : typed) {
        session->send(InputEvent::Char { ch });
        expected.push_back("char " + std::to_string(std::uint32_t(ch)));
    }
    session->send(InputEvent::UiAction { "abc", 4, 1, 2 });
    expected.push_back("ui abc 4 1 2");
    session->send(InputEvent::AudioEnded { 7 });
    expected.push_back("ended 7");
    session->send(InputEvent::KeyDown { 53 });
    expected.push_back("down 53");
    session->send(InputEvent::KeyUp { -5 });
    expected.push_back("up -5");
    // A resize is clamped like the start size before the game sees it; an
    // unclamped one used to reach the game and its buffers as sent.
    session->send(InputEvent::Resize { 100000, 0 });
    expected.push_back("resize 8192 16");
    gate.open();

    ASSERT_TRUE(eventually([&] { return probe->with([&](Probe& p) { return p.handled.size() >= expected.size(); }); }));
    EXPECT_EQ(probe->with([](Probe& p) { return p.handled; }), expected);
    SessionStatus status = session->status();
    // The status keeps the last 40 characters, not bytes: of the 45 typed, "01234" drops out, and
    // the é and the emoji count as one each.
    EXPECT_EQ(status.typed, "56789abcdefghijklmnopqrstuvwxyzé😀ABCDEFG");
    // The last key pressed: the later key-up of -5 does not replace 53.
    EXPECT_EQ(status.last_key, 53);
}

TEST(Session, LogKeepsItsLastBytesOnACharacterBoundary)
{
    auto probe = std::make_shared<Probe>();
    std::string two_byte_chars;
    for (int i = 0; i < 8300; ++i)
        two_byte_chars += "é";
    // The first entry is small and the second alone passes the limit, so trimming has to cut
    // inside the second text.
    probe->logs = { "start\n", two_byte_chars + "!" };
    auto session = start_probe(probe);
    ASSERT_TRUE(session);
    // Empty only means that the loop has taken the text; the stop() that follows makes sure it has
    // also been added to the log.
    ASSERT_TRUE(eventually([&] { return probe->with([](Probe& p) { return p.logs.empty(); }); }));
    session->stop();

    // 6 + 16601 bytes pass 16384; byte (length - 8192) falls inside an é, so the
    // kept text starts at the next character.
    std::string log = session->take_log();
    EXPECT_EQ(log.size(), 8191u);
    EXPECT_EQ(log.substr(0, 2), "é");
    EXPECT_EQ(log.back(), '!');
    // Taking the log empties it, so the same text is not reported twice.
    EXPECT_EQ(session->status().log, "");
}

TEST(Session, ScreensImagesSlotsAndAudioPassThrough)
{
    auto probe = std::make_shared<Probe>();
    std::vector<std::vector<AudioCmd>> heard;
    std::mutex heard_lock;
    Gate gate;
    auto session = start_probe(probe, 60, gate.wait);
    ASSERT_TRUE(session);
    // Called from the session thread, hence the lock. The vector and the mutex are declared before
    // the session so that they outlive it.
    session->on_audio([&](std::vector<AudioCmd> batch) {
        std::lock_guard lock(heard_lock);
        heard.push_back(std::move(batch));
    });
    EXPECT_EQ(session->ui_screen(0), std::nullopt); // nothing published yet
    probe->with([](Probe& p) {
        p.slots = 3;
        p.ui_changes.push_back(UiChange { "{\"kind\":\"list\"}", { UiImage { 1, { 1, 1 } } } });
        p.audio_batches.push_back({ AudioCmd { AudioCmd::Start { 2, -1 } }, AudioCmd { AudioCmd::Volume { 2, 40 } } });
    });
    gate.open();
    ASSERT_TRUE(eventually([&] { return session->ui_screen(0).has_value(); }));
    EXPECT_EQ(session->ui_screen(0), std::make_pair(1u, std::string("{\"kind\":\"list\"}")));
    // The argument is the revision the caller already has: with 1 known and 1 current there is
    // nothing new to answer.
    EXPECT_EQ(session->ui_screen(1), std::nullopt);
    EXPECT_EQ(session->running_slots(), 3u);

    // A later image replaces one of its id; nothing is removed; no screen reads as "".
    probe->with([](Probe& p) {
        p.ui_changes.push_back(UiChange { std::nullopt, { UiImage { 1, { 9 } }, UiImage { 2, { 2 } } } });
    });
    ASSERT_TRUE(eventually([&] { return session->ui_screen(1).has_value(); }));
    // A change without a screen still counts as a new revision, so a caller can tell a removed
    // screen from an unchanged one.
    EXPECT_EQ(session->ui_screen(1), std::make_pair(2u, std::string()));
    EXPECT_EQ(session->ui_image(1), std::vector<std::uint8_t> { 9 });
    EXPECT_EQ(session->ui_image(2), std::vector<std::uint8_t> { 2 });
    EXPECT_EQ(session->ui_image(3), std::nullopt);
    session->stop();

    std::lock_guard lock(heard_lock);
    // The loop went through many cycles but called the consumer once: empty batches are not passed
    // on.
    ASSERT_EQ(heard.size(), 1u);
    ASSERT_EQ(heard[0].size(), 2u);
    // Identifies the Start command by its position in the variant, so reordering the alternatives
    // would break this check.
    EXPECT_EQ(heard[0][0].value.index(), 1u);
    EXPECT_EQ(std::get<AudioCmd::Volume>(heard[0][1].value).level, 40);
}

TEST(Session, NewFrameConsumerGetsAFrameOfAStillPicture)
{
    FrameLog first_consumer;
    FrameLog second_consumer;
    auto probe = std::make_shared<Probe>();
    probe->picture_changes = false;
    Gate gate;
    auto session = start_probe(probe, 60, gate.wait);
    ASSERT_TRUE(session);
    session->set_on_frame(first_consumer.callback());
    gate.open();
    ASSERT_TRUE(eventually([&] { return first_consumer.count() == 1; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(first_consumer.count(), 1u); // a still picture is rendered once

    // The game reports no change, so the new consumer alone must cause a render; otherwise it
    // would have no picture until the next change.
    session->set_on_frame(second_consumer.callback());
    ASSERT_TRUE(eventually([&] { return second_consumer.count() == 1; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(second_consumer.count(), 1u);
    EXPECT_EQ(first_consumer.count(), 1u);
    // One render for each consumer, and none for the still picture in between.
    EXPECT_EQ(session->status().frames, 2u);

    // Without a consumer frames are still rendered and counted.
    session->set_on_frame(nullptr);
    // Removing the consumer also causes one render, which makes the third frame.
    ASSERT_TRUE(eventually([&] { return session->status().frames == 3; }));
}

TEST(Session, FrameRateIsClampedToOneThroughOneHundredTwenty)
{
    auto fast = std::make_shared<Probe>();
    auto slow = std::make_shared<Probe>();
    auto fast_session = start_probe(fast, 500);
    auto slow_session = start_probe(slow, 0);
    ASSERT_TRUE(fast_session && slow_session);
    // Both sessions run during the same wait, so the slow case adds no time to the test.
    std::this_thread::sleep_for(1200ms);
    fast_session->stop();
    slow_session->stop();
    // One update per tick: about 144 at 120 ticks per second (600 unclamped),
    // and at one tick per second the first cycle plus at most two more.
    std::size_t fast_updates = fast->with([](Probe& p) { return p.elapsed.size(); });
    std::size_t slow_updates = slow->with([](Probe& p) { return p.elapsed.size(); });
    // The lower limit leaves room for a busy machine, and the upper one is still far below the 600
    // updates of an unclamped rate.
    EXPECT_GE(fast_updates, 80u);
    EXPECT_LE(fast_updates, 175u);
    EXPECT_GE(slow_updates, 1u);
    EXPECT_LE(slow_updates, 3u);
}

TEST(Session, LateLoopDoesNotCatchUpOnMissedTicks)
{
    auto probe = std::make_shared<Probe>();
    auto session = start_probe(probe, 60);
    ASSERT_TRUE(session);
    ASSERT_TRUE(eventually([&] { return probe->with([](Probe& p) { return p.elapsed.size() >= 5; }); }));
    // The request is set and the count read under one lock, so no update can slip in between and
    // `stalled_at` is exactly the index of the update that stalls.
    std::size_t stalled_at = probe->with([](Probe& p) {
        p.stall_once = 300ms; // about 18 ticks missed
        return p.elapsed.size();
    });
    // Eight more entries make indices up to stalled_at + 7 valid, which is the last one summed
    // below.
    ASSERT_TRUE(eventually([&] { return probe->with([&](Probe& p) { return p.elapsed.size() >= stalled_at + 8; }); }));
    session->stop();
    // Updates after the stall keep their spacing instead of running the missed
    // ticks back to back; the one right after it carries the stall itself.
    // The six that follow span about six ticks (100 ms); one that a busy
    // machine delays lets the next come early, so only their sum is checked:
    // catching up on the 18 missed ticks would make it nearly zero.
    std::vector<Duration> elapsed = probe->with([](Probe& p) { return p.elapsed; });
    // Elapsed time is handed over at the start of an update, so the 300 ms stall shows in the
    // entry after the stalled one.
    EXPECT_GE(elapsed[stalled_at + 1], 250ms);
    Duration spanned {};
    for (std::size_t i = stalled_at + 2; i < stalled_at + 8; ++i)
        spanned += elapsed[i];
    EXPECT_GE(spanned, 50ms);
}

TEST(Session, StopGivesUpOnAStuckGameAfterThreeSeconds)
{
    auto probe = std::make_shared<Probe>();
    auto session = start_probe(probe);
    ASSERT_TRUE(session);
    probe->with([](Probe& p) { p.stick_in_update = true; });
    // Waits until update is really blocked, so stop() meets a thread that cannot answer it.
    ASSERT_TRUE(eventually([&] { return probe->with([](Probe& p) { return p.stuck; }); }));

    Instant before = SteadyClock::now();
    session->stop();
    Duration waited = SteadyClock::now() - before;
    // Slightly under 3 s to allow for timing tolerance; the wide upper limit only shows that
    // stop() does return.
    EXPECT_GE(waited, 2900ms);
    EXPECT_LT(waited, 6s);
    // Reported as not running although the thread still exists, blocked inside update.
    EXPECT_FALSE(session->status().running);
    // The Session goes while its thread is still blocked, so what that thread uses afterwards
    // cannot belong to this object.
    session.reset();

    // Released, the unjoined thread ends the game on its own.
    probe->with([](Probe& p) {
        // Cleared and announced under the lock, so the waiting update cannot miss the change
        // between testing its predicate and going to sleep.
        p.stick_in_update = false;
        p.changed.notify_all();
    });
    ASSERT_TRUE(eventually([&] { return probe->with([](Probe& p) { return p.destroyed; }); }));
    // A late release still takes the normal way out, with shutdown() called before the game is
    // destroyed.
    EXPECT_TRUE(probe->with([](Probe& p) { return p.shutdown_limit.has_value(); }));
    // Give the thread a moment past the game's destruction to drop its last references.
    std::this_thread::sleep_for(50ms);
}

} // namespace
} // namespace zrv
