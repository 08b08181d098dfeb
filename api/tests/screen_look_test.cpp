// The high-level screens a game shows, drawn by the engine itself when the
// host does not draw them: a list under a ticker, a form of every item kind,
// a text box, an alert over the game's canvas and an open options menu, at
// 240 x 320 in the light and the dark palette, each compared exactly with
// tests/golden/screens/<case>.png. The same gestures made as host actions
// while the host draws give the game the same choices.
//
// To regenerate the goldens (look at every new picture before keeping it):
//   ZRV_UPDATE_GOLDEN=1 build/bin/zrv_api_screen_look_test
#include "game_golden.h"

#include <gtest/gtest.h>

namespace zrv::api::test {
namespace {

constexpr int32_t SET_UI_DARK = 20, UI_ACTION = 21, UI_SET_NATIVE = 24;
constexpr int32_t DOWN = -2, FIRE = -5, SOFT_LEFT = -6;
constexpr int32_t UI_SOFT = 1, UI_SELECT = 2, UI_MENU = 3, UI_ALERT = 9;

void engine_flag(int32_t id, bool on)
{
    EXPECT_EQ(GameHost::engine().call_sync(id, Request().boolean(on)), HostBytes { 0 });
}

void ui_action(GameHost& game, int32_t kind, int32_t index)
{
    Request request;
    request.i32(kind).i32(index).i32(0).u8(0);
    EXPECT_EQ(GameHost::engine().call_sync_on(game.handle(), UI_ACTION, request), HostBytes { 0 });
}

// Keys reach the game only once the stage's screen is current.
void at_stage(GameHost& game, int stage)
{
    ASSERT_TRUE(game.log_shows("-- stage " + std::to_string(stage) + "\n")) << game.log();
}

// Walks every stage with keys, comparing the frames in one palette.
std::string walk_with_keys(const std::string& palette)
{
    engine_flag(SET_UI_DARK, palette == "dark");
    GameHost game(test_jar("screen-look"), 240, 320);
    at_stage(game, 1);
    game.key(DOWN);
    game.key(DOWN);
    expect_frame(game, "list_" + palette, "screens");
    game.key(FIRE);
    game.key(SOFT_LEFT);

    at_stage(game, 2);
    expect_frame(game, "form_" + palette, "screens");
    game.key(SOFT_LEFT);

    at_stage(game, 3);
    expect_frame(game, "textbox_" + palette, "screens");
    game.key(SOFT_LEFT);

    at_stage(game, 4);
    EXPECT_TRUE(game.log_shows("alert shown\n")) << game.log();
    expect_frame(game, "alert_" + palette, "screens");
    game.key(SOFT_LEFT);

    at_stage(game, 5);
    game.key(SOFT_LEFT);
    game.key(DOWN);
    expect_frame(game, "menu_" + palette, "screens");
    game.key(FIRE);
    EXPECT_TRUE(game.log_shows("done\n")) << game.log();
    EXPECT_EQ(game.stats().error, std::nullopt);
    game.stop();
    engine_flag(SET_UI_DARK, false);
    return game.log();
}

TEST(ScreenLook, EngineDrawsEveryScreenInBothPalettesAndHostActionsChooseTheSame)
{
    std::string light = walk_with_keys("light");
    std::string dark = walk_with_keys("dark");
    EXPECT_EQ(light, dark);
    EXPECT_NE(light.find("command select on Chọn màn row 2\n"), std::string::npos) << light;
    EXPECT_NE(light.find("command Mặc định on Cài đặt row -1\n"), std::string::npos) << light;

    // The host draws; its actions stand for the keys above.
    engine_flag(UI_SET_NATIVE, true);
    GameHost game(test_jar("screen-look"), 240, 320);
    at_stage(game, 1);
    engine_flag(UI_SET_NATIVE, false);
    ui_action(game, UI_SELECT, 2);
    ui_action(game, UI_SOFT, 0);
    at_stage(game, 2);
    ui_action(game, UI_SOFT, 0);
    at_stage(game, 3);
    ui_action(game, UI_SOFT, 0);
    at_stage(game, 4);
    ASSERT_TRUE(game.log_shows("alert shown\n")) << game.log();
    ui_action(game, UI_ALERT, 0);
    at_stage(game, 5);
    ui_action(game, UI_SOFT, 0);
    ui_action(game, UI_MENU, 1);
    EXPECT_TRUE(game.log_shows("done\n")) << game.log();
    game.stop();
    EXPECT_EQ(game.log(), light);
}

} // namespace
} // namespace zrv::api::test
