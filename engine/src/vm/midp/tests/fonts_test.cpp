// midp font tests: metrics of the built-in fonts, measuring and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "surface.h"
#include "vm/midp/fonts.h"

namespace zrv::text {
namespace {

using midp::testing::Surface;

// Checks the two built-in fonts from header values up to finished pixels. UTF-16 text becomes code
// points, glyph advances add up to widths, and draw_text paints on a white Surface whose pixels
// are read back. The expected sizes follow from the header: a line is 1250 units high and the em
// 1000, so the em is 0.8 of the height. Glyphs are cached per thread, so the cache test runs on a
// thread of its own.
std::u32string u32(std::u16string_view s)
{
    return code_points(std::span<const std::uint16_t>(reinterpret_cast<const std::uint16_t*>(s.data()), s.size()));
}

TEST(Fonts, EmbeddedFontsHaveTheExpectedHeader)
{
    for (bool bold : { false, true }) {
        EXPECT_GT(font_data(bold).size(), 50'000u);
        EXPECT_EQ(font(bold).units_per_em, 1000);
        EXPECT_EQ(font(bold).ascender, 1000);
        EXPECT_EQ(font(bold).descender, -250);
    }
}

// px is height * 1000 / 1250, and as the ascender equals the em, baseline is px rounded: 13 gives
// 10.4 and 10, 16 gives 12.8 and 13.
struct SizeCase {
    std::int32_t height;
    float px;
    std::int32_t baseline;
};
constexpr SizeCase SIZE_CASES[] = {
    { 13, 10.4f, 10 },  // SIZE_SMALL
    { 16, 12.8f, 13 },  // SIZE_MEDIUM
    { 20, 16.0f, 16 },  // SIZE_LARGE
    { 0, 0.8f, 1 },     // below 1 counts as 1
    { -5, 0.8f, 1 },
};

TEST(Fonts, PixelSizeAndBaselineOfTheMidpHeights)
{
    for (const SizeCase& c : SIZE_CASES)
        for (bool bold : { false, true }) {
            EXPECT_FLOAT_EQ(px_size(c.height, bold), c.px) << c.height;
            EXPECT_EQ(baseline(c.height, bold), c.baseline) << c.height;
        }
}

TEST(Fonts, WidthIsTheRoundedSumOfAdvances)
{
    EXPECT_EQ(width(U"", 16, false), 0);
    std::u32string text = U"Hello, world";
    float pen = 0;
    for (char32_t ch : text)
        pen += glyph(ch, 16, false)->advance;
    // The sum is rounded once, at the end: two advances of 5.4 make 11, while rounding each first
    // would make 10.
    EXPECT_EQ(width(text, 16, false), std::int32_t(std::lround(pen)));
    EXPECT_GT(width(text, 16, true), width(text, 16, false));  // bold advances are wider
    EXPECT_EQ(width(text, 0, false), width(text, 1, false));
}

TEST(Fonts, MissingCharactersAndLoneSurrogatesUseFallbackShapes)
{
    // A CJK ideograph is not in the fonts: it measures as the missing glyph.
    std::int32_t missing = width(U"\u4E2D", 16, false);
    EXPECT_EQ(missing, width(U"\u4E2E", 16, false));
    EXPECT_GT(missing, 0);
    // A lone surrogate measures as U+FFFD.
    EXPECT_EQ(u32(u"a\xD800" u"b"), U"a\uFFFDb");
    EXPECT_EQ(u32(u"\xDC00"), U"\uFFFD");
    // A proper pair is two UTF-16 units but must come out as one code point, unlike the lone
    // halves above.
    EXPECT_EQ(u32(u"\U0001F600"), U"\U0001F600");
    EXPECT_EQ(width(u32(u"a\xD800"), 16, false), width(U"a\uFFFD", 16, false));
}

TEST(Fonts, DrawnTextSitsOnTheBaseline)
{
    Surface s(80, 20);
    midp::Canvas canvas = s.canvas();
    draw_text(canvas, U"H", 2, 0, 16, false, 0xFF000000);
    // "H" has a flat bottom on the baseline (13 below the top) and a cap
    // height of about 0.7 em: its darkest rows run from about 4 to 12.
    int lowest = -1, highest = 99;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
            if (s.at(x, y) != 0xFFFFFFFFu) {
                lowest = std::max(lowest, y);
                highest = std::min(highest, y);
            }
    // Row 12 is the last one above a baseline of 13. If nothing was drawn, the start values -1 and
    // 99 fail these checks.
    EXPECT_EQ(lowest, 12);
    EXPECT_GE(highest, 2);
    EXPECT_LE(highest, 5);
}

TEST(Fonts, TranslucentColourBlendsAtHalfTheCoverage)
{
    Surface opaque(40, 20), half(40, 20);
    midp::Canvas a = opaque.canvas(), b = half.canvas();
    draw_text(a, U"Wo", 0, 0, 16, false, 0xFF000000);
    draw_text(b, U"Wo", 0, 0, 16, false, 0x80000000);
    for (std::size_t i = 0; i < opaque.pixels.size(); ++i) {
        std::uint32_t coverage = 255 - (opaque.pixels[i] & 0xFF);  // black over white
        // Coverage is scaled by the colour's alpha, rounded to nearest, before blending: 255 gives
        // (32640 + 127) / 255 = 128, and 100 gives 50.
        std::uint32_t alpha = (coverage * 128 + 127) / 255;
        EXPECT_EQ(half.pixels[i], midp::blend_pixel(0xFFFFFFFF, alpha << 24)) << i;
    }
}

TEST(Fonts, ClippedTextStaysInsideTheClip)
{
    Surface s(30, 20);
    midp::Canvas canvas = s.canvas(midp::Clip::of(5, 5, 6, 6));
    draw_text(canvas, U"MMMM", -3, -2, 20, true, 0xFF000000);
    // Adding a baseline of 16 to INT32_MAX leaves the int32 range, so positions must not wrap
    // round into the clip.
    draw_text(canvas, U"MMMM", INT32_MIN, INT32_MAX, 20, true, 0xFF000000);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            if (x < 5 || x >= 11 || y < 5 || y >= 11) {
                ASSERT_EQ(s.at(x, y), 0xFFFFFFFFu) << x << "," << y;
            }
    EXPECT_GT(s.changed(), 0);
}

TEST(Fonts, GlyphCacheIsClearedAtItsLimitAndKeepsWorking)
{
    // A fresh thread has its own empty cache.
    std::thread([] {
        EXPECT_EQ(glyph_cache_size(), 0u);
        std::int32_t before = width(U"abc", 16, false);
        for (std::int32_t h = 8; glyph_cache_size() < GLYPH_CACHE_LIMIT; ++h)
            for (char32_t ch = 0x21; ch < 0x7F && glyph_cache_size() < GLYPH_CACHE_LIMIT; ++ch)
                glyph(ch, h, false);
        EXPECT_EQ(glyph_cache_size(), GLYPH_CACHE_LIMIT);
        // The loop adds 94 characters per height and so stops far below 999, which makes this a
        // new key.
        glyph(U'Z', 999, false);  // the 4097th entry empties the map first
        EXPECT_EQ(glyph_cache_size(), 1u);
        EXPECT_EQ(width(U"abc", 16, false), before);
    }).join();
}

TEST(Fonts, HugeHeightsMeasureWithoutRasterising)
{
    EXPECT_EQ(baseline(INT32_MAX, false), std::int32_t(std::lround(0.8f * float(INT32_MAX))));
    EXPECT_GT(width(U"W", 100'000, false), 50'000);
    // The advance still comes from the metrics, but no bitmap is made, so drawing at such heights
    // leaves the surface untouched.
    EXPECT_EQ(glyph(U'W', 100'000, false)->coverage.size(), 0u);
    Surface s(4, 4);
    midp::Canvas canvas = s.canvas();
    draw_text(canvas, U"W", 0, 0, INT32_MAX, false, 0xFF000000);
    EXPECT_EQ(s.changed(), 0);
}

} // namespace
} // namespace zrv::text
