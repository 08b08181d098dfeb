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

TEST(CanvasGames, OnlyACanvasWithItsOwnSizeChangedFollowsTheHostSize)
{
    GameHost game(jar("scene"), 240, 320);
    ASSERT_TRUE(game.log_shows("painted 0 240x320\n"));

    game.resize(200, 280);
    ASSERT_TRUE(game.log_shows("scene sizeChanged 200x280\n")) << game.log();
    HostFrame f = game.frame_when([](const HostFrame& f) { return f.width == 200 && f.height == 280; });
    EXPECT_EQ(f.width, 200u);

    // The fixed canvas was made at 240 x 320 and keeps that size, through
    // a resize too.
    game.key('3');
    ASSERT_TRUE(game.log_shows("fixed shown 240x320\n")) << game.log();
    f = game.frame_when([](const HostFrame& f) { return f.width == 240 && f.height == 320; });
    EXPECT_EQ(f.height, 320u);
    game.resize(176, 208);
    std::this_thread::sleep_for(300ms);
    f = game.frame();
    EXPECT_EQ(f.width, 240u);
    EXPECT_EQ(f.height, 320u);

    // Back on the scene, which follows the newest host size.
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

} // namespace
} // namespace zrv::api::test
