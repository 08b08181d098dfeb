// Games on the MIDP 2.0 game API and on the Nokia UI extension, played
// through the engine API only: a GameCanvas loop with a LayerManager, a
// tiled map with an animated tile and transformed sprites, polling its keys;
// and a FullCanvas drawing raw pixel arrays, translucent fills and
// manipulated images through DirectGraphics. Final frames are compared with
// tests/golden/canvas/<case>.png.
//
// To regenerate the goldens (look at every new picture before keeping it):
//   ZRV_UPDATE_GOLDEN=1 build/bin/zrv_api_game_api_test
#include "game_golden.h"

#include <gtest/gtest.h>

namespace zrv::api::test {
namespace {

using namespace std::chrono_literals;

constexpr int32_t FIRE = -5, SOFT_LEFT = -6;

TEST(GameApi, GameCanvasLoopWithLayersLatchesItsKeys)
{
    GameHost game(test_jar("layers"), 240, 320);
    ASSERT_TRUE(game.log_shows("ready\n")) << game.log();
    EXPECT_NE(game.log().find("layers 5 water -1 map 320x384 turned at 193,112 size 16x16\n"), std::string::npos)
        << game.log();

    // A press and release between two polls is reported once; a game key
    // never reaches keyPressed on a canvas that suppresses them, other keys do.
    game.key(FIRE);
    ASSERT_TRUE(game.log_shows("states 256\n")) << game.log();
    ASSERT_TRUE(game.log_shows("states 0\n")) << game.log();
    game.key('0');
    ASSERT_TRUE(game.log_shows("keyPressed 48\n")) << game.log();
    EXPECT_EQ(game.log().find("keyPressed -5"), std::string::npos) << game.log();
    EXPECT_EQ(GameHost::occurrences(game.log(), "states 256"), 1u) << game.log();

    ASSERT_TRUE(game.log_shows("done; ")) << game.log();
    EXPECT_NE(game.log().find("done; hero hits the coin false, water 4\n"), std::string::npos) << game.log();
    expect_frame(game, "layers");
    EXPECT_EQ(game.stats().error, std::nullopt);
}

TEST(GameApi, NokiaFullCanvasDrawsPixelArraysAndTranslucentFills)
{
    GameHost game(test_jar("nokia"), 240, 320);
    ASSERT_TRUE(game.log_shows("painted 240x320 ")) << game.log();
    EXPECT_NE(game.log().find("FullCanvas refuses commands\nvibra frequency 101 refused\n"), std::string::npos)
        << game.log();
    expect_frame(game, "nokia");

    game.key(SOFT_LEFT);
    ASSERT_TRUE(game.log_shows("key -6 soft 1\n")) << game.log();
    EXPECT_EQ(game.stats().error, std::nullopt);
}

} // namespace
} // namespace zrv::api::test
