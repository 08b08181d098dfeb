// midp blit tests: the eight transforms, the block-copy path and drawRGB.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "surface.h"
#include "vm/midp/blit.h"

namespace zrv::midp {
namespace {

using testing::Surface;

// A 2 x 3 source whose pixels are the letters A..F, row by row:
//   A B
//   C D
//   E F
const std::vector<std::uint32_t> LETTERS = { 0xFF000000 | 'A', 0xFF000000 | 'B', 0xFF000000 | 'C',
    0xFF000000 | 'D', 0xFF000000 | 'E', 0xFF000000 | 'F' };

// Reads the top-left w x h pixels back as text, taking the low byte of each as a character and
// putting a slash between rows. LETTERS drawn unchanged reads "AB/CD/EF". Alpha is not looked at.
std::string letters_of(const Surface& s, int w, int h)
{
    std::string out;
    for (int y = 0; y < h; ++y) {
        if (y)
            out += '/';
        for (int x = 0; x < w; ++x)
            out += char(s.at(x, y) & 0xFF);
    }
    return out;
}

// tw and th are the size of the result, not of the source: the quarter turns make the 2 x 3 image
// 3 wide and 2 high.
struct TransformCase {
    std::int32_t transform;
    int tw, th;
    const char* expected;  // rows of the destination, top first
};
constexpr TransformCase TRANSFORM_CASES[] = {
    { TRANS_NONE, 2, 3, "AB/CD/EF" },
    { TRANS_MIRROR_ROT180, 2, 3, "EF/CD/AB" },  // upside down
    { TRANS_MIRROR, 2, 3, "BA/DC/FE" },
    { TRANS_ROT180, 2, 3, "FE/DC/BA" },
    { TRANS_MIRROR_ROT270, 3, 2, "ACE/BDF" },   // transposed
    { TRANS_ROT90, 3, 2, "ECA/FDB" },           // clockwise: bottom-left goes top-left
    { TRANS_ROT270, 3, 2, "BDF/ACE" },
    { TRANS_MIRROR_ROT90, 3, 2, "FDB/ECA" },
};

TEST(Blit, EveryTransformOfATwoByThreeImage)
{
    for (const TransformCase& c : TRANSFORM_CASES) {
        // The surface is larger than either result shape and filled with dots, so a pixel written
        // outside the expected area is counted by changed() below.
        Surface s(4, 4, 0xFF000000 | '.');
        Canvas canvas = s.canvas();
        blit_core(canvas, BlitSource { LETTERS, 2, 0, 0, 2, 3 }, c.transform, 0, 0);
        EXPECT_EQ(letters_of(s, c.tw, c.th), c.expected) << "transform " << c.transform;
        // Six source pixels must change exactly six destination pixels; letters_of alone would
        // miss a stray write beyond tw x th.
        EXPECT_EQ(s.changed(0xFF000000 | '.'), 6) << "transform " << c.transform;
    }
}

TEST(Blit, RegionAndClipCutTheRun)
{
    Surface s(4, 4, 0xFF000000 | '.');
    // The clip runs past the right edge, so only its left side, x = 1, cuts anything here.
    Canvas canvas = s.canvas(Clip::of(1, 0, 4, 4));
    // The 1 x 2 region B/D drawn at (0, 1) and (1, 1) under a clip from x = 1.
    blit_core(canvas, BlitSource { LETTERS, 2, 1, 0, 1, 2 }, TRANS_NONE, 0, 1);
    // Turned clockwise, B above D becomes the row D B, two wide and one high, and fills x = 1 and
    // 2. The unrotated column before it lies at x = 0, wholly outside the clip, and leaves its
    // dots.
    blit_core(canvas, BlitSource { LETTERS, 2, 1, 0, 1, 2 }, TRANS_ROT90, 1, 1);
    EXPECT_EQ(letters_of(s, 4, 4), "..../.DB./..../....");
}

TEST(Blit, AlphaZeroAndTranslucentPixelsOnTheForwardPath)
{
    // One row mixes opaque, transparent and half-transparent pixels, so a copy of the whole row as
    // one block would give wrong results at x = 1 and 2.
    const std::vector<std::uint32_t> src = { 0xFF112233, 0x00FFFFFF, 0x80FF0000, 0xFF445566 };
    Surface s(4, 1);
    Canvas canvas = s.canvas();
    blit_core(canvas, BlitSource { src, 4, 0, 0, 4, 1 }, TRANS_NONE, 0, 0);
    EXPECT_EQ(s.at(0, 0), 0xFF112233u);
    EXPECT_EQ(s.at(1, 0), 0xFFFFFFFFu);  // untouched
    // Alpha 0x80 over white leaves 127 parts of the white: green and blue become 255 * 127 / 255 =
    // 0x7F, and red stays 0xFF.
    EXPECT_EQ(s.at(2, 0), 0xFFFF7F7Fu);
    EXPECT_EQ(s.at(3, 0), 0xFF445566u);
}

TEST(Blit, SourceIndicesOutsideTheSourceAreSkipped)
{
    // The source claims rows of 2 but holds only 3 pixels: row 1 is partly
    // missing, row 2 wholly.
    const std::vector<std::uint32_t> short_src = { 1 | 0xFF000000u, 2 | 0xFF000000u, 3 | 0xFF000000u };
    // The surface starts at 0, so a skipped source index shows as a 0 in the comparison.
    Surface s(2, 3, 0);
    Canvas canvas = s.canvas();
    // Pixel (x, y) reads index y * 2 + x. Index 2 is the last one held, so (1, 1) at index 3 and
    // row 2 at indices 4 and 5 are left alone.
    blit_core(canvas, BlitSource { short_src, 2, 0, 0, 2, 3 }, TRANS_NONE, 0, 0);
    EXPECT_EQ(s.pixels, (std::vector<std::uint32_t> { 0xFF000001, 0xFF000002, 0xFF000003, 0, 0, 0 }));
    // Hostile region numbers at the int limits read nothing.
    blit_core(canvas, BlitSource { short_src, INT_MAX, INT_MAX, INT_MIN, INT_MAX, INT_MAX }, TRANS_ROT90, 0, 0);
    blit_core(canvas, BlitSource { short_src, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX }, TRANS_MIRROR_ROT90,
        INT_MIN, INT_MIN);
    EXPECT_EQ(s.pixels[3], 0u);
}

TEST(Blit, TransformOutsideTheTableDrawsNothing)
{
    Surface s(2, 3);
    Canvas canvas = s.canvas();
    // 8 and -1 are the nearest values on either side of the valid range 0 to 7.
    blit_core(canvas, BlitSource { LETTERS, 2, 0, 0, 2, 3 }, 8, 0, 0);
    blit_core(canvas, BlitSource { LETTERS, 2, 0, 0, 2, 3 }, -1, 0, 0);
    EXPECT_EQ(s.changed(), 0);
}

TEST(Rgb, OffsetPastTheEndDrawsNothing)
{
    Surface s(3, 3);
    Canvas canvas = s.canvas();
    // The offset 6 equals the number of elements, so the very first index is already one past the
    // end.
    draw_rgb(canvas, RgbSource { LETTERS, 6, 2, 2, 2, true }, 0, 0);
    draw_rgb(canvas, RgbSource { LETTERS, INT_MAX, INT_MAX, INT_MAX, INT_MAX, true }, 0, 0);
    draw_rgb(canvas, RgbSource { LETTERS, INT_MIN, INT_MIN, INT_MAX, INT_MAX, true }, INT_MIN, INT_MIN);
    EXPECT_EQ(s.changed(), 0);
}

TEST(Rgb, NegativeScanlengthReadsRowsUpwards)
{
    Surface s(2, 3, 0xFF000000 | '.');
    Canvas canvas = s.canvas();
    // Row y starts at 4 - 2 * y: row 0 at E, row 1 at C and row 2 at A, which turns the image
    // upside down without leaving the array.
    draw_rgb(canvas, RgbSource { LETTERS, 4, -2, 2, 3, true }, 0, 0);
    EXPECT_EQ(letters_of(s, 2, 3), "EF/CD/AB");
}

TEST(Rgb, WithoutProcessAlphaEveryPixelIsOpaque)
{
    const std::vector<std::uint32_t> src = { 0x00123456, 0x80FF0000 };
    Surface s(2, 1);
    Canvas canvas = s.canvas();
    // With the last flag false the source alpha is replaced by 0xFF, so even the pixel with alpha
    // 0 is drawn. The second surface below takes the same pixels with the flag true, where that
    // pixel vanishes and the other blends.
    draw_rgb(canvas, RgbSource { src, 0, 2, 2, 1, false }, 0, 0);
    EXPECT_EQ(s.at(0, 0), 0xFF123456u);
    EXPECT_EQ(s.at(1, 0), 0xFFFF0000u);
    Surface t(2, 1);
    Canvas blended = t.canvas();
    draw_rgb(blended, RgbSource { src, 0, 2, 2, 1, true }, 0, 0);
    EXPECT_EQ(t.at(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(t.at(1, 0), 0xFFFF7F7Fu);
}

TEST(Rgb, RowsPartlyOutsideTheSourceKeepTheirInsidePixels)
{
    Surface s(3, 2, 0);
    Canvas canvas = s.canvas();
    // Offset -1: the first element of row 0 lies before the array.
    draw_rgb(canvas, RgbSource { LETTERS, -1, 3, 3, 2, true }, 0, 0);
    EXPECT_EQ(s.at(0, 0), 0u);
    EXPECT_EQ(s.at(1, 0), 0xFF000000u | 'A');
    // Row 1 starts at -1 + 3 = 2, so its third pixel is index 4, the letter E. The missing element
    // of row 0 must not shift the pixels that follow it.
    EXPECT_EQ(s.at(2, 1), 0xFF000000u | 'E');
}

} // namespace
} // namespace zrv::midp
