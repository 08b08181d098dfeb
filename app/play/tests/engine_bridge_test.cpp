// Tests of the engine bridge, the engine handles and both session back ends.
//
// One program, run by CTest in several modes (ZRV_TEST_ENGINE), because a
// process initialises its bridge once: "none" (no engine library: the
// fallback handle, and every test that needs no engine), "stub" (a library
// of another content hash), "fake" (the stand-in library of fake_engine.cpp,
// which counts frame-copy capacities and session references) and "real"
// (the engine library itself, running its built-in demo game).
#include "app/core/appcore/engine_bootstrap.h"
#include "app/core/tests/test_support.h"
#include "app/play/demo_backend.h"
#include "app/play/engine_api.h"
#include "app/play/engine_backend.h"
#include "app/play/engine_bridge.h"
#include "app/play/engine_handle.h"
#include "app/library/tests/test_jars.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <map>
#include <vector>

namespace zrv::app {
namespace {

// Adjacent literals are joined before the call, which lets the tests split a message into its
// fields.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// An unset variable reads as an empty string, which matches none of the modes.
std::string mode()
{
    return qgetenv("ZRV_TEST_ENGINE").toStdString();
}

// GTEST_SKIP returns from the enclosing function, so this belongs directly in a test body. The
// name must be a string literal, because it is pasted onto the message.
#define REQUIRE_MODE(name)                                                                                             \
    if (mode() != name)                                                                                                \
    GTEST_SKIP() << "runs with ZRV_TEST_ENGINE=" name

// The RGBA pixel at (x, y) as 0xAARRGGBB.
uint32_t pixelAt(const RgbaFrame& frame, int x, int y)
{
    // Rows are taken as tightly packed, four bytes per pixel. Widening y first keeps the
    // multiplication in size_t.
    const uint8_t* p = frame.pixels.get() + (size_t(y) * frame.width + x) * 4;
    // Memory order is R, G, B, A, so alpha moves from the last byte to the top: 10 14 18 ff reads
    // as 0xFF101418.
    return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// ---- The codec -------------------------------------------------------------

TEST(EngineCodec, RequestsEncodeEachArgumentLittleEndian)
{
    struct Row {
        const char* what;
        EngineRequest request;
        const char* bytes;
    };
    // Text and byte arrays carry a four-byte length before their content. The length counts UTF-8
    // bytes, not characters: "Gà" is two characters but three bytes. An optional text starts with
    // a presence byte, and nothing follows when that is 00.
    const std::vector<Row> rows = {
        { "flags", EngineRequest().boolean(true).boolean(false), "0100" },
        { "i32", EngineRequest().i32(-2), "feffffff" },
        { "u32", EngineRequest().u32(0x01020304), "04030201" },
        { "u64 address", EngineRequest().u64(0x1122334455667788ULL), "8877665544332211" },
        { "text", EngineRequest().text(QStringLiteral("Gà")), "03000000" "47c3a0" },
        { "bytes", EngineRequest().bytes(QByteArray("\x00\xff", 2)), "02000000" "00ff" },
        { "no text", EngineRequest().optionalText(std::nullopt), "00" },
        { "a text", EngineRequest().optionalText(QStringLiteral("a")), "01" "01000000" "61" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.request.data().toHex(), QByteArray(row.bytes)) << row.what;
}

TEST(EngineCodec, RecordsDecodeInWireOrder)
{
    // Two little-endian u32 values: f0 is 240, and 40 01 is 0x0140, or 320.
    EngineReply frame(hex("f0000000" "40010000"));
    FrameMeta meta = readFrameMeta(frame);
    EXPECT_EQ(meta.width, 240u);
    EXPECT_EQ(meta.height, 320u);

    // The fields are id (u32), kind (one byte), value (i32), a presence byte, then the length and
    // the data. ffffffff is -1 here because value is signed.
    EngineReply withData(hex("07000000" "01" "ffffffff" "01" "02000000" "abcd"));
    AudioEvent event = readAudioEvent(withData);
    EXPECT_EQ(event.soundId, 7u);
    EXPECT_EQ(event.kind, 1);
    EXPECT_EQ(event.value, -1);
    EXPECT_EQ(event.data, std::optional<QByteArray>(hex("abcd")));
    // The same four ff bytes in the id stay 0xffffffff, since ids are unsigned. The final 00 says
    // that no data follows.
    EngineReply withoutData(hex("ffffffff" "02" "03000000" "00"));
    event = readAudioEvent(withoutData);
    EXPECT_EQ(event.soundId, 0xffffffffu);
    EXPECT_FALSE(event.data);

    // frames 2^40, 29.5 fps, last key -5, text "ab", visible, running,
    // error "x", not finished.
    EngineReply stats(hex("0000000000010000" "0000ec41" "01" "fbffffff" "02000000" "6162" "01" "01" "01" "01000000"
                          "78" "00"));
    // Decoding must follow the order in which the fields were written. The rate bytes 00 00 ec 41
    // are the float 0x41ec0000: 1.84375 × 16 = 29.5. The 01 before fbffffff marks the last key as
    // present.
    SessionStats decoded = readSessionStats(stats);
    EXPECT_EQ(decoded.frames, uint64_t(1) << 40);
    EXPECT_FLOAT_EQ(decoded.framesPerSecond, 29.5f);
    EXPECT_EQ(decoded.lastKey, std::optional<int32_t>(-5));
    EXPECT_EQ(decoded.typedText, QStringLiteral("ab"));
    EXPECT_TRUE(decoded.visible && decoded.running);
    EXPECT_EQ(decoded.error, std::optional<QString>(QStringLiteral("x")));
    EXPECT_FALSE(decoded.finished);

    EngineReply update(hex("05000000" "02000000" "7b7d"));
    UiUpdate ui = readUiUpdate(update);
    EXPECT_EQ(ui.version, 5u);
    EXPECT_EQ(ui.text, QStringLiteral("{}"));
}

// Gives the message of an EngineError, or a fixed text when the call returns normally. Other
// exception types pass through and fail the test that called it.
std::string failure(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EngineError& error) {
        return error.what();
    }
    return "(no failure)";
}

TEST(EngineCodec, ReplyActionsAndBrokenReplies)
{
    using F = EngineFunction;
    // A leading 00 means success. That byte is stripped and the rest is the payload, which may be
    // empty.
    EXPECT_EQ(decodeEngineReply(F::keyDown, hex("00")), QByteArray());
    EXPECT_EQ(decodeEngineReply(F::copyFrame, hex("00" "01000000")), hex("01000000"));
    struct Row {
        EngineFunction function;
        const char* reply;
        const char* says;
    };
    // The first byte picks the action: 01 is an error whose payload the function's own decoder
    // reads, and 03 is a panic with its text. The same error bytes therefore give "bad" for
    // inspectJarFile but a complaint about the decoder for startSession. The last two rows break
    // the text itself: one claims 9 bytes and holds 2, the other has c3 followed by 28, which is
    // no UTF-8 continuation byte.
    const std::vector<Row> rows = {
        { F::inspectJarFile, "01" "03000000" "626164", "bad" },
        { F::startSession, "01" "03000000" "626164", "error reply without a decoder" },
        { F::keyUp, "02", "unsupported reply action 2" },
        { F::keyUp, "03" "04000000" "626f6f6d", "panicked: boom" },
        { F::keyUp, "07", "unsupported reply action 7" },
        { F::keyUp, "", "empty engine reply" },
        { F::inspectJarFile, "01" "09000000" "6162", "holds no 9 bytes" },
        { F::inspectJarFile, "01" "02000000" "c328", "not UTF-8" },
    };
    for (const Row& row : rows) {
        // Looks for a fragment of the message, so the wording around it may change.
        const std::string said = failure([&] { decodeEngineReply(row.function, hex(row.reply)); });
        EXPECT_NE(said.find(row.says), std::string::npos) << row.reply << " said: " << said;
    }
    // Holds six of the eight bytes needed: the width can be read, the height cannot.
    EngineReply truncated(hex("f0000000" "4001"));
    EXPECT_NE(failure([&] { readFrameMeta(truncated); }).find("ended before"), std::string::npos);

    // Stream messages have their own first byte: 00 brings a payload, 02 ends the stream and gives
    // nullopt, 01 reports an error by throwing.
    EXPECT_EQ(decodeStreamMessage(hex("00" "0102")), std::optional<QByteArray>(hex("0102")));
    EXPECT_EQ(decodeStreamMessage(hex("02")), std::nullopt);
    EXPECT_NE(failure([&] { decodeStreamMessage(hex("01" "01000000" "78")); }), "(no failure)");
}

// ---- The demo back end ------------------------------------------------------

TEST(DemoBackend, TickPeriodFollowsTheClampedRate)
{
    // A rate of 0 gives the same period as 1 fps, and 100 the same as 60. Periods are whole
    // milliseconds: 1000 / 60 is 16.67 and becomes 17, 1000 / 30 becomes 33.
    const std::vector<std::pair<int, int>> rows = { { 1, 1000 }, { 0, 1000 }, { 100, 17 }, { 30, 33 }, { 60, 17 } };
    for (auto [fps, period] : rows)
        EXPECT_EQ(demoTickPeriodMs(fps), period) << fps;
    DemoBackend demo(240, 320, 0);
    EXPECT_EQ(demo.tickPeriodMs(), 1000);
}

TEST(DemoBackend, SceneMovesWithinItsLimits)
{
    // The back end reads this variable as its clock, so the test sets the time between ticks
    // exactly, without waiting.
    int64_t now = 0;
    DemoBackend demo(240, 320, 60, [&] { return now; });
    demo.keyDown(-4);
    now = 5000; // a tick long after the last: at most 0.1 s of movement
    demo.tick();
    // The five seconds count as 0.1 s, which moves the player 9 pixels, a speed of 90 per second.
    EXPECT_DOUBLE_EQ(demo.scene().playerX, 113 + 9.0);
    EXPECT_DOUBLE_EQ(demo.scene().bouncerX, 5.0);

    demo.keyDown(-3); // left and right held: still
    now += 50;
    demo.tick();
    EXPECT_DOUBLE_EQ(demo.scene().playerX, 122.0);
    demo.keyUp(-4);
    demo.keyUp(-3);
    demo.keyDown(-1); // up held twice over (-1 and 2): the normal speed
    demo.keyDown(50);
    // 100 ms at the normal speed is 9 pixels up. Adding up the two held keys would give 18.
    now += 100;
    demo.tick();
    EXPECT_DOUBLE_EQ(demo.scene().playerY, 153 - 9.0);

    // A scene barely larger than its contents checks the limits: with right and down held, the
    // player must stop at the edges.
    DemoScene narrow(10, 40);
    narrow.heldKeys = { -4, -2 };
    narrow.advance(0.1);
    EXPECT_EQ(narrow.playerX, 0);
    EXPECT_EQ(narrow.playerY, 18);
    EXPECT_EQ(narrow.bouncerX, 0); // reversed at once: the bouncer has no room
    EXPECT_EQ(narrow.bouncerDirection, -1);

    // Lifting the pointer must not move the player, so the height stays at 144 from the step
    // before.
    demo.pointer(PointerPhase::up, 0, 0);
    EXPECT_DOUBLE_EQ(demo.scene().playerY, 144.0);
    // A press places the player, even from outside the screen: x = -50 is held at 0 and y = 1000
    // at 288.
    demo.pointer(PointerPhase::down, -50, 1000);
    EXPECT_EQ(demo.scene().playerX, 0);
    EXPECT_EQ(demo.scene().playerY, 320 - 32);
}

TEST(DemoBackend, FramesCarryTheSceneAndCountInOneSecondWindows)
{
    int64_t now = 0;
    DemoBackend demo(64, 60, 60, [&] { return now; });
    std::vector<RgbaFrame> frames;
    bool ended = false;
    demo.frames([&](const RgbaFrame& frame) { frames.push_back(frame); }, [&] { ended = true; });
    // Twenty ticks 50 ms apart end at exactly 1000 ms, which completes one counting window with 20
    // frames. The count is checked without running the event loop, so a frame must be delivered
    // inside tick().
    for (int i = 1; i <= 20; ++i) {
        now = i * 50;
        demo.tick();
    }
    ASSERT_EQ(frames.size(), 20u);
    EXPECT_DOUBLE_EQ(demo.stats().framesPerSecond, 20.0); // 20 frames by 1000 ms
    const RgbaFrame& last = frames.back();
    EXPECT_EQ(pixelAt(last, 0, 0), 0xFF101418u);
    EXPECT_EQ(pixelAt(last, 30, 60 * 2 / 3), 0xFFA1887Fu);
    EXPECT_EQ(pixelAt(last, 4, 60 - 14), 0xFF6D28D9u);
    // The pixel sampled above must change colour once this key is held.
    demo.keyDown(-6);
    now += 50;
    demo.tick();
    EXPECT_EQ(pixelAt(frames.back(), 4, 60 - 14), 0xFFC4B5FDu);

    // A hidden game still ticks but delivers no frame: the count stays at 21, the twenty from the
    // loop and the one after the key. The measured rate drops to 0.
    demo.setVisible(false);
    now += 50;
    demo.tick();
    EXPECT_EQ(frames.size(), 21u);
    EXPECT_EQ(demo.stats().framesPerSecond, 0);
    // Stopping must also run the end callback registered with frames().
    testing::awaitDone(demo.stop());
    EXPECT_TRUE(ended);
}

// ---- Without the engine -----------------------------------------------------

void expectFallbackRunsTheDemo()
{
    // Capturing starts before the load, so the one line logged about the failed load is seen.
    testing::LogCapture log;
    std::shared_ptr<EngineHandle> engine = testing::awaitValue(loadEngine());
    ASSERT_TRUE(engine);
    EXPECT_FALSE(engine->isNative());
    EXPECT_EQ(log.lines().filter(QStringLiteral("Nạp lõi game")).size(), 1) << log.lines().join('\n').toStdString();
    GameRecord game;
    game.id = QStringLiteral("g1");
    std::shared_ptr<SessionBackend> session = testing::awaitValue(engine->startSession(game, 200, 150, QString()));
    ASSERT_TRUE(session);
    std::optional<RgbaFrame> frame;
    session->frames([&](const RgbaFrame& f) { frame = f; });
    // Waiting runs the event loop, which the session needs to produce its first frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.has_value(); }, 5000));
    EXPECT_EQ(frame->width, 200);
    EXPECT_EQ(frame->height, 150);
    EXPECT_EQ(pixelAt(*frame, 0, 0), 0xFF101418u);
    EXPECT_EQ(pixelAt(*frame, 100, 150 * 2 / 3), 0xFFA1887Fu);
    // Finishing the stop here matters because the frame callback writes to a local variable of
    // this function.
    testing::awaitDone(session->stop());
    // The fallback refuses calls that need the native engine by throwing, so the caller can tell
    // that nothing was set.
    EXPECT_THROW(engine->setDeviceInfo("a", "b", "c"), EngineError);
}

TEST(EngineFallback, NoLibraryGivesTheDemo)
{
    REQUIRE_MODE("none");
    expectFallbackRunsTheDemo();
}

TEST(EngineFallback, AnotherContentHashGivesTheDemo)
{
    REQUIRE_MODE("stub");
    expectFallbackRunsTheDemo();
}

// ---- The stand-in library ---------------------------------------------------

template<typename Fn>
Fn fakeEntry(const char* name)
{
    // RTLD_NOLOAD finds the library only if it is already loaded, so the tests share the globals
    // of the copy the bridge uses. The engine must therefore be loaded before this is called.
    void* library = ::dlopen((qgetenv("ZRV_ENGINE_DIR") + "/libvantorelle_engine.so").constData(), RTLD_NOW | RTLD_NOLOAD);
    void* entry = library ? ::dlsym(library, name) : nullptr;
    if (!entry)
        throw std::runtime_error(std::string("no fake entry ") + name);
    // The cast is unchecked: Fn must match the signature declared in fake_engine.cpp.
    return reinterpret_cast<Fn>(entry);
}

// Asks twice: with no room the entry just returns the count, then it fills a vector of that size.
// The list covers the whole process, so a test must note where its own part begins.
std::vector<int32_t> capacities()
{
    auto entry = fakeEntry<int32_t (*)(int32_t*, int32_t)>("fake_engine_capacities");
    std::vector<int32_t> out(size_t(entry(nullptr, 0)));
    entry(out.data(), int32_t(out.size()));
    return out;
}

// Loads once per process and keeps the handle, so the tests that call this share one engine.
std::shared_ptr<EngineHandle> nativeEngine()
{
    static std::shared_ptr<EngineHandle> engine = testing::awaitValue(loadEngine());
    return engine;
}

class FakeEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (mode() != "fake")
            GTEST_SKIP() << "runs with ZRV_TEST_ENGINE=fake";
        engine = nativeEngine();
        ASSERT_TRUE(engine && engine->isNative());
        setFrame = fakeEntry<void (*)(uint32_t, uint32_t)>("fake_engine_set_frame");
        notice = fakeEntry<void (*)()>("fake_engine_notice");
        references = fakeEntry<int64_t (*)()>("fake_engine_references");
    }

    std::shared_ptr<EngineBackend> start()
    {
        std::shared_ptr<SessionBackend> session
            = testing::awaitValue(engine->startSession(GameRecord(), std::nullopt, std::nullopt, QString()));
        // Gives null if the session is not an EngineBackend, so the tests check the result before
        // using it.
        return std::dynamic_pointer_cast<EngineBackend>(session);
    }

    std::shared_ptr<EngineHandle> engine;
    void (*setFrame)(uint32_t, uint32_t) = nullptr;
    void (*notice)() = nullptr;
    int64_t (*references)() = nullptr;
};

// A copy that does not fit still reports the frame's size, so the buffer grows to that size and
// the copy is repeated. 4 × 3 pixels need 48 bytes: capacities 0, then 48. 8 × 6 need 192: 48,
// then 192. 2 × 2 need 16 and fit at once: 192.
TEST_F(FakeEngine, FrameBufferGrowsToExactlyTheFrameAndNeverShrinks)
{
    std::shared_ptr<EngineBackend> backend = start();
    ASSERT_TRUE(backend);
    std::vector<RgbaFrame> frames;
    backend->frames([&](const RgbaFrame& frame) { frames.push_back(frame); });
    // Earlier tests in this process may have recorded copies too. They are cut off before
    // comparing.
    const size_t before = capacities().size();
    auto pull = [&](uint32_t w, uint32_t h) {
        const size_t count = frames.size();
        setFrame(w, h);
        notice();
        // Waits for the frame before the next size is set, because the copy uses whatever size is
        // current when it runs.
        ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() == count + 1; }, 5000));
    };
    pull(4, 3);
    pull(8, 6); // larger: grows once
    pull(2, 2); // smaller: the block is kept
    std::vector<int32_t> seen = capacities();
    seen.erase(seen.begin(), seen.begin() + std::ptrdiff_t(before));
    EXPECT_EQ(seen, (std::vector<int32_t> { 0, 48, 48, 192, 192 }));
    EXPECT_EQ(backend->frameBuffer().capacity(), 192);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2].width, 2);
    // Both frames view one block, so the later copy has overwritten the start of the earlier
    // frame's pixels. A listener that needs the pixels for longer must copy them on arrival.
    EXPECT_EQ(frames[2].pixels.get(), frames[1].pixels.get());
    // The first block was replaced but lives on for the frame that views it.
    EXPECT_NE(frames[0].pixels.get(), frames[1].pixels.get());
    EXPECT_EQ(frames[0].pixels.get()[47], 0x7f);

    // A new listener gets the latest frame at once.
    std::optional<RgbaFrame> first;
    backend->frames([&](const RgbaFrame& frame) {
        if (!first)
            first = frame;
    });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 2);
    testing::awaitDone(backend->stop());
}

TEST_F(FakeEngine, EveryReferenceGoesBackAfterStopOrADroppedHandle)
{
    std::shared_ptr<EngineBackend> backend = start();
    ASSERT_TRUE(backend);
    int ended = 0;
    backend->frames({}, [&] { ++ended; });
    backend->frames({}, [&] { ++ended; });
    backend->keyDown(-4);
    backend->setVisible(false);
    (void)backend->stats();
    // Two stops at once (the screen and the running list may both stop a
    // game): the engine stops it once, and both finish when it is stopped.
    QFuture<void> first = backend->stop();
    QFuture<void> again = backend->stop();
    // The second stop is awaited first on purpose. If it finished early, the session's reference
    // would still be counted in the check below.
    testing::awaitDone(again);
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(references(), 0) << "a second stop finished before the game was stopped";
    testing::awaitDone(first);
    EXPECT_EQ(testing::failureOf(backend->stop()), nullptr); // a stopped game stops at once
    EXPECT_THROW(backend->keyDown(1), EngineError); // refused before the engine
    EXPECT_EQ(references(), 0);

    backend = start();
    ASSERT_TRUE(backend);
    backend->keyUp(-4);
    // The call's own reference has been consumed, leaving the one the session holds.
    EXPECT_EQ(references(), 1);
    backend.reset(); // the last owner drops it without a stop
    // Checked without waiting, so dropping the last owner must release the reference within
    // reset().
    EXPECT_EQ(references(), 0);
}

TEST_F(FakeEngine, SoundEventsPlayAndTheirEndGoesBackToTheSession)
{
    setGameAudioSilentForTests(true); // no audio device here: ends come by the estimated length
    std::shared_ptr<EngineBackend> backend = start();
    ASSERT_TRUE(backend);
    testing::spin(50); // the stream call reaches the engine
    // Sends 8 bytes of WAV data and then a play event. That is less than the 32 bytes
    // wavDurationMs needs, so the length falls back to 1000 ms, well within the wait below.
    fakeEntry<void (*)(uint32_t)>("fake_engine_play_sound")(9);
    auto ended = fakeEntry<int32_t (*)(int32_t*, int32_t)>("fake_engine_audio_ended");
    // With no room the entry returns just the number of ended sounds. The id is fetched by a
    // second call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended(nullptr, 0) == 1; }, 5000));
    int32_t id = 0;
    ended(&id, 1);
    EXPECT_EQ(id, 9);
    testing::awaitDone(backend->stop());
    EXPECT_EQ(references(), 0);
}

TEST_F(FakeEngine, PostsFromSeveralThreadsArriveInEachThreadsOrder)
{
    // Works on the engine calls directly, without an EngineBackend, so this test must stop and
    // release the session itself.
    std::shared_ptr<GameSession> session = testing::awaitValue(engine_api::startSession("", "", 1, 1, 1));
    ASSERT_TRUE(session);
    std::map<uint32_t, std::vector<uint32_t>> heights; // by posting thread
    int items = 0;
    // The callback changes the map and the counter without a lock, so it counts on payloads
    // arriving on the thread that waits below.
    EngineStream stream = EngineBridge::instance().openStream(
        EngineFunction::frameEvents, EngineRequest().session(*session),
        [&](const QByteArray& payload) {
            EngineReply reply(payload);
            FrameMeta meta = readFrameMeta(reply);
            heights[meta.width].push_back(meta.height);
            ++items;
        },
        {});
    testing::spin(50); // the stream call reaches the engine
    constexpr int THREADS = 6, COUNT = 300;
    // Returns after the posting threads have been joined, so the 6 × 300 = 1800 messages are
    // already posted when the wait starts.
    fakeEntry<void (*)(int, int)>("fake_engine_post_from_threads")(THREADS, COUNT);
    ASSERT_TRUE(QTest::qWaitFor([&] { return items == THREADS * COUNT; }, 10000)) << items;
    // Messages of different threads may interleave freely. Within one thread the heights must run
    // 1, 2, 3 up to 300, which shows both a lost and a swapped message.
    for (auto& [thread, seen] : heights) {
        ASSERT_EQ(seen.size(), size_t(COUNT));
        for (int i = 0; i < COUNT; ++i)
            ASSERT_EQ(seen[size_t(i)], uint32_t(i + 1)) << "thread " << thread;
    }
    stream.cancel();
    EXPECT_FALSE(stream.isOpen());
    testing::awaitDone(engine_api::stop(*session));
    // Gives back the reference taken at the start, which stopping does not do.
    session->release();
    EXPECT_EQ(references(), 0);
}

// ---- The real engine --------------------------------------------------------

// The leftmost column holding the demo game's blue square, or -1.
int squareColumn(const RgbaFrame& frame)
{
    // Columns are the outer loop, so the first match is the leftmost one whatever its row.
    for (int x = 0; x < frame.width; ++x) {
        for (int y = 0; y < frame.height; ++y) {
            if (pixelAt(frame, x, y) == 0xFF2962FFu)
                return x;
        }
    }
    return -1;
}

// Every archive of the shared table through the handle, by its bytes and by
// its path: the names, icons and user texts the manifest reader gives. The
// engine hands icons over as PNG (it decodes a JPEG and encodes it again),
// so a JPEG icon is compared by the manifest reader only.
void expectInspectsEveryArchive(EngineHandle& engine)
{
    const auto isJpeg = [](const std::optional<QByteArray>& icon) { return icon && icon->startsWith("\xFF\xD8\xFF"); };
    QTemporaryDir folder;
    for (const test::JarCase& c : test::jarCases()) {
        const QString path = folder.filePath(QString::fromLatin1(c.what) + QStringLiteral(".jar"));
        ASSERT_TRUE(test::writeTestFile(path, c.archive));
        // Exactly one of path and bytes is given per call, and both ways must lead to the same
        // result.
        for (bool byPath : { false, true }) {
            SCOPED_TRACE(std::string(c.what) + (byPath ? " by path" : " by bytes"));
            const QFuture<JarInfo> inspected = byPath ? engine.inspectJar(path, std::nullopt)
                                                      : engine.inspectJar(std::nullopt, c.archive);
            // Waits first and leaves the result to the try block, where a stored exception is
            // rethrown and compared.
            ASSERT_TRUE(testing::waitFinished(inspected));
            try {
                const JarInfo info = QFuture<JarInfo>(inspected).result();
                // Reaching this line means that the archive was accepted, so a case that expects
                // an error text fails here.
                EXPECT_EQ(c.error, "");
                EXPECT_EQ(info.name, c.name);
                EXPECT_EQ(info.vendor, c.vendor);
                if (!(engine.isNative() && isJpeg(c.icon))) {
                    EXPECT_EQ(info.icon, c.icon);
                }
            } catch (const JarFormatError& error) {
                // A rejected archive must give the text its case names. Other exception types are
                // not caught here.
                EXPECT_EQ(error.userText(), c.error);
            }
        }
    }
}

TEST(EngineFallback, InspectsArchivesWithTheManifestReader)
{
    REQUIRE_MODE("none");
    // Built directly rather than through loadEngine(), so this checks the fallback's own
    // inspection.
    FallbackEngineHandle engine;
    expectInspectsEveryArchive(engine);
}

TEST(RealEngine, InspectsArchivesAsTheManifestReaderDoes)
{
    REQUIRE_MODE("real");
    std::shared_ptr<EngineHandle> engine = nativeEngine();
    ASSERT_TRUE(engine && engine->isNative());
    expectInspectsEveryArchive(*engine);
    // A file that is not there is one the engine cannot read.
    const QFuture<JarInfo> missing = engine->inspectJar(QStringLiteral("/nonexistent/game.jar"), std::nullopt);
    ASSERT_TRUE(testing::waitFinished(missing));
    try {
        QFuture<JarInfo>(missing).result();
        // Without this line the test would pass if the missing file gave a result instead of an
        // exception.
        ADD_FAILURE() << "a missing file inspected";
    } catch (const JarFormatError& error) {
        EXPECT_EQ(error.userText(), "Không Đọc Được File Jar");
    }
}

TEST(RealEngine, DemoGameRunsMovesAndStops)
{
    REQUIRE_MODE("real");
    std::shared_ptr<EngineHandle> engine = nativeEngine();
    ASSERT_TRUE(engine && engine->isNative());
    GameRecord game; // no .jar: the engine's demo game
    game.settings.fps = 30;
    std::shared_ptr<SessionBackend> session = testing::awaitValue(engine->startSession(game, 240, 320, QString()));
    ASSERT_TRUE(session);
    int count = 0;
    std::optional<RgbaFrame> latest;
    int column = -1;
    int ends = 0;
    // This listener must keep receiving after the second one is added below, since the movement
    // check reads the column it updates.
    session->frames(
        [&](const RgbaFrame& frame) {
            ++count;
            column = squareColumn(frame); // the bytes are used on arrival
            latest = frame;
        },
        [&] { ++ends; });
    session->frames({}, [&] { ++ends; });
    testing::spin(1000);
    // A third of the 30 frames expected in one second, which leaves room for a slow start or a
    // busy machine.
    EXPECT_GE(count, 10);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->width, 240);
    EXPECT_EQ(latest->height, 320);
    const int before = column;
    // Without this check, a square that was not found (-1) would make any later column count as
    // movement.
    ASSERT_GE(before, 0);
    session->keyDown(-4);
    testing::spin(500);
    session->keyUp(-4);
    // Leaves time for frames drawn after the key was released to arrive.
    testing::spin(100);
    EXPECT_GT(column, before) << "the right key did not move the square";
    EXPECT_FALSE(session->stats().error);
    testing::awaitDone(session->stop());
    // One end for each of the two listeners, including the one without a frame callback.
    EXPECT_EQ(ends, 2);
}

} // namespace
} // namespace zrv::app
