// session/demo_game tests: the demo game driven directly with exact time steps, observed
// only through the frames it renders.
#include "session/demo_game.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zrv {
namespace {

using std::chrono::milliseconds;

constexpr std::uint32_t SQUARE_FILL = 0xFF2962FFu;
constexpr std::uint32_t SQUARE_FLASH = 0xFFFFEB3Bu;
constexpr std::uint32_t BOX_BORDER = 0xFF5D4037u;
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr std::uint32_t SOFT_KEY = 0xFF6D28D9u;
constexpr std::uint32_t SOFT_KEY_HELD = 0xFFC4B5FDu;

struct Point {
    int x = -1;
    int y = -1;
};

// Top-left corner of the first run of `colour`, scanning rows then columns.
Point find_first(const FrameBuffer& frame, std::uint32_t colour, std::uint32_t from_row = 0)
{
    for (std::uint32_t y = from_row; y < frame.height(); ++y) {
        for (std::uint32_t x = 0; x < frame.width(); ++x) {
            if (frame.pixel(x, y) == colour)
                return { int(x), int(y) };
        }
    }
    return {};
}

// The square's top-left corner: one pixel up and left of its coloured inside.
Point square_at(const FrameBuffer& frame)
{
    Point inside = find_first(frame, SQUARE_FILL);
    if (inside.x < 0)
        inside = find_first(frame, SQUARE_FLASH);
    return { inside.x - 1, inside.y - 1 };
}

struct Demo {
    DemoGame game;
    FrameBuffer frame { 1, 1 };

    Demo(std::uint32_t width = 160, std::uint32_t height = 120) : game(width, height) { game.render(frame); }

    void step(milliseconds dt, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            game.update(dt);
        game.render(frame);
    }
    Point square() const { return square_at(frame); }
};

TEST(DemoGame, SmallSizeShowsTheTopLeftOfTheMinimumScene)
{
    Demo small(20, 20);
    Demo full(32, 48);
    ASSERT_EQ(small.frame.width(), 20u);
    ASSERT_EQ(small.frame.height(), 20u);
    for (std::uint32_t y = 0; y < 20; ++y) {
        for (std::uint32_t x = 0; x < 20; ++x)
            ASSERT_EQ(small.frame.pixel(x, y), full.frame.pixel(x, y)) << x << "," << y;
    }
    // Laid out for 32 x 48: the square starts at (16 - 7, 24 - 7).
    EXPECT_EQ(full.square().x, 9);
    EXPECT_EQ(full.square().y, 17);
}

struct MoveCase {
    const char* name;
    std::vector<std::int32_t> keys;
    int steps; // of 50 ms
    int dx, dy;
};

const MoveCase MOVE_CASES[] = {
    { "right_for_half_a_second", { -4 }, 10, 45, 0 },
    { "key_6_moves_right", { 54 }, 10, 45, 0 },
    { "left_and_key_4", { -3, 52 }, 4, -18, 0 }, // both mean left: normal speed, not double
    { "up_and_key_2", { -1, 50 }, 4, 0, -18 },
    { "up_and_down_cancel", { -1, -2 }, 10, 0, 0 },
    { "down_then_clamped", { -2 }, 40, 0, 88 - 53 }, // stops at scene height - 32
    { "up_then_clamped", { 50 }, 40, 0, 18 - 53 },   // keeps 18 pixels clear under the top
    { "left_then_clamped", { -3 }, 40, -73, 0 },
    { "right_then_clamped", { -4 }, 40, 146 - 73, 0 }, // scene width - 14
    { "non_direction_key", { 35 }, 10, 0, 0 },
};

TEST(DemoGame, KeysMoveTheSquareAtNinetyPixelsPerSecond)
{
    for (const MoveCase& c : MOVE_CASES) {
        Demo demo;
        Point start = demo.square();
        ASSERT_EQ(start.x, 73) << c.name;
        ASSERT_EQ(start.y, 53) << c.name;
        for (std::int32_t key : c.keys)
            demo.game.handle(InputEvent::KeyDown { key });
        demo.step(milliseconds(50), c.steps);
        EXPECT_NEAR(demo.square().x - start.x, c.dx, 1) << c.name;
        EXPECT_NEAR(demo.square().y - start.y, c.dy, 1) << c.name;
    }
}

TEST(DemoGame, KeyUpStopsAndALongStepIsCappedAtOneTenthOfASecond)
{
    Demo demo;
    demo.game.handle(InputEvent::KeyDown { -4 });
    demo.step(milliseconds(1000));
    EXPECT_NEAR(demo.square().x - 73, 9, 1);
    demo.game.handle(InputEvent::KeyUp { -4 });
    Point stopped = demo.square();
    demo.step(milliseconds(50), 10);
    EXPECT_EQ(demo.square().x, stopped.x);
}

TEST(DemoGame, PointerSendsTheSquareInAStraightLineAndAKeyCancelsIt)
{
    Demo demo;
    const double x0 = 73, y0 = 53, tx = 143, ty = 83; // pointer at (150, 90) aims the corner at (143, 83)
    demo.game.handle(InputEvent::Pointer { InputEvent::Pointer::DOWN, 150, 90 });
    const double length = std::hypot(tx - x0, ty - y0);
    for (int i = 1; i <= 100; ++i) {
        demo.step(milliseconds(20));
        Point p = demo.square();
        double travelled = std::hypot(p.x - x0, p.y - y0);
        double off_line = std::abs((p.x - x0) * (ty - y0) - (p.y - y0) * (tx - x0)) / length;
        ASSERT_LE(off_line, 1.5) << "step " << i;
        ASSERT_LE(travelled, std::min(90.0 * 0.02 * i, length) + 1.5) << "step " << i;
        if (i == 25) {
            EXPECT_NEAR(travelled, 45.0, 1.5);
        }
    }
    Point arrived = demo.square();
    EXPECT_LE(std::hypot(arrived.x - tx, arrived.y - ty), 2.5);

    // The pointer release sets no target; a key press cancels a live one.
    demo.game.handle(InputEvent::Pointer { InputEvent::Pointer::UP, 10, 30 });
    demo.step(milliseconds(100), 3);
    EXPECT_EQ(demo.square().x, arrived.x);
    demo.game.handle(InputEvent::Pointer { InputEvent::Pointer::MOVE, 10, 30 });
    demo.step(milliseconds(100));
    Point moving = demo.square();
    EXPECT_LT(moving.x, arrived.x);
    demo.game.handle(InputEvent::KeyDown { 35 });
    demo.step(milliseconds(100), 3);
    EXPECT_EQ(demo.square().x, moving.x);
    EXPECT_EQ(demo.square().y, moving.y);
}

TEST(DemoGame, BoxBouncesBetweenBothEnds)
{
    Demo demo;
    const std::uint32_t box_row = 7 * 120 / 20; // its top border row, clear of the square
    int lowest = 1000, highest = -1000, reversals = 0, previous = 0, direction = 1;
    for (int i = 0; i < 600; ++i) {
        demo.step(milliseconds(50));
        Point box = find_first(demo.frame, BOX_BORDER, box_row);
        ASSERT_EQ(box.y, int(box_row));
        lowest = std::min(lowest, box.x);
        highest = std::max(highest, box.x);
        int now_direction = box.x > previous ? 1 : box.x < previous ? -1 : direction;
        if (now_direction != direction)
            ++reversals;
        direction = now_direction;
        previous = box.x;
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 160 - 12);
    // 30 s at 50 pixels per second over a 148-pixel run: about ten reversals.
    EXPECT_GE(reversals, 8);
}

TEST(DemoGame, MarksSoftKeysAndFlash)
{
    Demo demo(240, 120); // wide enough for 20 marks
    for (int i = 0; i < 25; ++i)
        demo.game.handle(InputEvent::Char { U'a' });
    demo.game.handle(InputEvent::KeyDown { -6 });
    demo.game.handle(InputEvent::KeyDown { -5 });
    demo.step(milliseconds(0));

    int marks = 0;
    for (std::uint32_t x = 0; x + 1 < demo.frame.width(); ++x) {
        if (demo.frame.pixel(x, 8) != WHITE && demo.frame.pixel(x + 1, 8) == WHITE)
            ++marks;
    }
    EXPECT_EQ(marks, 20);
    EXPECT_EQ(demo.frame.pixel(4 + 9 * 19, 5), WHITE);
    EXPECT_NE(demo.frame.pixel(4 + 9 * 20, 5), WHITE);

    EXPECT_EQ(demo.frame.pixel(4, 120 - 14), SOFT_KEY_HELD);
    EXPECT_EQ(demo.frame.pixel(240 - 34, 120 - 14), SOFT_KEY);
    demo.game.handle(InputEvent::KeyUp { -6 });
    demo.game.handle(InputEvent::KeyDown { -7 });
    demo.step(milliseconds(0));
    EXPECT_EQ(demo.frame.pixel(4, 120 - 14), SOFT_KEY);
    EXPECT_EQ(demo.frame.pixel(240 - 34, 120 - 14), SOFT_KEY_HELD);

    // Select lights the square; the light fades over a third of a second.
    EXPECT_GE(find_first(demo.frame, SQUARE_FLASH).x, 0);
    demo.step(milliseconds(50), 6);
    EXPECT_GE(find_first(demo.frame, SQUARE_FLASH).x, 0);
    demo.step(milliseconds(50));
    EXPECT_LT(find_first(demo.frame, SQUARE_FLASH).x, 0);
    EXPECT_GE(find_first(demo.frame, SQUARE_FILL).x, 0);
    // The key 5 lights it as well.
    demo.game.handle(InputEvent::KeyDown { 53 });
    demo.step(milliseconds(0));
    EXPECT_GE(find_first(demo.frame, SQUARE_FLASH).x, 0);
}

TEST(DemoGame, ResizeRelaysTheScene)
{
    Demo demo;
    demo.game.handle(InputEvent::Resize { 240, 320 });
    demo.step(milliseconds(0));
    EXPECT_EQ(demo.frame.width(), 240u);
    EXPECT_EQ(demo.frame.height(), 320u);
    EXPECT_EQ(demo.frame.pixel(240 - 34, 320 - 14), SOFT_KEY);
    // The square keeps its place and may now travel to the new right edge.
    demo.game.handle(InputEvent::KeyDown { -4 });
    demo.step(milliseconds(100), 40);
    EXPECT_EQ(demo.square().x, 240 - 14);
}

} // namespace
} // namespace zrv
