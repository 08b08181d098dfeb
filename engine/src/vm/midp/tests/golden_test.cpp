// midp golden pictures: the pixel cores drawing a test card of every
// primitive, the eight transforms, translucent blends and text, compared
// exactly with tests/golden/midp/<case>.png.
//
// To regenerate them (look at each new picture before keeping it):
//   ZRV_UPDATE_GOLDEN=1 build/bin/test_midp_pixels --gtest_filter='Golden.*'
#include <gtest/gtest.h>

#include <string>

#include "frame/frame.h"
#include "session/tests/png_io.h"
#include "vm/midp/blit.h"
#include "vm/midp/canvas.h"
#include "vm/midp/fonts.h"

namespace zrv::midp {
namespace {

void expect_golden(const FrameBuffer& frame, const std::string& name)
{
    std::string golden = std::string(ZRV_SOURCE_DIR) + "/tests/golden/midp/" + name + ".png";
    EXPECT_EQ(testing::compare_with_golden(frame, golden, "midp", name), "");
}

Canvas canvas_of(FrameBuffer& frame, Clip clip)
{
    return Canvas(frame.pixels(), std::int32_t(frame.width()), clip);
}

Canvas whole(FrameBuffer& frame)
{
    return canvas_of(frame, Clip::of(0, 0, std::int32_t(frame.width()), std::int32_t(frame.height())));
}

TEST(Golden, TestCardOfEveryPrimitive)
{
    FrameBuffer frame(240, 320);
    Canvas c = whole(frame);
    c.fill(0, 0, 240, 320, 0xFFFFFFFF);

    // Row 1: fills (opaque, half, clipped by a narrow clip).
    c.fill(8, 8, 40, 30, 0xFF1E88E5);
    c.fill(28, 20, 40, 30, 0x80E53935);
    Canvas narrow = canvas_of(frame, Clip::of(80, 8, 20, 42));
    narrow.fill(70, 0, 60, 60, 0xFF43A047);

    // Lines in all eight octants from one centre, and a line's two ends.
    for (int k = 0; k < 16; ++k) {
        static const int dx[] = { 24, 24, 24, 12, 0, -12, -24, -24, -24, -24, -24, -12, 0, 12, 24, 24 };
        static const int dy[] = { 0, 12, 24, 24, 24, 24, 24, 12, 0, -12, -24, -24, -24, -24, -24, -12 };
        c.line(150, 30, 150 + dx[k], 30 + dy[k], 0xFF000000);
    }
    c.line(190, 8, 232, 50, 0xFF8E24AA);
    c.line(190, 50, 190, 50, 0xFFE53935);

    // Row 2: outline arcs (full, quarter, negative sweep) and filled sectors.
    c.arc(8, 70, 50, 36, 0, 360, false, 0xFF000000);
    c.arc(66, 70, 40, 40, 45, 90, false, 0xFF1E88E5);
    c.arc(66, 70, 40, 40, 0, -90, false, 0xFFE53935);
    c.arc(114, 70, 40, 40, 30, 300, true, 0xFFFDD835);
    c.arc(162, 70, 70, 40, 200, -60, true, 0xFF43A047);
    c.arc(162, 70, 70, 40, 0, 360, false, 0xFF000000);

    // Row 3: triangles of both windings, a thin one and a collinear one.
    c.triangle(10, 170, 50, 125, 70, 165, 0xFF1E88E5);
    c.triangle(80, 125, 120, 170, 130, 130, 0x80E53935);
    c.triangle(140, 125, 142, 170, 180, 126, 0xFF000000);
    c.triangle(190, 125, 210, 147, 230, 169, 0xFF8E24AA);

    // Row 4: rounded rectangles filled, outlined and translucent over both.
    c.round_rect(10, 185, 60, 40, 20, 20, true, 0xFF43A047);
    c.round_rect(80, 185, 60, 40, 20, 12, false, 0xFF000000);
    c.round_rect(150, 185, 70, 40, 71, 41, false, 0xFF1E88E5);
    c.round_rect(40, 200, 140, 30, 15, 15, true, 0x80FDD835);

    // Row 5: everything again through a clip that cuts each shape.
    Canvas clipped = canvas_of(frame, Clip::of(20, 250, 200, 50));
    clipped.fill(0, 240, 240, 70, 0xFFEEEEEE);
    clipped.arc(0, 235, 80, 80, 0, 360, true, 0xFF1E88E5);
    clipped.triangle(90, 240, 200, 260, 100, 320, 0xFFE53935);
    clipped.round_rect(150, 245, 100, 40, 30, 30, false, 0xFF000000);
    clipped.line(0, 320, 240, 240, 0xFF000000);
    expect_golden(frame, "test_card");
}

TEST(Golden, EightTransformsOfATwoByThreeImage)
{
    // An asymmetric 2 x 3 image: red, green / blue, white / black, yellow.
    const std::vector<std::uint32_t> image = { 0xFFE53935, 0xFF43A047, 0xFF1E88E5, 0xFFFFFFFF, 0xFF000000,
        0xFFFDD835 };
    FrameBuffer small(41, 5);
    Canvas c = whole(small);
    c.fill(0, 0, 41, 5, 0xFF9E9E9E);
    for (std::int32_t t = 0; t < 8; ++t)
        blit_core(c, BlitSource { image, 2, 0, 0, 2, 3 }, t, 1 + 5 * t, 1);
    // Scaled up 8 times, nearest neighbour, so each source pixel is visible.
    constexpr std::uint32_t SCALE = 8;
    FrameBuffer frame(small.width() * SCALE, small.height() * SCALE);
    for (std::uint32_t y = 0; y < frame.height(); ++y)
        for (std::uint32_t x = 0; x < frame.width(); ++x)
            frame.pixels()[y * frame.width() + x] = small.pixel(x / SCALE, y / SCALE);
    expect_golden(frame, "transforms");
}

TEST(Golden, TranslucentBlends)
{
    FrameBuffer frame(160, 120);
    Canvas c = whole(frame);
    // Black and white stripes, then one row of squares per colour at eight
    // alphas from 0 to 255; the bottom row blends over a transparent area.
    for (int x = 0; x < 160; x += 10)
        c.fill(x, 0, 5, 120, 0xFF000000), c.fill(x + 5, 0, 5, 120, 0xFFFFFFFF);
    static const std::uint32_t colours[] = { 0xFF0000, 0x00FF00, 0x0000FF };
    static const std::uint32_t alphas[] = { 0, 32, 64, 96, 128, 160, 224, 255 };
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 8; ++k)
            c.fill(2 + 20 * k, 4 + 24 * row, 16, 20, (alphas[k] << 24) | colours[row]);
    frame.fill_rect(0, 80, 160, 40, 0x00000000);
    for (int k = 0; k < 8; ++k)
        c.fill(2 + 20 * k, 84, 16, 32, (alphas[k] << 24) | 0xFFFFFF);
    // A translucent image blitted over the stripes.
    std::vector<std::uint32_t> sprite(24 * 16);
    for (std::size_t p = 0; p < sprite.size(); ++p)
        sprite[p] = (std::uint32_t((p % 24) * 10) << 24) | 0xE53935;
    blit_core(c, BlitSource { sprite, 24, 0, 0, 24, 16 }, TRANS_ROT90, 130, 60);
    expect_golden(frame, "blends");
}

TEST(Golden, TextAtTheThreeHeightsPlainAndBold)
{
    FrameBuffer frame(240, 160);
    Canvas c = whole(frame);
    c.fill(0, 0, 240, 160, 0xFFFFFFFF);
    const std::u32string sample = U"Quicksand Ag 0123 ?!";
    std::int64_t y = 4;
    for (std::int32_t height : { 13, 16, 20 }) {
        for (bool bold : { false, true }) {
            // The line box and its baseline, faintly, under the text.
            c.fill(4, y, text::width(sample, height, bold), height, 0xFFE3F2FD);
            c.fill(4, y + text::baseline(height, bold), text::width(sample, height, bold), 1, 0xFF90CAF9);
            text::draw_text(c, sample, 4, y, height, bold, 0xFF000000);
            y += height + 4;
        }
    }
    text::draw_text(c, U"Nửa trong suốt \u4E2D", 4, y, 16, false, 0x80E53935);
    text::draw_text(c, U"Tiếng Việt", 130, y, 16, true, 0xFF1E88E5);
    expect_golden(frame, "text");
}

} // namespace
} // namespace zrv::midp
