// vm/midp/canvas: the pixel rules every MIDP drawing call shares.
//
// A surface is a Java int[] of 0xAARRGGBB pixels (alpha not premultiplied),
// row-major with a width. A Canvas borrows such storage for one call and cuts
// the call's clip to it; every pixel it writes goes through blend_pixel and
// lies inside that cut clip, whatever the arguments. Coordinates are Java
// ints; the arithmetic is 64-bit (128-bit where two coordinate differences are
// multiplied), so no argument can overflow.
//
// Nothing here needs a Vm: the natives borrow the array and call these.
// Thread: a Canvas is used by one thread for one call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zrv::midp {

// Source-over of a non-premultiplied pixel: alpha 0 keeps dst, 255 replaces
// it, anything else mixes red, green and blue by the source alpha alone.
inline std::uint32_t div255(std::uint32_t v)
{
    return (v + 128 + ((v + 128) >> 8)) >> 8;
}

inline std::uint32_t blend_pixel(std::uint32_t dst, std::uint32_t src)
{
    std::uint32_t a = src >> 24;
    if (a == 0)
        return dst;
    if (a == 255)
        return src;
    std::uint32_t na = 255 - a;
    std::uint32_t r = div255(((src >> 16) & 0xFF) * a + ((dst >> 16) & 0xFF) * na);
    std::uint32_t g = div255(((src >> 8) & 0xFF) * a + ((dst >> 8) & 0xFF) * na);
    std::uint32_t b = div255((src & 0xFF) * a + (dst & 0xFF) * na);
    // An opaque destination stays opaque: a + div255(255 * (255 - a)) is 255.
    std::uint32_t out_a = a + div255((dst >> 24) * na);
    return (out_a << 24) | (r << 16) | (g << 8) | b;
}

// Blends one colour over a run of pixels. The colour's channels are weighed
// once, so the loop is a multiply-add per channel.
void blend_run(std::uint32_t* row, std::size_t count, std::uint32_t colour);

// The clip of a call, in surface coordinates: [x0, x1) x [y0, y1).
struct Clip {
    std::int64_t x0 = 0;
    std::int64_t y0 = 0;
    std::int64_t x1 = 0;
    std::int64_t y1 = 0;

    // From the Java clip arguments; a negative width or height is empty.
    static Clip of(std::int32_t cx, std::int32_t cy, std::int32_t cw, std::int32_t ch);
};

class Canvas {
public:
    // stride = max(width, 1); the rows are the whole rows the storage holds.
    Canvas(std::span<std::uint32_t> pixels, std::int32_t width, Clip clip);

    std::int64_t stride() const { return m_stride; }
    const Clip& bounds() const { return m_bounds; }
    bool contains(std::int64_t x, std::int64_t y) const
    {
        return x >= m_bounds.x0 && x < m_bounds.x1 && y >= m_bounds.y0 && y < m_bounds.y1;
    }
    // The pixel (x, y); only for a point inside bounds().
    std::uint32_t* at(std::int64_t x, std::int64_t y) const { return m_pixels + y * m_stride + x; }
    void blend_if_inside(std::int64_t x, std::int64_t y, std::uint32_t c)
    {
        if (contains(x, y)) {
            std::uint32_t* p = at(x, y);
            *p = blend_pixel(*p, c);
        }
    }

    // Half-open rectangle; opaque rows are stored, translucent ones blended.
    void fill(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::uint32_t c);
    // Bresenham, both ends drawn, at most MAX_LINE_POINTS points.
    void line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::uint32_t c);
    // Elliptic arc in the box (x, y, w, h); degrees, counter-clockwise from
    // three o'clock; an outline of points or a filled sector.
    void arc(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int64_t start_angle,
        std::int64_t arc_angle, bool filled, std::uint32_t c);
    // Edge functions at integer sample points, edges included.
    void triangle(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::int64_t x3,
        std::int64_t y3, std::uint32_t c);
    // Bands plus four quarter arcs; the outline covers w + 1 by h + 1.
    void round_rect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int64_t arc_width,
        std::int64_t arc_height, bool filled, std::uint32_t c);

    static constexpr std::int64_t MAX_LINE_POINTS = 20'002;
    // Points of one outline arc at most. Without a bound, an arc whose box is
    // near the int limits asks for some 10^10 points and stalls the game for
    // minutes; below the bound (radii under about 160,000) nothing changes.
    static constexpr std::int64_t MAX_ARC_POINTS = 1 << 20;

private:
    std::uint32_t* m_pixels;
    std::int64_t m_stride;
    Clip m_bounds;
};

} // namespace zrv::midp
