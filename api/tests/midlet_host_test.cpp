// MIDlet games driven through the exported entries only, as the UI drives
// them: each test game is a .jar of CLDC classes built by ecj at test-build
// time (api/tests/midlets), started with GameSession_start and watched
// through its frames, its log, its statistics and its published screen.
#include "game_host.h"
#include "host_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "engine/src/vm/midp/tests/loopback.h"

namespace zrv::api::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

enum Id : int32_t {
    FRAMES = 3,
    KEY_DOWN = 5,
    KEY_UP = 6,
    POINTER = 7,
    RESIZE = 8,
    START = 11,
    STATS = 12,
    STOP = 13,
    TAKE_LOG = 14,
    UI_ACTION = 21,
    UI_IMAGE = 22,
    UI_SCREEN = 23,
    UI_SET_NATIVE = 24,
    UI_SLOTS = 26,
    AUDIO_ENDED = 28,
    AUDIO_EVENTS = 29,
    AUDIO_SOUNDFONT = 30,
};

using Stats = SessionStats;

std::string jar(const std::string& name)
{
    return std::string(ZRV_BINARY_DIR) + "/api/tests/midlets/" + name + ".jar";
}

// RGBA bytes of a frame filled with one ARGB colour.
HostBytes filled_rgba(uint32_t argb, size_t pixels)
{
    HostBytes out;
    out.reserve(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
        out.push_back(uint8_t(argb >> 16));
        out.push_back(uint8_t(argb >> 8));
        out.push_back(uint8_t(argb));
        out.push_back(uint8_t(argb >> 24));
    }
    return out;
}

struct AudioSeen {
    int32_t id = 0;
    uint8_t kind = 0;
    int32_t value = 0;
    std::optional<HostBytes> data;
};

AudioSeen audio_event(const HostBytes& message)
{
    Reply reply(message);
    EXPECT_EQ(reply.u8(), 0);
    AudioSeen seen;
    seen.id = reply.i32();
    seen.kind = reply.u8();
    seen.value = reply.i32();
    seen.data = reply.optional([&] { return reply.bytes(); });
    return seen;
}

// The samples of a WAV file as the renderer writes it: a 44-byte header and
// 16-bit mono samples.
std::vector<int16_t> wav_samples(const HostBytes& wav)
{
    std::vector<int16_t> samples;
    for (size_t at = 44; at + 1 < wav.size(); at += 2)
        samples.push_back(int16_t(uint16_t(wav[at] | (wav[at + 1] << 8))));
    return samples;
}

int peak(const std::vector<int16_t>& samples)
{
    int top = 0;
    for (int16_t s : samples)
        top = std::max(top, std::abs(int(s)));
    return top;
}

struct UiSeen {
    uint32_t version = 0;
    std::string text;
};

class MidletHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_engine.open(); }

    // A running game session and everything it logged so far.
    struct Game {
        uint64_t handle = 0;
        std::string log;
    };

    Game start(const std::string& name, uint32_t width = 64, uint32_t height = 64, const std::string& data_folder = "")
    {
        Reply reply(
            s_engine.call_async(START, Request().text(jar(name)).text(data_folder).u32(width).u32(height).u32(60)));
        EXPECT_EQ(reply.u8(), 0);
        Game game { reply.u64(), {} };
        EXPECT_EQ(reply.i32(), 192);
        return game;
    }

    void unit_sync(Game& game, int32_t id, const HostBytes& rest)
    {
        EXPECT_EQ(s_engine.call_sync_on(game.handle, id, rest), HostBytes { 0 }) << "function " << id;
    }

    Stats stats(Game& game) { return session_stats(s_engine, game.handle); }

    // Waits (at most 10 s) until the game's log holds the text.
    bool log_shows(Game& game, const std::string& text, std::chrono::milliseconds limit = 10s)
    {
        Clock::time_point deadline = Clock::now() + limit;
        for (;;) {
            Reply reply(s_engine.call_sync_on(game.handle, TAKE_LOG, {}));
            EXPECT_EQ(reply.u8(), 0);
            game.log += reply.text();
            if (game.log.find(text) != std::string::npos)
                return true;
            if (Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(10ms);
        }
    }

    // Waits (at most 10 s) until the session stops running.
    Stats ended(Game& game)
    {
        Stats s;
        for (int i = 0; i < 1000 && (s = stats(game)).running; ++i)
            std::this_thread::sleep_for(10ms);
        log_shows(game, "", 0ms);
        return s;
    }

    std::optional<UiSeen> ui_screen(Game& game, uint32_t known)
    {
        Reply reply(s_engine.call_sync_on(game.handle, UI_SCREEN, Request().u32(known)));
        EXPECT_EQ(reply.u8(), 0);
        return reply.optional([&] {
            UiSeen seen;
            seen.version = reply.u32();
            seen.text = reply.text();
            return seen;
        });
    }

    // Sends frames whole to a fresh port and answers it.
    int64_t push_frames(Game& game)
    {
        int64_t port = fresh_port();
        EXPECT_EQ(s_engine.call_async_on(game.handle, FRAMES, Request().sink(port)), HostBytes { 0 });
        return port;
    }

    // Waits (at most 5 s per frame) for a pushed frame of that size whose
    // RGBA bytes are all `rgba`.
    static bool frame_shows(int64_t port, uint32_t width, uint32_t height, const HostBytes& rgba)
    {
        for (size_t seen = 0;; ++seen) {
            auto frames = PostRecorder::instance().wait_for(port, seen + 1);
            if (frames.size() <= seen)
                return false;
            Reply frame(frames[seen]);
            if (frame.u8() != 0)
                return false;
            uint32_t w = frame.u32();
            uint32_t h = frame.u32();
            if (w == width && h == height && frame.bytes() == rgba)
                return true;
        }
    }

    void ui_action(Game& game, int32_t kind, std::optional<std::string> text, int32_t index = 0)
    {
        Request request;
        request.i32(kind).i32(index).i32(0);
        if (text)
            request.u8(1).text(*text);
        else
            request.u8(0);
        unit_sync(game, UI_ACTION, request);
    }

    // A press, moves, and a release at the last point.
    void gesture(Game& game, const std::vector<std::pair<int32_t, int32_t>>& points)
    {
        for (size_t i = 0; i < points.size(); ++i) {
            int32_t kind = i == 0 ? 0 : i + 1 == points.size() ? 2 : 1;
            unit_sync(game, POINTER, Request().i32(kind).i32(points[i].first).i32(points[i].second));
        }
    }

    void stop(Game& game)
    {
        EXPECT_EQ(s_engine.call_async_on(game.handle, STOP, {}), HostBytes { 0 });
        log_shows(game, "", 0ms);
        s_engine.release(game.handle);
    }

    static HostEngine s_engine;
};

HostEngine MidletHostTest::s_engine;

TEST_F(MidletHostTest, KeyPressReachesTheMidletAndItsFlushBecomesTheFrame)
{
    Game game = start("echo-a");
    int64_t frames = push_frames(game);
    // Before the game flushes, the frame is the black screen it started with.
    EXPECT_TRUE(frame_shows(frames, 64, 64, filled_rgba(0xFF000000u, 64 * 64)));
    ASSERT_TRUE(log_shows(game, "name Echo A"));

    unit_sync(game, KEY_DOWN, Request().i32(53));
    EXPECT_TRUE(frame_shows(frames, 64, 64, filled_rgba(0xFF000035u, 64 * 64)));
    EXPECT_TRUE(log_shows(game, "key 53 press 1\n"));
    Stats s = stats(game);
    EXPECT_TRUE(s.running);
    EXPECT_EQ(s.error, std::nullopt);
    EXPECT_EQ(ui_screen(game, 0), std::nullopt) << "nothing was published";
    Reply slots(s_engine.call_sync_on(game.handle, UI_SLOTS, {}));
    EXPECT_EQ(slots.u8(), 0);
    EXPECT_EQ(slots.u32(), 0u);

    // The end of the session runs destroyApp(true).
    stop(game);
    EXPECT_NE(game.log.find("destroyed true"), std::string::npos) << game.log;
}

TEST_F(MidletHostTest, TwoGamesRunAtOnceWithoutSharingState)
{
    Game a = start("echo-a");
    Game b = start("echo-b");
    int64_t frames_a = push_frames(a);
    int64_t frames_b = push_frames(b);
    ASSERT_TRUE(log_shows(a, "name Echo A"));
    ASSERT_TRUE(log_shows(b, "name Echo B"));

    unit_sync(a, KEY_DOWN, Request().i32(49));
    unit_sync(b, KEY_DOWN, Request().i32(50));
    unit_sync(b, KEY_DOWN, Request().i32(51));
    EXPECT_TRUE(frame_shows(frames_a, 64, 64, filled_rgba(0xFF000031u, 64 * 64)));
    EXPECT_TRUE(frame_shows(frames_b, 64, 64, filled_rgba(0xFF000033u, 64 * 64)));
    // Each machine has its own statics: a's count never sees b's presses.
    EXPECT_TRUE(log_shows(b, "key 51 press 2\n"));
    EXPECT_TRUE(log_shows(a, "key 49 press 1\n"));
    EXPECT_EQ(a.log.find("key 50"), std::string::npos) << a.log;

    stop(a);
    EXPECT_TRUE(stats(b).running) << "stopping one game leaves the other running";
    unit_sync(b, KEY_DOWN, Request().i32(52));
    EXPECT_TRUE(frame_shows(frames_b, 64, 64, filled_rgba(0xFF000034u, 64 * 64)));
    stop(b);
}

TEST_F(MidletHostTest, ProbeSeesPropertiesCoalescedEventsOnePublicationAndItsOwnTexts)
{
    Game game = start("probe", 100, 100);
    ASSERT_TRUE(log_shows(game, "ready 100x100\n")) << game.log;
    EXPECT_NE(game.log.find("name Probe Game / Test Vendor / null / false\n"), std::string::npos) << game.log;
    // Three repaint posts are one event.
    EXPECT_NE(game.log.find("repaints 9 99\n"), std::string::npos) << game.log;

    // Two resizes before the game looks are one event with the newer size.
    unit_sync(game, RESIZE, Request().u32(300).u32(200));
    unit_sync(game, RESIZE, Request().u32(120).u32(130));
    ASSERT_TRUE(log_shows(game, "resized 12:120,130 99\n")) << game.log;

    // The same text published twice is one version.
    ASSERT_TRUE(log_shows(game, "published\n"));
    std::optional<UiSeen> first;
    for (int i = 0; i < 500 && !(first = ui_screen(game, 0)); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->version, 1u);
    EXPECT_EQ(first->text, "{\"kind\":\"list\",\"title\":\"Chọn\"}");
    EXPECT_EQ(ui_screen(game, 1), std::nullopt);
    std::optional<UiSeen> again = ui_screen(game, 7);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->version, 1u) << "any other known version gets the current one";
    Reply image(s_engine.call_sync_on(game.handle, UI_IMAGE, Request().i32(3)));
    EXPECT_EQ(image.u8(), 0);
    EXPECT_FALSE(image.boolean()) << "no image was published under id 3";

    // A text sent with an action that does not take it never reaches a later
    // text action...
    ui_action(game, 1, "secret");
    ASSERT_TRUE(log_shows(game, "action 1\n"));
    ui_action(game, 4, std::nullopt);
    ASSERT_TRUE(log_shows(game, "text "));
    // ...nor does one sent at a screen that went away before it was taken.
    ui_action(game, 7, std::nullopt);
    ui_action(game, 4, "stale");
    ASSERT_TRUE(log_shows(game, "changed\n"));
    ui_action(game, 4, "fresh");
    ASSERT_TRUE(log_shows(game, "text fresh\n")) << game.log;
    EXPECT_NE(game.log.find("action 1\ntext null\nchanged\ntext fresh\n"), std::string::npos) << game.log;

    // notifyDestroyed ends the calling thread at once and the game finishes;
    // destroyApp does not run again.
    unit_sync(game, KEY_DOWN, Request().i32(53));
    Stats s = ended(game);
    EXPECT_FALSE(s.running);
    EXPECT_TRUE(s.finished);
    EXPECT_EQ(s.error, std::nullopt);
    stop(game);
    EXPECT_NE(game.log.find("bye\n"), std::string::npos);
    EXPECT_EQ(game.log.find("after notifyDestroyed"), std::string::npos) << game.log;
    EXPECT_EQ(game.log.find("destroyApp must not run"), std::string::npos) << game.log;
}

TEST_F(MidletHostTest, FailingStartsEndTheGameWithTheStartFailure)
{
    struct Case {
        const char* jar;
        const char* reason; // the start failure, after the session's prefix
    };
    const Case cases[] = {
        { "hostile-throw", "java.lang.RuntimeException: boom" },
        // Allocating until the heap limit is an OutOfMemoryError like any other.
        { "hostile-hog", "java.lang.OutOfMemoryError" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jar);
        Game game = start(c.jar);
        Stats s = ended(game);
        EXPECT_FALSE(s.running);
        EXPECT_FALSE(s.finished);
        EXPECT_EQ(s.error, std::string("Game Lỗi Khi Khởi Động"));
        EXPECT_NE(game.log.find(std::string("Game Lỗi Khi Khởi Động: ") + c.reason + "\n"), std::string::npos)
            << game.log;
        // The session reports the failure first and then shuts the game down.
        EXPECT_TRUE(log_shows(game, "destroyed true")) << "the session's end runs destroyApp";
        stop(game);
    }
}

TEST_F(MidletHostTest, StartAppThatSpinsForeverStillLetsTheDisplayLoopRunAndStops)
{
    Game spinner = start("hostile-spin");
    Game other = start("echo-b");
    int64_t frames = push_frames(other);
    ASSERT_TRUE(log_shows(spinner, "spinning\n"));
    // The other game is not held up by the spinning one.
    ASSERT_TRUE(log_shows(other, "name Echo B"));
    unit_sync(other, KEY_DOWN, Request().i32(57));
    EXPECT_TRUE(frame_shows(frames, 64, 64, filled_rgba(0xFF000039u, 64 * 64)));

    // The display loop takes its first event five seconds after startApp began.
    EXPECT_TRUE(log_shows(spinner, "serial call ran\n", 15s)) << spinner.log;
    EXPECT_TRUE(stats(spinner).running);

    Clock::time_point before = Clock::now();
    stop(spinner);
    EXPECT_LT(Clock::now() - before, 4s) << "the stop waits at most for the shutdown limit";
    EXPECT_NE(spinner.log.find("destroyed true"), std::string::npos) << spinner.log;
    EXPECT_TRUE(stats(other).running);
    stop(other);
}

TEST_F(MidletHostTest, MidletSoundsBecomeAudioEventsAndReportedEndsReachItsListeners)
{
    std::ifstream in(std::string(ZRV_BINARY_DIR) + "/assets/sound/zrv_gm.sf2", std::ios::binary);
    HostBytes soundfont { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    ASSERT_FALSE(soundfont.empty());
    EXPECT_EQ(s_engine.call_async(AUDIO_SOUNDFONT, Request().bytes(soundfont)), (HostBytes { 0, 1 }));

    Game game = start("audio");
    int64_t port = fresh_port();
    EXPECT_EQ(s_engine.call_async_on(game.handle, AUDIO_EVENTS, Request().sink(port)), HostBytes { 0 });
    ASSERT_TRUE(log_shows(game, "started 4 players\n")) << game.log;

    // The tone, then an Open and a Start for each player, in the game's order.
    std::vector<HostBytes> messages = PostRecorder::instance().wait_for(port, 9);
    ASSERT_EQ(messages.size(), 9u);
    std::vector<AudioSeen> seen;
    for (const HostBytes& message : messages)
        seen.push_back(audio_event(message));
    EXPECT_EQ(seen[0].id, 0);
    EXPECT_EQ(seen[0].kind, 7);
    EXPECT_EQ(seen[0].value, 100);
    ASSERT_TRUE(seen[0].data);
    std::vector<int16_t> tone = wav_samples(*seen[0].data);
    EXPECT_EQ(tone.size(), 2205u) << "100 ms at 22050 Hz";
    EXPECT_NEAR(peak(tone), 9174, 40);

    const char* names[] = { "sequence", "wav", "midi", "broken" };
    for (int32_t player = 1; player <= 4; ++player) {
        SCOPED_TRACE(names[player - 1]);
        const AudioSeen& load = seen[size_t(2 * player - 1)];
        const AudioSeen& play = seen[size_t(2 * player)];
        EXPECT_EQ(load.id, player);
        EXPECT_EQ(load.kind, 1);
        ASSERT_TRUE(load.data);
        if (player != 4) {
            EXPECT_GT(peak(wav_samples(*load.data)), 0) << "the sound is not the silence of a failure";
        }
        EXPECT_EQ(play.id, player);
        EXPECT_EQ(play.kind, 2);
        EXPECT_EQ(play.value, 1) << "played once";
        EXPECT_EQ(play.data, std::nullopt);
    }
    // One 256-byte mono IMA ADPCM block holds 505 samples.
    EXPECT_EQ(wav_samples(*seen[3].data).size(), 505u);
    // The 2 s MIDI file and the SoundFont's 0.6 s tail.
    EXPECT_EQ(wav_samples(*seen[5].data).size(), 57330u);
    // A broken WAV still plays, as 100 ms of silence, so its end comes.
    std::vector<int16_t> broken = wav_samples(*seen[7].data);
    EXPECT_EQ(broken.size(), 2205u);
    EXPECT_EQ(peak(broken), 0);

    // The UI reports each sound's end; the game hears "endOfMedia" for it,
    // and only once.
    for (int32_t player : { 3, 1, 4, 2, 2 })
        unit_sync(game, AUDIO_ENDED, Request().i32(player));
    ASSERT_TRUE(log_shows(game, "wav endOfMedia\n")) << game.log;
    EXPECT_NE(game.log.find("midi endOfMedia\nsequence endOfMedia\nbroken endOfMedia\nwav endOfMedia\n"),
        std::string::npos)
        << game.log;
    stop(game);
    size_t ends = 0;
    for (size_t at = game.log.find("endOfMedia"); at != std::string::npos; at = game.log.find("endOfMedia", at + 1))
        ++ends;
    EXPECT_EQ(ends, 4u) << game.log;
}

// The soft-key cases, menus chosen by digit, a list wrapping round, the
// NUMERIC and DECIMAL rules, gauge steps, a popup chooser, item commands, a
// text box and an alert that times out, all through key presses.
TEST_F(MidletHostTest, HighLevelScreensFollowAKeyScript)
{
    Game game = start("screens", 240, 320);
    ASSERT_TRUE(log_shows(game, "-- stage 1 "));
    const int32_t LEFT_SOFT = -6, RIGHT_SOFT = -7, UP = -1, DOWN = -2, LEFT = -3, RIGHT = -4, FIRE = -5, CLEAR = -8;
    // Pointer gestures in the script, below every key code.
    const int32_t TAP_ROW_2 = -100, DRAG = -101, TAP_SOFT_CENTRE = -102;
    const std::vector<int32_t> script = {
        LEFT_SOFT, RIGHT_SOFT,                 // OK on the left, BACK on the right
        LEFT_SOFT, RIGHT_SOFT,                 // two screen commands: one on each side
        RIGHT_SOFT, LEFT_SOFT, '1',            // EXIT on the right, the other two in the menu
        LEFT_SOFT, RIGHT_SOFT,                 // EXIT alone: no left soft key
        LEFT_SOFT, '3', LEFT_SOFT, '1',        // sorted by priority, equal ones in added order
        LEFT_SOFT, '9', '1',                   // no ninth entry: the menu stays open
        LEFT_SOFT, '9', LEFT_SOFT, '7', LEFT_SOFT, '3', // digits 1, 3, 7, 9 choose entries
        LEFT_SOFT, '2', FIRE,                  // 2 moves the highlight up, round to the last
        LEFT_SOFT, '8', '8', '5',              // 8 down, 5 chooses
        UP, FIRE, DOWN, FIRE, '8', '5',        // the list wraps round at both ends
        TAP_ROW_2, DRAG, TAP_SOFT_CENTRE,      // pointer: a tap, a drag that only scrolls, the centre third
        '-', '5', '-',                         // NUMERIC: "-" only into an empty text
        DOWN, '1', '.', '.', '5',              // DECIMAL: one "."
        DOWN, RIGHT, RIGHT, LEFT,              // maximum 100: steps of 10
        DOWN, RIGHT,                           // maximum 20: steps of 1
        DOWN, FIRE, '3',                       // the popup's chooser
        DOWN, DOWN, FIRE,                      // an exclusive group's second element
        DOWN, FIRE,                            // a multiple group's first element
        DOWN, DOWN, FIRE,                      // the button's default command
        RIGHT_SOFT,                            // the form's BACK command
        'a', 'b', 'c', 'd', CLEAR, 'z',        // a text box of three characters
        LEFT_SOFT,
    };
    for (int32_t code : script) {
        // Rows are fh + pad = 24 pixels high at 240 x 320; a move of 5 pixels
        // stays a tap, one of 20 is a drag.
        if (code == TAP_ROW_2)
            gesture(game, { { 120, 52 }, { 120, 57 }, { 120, 57 } });
        else if (code == DRAG)
            gesture(game, { { 120, 52 }, { 120, 72 }, { 120, 72 } });
        else if (code == TAP_SOFT_CENTRE)
            gesture(game, { { 120, 310 }, { 120, 310 } });
        if (code <= TAP_ROW_2)
            continue;
        unit_sync(game, KEY_DOWN, Request().i32(code));
        unit_sync(game, KEY_UP, Request().i32(code));
    }
    Clock::time_point alert_shown = Clock::now();
    ASSERT_TRUE(log_shows(game, "end\n")) << game.log;
    EXPECT_GT(Clock::now() - alert_shown, 2500ms) << "the alert waits its 3 s timeout";
    EXPECT_EQ(game.log, R"(-- stage 1 ok-back
command Ok on ok-back
command Back on ok-back
-- stage 2 two-screen
command A on two-screen
command B on two-screen
-- stage 3 two-and-exit
command Exit on two-and-exit
command A on two-and-exit
-- stage 4 exit-only
command Exit on exit-only
-- stage 5 priorities
command P5b on priorities
command P1 on priorities
-- stage 6 menu-of-five
command m1 on menu-of-five
-- stage 7 menu-of-nine
command m9 on menu-of-nine
command m7 on menu-of-nine
command m3 on menu-of-nine
command m9 on menu-of-nine
command m3 on menu-of-nine
-- stage 8 implicit
command SELECT 2 on implicit
command SELECT 0 on implicit
command SELECT 1 on implicit
command SELECT 2 on implicit
command SELECT 2 on implicit
-- stage 9 form
state Num=-
state Num=-5
state Dec=1
state Dec=1.
state Dec=1.5
state G100=10
state G100=20
state G100=10
state G20=1
state Pop=001
state Ex=01
state Mu=10
item command Press on Btn
command Done on form
-- stage 10 textbox
command Save text=abz on textbox
-- stage 11 alert
command Later on alert
end
)");
    stop(game);
}

TEST_F(MidletHostTest, RecordsOfOneSessionAreReadInTheNextAndALevelComesOverHttp)
{
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "zrv-save-fetch-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    std::mutex mutex;
    std::string requests;
    ::zrv::test::LoopbackServer server([&](::zrv::test::Peer& peer) {
        std::string head = peer.receive_head();
        {
            std::lock_guard lock(mutex);
            requests += head;
        }
        peer.send_all("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nmaze\r\n0\r\n\r\n");
    });
    // The game's file /c/port.txt is the store "F:/c/port.txt", its bytes as
    // they are, in the file named by the hex of that name.
    std::string stem;
    for (unsigned char c : std::string("F:/c/port.txt")) {
        const char* digits = "0123456789abcdef";
        stem += digits[c >> 4];
        stem += digits[c & 15];
    }
    std::ofstream(folder / (stem + ".rms"), std::ios::binary) << server.port();

    const std::string level = "level: 200 OK [maze]\n";
    const std::string logs[] = {
        "runs before: 0\n" + level + "done\n",
        "runs before: 1\n  1 run 1\n" + level + "done\n",
    };
    for (const std::string& expected : logs) {
        Game game = start("save-fetch", 64, 64, folder.string());
        ASSERT_TRUE(log_shows(game, "done\n")) << game.log;
        EXPECT_TRUE(ended(game).finished);
        EXPECT_EQ(game.log, expected);
    }
    // "save" in hex, and the store before the last save beside it.
    EXPECT_TRUE(fs::exists(folder / "73617665.rms"));
    EXPECT_TRUE(fs::exists(folder / "73617665.bak"));
    const std::string request = "GET /level?n=1 HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port())
        + "\r\nUser-Agent: SaveAndFetch/1.0\r\nConnection: close\r\n\r\n";
    std::lock_guard lock(mutex);
    EXPECT_EQ(requests, request + request);
    fs::remove_all(folder);
}

// With host drawing on, the screens reach the host as their description
// and its actions come back: a row chosen, a text typed into a TextBox.
TEST_F(MidletHostTest, HostDrawnScreensArePublishedAndTakeTheHostsActions)
{
    EXPECT_EQ(s_engine.call_sync(UI_SET_NATIVE, Request().boolean(true)), HostBytes { 0 });
    Game game = start("host-screens", 240, 320);

    // Waits for a published screen of that kind; answers its text.
    uint32_t version = 0;
    auto published = [&](const std::string& kind) {
        for (int i = 0; i < 500; ++i) {
            if (std::optional<UiSeen> seen = ui_screen(game, version)) {
                version = seen->version;
                if (seen->text.starts_with("{\"kind\":\"" + kind + "\""))
                    return seen->text;
            }
            std::this_thread::sleep_for(10ms);
        }
        log_shows(game, "", 0ms);
        return game.log;
    };
    // The title holds a quotation mark, a backslash, a line feed and U+0001;
    // both rows name the one image, sent once under id 1.
    EXPECT_EQ(published("list"),
        "{\"kind\":\"list\",\"title\":\"Chọn \\\"màn\\\" \\\\ 1\\n\\u0001\",\"ticker\":\"Tin\","
        "\"soft\":{\"left\":\"Mở\",\"right\":\"Thoát\",\"center\":\"Chọn\"},\"type\":3,\"focus\":0,"
        "\"items\":[{\"t\":\"Rồng\",\"img\":1,\"sel\":true},{\"t\":\"Tab\\tx\",\"img\":1,\"sel\":false}]}");
    // The flag counts when a game's machine is made, on the session's thread.
    EXPECT_EQ(s_engine.call_sync(UI_SET_NATIVE, Request().boolean(false)), HostBytes { 0 });
    Reply image(s_engine.call_sync_on(game.handle, UI_IMAGE, Request().i32(1)));
    EXPECT_EQ(image.u8(), 0);
    std::optional<HostBytes> png = image.optional([&] { return image.bytes(); });
    ASSERT_TRUE(png);
    EXPECT_EQ(std::string(png->begin(), png->begin() + 4), "\x89PNG");
    Reply no_image(s_engine.call_sync_on(game.handle, UI_IMAGE, Request().i32(2)));
    EXPECT_EQ(no_image.u8(), 0);
    EXPECT_FALSE(no_image.optional([&] { return no_image.bytes(); })) << "the shared image went once";

    ui_action(game, 2, std::nullopt, 1);
    EXPECT_TRUE(log_shows(game, "list select 1\n")) << game.log;
    EXPECT_EQ(published("textbox"),
        "{\"kind\":\"textbox\",\"title\":\"Tên\",\"ticker\":null,"
        "\"soft\":{\"left\":\"Lưu\",\"right\":null,\"center\":null},\"text\":\"\",\"max\":2,\"cons\":0}");
    ui_action(game, 4, "abc");
    ui_action(game, 1, std::nullopt, 0);
    EXPECT_TRUE(log_shows(game, "textbox Lưu ab\n")) << game.log;
    stop(game);
}

} // namespace
} // namespace zrv::api::test
