// midp canvas tests: the blend rule and the rasterisers on plain surfaces.
#include <gtest/gtest.h>

#include <climits>

#include "surface.h"

namespace zrv::midp {
namespace {

using testing::Surface;

struct BlendCase {
    const char* name;
    std::uint32_t dst, src, expected;
};
constexpr BlendCase BLEND_CASES[] = {
    { "red_half_over_white", 0xFFFFFFFF, 0x80FF0000, 0xFFFF7F7F },  // opaque destination stays opaque
    { "alpha_zero_keeps", 0x12345678, 0x00FF0000, 0x12345678 },
    { "alpha_full_replaces", 0x12345678, 0xFF00FF00, 0xFF00FF00 },
    { "over_transparent", 0x00000000, 0x80FF0000, 0x80800000 },    // colour weighed by source alpha alone
    { "translucent_destination", 0x80000000, 0x80FFFFFF, 0xC0808080 },  // 128 + div255(128 * 127) = 192
    { "one_over_black", 0xFF000000, 0x01FFFFFF, 0xFF010101 },
};

TEST(Blend, MatchesTheSourceOverRule)
{
    for (const BlendCase& c : BLEND_CASES) {
        EXPECT_EQ(blend_pixel(c.dst, c.src), c.expected) << c.name;
        std::uint32_t run[3] = { c.dst, c.dst, c.dst };
        blend_run(run, 3, c.src);
        EXPECT_EQ(run[2], c.expected) << c.name << " (run)";
    }
}

TEST(Blend, OpaqueDestinationStaysOpaqueAtEveryAlpha)
{
    for (std::uint32_t a = 0; a < 256; ++a)
        EXPECT_EQ(blend_pixel(0xFF102030, (a << 24) | 0xABCDEF) >> 24, 255u) << a;
}

TEST(Blend, Div255RoundsToNearestOverTheWholeRange)
{
    for (std::uint32_t v = 0; v <= 255 * 255; ++v)
        ASSERT_EQ(div255(v), (v * 2 + 255) / 510) << v;
}

TEST(Fill, CutsToClipAndSurface)
{
    Surface s(8, 6);
    Canvas c = s.canvas(Clip::of(2, 1, 100, 3));  // clip reaches past the right edge
    c.fill(-5, -5, 100, 100, 0xFF000000);
    EXPECT_EQ(s.changed(), 6 * 3);
    EXPECT_EQ(s.at(2, 1), 0xFF000000u);
    EXPECT_EQ(s.at(7, 3), 0xFF000000u);
    EXPECT_EQ(s.at(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(s.at(2, 4), 0xFFFFFFFFu);
}

TEST(Fill, EmptyClipsAndColoursDrawNothing)
{
    Surface s(4, 4);
    s.canvas(Clip::of(0, 0, -1, 4)).fill(0, 0, 4, 4, 0xFF000000);
    s.canvas(Clip::of(0, 0, 4, -7)).fill(0, 0, 4, 4, 0xFF000000);
    s.canvas().fill(0, 0, 4, 4, 0x00000000);
    s.canvas().fill(INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0xFF000000);
    s.canvas().fill(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0xFF000000);  // ends at -1
    EXPECT_EQ(s.changed(), 0);
}

TEST(Fill, WidthZeroIsStrideOne)
{
    Surface s(1, 5);
    Canvas c(s.pixels, 0, Clip::of(0, 0, 10, 10));
    EXPECT_EQ(c.stride(), 1);
    c.fill(0, 1, 5, 2, 0xFF000000);
    EXPECT_EQ(s.changed(), 2);
}

TEST(Fill, TranslucentBlendsEveryPixelOnce)
{
    Surface s(3, 2);
    s.canvas().fill(0, 0, 3, 2, 0x80FF0000);
    for (std::uint32_t p : s.pixels)
        EXPECT_EQ(p, 0xFFFF7F7Fu);
}

TEST(Line, BothEndsAndOnePointWhenTheyMeet)
{
    Surface s(5, 5);
    s.canvas().line(2, 2, 2, 2, 0xFF000000);
    EXPECT_EQ(s.changed(), 1);
    Surface t(5, 5);
    t.canvas().line(0, 4, 4, 0, 0xFF000000);
    EXPECT_EQ(t.changed(), 5);
    EXPECT_EQ(t.at(0, 4), 0xFF000000u);
    EXPECT_EQ(t.at(4, 0), 0xFF000000u);
}

TEST(Line, StopsAfterTwentyThousandAndTwoPoints)
{
    // A long horizontal line on a wide strip shows how many points landed.
    Surface s(30'000, 1);
    s.canvas().line(0, 0, 29'999, 0, 0xFF000000);
    EXPECT_EQ(s.changed(), 20'002);
    EXPECT_EQ(s.at(20'001, 0), 0xFF000000u);
    EXPECT_EQ(s.at(20'002, 0), 0xFFFFFFFFu);
}

TEST(Line, EndsOnTheSameSideOutsideDrawNothingEvenWhenFar)
{
    Surface s(4, 4);
    s.canvas().line(INT_MIN, -1, INT_MAX, -1, 0xFF000000);
    s.canvas().line(INT_MAX, 0, INT_MAX, 3, 0xFF000000);
    EXPECT_EQ(s.changed(), 0);
    // A line through the surface from far away stops at the point cap
    // before it reaches the surface.
    s.canvas().line(INT_MIN, 0, INT_MAX, 0, 0xFF000000);
    EXPECT_EQ(s.changed(), 0);
}

TEST(Arc, OutlineOfSweepZeroBlendsNineTimes)
{
    Surface s(20, 20, 0xFF000000);
    s.canvas().arc(0, 0, 10, 10, 0, 0, false, 0x40FFFFFF);
    std::uint32_t expected = 0xFF000000;
    for (int i = 0; i < 9; ++i)
        expected = blend_pixel(expected, 0x40FFFFFF);
    EXPECT_EQ(s.changed(0xFF000000), 1);
    EXPECT_EQ(s.at(10, 5), expected);  // (round(5 + 5), round(5 - 0)) at three o'clock
}

TEST(Arc, NegativeSweepDrawsTheMirroredStart)
{
    for (bool filled : { false, true }) {
        Surface a(40, 40), b(40, 40);
        a.canvas().arc(2, 3, 30, 24, 100, -70, filled, 0xFF000000);
        b.canvas().arc(2, 3, 30, 24, 30, 70, filled, 0xFF000000);
        EXPECT_EQ(a.pixels, b.pixels) << (filled ? "fill" : "outline");
        EXPECT_GT(a.changed(), 10);
    }
}

TEST(Arc, FilledFullEllipseTestsPixelCentres)
{
    Surface s(4, 4);
    s.canvas().arc(0, 0, 4, 4, 0, 360, true, 0xFF000000);
    // Corner centres (0.5, 0.5) lie at distance sqrt(2 * 0.75^2) > 1.
    EXPECT_EQ(s.changed(), 12);
    EXPECT_EQ(s.at(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(s.at(1, 0), 0xFF000000u);
}

TEST(Arc, FilledSweepZeroDrawsOnlyTheExactStartAngle)
{
    Surface s(9, 9);
    s.canvas().arc(0, 0, 9, 9, 0, 0, true, 0xFF000000);
    // On the row through the centre (centre 4.5) the pixels right of the
    // centre have angle 0 exactly, and so has the centre pixel itself
    // (atan2 of 0, 0).
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(s.at(x, 4) == 0xFF000000u, x >= 4) << x;
    EXPECT_EQ(s.changed(), 5);
}

TEST(Arc, HugeOutlineIsBounded)
{
    Surface s(16, 16);
    s.canvas().arc(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 360, false, 0xFF000000);
    s.canvas().arc(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 360, true, 0xFF000000);
    SUCCEED();  // ends quickly and writes only inside the surface (ASan run)
}

TEST(Triangle, CollinearPointsDrawTwoLines)
{
    Surface s(8, 8);
    s.canvas().triangle(0, 0, 3, 3, 6, 6, 0xFF000000);
    EXPECT_EQ(s.changed(), 7);
    Surface off(8, 8);  // the same, with its box outside the clip
    off.canvas(Clip::of(7, 0, 1, 1)).triangle(0, 0, 3, 3, 6, 6, 0xFF000000);
    EXPECT_EQ(off.changed(), 0);
}

TEST(Triangle, EdgesAndCornersIncludedInEitherWinding)
{
    Surface a(6, 6), b(6, 6);
    a.canvas().triangle(0, 0, 4, 0, 0, 4, 0xFF000000);
    b.canvas().triangle(0, 0, 0, 4, 4, 0, 0xFF000000);
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_EQ(a.changed(), 5 + 4 + 3 + 2 + 1);
    EXPECT_EQ(a.at(4, 0), 0xFF000000u);
    EXPECT_EQ(a.at(0, 4), 0xFF000000u);
}

TEST(Triangle, CoordinatesAtTheIntLimitsDoNotOverflow)
{
    Surface s(8, 8);
    // The edge products reach 2^64. The hypotenuse is exactly y = x, and
    // the triangle holds the samples with y <= x, edge included.
    s.canvas().triangle(INT_MIN, INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MAX, 0xFF000000);
    EXPECT_EQ(s.changed(), 36);
    EXPECT_EQ(s.at(7, 0), 0xFF000000u);
    EXPECT_EQ(s.at(3, 3), 0xFF000000u);
    EXPECT_EQ(s.at(0, 1), 0xFFFFFFFFu);
    Surface t(8, 8);
    t.canvas().triangle(INT_MAX, INT_MAX, INT_MAX, INT_MIN, INT_MIN, INT_MIN, 0xFF000000);
    EXPECT_EQ(t.pixels, s.pixels);
}

TEST(RoundRect, OutlineCoversOneMoreThanTheSize)
{
    Surface s(12, 12);
    s.canvas().round_rect(1, 1, 8, 6, 4, 4, false, 0xFF000000);
    int min_x = 99, max_x = -1, min_y = 99, max_y = -1;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (s.at(x, y) != 0xFFFFFFFFu) {
                min_x = std::min(min_x, x), max_x = std::max(max_x, x);
                min_y = std::min(min_y, y), max_y = std::max(max_y, y);
            }
    EXPECT_EQ(min_x, 1);
    EXPECT_EQ(max_x, 9);
    EXPECT_EQ(min_y, 1);
    EXPECT_EQ(max_y, 7);
}

TEST(RoundRect, TranslucentFillBlendsTwiceWhereCornersOverlapBands)
{
    Surface s(20, 20, 0xFF000000);
    // An odd arc size puts the corner's centre column (angle 90 exactly) on
    // the first column of the top band.
    s.canvas().round_rect(0, 0, 20, 20, 9, 9, true, 0x80FFFFFF);
    std::uint32_t once = blend_pixel(0xFF000000, 0x80FFFFFF);
    std::uint32_t twice = blend_pixel(once, 0x80FFFFFF);
    EXPECT_EQ(s.at(10, 10), once);  // centre band only
    EXPECT_EQ(s.at(2, 2), once);    // top-left quarter only
    EXPECT_EQ(s.at(4, 2), twice);   // top band and the top-left quarter
}

} // namespace
} // namespace zrv::midp
