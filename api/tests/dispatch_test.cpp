// Dispatch: calls by id over a small table of probe functions, with the real
// handle table, worker pool, streams and failure guard.
#include "api/dispatch.h"
#include "common/fault.h"
#include "post_recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace zrv::api {
namespace {

using namespace std::chrono_literals;
using test::fresh_port;
using test::PostRecorder;

// A one-shot gate a thread can wait at until the test opens it.
class Gate {
public:
    // The gate opens for good: nothing sets m_open back to false, so a thread that calls wait()
    // afterwards passes at once.
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        // The predicate is tested before sleeping and after every wake-up, so an open() that came
        // first is not missed and a spurious wake-up does not let the thread through.
        m_cv.wait(lock, [&] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

// What a probe's owner can still see after the probe is gone.
struct ProbeLife {
    // Atomic because calls and closes run on pool workers while the test thread reads these
    // fields.
    std::atomic<int> touches { 0 };
    std::atomic<bool> close_started { false };
    std::atomic<bool> closed { false };
    std::atomic<bool> destroyed { false };
    std::thread::id close_thread; // written before `closed` is set
    Gate* close_gate = nullptr;   // when set, close() waits here
};

// A handle object that records what happens to it in a ProbeLife shared with the test. The table
// owns the probe, but the shared record outlives it, so a test can still ask about a probe that
// has been closed and destroyed.
class Probe : public HandleObject {
public:
    explicit Probe(std::shared_ptr<ProbeLife> life) : m_life(std::move(life)) {}
    // The flag is set before the members go, so a test that sees `destroyed` cannot yet assume
    // that the sink's closing message has been posted; it has to wait for that message on the
    // port.
    ~Probe() override { m_life->destroyed = true; }
    void close() override
    {
        // Set ahead of the gate, so a test can tell a close that is running but held up from one
        // that has not begun.
        m_life->close_started = true;
        if (m_life->close_gate)
            m_life->close_gate->wait();
        m_life->close_thread = std::this_thread::get_id();
        m_life->closed = true;
    }
    ProbeLife& life() { return *m_life; }

    // Public because the free functions open_frames and notify lock it themselves; hold it for
    // every use of `sink`, since the two can run on different threads.
    std::mutex sink_mutex;
    Sink<FrameMeta> sink;

private:
    std::shared_ptr<ProbeLife> m_life;
};

// Globals, because nothing() and make_probe() receive no object through which they could report.
// The counter keeps growing from test to test, so compare it with a value taken beforehand.
std::atomic<int> g_nothing_calls { 0 };
std::mutex g_made_mutex;
std::shared_ptr<ProbeLife> g_made_life;

void touch(Probe& p, int32_t n) { p.life().touches += n; }
void nothing() { ++g_nothing_calls; }
// Adds both arguments, so that one number shows that both were decoded: PointerKind::up (2) with x
// = 10 adds 12.
void point(Probe& p, PointerKind kind, int32_t x) { p.life().touches += static_cast<int>(kind) + x; }
void open_frames(Probe& p, Sink<FrameMeta> sink)
{
    Sink<FrameMeta> old;
    {
        std::lock_guard lock(p.sink_mutex);
        // Swapping under the lock means that notify posts a whole batch to one sink, either the
        // old or the new, and that nothing goes to the old one after the swap.
        old = std::exchange(p.sink, std::move(sink));
    }
    // `old` closes here, outside the lock, if nobody else holds it.
}
// Posts the items {0,0}, {1,1} up to {n-1,n-1} and returns how many the sink accepted; with n = 0
// it posts nothing and returns 0.
uint32_t notify(Probe& p, uint32_t n)
{
    std::lock_guard lock(p.sink_mutex);
    uint32_t accepted = 0;
    for (uint32_t i = 0; i < n; ++i)
        accepted += p.sink.post({ i, i }) ? 1 : 0;
    return accepted;
}
NewHandle make_probe()
{
    auto life = std::make_shared<ProbeLife>();
    std::lock_guard lock(g_made_mutex);
    // Keeps a second share of the record, as the test that calls this by id has no other way to
    // reach the new probe. The lock is needed because the function runs on a worker.
    g_made_life = life;
    return { std::make_unique<Probe>(life) };
}
Fallible<std::string> check(std::string text)
{
    // The one input that takes the error path: "bad" gives the error "bad input: bad", while "ok"
    // gives the value "ok!".
    if (text == "bad")
        return Fallible<std::string>::fail("bad input: " + text);
    return Fallible<std::string>::ok(text + "!");
}
// Four ways to fail, one for each case of the failure guard: an internal fault, a standard
// exception with a text, a thrown value that is no std::exception, and an exception whose text is
// empty.
void fault_now() { internal_fault("broken invariant here"); }
void throw_std() { throw std::out_of_range("index 9"); }
void throw_other() { throw 42; }
void throw_empty() { throw std::runtime_error(""); }

using enum FunctionKind;
// The same function may stand under two ids, as touch does under 1 and 2, with the kind deciding
// which entry point accepts it. The rows with an empty binding are there to be refused: 14 has no
// name and is reported as unknown, 15 and 16 have one and are reported as not available. Row 16
// writes its signature out, since there is no bound function to derive it from, and its handle and
// sink must still be given back.
constexpr FunctionEntry PROBE_FUNCTIONS[] = {
    { 1, "touch", Sync, "", bind<&touch>() },
    { 2, "touch_async", Async, "", bind<&touch>() },
    { 3, "nothing", Sync, "", bind<&nothing>() },
    { 4, "nothing_async", Async, "", bind<&nothing>() },
    { 5, "point", Sync, "", bind<&point>() },
    { 6, "open_frames", Stream, "", bind<&open_frames>() },
    { 7, "notify", Sync, "", bind<&notify>() },
    { 8, "make_probe", Async, "", bind<&make_probe>() },
    { 9, "check", Async, "", bind<&check>() },
    { 10, "fault_now", Sync, "", bind<&fault_now>() },
    { 11, "throw_std", Sync, "", bind<&throw_std>() },
    { 12, "throw_other", Sync, "", bind<&throw_other>() },
    { 13, "throw_empty", Sync, "", bind<&throw_empty>() },
    { 14, nullptr, Sync, "", {} },
    { 15, "later_function", Sync, "", {} },
    { 16, "later_stream", Stream, "(handle,sink<FrameMeta>)->unit", {} },
};

// Encodes the values one after another, left to right, as a request body. The C++ type of each
// value selects its encoding, which is why callers cast, as in int32_t(5) or uint32_t(2); the
// types must match the parameters of the function called.
template<class... T> Bytes args(const T&... values)
{
    Writer w;
    (write_value(w, values), ...);
    return w.take();
}

// A stream-sink argument as the host writes it (a Sink object here would
// close the port itself when the test drops it).
std::string sink_text(int64_t port)
{
    return std::to_string(port);
}

Bytes with_extra_byte(Bytes request)
{
    // The byte becomes part of the vector's size, so the length sent with the request covers it:
    // the buffer is consistent and only the decoder can notice the surplus.
    request.push_back(0);
    return request;
}

ReplyKind kind_of(const Bytes& reply)
{
    // An empty reply, which async() returns when no message came, maps to 0xFF, so the comparison
    // with an expected kind fails instead of reading past the end.
    return reply.empty() ? ReplyKind(0xFF) : ReplyKind(reply[0]);
}

// The text after the kind byte of a failure or error reply.
std::string text_of(const Bytes& reply)
{
    // The reply must not be empty, as subspan(1) needs the kind byte to be there; check kind_of
    // first.
    return decode<std::string>(std::span(reply).subspan(1));
}

// Polls for about 5 seconds (500 rounds of 10 ms) and then tries a last time. The condition can
// run many times, so it must not change anything. It serves for effects on a worker that may come
// after the reply the test has already received.
template<class F> bool eventually(F condition)
{
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

// Gives every test its own pool, table and dispatcher, while the post function and the recorder
// are shared by the whole process.
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the engine exists, so that no worker can post without a receiver.
        set_post_function(&PostRecorder::post);
        make_engine(2);
    }
    void TearDown() override
    {
        // The pool goes first: it runs every queued job, which may still use the table.
        pool.reset();
        // The dispatcher refers to the table, so it goes first.
        dispatcher.reset();
        handles.reset();
        // Cleared last, because an object still in the table may hold a sink, and a sink posts
        // when it closes.
        set_post_function(nullptr);
    }
    void make_engine(size_t threads)
    {
        // Built in order of dependence: the table takes the pool, and the dispatcher takes both.
        // On a second call this assignment also ends any earlier pool while the table its jobs use
        // still exists.
        pool = std::make_unique<WorkerPool>(threads);
        handles = std::make_unique<HandleTable>(*pool);
        dispatcher = std::make_unique<Dispatcher>(PROBE_FUNCTIONS, *handles, *pool);
    }

    Bytes sync(int32_t id, const Bytes& request)
    {
        // The two sizes are the buffer's capacity and the request's length, in that order. They
        // are equal here; the tests of bad lengths call the dispatcher directly.
        return dispatcher->call_sync(id, request.data(), int32_t(request.size()), int32_t(request.size()));
    }
    // Calls asynchronously on a fresh port and waits for its one reply.
    Bytes async(int32_t id, const Bytes& request, int64_t port = 0)
    {
        // Port 0 asks for a new one, so that replies to earlier calls cannot be mistaken for this
        // one.
        if (port == 0)
            port = fresh_port();
        dispatcher->call_async(id, port, request.data(), int32_t(request.size()), int32_t(request.size()));
        auto messages = PostRecorder::instance().wait_for(port, 1);
        return messages.empty() ? Bytes {} : messages[0];
    }
    // A handle as the host holds it after GameSession_start: one reference.
    uint64_t new_probe(std::shared_ptr<ProbeLife> life)
    {
        return handles->create(std::make_unique<Probe>(std::move(life)));
    }
    // The retain the host makes before each call that passes the handle.
    uint64_t passed(uint64_t handle)
    {
        // Each call uses up one reference, so call this once for every request sent. With a count
        // of 1 it goes to 2, and the finished call brings it back to 1; without it the call would
        // consume the host's own reference and the object would be closed.
        EXPECT_TRUE(handles->retain(handle));
        return handle;
    }

    std::unique_ptr<WorkerPool> pool;
    std::unique_ptr<HandleTable> handles;
    std::unique_ptr<Dispatcher> dispatcher;
};

TEST_F(DispatchTest, SyncCallTakesOverTheRetainedReferenceAndGivesItBack)
{
    auto life = std::make_shared<ProbeLife>();
    uint64_t h = new_probe(life);
    EXPECT_EQ(sync(1, args(passed(h), int32_t(5))), success_reply());
    EXPECT_EQ(life->touches, 5);
    EXPECT_EQ(handles->reference_count(h), 1u);

    Bytes reply = async(2, args(passed(h), int32_t(2)));
    EXPECT_EQ(reply, success_reply());
    EXPECT_EQ(life->touches, 7);
    // The count is polled because the worker may post the reply before it gives the reference
    // back.
    EXPECT_TRUE(eventually([&] { return handles->reference_count(h) == 1; }));
}

TEST_F(DispatchTest, OneExtraRequestByteFailsTheCallAndNothingRuns)
{
    auto life = std::make_shared<ProbeLife>();
    uint64_t h = new_probe(life);
    // The counter is shared with other tests, so what matters is that it does not change, not that
    // it is zero.
    int before = g_nothing_calls;

    struct Case {
        const char* name;
        std::function<Bytes()> call;
    };
    // The calls are lambdas so that passed(h) takes its reference when the case runs, right before
    // the call that has to give it back.
    const Case cases[] = {
        { "no_arguments_sync", [&] { return sync(3, { 0 }); } },
        { "no_arguments_async", [&] { return async(4, { 0 }); } },
        { "handle_and_number", [&] { return sync(1, with_extra_byte(args(passed(h), int32_t(5)))); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes reply = c.call();
        ASSERT_EQ(kind_of(reply), ReplyKind::InternalFailure);
        EXPECT_NE(text_of(reply).find("1 bytes left over"), std::string::npos) << text_of(reply);
    }
    EXPECT_EQ(g_nothing_calls, before);
    EXPECT_EQ(life->touches, 0);
    EXPECT_EQ(handles->reference_count(h), 1u); // the call's reference was given back
}

TEST_F(DispatchTest, DecodingFailureGivesTheHandleReferenceBack)
{
    auto life = std::make_shared<ProbeLife>();
    uint64_t h = new_probe(life);
    // Neither number is a PointerKind. The handle comes before the kind in the request, so it has
    // already been read when decoding fails, and its reference has to be returned although point()
    // does not run.
    for (int32_t index : { 3, -1 }) {
        Bytes reply = sync(5, args(passed(h), index, int32_t(1)));
        ASSERT_EQ(kind_of(reply), ReplyKind::InternalFailure);
        EXPECT_EQ(text_of(reply),
            "internal error: entered unreachable code: Invalid variant for PointerKind: " + std::to_string(index));
    }
    EXPECT_EQ(life->touches, 0);
    EXPECT_EQ(handles->reference_count(h), 1u);
    EXPECT_EQ(sync(5, args(passed(h), PointerKind::up, int32_t(10))), success_reply());
    // 2 for `up` plus 10; the two failed calls added nothing.
    EXPECT_EQ(life->touches, 12);
}

TEST_F(DispatchTest, CallsOutsideTheContractStillGetAnErrorReply)
{
    // What refused calls do with a handle they carry is
    // RefusedCallsGiveBackTheirHandleAndCloseTheirSink; here only the reply.
    auto life = std::make_shared<ProbeLife>();
    uint64_t h = new_probe(life);
    Bytes one = { 1 };
    struct Case {
        const char* name;
        std::function<Bytes()> call;
        std::string text;
    };
    // Id 14 is in the table but reads like an id that is not, whereas id 15 is refused by name.
    // The length -1 needs a check of its own, since it is below the capacity of 1 and would pass
    // an upper limit alone. The handle h + 1000 is sent without passed(), as there is no object to
    // retain.
    const Case cases[] = {
        { "unknown_id_sync", [&] { return sync(99, {}); }, "unknown engine function id 99" },
        { "unknown_id_async", [&] { return async(-4, {}); }, "unknown engine function id -4" },
        { "unused_id", [&] { return async(14, {}); }, "unknown engine function id 14" },
        { "not_built", [&] { return sync(15, {}); },
            "engine function later_function (id 15) is not available in this engine build" },
        { "async_id_through_sync", [&] { return sync(4, {}); },
            "engine function nothing_async (id 4) is asynchronous and cannot be called through api_dispatch_sync" },
        { "stream_id_through_sync", [&] { return sync(6, {}); },
            "engine function open_frames (id 6) is a stream and cannot be called through api_dispatch_sync" },
        { "sync_id_through_async", [&] { return async(3, {}); },
            "engine function nothing (id 3) is synchronous and cannot be called through api_dispatch_async" },
        { "length_past_capacity", [&] { return dispatcher->call_sync(3, one.data(), 1, 2); },
            "request of 2 bytes does not fit its buffer of 1 bytes" },
        { "negative_length", [&] { return dispatcher->call_sync(3, one.data(), 1, -1); },
            "request of -1 bytes does not fit its buffer of 1 bytes" },
        { "handle_not_in_table", [&] { return sync(1, args(uint64_t(h + 1000), int32_t(1))); },
            "no session has handle " + std::to_string(h + 1000) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes reply = c.call();
        ASSERT_EQ(kind_of(reply), ReplyKind::InternalFailure);
        EXPECT_EQ(text_of(reply), c.text);
    }
}

TEST_F(DispatchTest, FailureGuardTurnsEveryExceptionIntoAReplyAndTheEngineGoesOn)
{
    struct Case {
        int32_t id;
        const char* text;
    };
    const Case cases[] = {
        { 10, "broken invariant here" },
        { 11, "index 9" },
        { 12, "internal failure without a message" },
        { 13, "internal failure without a message" },
    };
    for (const Case& c : cases) {
        Bytes reply = sync(c.id, {});
        ASSERT_EQ(kind_of(reply), ReplyKind::InternalFailure) << c.id;
        EXPECT_EQ(text_of(reply), c.text);
    }
    // An ordinary call on the same thread still succeeds after four failures in a row.
    EXPECT_EQ(sync(3, {}), success_reply());
}

TEST_F(DispatchTest, FunctionsOwnErrorIsReplyKindOneWithItsText)
{
    // A Fallible failure is an answer of the function and not a fault of the engine, hence the
    // kind Error with the function's own text, where a thrown exception gives InternalFailure.
    Bytes failed = async(9, args(std::string("bad")));
    EXPECT_EQ(kind_of(failed), ReplyKind::Error);
    EXPECT_EQ(text_of(failed), "bad input: bad");

    Bytes ok = async(9, args(std::string("ok")));
    EXPECT_EQ(kind_of(ok), ReplyKind::Success);
    EXPECT_EQ(text_of(ok), "ok!");
}

TEST_F(DispatchTest, QueuedJobsReferenceKeepsItsObjectAliveAndTheCloseRunsOnTheWorker)
{
    // The fixture's two workers are replaced by a single one, so that one blocked job is enough to
    // hold up the queue.
    pool.reset();
    make_engine(1);
    Gate busy;
    pool->submit([&] { busy.wait(); }); // the only worker is busy, so the next job waits in the queue

    auto life = std::make_shared<ProbeLife>();
    uint64_t h = new_probe(life);
    int64_t port = fresh_port();
    Bytes request = args(passed(h), int32_t(3));
    dispatcher->call_async(2, port, request.data(), int32_t(request.size()), int32_t(request.size()));
    ASSERT_TRUE(handles->release(h)); // the host lets go while the call is queued
    // One reference from create and one from passed() make 2; the host's release leaves 1, which
    // belongs to the queued call. That is why the close must not have started yet.
    EXPECT_EQ(handles->reference_count(h), 1u);
    EXPECT_FALSE(life->close_started);

    busy.open();
    auto replies = PostRecorder::instance().wait_for(port, 1);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], success_reply());
    EXPECT_EQ(life->touches, 3); // the call ran on a live object
    // Waiting for `destroyed` makes it right to read close_thread next: close() wrote it before
    // the destructor ran.
    ASSERT_TRUE(eventually([&] { return life->destroyed.load(); }));
    EXPECT_TRUE(pool->is_worker(life->close_thread));
    EXPECT_EQ(handles->size(), 0u);
}

TEST_F(DispatchTest, LastReleaseFromTheHostThreadNeverWaitsForTheClose)
{
    Gate slow_close;
    auto life = std::make_shared<ProbeLife>();
    life->close_gate = &slow_close;
    uint64_t h = new_probe(life);

    // The gate is opened further down on this same thread, so a close run inside release() would
    // block here for good.
    ASSERT_TRUE(handles->release(h)); // returns although close() is still waiting
    // The object has left the table although its close has not finished.
    EXPECT_EQ(handles->size(), 0u);
    ASSERT_TRUE(eventually([&] { return life->close_started.load(); }));
    EXPECT_FALSE(life->closed);
    slow_close.open();
    ASSERT_TRUE(eventually([&] { return life->destroyed.load(); }));
    EXPECT_TRUE(pool->is_worker(life->close_thread));
}

TEST_F(DispatchTest, NewHandleReplyHandsOneReferenceToTheCaller)
{
    Bytes reply = async(8, {});
    ASSERT_EQ(kind_of(reply), ReplyKind::Success);
    auto result = decode<HandleResult>(std::span(reply).subspan(1));
    EXPECT_EQ(result.size_hint, 192);
    EXPECT_NE(result.handle, 0u);
    // The single reference belongs to whoever receives the reply; the engine keeps none for
    // itself.
    EXPECT_EQ(handles->reference_count(result.handle), 1u);
}

TEST_F(DispatchTest, RefusedReplyOfANewHandleReleasesItsReference)
{
    {
        std::lock_guard lock(g_made_mutex);
        // Forgets the probe of any earlier test, whose `destroyed` flag could otherwise satisfy
        // the wait below before this call has run.
        g_made_life.reset();
    }
    int64_t port = fresh_port();
    // With the port closed the reply cannot be delivered, so the host never learns the handle and
    // cannot release it. The engine has to do so, or the probe would stay in the table.
    PostRecorder::instance().close_port(port);
    dispatcher->call_async(8, port, nullptr, 0, 0);
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(g_made_mutex);
        // The pointer is null until make_probe has run on the worker, so it is tested before the
        // flag.
        return g_made_life && g_made_life->destroyed;
    }));
    EXPECT_EQ(handles->size(), 0u);
    EXPECT_EQ(PostRecorder::instance().refused(port), 1u);
}

TEST_F(DispatchTest, HandleNumbersWrapToOneAndNeverAliasALiveHandle)
{
    auto life = std::make_shared<ProbeLife>();
    auto probe = [&] { return std::make_unique<Probe>(life); };

    // The pair gives the next number to hand out and the highest one allowed. Starting one below
    // the end shows the wrap in three steps: LAST_NUMBER - 1, LAST_NUMBER, then 1, with 0 left
    // out.
    HandleTable near_wrap(*pool, { HandleTable::LAST_NUMBER - 1, HandleTable::LAST_NUMBER });
    EXPECT_EQ(near_wrap.create(probe()), HandleTable::LAST_NUMBER - 1);
    EXPECT_EQ(near_wrap.create(probe()), HandleTable::LAST_NUMBER);
    EXPECT_EQ(near_wrap.create(probe()), 1u);

    // Three numbers in total. With 1, 2 and 3 given out and 2 released, the search wraps to 1,
    // finds it live and takes 2; then every number is in use, and the next create throws rather
    // than reuse one.
    HandleTable small(*pool, { 1, 3 });
    EXPECT_EQ(small.create(probe()), 1u);
    EXPECT_EQ(small.create(probe()), 2u);
    EXPECT_EQ(small.create(probe()), 3u);
    ASSERT_TRUE(small.release(2));
    EXPECT_EQ(small.create(probe()), 2u); // 1 is still live and is skipped
    EXPECT_THROW(small.create(probe()), InternalFault);
    EXPECT_FALSE(small.retain(7));
    EXPECT_FALSE(small.release(7));
}

TEST_F(DispatchTest, ReplacedStreamClosesOnceAndReceivesNothingAfter)
{
    auto life = std::make_shared<ProbeLife>();
    uint64_t h = new_probe(life);
    int64_t first = fresh_port(), second = fresh_port();
    auto& recorder = PostRecorder::instance();

    EXPECT_EQ(async(6, args(passed(h), sink_text(first))), success_reply());
    // The reply is the success byte 0 followed by the accepted count as four bytes, lowest first:
    // here 2.
    EXPECT_EQ(sync(7, args(passed(h), uint32_t(2))), (Bytes { 0, 2, 0, 0, 0 }));
    EXPECT_EQ(async(6, args(passed(h), sink_text(second))), success_reply());
    EXPECT_EQ(sync(7, args(passed(h), uint32_t(3))), (Bytes { 0, 3, 0, 0, 0 }));
    ASSERT_TRUE(handles->release(h)); // the object goes, and with it the second sink
    // Two things are awaited: three items and the closing message on the port, and then the
    // destructor's flag. The object goes on a worker, so neither is certain when release()
    // returns.
    recorder.wait_for(second, 4);
    ASSERT_TRUE(eventually([&] { return life->destroyed.load(); }));

    // No wait is needed here: the replaced sink closed when the second open_frames returned, which
    // was before that call's reply. The port holds items 0 and 1 and a single closing message {2},
    // and none of the three later items.
    auto on_first = recorder.messages(first);
    ASSERT_EQ(on_first.size(), 3u);
    EXPECT_EQ(on_first[0], (Bytes { 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(on_first[1], (Bytes { 0, 1, 0, 0, 0, 1, 0, 0, 0 }));
    EXPECT_EQ(on_first[2], (Bytes { 2 }));
    auto on_second = recorder.messages(second);
    ASSERT_EQ(on_second.size(), 4u);
    EXPECT_EQ(on_second[2], (Bytes { 0, 2, 0, 0, 0, 2, 0, 0, 0 }));
    EXPECT_EQ(on_second[3], (Bytes { 2 }));
}

TEST_F(DispatchTest, FailedStreamCallClosesItsSinkSoTheHostsStreamEnds)
{
    auto life = std::make_shared<ProbeLife>();
    uint64_t h = new_probe(life);
    struct Case {
        const char* name;
        std::function<Bytes(int64_t sink_port)> request;
        std::string text;
    };
    // In the second case the handle fails first and the sink stands after it in the request, yet
    // the sink must be closed all the same, or the host would wait on a stream that does not end.
    const Case cases[] = {
        { "extra_byte", [&](int64_t p) { return with_extra_byte(args(passed(h), sink_text(p))); },
            "request has 1 bytes left over" },
        { "handle_not_in_table", [&](int64_t p) { return args(uint64_t(h + 77), sink_text(p)); },
            "no session has handle " + std::to_string(h + 77) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int64_t sink_port = fresh_port();
        Bytes reply = async(6, c.request(sink_port));
        ASSERT_EQ(kind_of(reply), ReplyKind::InternalFailure);
        EXPECT_EQ(text_of(reply).substr(0, c.text.size()), c.text);
        // The sink's port gets the closing message alone; the failure itself goes to the port of
        // the call.
        EXPECT_EQ(PostRecorder::instance().wait_for(sink_port, 1), (std::vector<Bytes> { { 2 } }));
    }
    EXPECT_EQ(handles->reference_count(h), 1u);
}

TEST_F(DispatchTest, RefusedCallsGiveBackTheirHandleAndCloseTheirSink)
{
    auto life = std::make_shared<ProbeLife>();
    uint64_t h = new_probe(life);
    struct Case {
        const char* name;
        std::function<Bytes(int64_t sink_port)> call;
        bool has_sink;
    };
    // These calls are refused because of their kind or a missing binding, so no function takes
    // over the arguments. The handle and the sink in the request must still be released.
    const Case cases[] = {
        { "sync_id_through_async", [&](int64_t) { return async(1, args(passed(h), int32_t(1))); }, false },
        { "stream_id_through_sync", [&](int64_t p) { return sync(6, args(passed(h), sink_text(p))); }, true },
        { "stream_not_built", [&](int64_t p) { return async(16, args(passed(h), sink_text(p))); }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int64_t sink_port = fresh_port();
        Bytes reply = c.call(sink_port);
        ASSERT_EQ(kind_of(reply), ReplyKind::InternalFailure);
        // Two of the cases go through call_async, where the reference may come back slightly after
        // the reply.
        EXPECT_TRUE(eventually([&] { return handles->reference_count(h) == 1u; }));
        if (c.has_sink) {
            EXPECT_EQ(PostRecorder::instance().wait_for(sink_port, 1), (std::vector<Bytes> { { 2 } }));
        }
    }
    EXPECT_EQ(life->touches, 0) << "nothing ran";
}

TEST(StreamSink, SharedAcrossThreadsClosesExactlyOnceAfterEveryItem)
{
    // This test does not use the fixture, so it sets the post function itself and clears it at the
    // end.
    set_post_function(&PostRecorder::post);
    int64_t port = fresh_port();
    constexpr int THREADS = 4, ITEMS = 200;
    {
        Sink<FrameMeta> sink(port);
        std::vector<std::thread> posters;
        for (int t = 0; t < THREADS; ++t)
            posters.emplace_back([copy = sink] {
                for (int i = 0; i < ITEMS; ++i)
                    copy.post({ uint32_t(i), 1 });
            });
        sink.reset(); // the posting threads now hold the only shares
        for (auto& t : posters)
            t.join();
    }
    // All shares are gone once the threads are joined, so the list is complete: 4 x 200 items and
    // one closing message, 801 in all.
    auto messages = PostRecorder::instance().messages(port);
    ASSERT_EQ(messages.size(), size_t(THREADS * ITEMS + 1));
    // Stops before the closing message. An item has 9 bytes: the kind byte and two 32-bit numbers.
    for (size_t i = 0; i + 1 < messages.size(); ++i)
        ASSERT_EQ(messages[i].size(), 9u) << i;
    EXPECT_EQ(messages.back(), (Bytes { 2 }));
    set_post_function(nullptr);
}

TEST(Signatures, DerivedFromTheFunctionsWireTypes)
{
    struct Case {
        std::string derived;
        const char* expected;
    };
    // Both Probe& and NewHandle appear as "handle", and a Fallible shows its value type and its
    // error type as "text|text". The unary plus turns the lambda into a plain function pointer,
    // the form the other cases pass.
    const Case cases[] = {
        { detail::signature(&touch), "(handle,i32)->unit" },
        { detail::signature(&nothing), "()->unit" },
        { detail::signature(&point), "(handle,PointerKind,i32)->unit" },
        { detail::signature(&open_frames), "(handle,sink<FrameMeta>)->unit" },
        { detail::signature(&notify), "(handle,u32)->u32" },
        { detail::signature(&make_probe), "()->handle" },
        { detail::signature(&check), "(text)->text|text" },
        { detail::signature(+[](std::optional<Bytes>, std::vector<std::string>) -> std::optional<UiUpdate> {
              return std::nullopt;
          }),
            "(opt<bytes>,list<text>)->opt<UiUpdate>" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.derived, c.expected);
}

} // namespace
} // namespace zrv::api
