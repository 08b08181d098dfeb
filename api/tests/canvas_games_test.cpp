// Canvas games played through the engine API only: a scene of every kind of
// drawing call, and three games written the way games of the MIDP 1.0/2.0
// era were (falling blocks with obfuscated one-letter classes, a scrolling
// shooter on a java.util.Timer, a turn-based board game on callSerially).
// Each runs with scripted keys to a final frame, compared exactly with
// tests/golden/canvas/<case>.png, and a log compared with
// api/tests/midlets/expected/<game>.txt.
//
// To regenerate the goldens and transcripts (look at every new picture and
// text before keeping it):
//   ZRV_UPDATE_GOLDEN=1 build/bin/zrv_api_canvas_games_test
#include "game_golden.h"

#include <gtest/gtest.h>

namespace zrv::api::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int32_t UP = -1, LEFT = -3, RIGHT = -4, FIRE = -5;

std::string jar(const std::string& name) { return test_jar(name); }

// Presses LEFT or RIGHT until the position moves from `from` to `to`.
void walk(GameHost& game, int from, int to)
{
    for (; from < to; ++from)
        game.key(RIGHT);
    for (; from > to; --from)
        game.key(LEFT);
}

TEST(CanvasGames, SceneDrawsEveryCallAndAKeyChangesIt)
{
    GameHost game(jar("scene"), 240, 320);
    ASSERT_TRUE(game.log_shows("painted 0 240x320\n")) << game.log();
    EXPECT_NE(game.log().find("sprite 16x24 16x24 mutable false\n"), std::string::npos) << game.log();
    expect_frame(game, "scene");

    game.key(FIRE);
    ASSERT_TRUE(game.log_shows("painted 1 240x320\n"));
    EXPECT_NE(game.log().find("key -5 Select action 8\n"), std::string::npos) << game.log();
    expect_frame(game, "scene_fire");
    EXPECT_EQ(game.stats().error, std::nullopt);
}

TEST(CanvasGames, AlertOverTheCanvasReturnsToItAfterItsTimeout)
{
    GameHost game(jar("scene"), 240, 320);
    ASSERT_TRUE(game.log_shows("painted 0 240x320\n"));
    // The log line is printed inside paint, before the flush: wait for the
    // painted frame itself.
    expect_frame(game, "scene");
    HostFrame canvas = game.frame();

    game.key('1');
    ASSERT_TRUE(game.log_shows("alert timeout 2000\n"));
    Clock::time_point shown = Clock::now();
    // The alert is current (the canvas was hidden) over a copy of the
    // canvas's picture.
    ASSERT_TRUE(game.log_shows("scene hidden\n"));

    ASSERT_TRUE(game.log_shows("scene shown\n", 10s, 2)) << game.log();
    EXPECT_GE(Clock::now() - shown, 1800ms) << "the alert stays for its default timeout";
    HostFrame back = game.frame_when([&](const HostFrame& f) { return f == canvas; }, 5s);
    EXPECT_TRUE(back == canvas) << "the canvas is painted again as it was";
}

// The RGBA pixel at (x, y) of a frame.
uint32_t rgba_at(const HostFrame& f, uint32_t x, uint32_t y)
{
    size_t at = (size_t(y) * f.width + x) * 4;
    return uint32_t(f.rgba[at]) << 24 | uint32_t(f.rgba[at + 1]) << 16 | uint32_t(f.rgba[at + 2]) << 8 | f.rgba[at + 3];
}

TEST(CanvasGames, EveryCanvasFollowsTheHostSize)
{
    GameHost game(jar("scene"), 240, 320);
    ASSERT_TRUE(game.log_shows("painted 0 240x320\n"));

    game.resize(200, 280);
    ASSERT_TRUE(game.log_shows("scene sizeChanged 200x280\n")) << game.log();
    HostFrame f = game.frame_when([](const HostFrame& f) { return f.width == 200 && f.height == 280; });
    EXPECT_EQ(f.width, 200u);

    // The fixed canvas was made at 240 x 320 and has no sizeChanged: it is
    // shown at the host's size and follows a resize while shown, painting
    // its whole getWidth() x getHeight() every time.
    constexpr uint32_t FIXED_FILL = 0x263238FFu;
    auto fixed_at = [&](uint32_t w, uint32_t h) {
        return [=](const HostFrame& f) {
            return f.width == w && f.height == h && rgba_at(f, w - 1, h - 1) == FIXED_FILL;
        };
    };
    game.key('3');
    ASSERT_TRUE(game.log_shows("fixed shown 200x280\n")) << game.log();
    f = game.frame_when(fixed_at(200, 280));
    EXPECT_TRUE(fixed_at(200, 280)(f)) << f.width << "x" << f.height;
    game.resize(176, 208);
    f = game.frame_when(fixed_at(176, 208));
    EXPECT_TRUE(fixed_at(176, 208)(f)) << f.width << "x" << f.height;

    // Back on the scene, which hears of the size it missed while hidden.
    game.key('3');
    ASSERT_TRUE(game.log_shows("scene sizeChanged 176x208\n")) << game.log();
    f = game.frame_when([](const HostFrame& f) { return f.width == 176 && f.height == 208; });
    EXPECT_EQ(f.width, 176u);
    EXPECT_EQ(GameHost::occurrences(game.log(), "sizeChanged"), 2u) << game.log();
}

// Per piece: rotations, then columns to move (negative is left); then a hard
// drop. The pieces come from the game's own fixed sequence.
struct BlocksMove {
    int rotations;
    int dx;
};
constexpr BlocksMove BLOCKS_SCRIPT[] = {
    { 2, -5 }, { 2, 0 }, { 0, -2 }, { 0, 3 }, { 0, 1 }, { 1, -5 }, { 1, -1 },
    { 0, 4 }, { 0, 2 }, { 0, -3 }, { 0, 4 }, { 0, -1 }, { 0, 2 }, { 0, 1 },
};

TEST(CanvasGames, FallingBlocksWithObfuscatedClassesPlaysToItsEnd)
{
    GameHost game(jar("blocks"), 240, 320);
    int piece = 0;
    for (const BlocksMove& move : BLOCKS_SCRIPT) {
        ++piece;
        ASSERT_TRUE(game.log_shows("spawn " + std::to_string(piece) + " ")) << game.log();
        for (int r = 0; r < move.rotations; ++r)
            game.key(UP);
        walk(game, 0, move.dx);
        game.key(FIRE);
        ASSERT_TRUE(game.log_shows("lock " + std::to_string(piece) + " ")) << game.log();
    }
    ASSERT_TRUE(game.log_shows("curtain closed")) << game.log();
    expect_frame(game, "blocks");
    EXPECT_GE(game.frames_announced(), 100u);
    game.stop();
    expect_transcript(game.log(), "blocks");
}

constexpr int SHOOTER_WAVE_LANES[] = { 4, 1, 5, 0, 2 };

TEST(CanvasGames, ScrollingShooterOnATimerThreadClearsItsStage)
{
    GameHost game(jar("shooter"), 240, 320);
    int lane = 2;
    for (int k = 0; k < 5; ++k) {
        int target = SHOOTER_WAVE_LANES[k];
        ASSERT_TRUE(game.log_shows("wave " + std::to_string(k) + " lane " + std::to_string(target) + "\n"))
            << game.log();
        walk(game, lane, target);
        lane = target;
        ASSERT_TRUE(game.log_shows("kill " + std::to_string(k) + "\n")) << game.log();
    }
    ASSERT_TRUE(game.log_shows("stage clear")) << game.log();
    expect_frame(game, "shooter");
    EXPECT_GE(game.frames_announced(), 100u);
    EXPECT_EQ(game.stats().error, std::nullopt);
    game.stop();
    expect_transcript(game.log(), "shooter");
}

constexpr int BOARD_PLAYER_COLUMNS[] = { 3, 3, 2, 4, 1, 5, 0, 6, 6, 6 };

TEST(CanvasGames, BoardGameOnSerialCallsPlaysAWholeGame)
{
    GameHost game(jar("board"), 240, 320);
    ASSERT_TRUE(game.log_shows("started\n")) << game.log();
    int cursor = 3;
    size_t landed = 0;
    for (int column : BOARD_PLAYER_COLUMNS) {
        ASSERT_TRUE(game.log_shows("landed ", 20s, landed)) << game.log();
        walk(game, cursor, column);
        cursor = column;
        game.key(FIRE);
        landed += 2;
        ASSERT_TRUE(game.log_shows("landed ", 20s, landed)) << game.log();
    }
    ASSERT_TRUE(game.log_shows("machine wins")) << game.log();
    expect_frame(game, "board");
    game.stop();
    expect_transcript(game.log(), "board");
}

constexpr int32_t DOWN = -2, SOFT_LEFT = -6, SOFT_RIGHT = -7;

TEST(CanvasGames, ACanvasOffersItsCommandsOnTheSoftKeysTheEngineDraws)
{
    GameHost game(jar("command-canvas"), 240, 320);
    // The soft-key bar takes 24 rows; the game hears of the rest and
    // paints it, and what it paints beyond lies under the bar.
    ASSERT_TRUE(game.log_shows("sizeChanged 240x296\n")) << game.log();
    ASSERT_TRUE(game.log_shows("painted 240x296\n")) << game.log();
    expect_frame(game, "commands_bar");

    game.key(SOFT_RIGHT);
    ASSERT_TRUE(game.log_shows("command Exit\n")) << game.log();
    game.key(SOFT_LEFT);
    expect_frame(game, "commands_menu");
    game.key(DOWN);
    game.key(FIRE);
    ASSERT_TRUE(game.log_shows("command About\n")) << game.log();
    game.key('5');
    ASSERT_TRUE(game.log_shows("key 53\n")) << game.log();
    EXPECT_EQ(GameHost::occurrences(game.log(), "key -"), 0u) << "the soft keys and the menu's keys are the commands'";

    // In full-screen mode, and without commands, the game has the whole
    // screen and every key.
    game.key('1');
    ASSERT_TRUE(game.log_shows("painted 240x320\n")) << game.log();
    game.key(SOFT_LEFT);
    ASSERT_TRUE(game.log_shows("key -6\n")) << game.log();
    game.key('1');
    ASSERT_TRUE(game.log_shows("sizeChanged 240x296\n", 20s, 2)) << game.log();
    game.key('0');
    ASSERT_TRUE(game.log_shows("sizeChanged 240x320\n", 20s, 2)) << game.log();
    game.key(SOFT_RIGHT);
    ASSERT_TRUE(game.log_shows("key -7\n")) << game.log();
    EXPECT_EQ(GameHost::occurrences(game.log(), "command "), 2u) << game.log();
    EXPECT_EQ(game.stats().error, std::nullopt);
}

// The host-screen functions of the engine API, on one game.
struct HostScreenCalls {
    enum Id : int32_t { UI_ACTION = 21, UI_SCREEN = 23, UI_SET_NATIVE = 24 };

    static void set_native(bool on)
    {
        EXPECT_EQ(GameHost::engine().call_sync(UI_SET_NATIVE, Request().boolean(on)), HostBytes { 0 });
    }

    // Waits for a newly published text that starts with `head` (the
    // withdrawn screen reads ""); answers it, or "(none)".
    std::string published(const std::string& head)
    {
        for (int i = 0; i < 1000; ++i) {
            Reply reply(GameHost::engine().call_sync_on(game.handle(), UI_SCREEN, Request().u32(version)));
            EXPECT_EQ(reply.u8(), 0);
            std::optional<std::string> text = reply.optional([&] {
                version = reply.u32();
                return reply.text();
            });
            if (text && (head.empty() ? text->empty() : text->starts_with(head)))
                return *text;
            std::this_thread::sleep_for(10ms);
        }
        return "(none)";
    }

    void action(int32_t kind, int32_t index)
    {
        Request request;
        request.i32(kind).i32(index).i32(0).u8(0);
        EXPECT_EQ(GameHost::engine().call_sync_on(game.handle(), UI_ACTION, request), HostBytes { 0 });
    }

    GameHost& game;
    uint32_t version = 0;
};

TEST(CanvasGames, WithHostDrawingACanvasDescribesItsCommandsAndRunsTheOneChosen)
{
    // The flag counts when a game's machine is made.
    HostScreenCalls::set_native(true);
    GameHost game(jar("command-canvas"), 240, 320);
    HostScreenCalls host { game };
    // The host draws the soft keys under the game: the frame is all the game's.
    bool painted = game.log_shows("painted 240x320\n");
    HostScreenCalls::set_native(false);
    ASSERT_TRUE(painted) << game.log();
    const std::string canvas = R"({"kind":"canvas")";
    EXPECT_EQ(host.published(canvas),
        R"({"kind":"canvas","title":null,"ticker":null,"soft":{"left":"Menu","right":"Exit","center":null}})");

    constexpr int32_t UI_SOFT = 1, UI_MENU = 3;
    host.action(UI_SOFT, 1);
    ASSERT_TRUE(game.log_shows("command Exit\n")) << game.log();
    host.action(UI_SOFT, 0);
    EXPECT_EQ(host.published(canvas + R"(,"title":"Exit","ticker":null,"soft":{"left":"Chọn")"),
        R"({"kind":"canvas","title":"Exit","ticker":null,"soft":{"left":"Chọn","right":"Đóng","center":null},)"
        R"("menu":{"focus":0,"choice":false,"selected":-1,"items":[{"t":"Time Configuration","ct":1},)"
        R"({"t":"About","ct":1}]}})");
    host.action(UI_MENU, 1);
    ASSERT_TRUE(game.log_shows("command About\n")) << game.log();
    EXPECT_EQ(host.published(canvas + R"(,"title":"About")"),
        R"({"kind":"canvas","title":"About","ticker":null,"soft":{"left":"Menu","right":"Exit","center":null}})");

    // Full screen withdraws the description; every key is the game's.
    game.key('1');
    EXPECT_EQ(host.published(""), "");
    game.key(SOFT_LEFT);
    ASSERT_TRUE(game.log_shows("key -6\n")) << game.log();
    EXPECT_EQ(GameHost::occurrences(game.log(), "command "), 2u) << game.log();
}

} // namespace
} // namespace zrv::api::test
