// frame tests: size rules, clipping without overflow, and the RGBA byte order.
#include "frame/frame.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace zrv {
namespace {

constexpr std::uint32_t RED = 0xFFFF0000u;
constexpr std::uint32_t BLACK = FrameBuffer::OPAQUE_BLACK;

// Renders a small buffer as rows of '#' (the colour) and '.' (anything else).
std::string mask(const FrameBuffer& frame, std::uint32_t colour)
{
    std::string out;
    for (std::uint32_t y = 0; y < frame.height(); ++y) {
        for (std::uint32_t x = 0; x < frame.width(); ++x)
            out += frame.pixel(x, y) == colour ? '#' : '.';
        out += '/';
    }
    return out;
}

TEST(FrameBuffer, SidesAreAtLeastOneAndStartOpaqueBlack)
{
    FrameBuffer empty(0, 0);
    EXPECT_EQ(empty.width(), 1u);
    EXPECT_EQ(empty.height(), 1u);
    ASSERT_EQ(empty.pixels().size(), 1u);
    EXPECT_EQ(empty.pixel(0, 0), BLACK);

    FrameBuffer wide(3, 0);
    EXPECT_EQ(wide.width(), 3u);
    EXPECT_EQ(wide.height(), 1u);
    EXPECT_EQ(mask(wide, BLACK), "###/");
}

TEST(FrameBuffer, ResizeKeepsThePictureOnlyAtTheSameSize)
{
    FrameBuffer frame(4, 4);
    frame.clear(RED);
    frame.resize(4, 4);
    EXPECT_EQ(mask(frame, RED), "####/####/####/####/");

    frame.resize(2, 0);
    EXPECT_EQ(frame.width(), 2u);
    EXPECT_EQ(frame.height(), 1u);
    EXPECT_EQ(mask(frame, BLACK), "##/");
}

struct RectCase {
    const char* name;
    std::int32_t x, y, w, h;
    const char* expected; // 4 x 4 mask after fill_rect
};

constexpr RectCase FILL_CASES[] = {
    { "inside", 1, 1, 2, 2, "..../.##./.##./..../" },
    { "overhangs_every_side", -5, -5, 10, 10, "####/####/####/####/" },
    { "clipped_right_and_bottom", 3, 2, 5, 5, "..../..../...#/...#/" },
    { "zero_width", 1, 1, 0, 3, "..../..../..../..../" },
    { "negative_size", 3, 3, -2, -2, "..../..../..../..../" },
    { "entirely_left", -10, 0, 5, 4, "..../..../..../..../" },
    // x + w passes INT32_MAX: the sum saturates instead of wrapping to a negative end.
    { "x_near_int_max", INT32_MAX - 500, 0, 2000, 4, "..../..../..../..../" },
    // A wrapped y + h would be negative and a wrapped x0 huge; both must clip cleanly.
    { "far_negative_start_huge_size", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, "..../..../..../..../" },
    { "negative_start_reaching_in", INT32_MIN + 1, 0, INT32_MAX, 1, "..../..../..../..../" },
    { "from_minus_one_over_all", -1, -1, INT32_MAX, INT32_MAX, "####/####/####/####/" },
};

TEST(FrameBuffer, FillRectClipsWithoutOverflow)
{
    for (const RectCase& c : FILL_CASES) {
        FrameBuffer frame(4, 4);
        frame.fill_rect(c.x, c.y, c.w, c.h, RED);
        EXPECT_EQ(mask(frame, RED), c.expected) << c.name;
    }
}

TEST(FrameBuffer, DrawRectOutlines)
{
    FrameBuffer frame(5, 5);
    frame.draw_rect(0, 1, 4, 3, RED);
    EXPECT_EQ(mask(frame, RED), "...../####./#..#./####./...../");

    FrameBuffer one(3, 3);
    one.draw_rect(1, 1, 1, 1, RED);
    EXPECT_EQ(mask(one, RED), ".../.#./.../");

    FrameBuffer none(3, 3);
    none.draw_rect(0, 0, 0, 3, RED);
    none.draw_rect(0, 0, 3, -1, RED);
    EXPECT_EQ(mask(none, RED), ".../.../.../");

    // The far edges are x + w - 1 and y + h - 1, also near the 32-bit limit.
    FrameBuffer edge(3, 3);
    edge.draw_rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, RED);
    EXPECT_EQ(mask(edge, RED), ".../.../.../");
}

TEST(FrameBuffer, CopyFromNeedsAMatchingLength)
{
    FrameBuffer frame(4, 4);
    std::vector<std::uint32_t> twelve(12, RED);
    frame.copy_from(twelve, 4, 4);
    EXPECT_EQ(frame.width(), 4u);
    EXPECT_EQ(mask(frame, BLACK), "####/####/####/####/");
    frame.copy_from({}, 0, 0);
    frame.copy_from(twelve, 0, 12);
    EXPECT_EQ(frame.width(), 4u);

    std::vector<std::uint32_t> source = { 1, 2, 3, 4, 5, 6 };
    frame.copy_from(source, 3, 2);
    ASSERT_EQ(frame.width(), 3u);
    ASSERT_EQ(frame.height(), 2u);
    EXPECT_EQ(frame.pixel(0, 0), 1u);
    EXPECT_EQ(frame.pixel(2, 0), 3u);
    EXPECT_EQ(frame.pixel(0, 1), 4u);
    EXPECT_EQ(frame.pixel(2, 1), 6u);
}

TEST(FrameBuffer, RgbaBytesPutAlphaLast)
{
    FrameBuffer frame(2, 1);
    frame.pixels()[0] = 0x80112233u;
    frame.pixels()[1] = 0x00FFFFFFu; // transparent stays transparent: no premultiplication
    std::vector<std::uint8_t> expected = { 0x11, 0x22, 0x33, 0x80, 0xFF, 0xFF, 0xFF, 0x00 };
    EXPECT_EQ(frame.to_rgba_bytes(), expected);

    // The caller's list is resized to fit in both directions and fully rewritten.
    std::vector<std::uint8_t> reused(100, 0xAB);
    EXPECT_EQ(frame.write_rgba(reused), 2u);
    EXPECT_EQ(reused, expected);
    std::vector<std::uint8_t> grown(3, 0xAB);
    EXPECT_EQ(frame.write_rgba(grown), 2u);
    EXPECT_EQ(grown, expected);
}

} // namespace
} // namespace zrv
