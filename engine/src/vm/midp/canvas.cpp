// vm/midp/canvas: rectangles, lines, arcs, triangles and rounded rectangles.
#include "vm/midp/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zrv::midp {

namespace {

using i64 = std::int64_t;
// Edge functions multiply two coordinate differences, each up to 2^32.
using i128 = __int128;

} // namespace

// Gives the same result as calling blend_pixel on each pixel, but takes the two trivial alphas out
// of the loop and multiplies the source channels by alpha once. The caller must pass a run that
// already lies inside the surface, since nothing is checked here.
void blend_run(std::uint32_t* row, std::size_t count, std::uint32_t colour)
{
    std::uint32_t a = colour >> 24;
    if (a == 0)
        return;
    if (a == 255) {
        std::fill_n(row, count, colour);
        return;
    }
    std::uint32_t na = 255 - a;
    std::uint32_t sr = ((colour >> 16) & 0xFF) * a;
    std::uint32_t sg = ((colour >> 8) & 0xFF) * a;
    std::uint32_t sb = (colour & 0xFF) * a;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t d = row[i];
        // Half-alpha red over black: 255 * 128 = 32640, which div255 rounds to 128.
        std::uint32_t r = div255(sr + ((d >> 16) & 0xFF) * na);
        std::uint32_t g = div255(sg + ((d >> 8) & 0xFF) * na);
        std::uint32_t b = div255(sb + (d & 0xFF) * na);
        std::uint32_t out_a = a + div255((d >> 24) * na);  // 255 over an opaque pixel
        row[i] = (out_a << 24) | (r << 16) | (g << 8) | b;
    }
}

Clip Clip::of(std::int32_t cx, std::int32_t cy, std::int32_t cw, std::int32_t ch)
{
    // The sums are made in 64 bits, so an origin and size near the int limit do not wrap. A
    // negative size gives x1 == x0, an empty range.
    return Clip { cx, cy, i64(cx) + std::max<i64>(cw, 0), i64(cy) + std::max<i64>(ch, 0) };
}

Canvas::Canvas(std::span<std::uint32_t> pixels, std::int32_t width, Clip clip)
    : m_pixels(pixels.data()), m_stride(std::max<i64>(width, 1))
{
    // The stride is at least 1, so this never divides by zero. A partial last row is dropped: 10
    // pixels at width 4 give 2 rows. The cut bounds may end up with x1 below x0, which the drawing
    // loops and contains() treat as empty.
    i64 rows = i64(pixels.size()) / m_stride;
    m_bounds.x0 = std::max<i64>(clip.x0, 0);
    m_bounds.y0 = std::max<i64>(clip.y0, 0);
    m_bounds.x1 = std::min(clip.x1, m_stride);
    m_bounds.y1 = std::min(clip.y1, rows);
}

void Canvas::fill(i64 x, i64 y, i64 w, i64 h, std::uint32_t c)
{
    if ((c >> 24) == 0)
        return;
    i64 left = std::max(x, m_bounds.x0);
    i64 right = std::min(x + w, m_bounds.x1);
    i64 top = std::max(y, m_bounds.y0);
    i64 bottom = std::min(y + h, m_bounds.y1);
    if (left >= right || top >= bottom)
        return;
    auto count = std::size_t(right - left);
    for (i64 row = top; row < bottom; ++row)
        blend_run(at(left, row), count, c);
}

void Canvas::line(i64 x1, i64 y1, i64 x2, i64 y2, std::uint32_t c)
{
    const Clip& b = m_bounds;
    // Rejects only lines with both ends beyond the same side; one that merely passes a corner is
    // still walked and tested point by point.
    if ((x1 < b.x0 && x2 < b.x0) || (x1 >= b.x1 && x2 >= b.x1) || (y1 < b.y0 && y2 < b.y0)
        || (y1 >= b.y1 && y2 >= b.y1))
        return;
    i64 dx = x2 > x1 ? x2 - x1 : x1 - x2;
    i64 dy = y2 > y1 ? y2 - y1 : y1 - y2;
    i64 sx = x1 < x2 ? 1 : -1;
    i64 sy = y1 < y2 ? 1 : -1;
    i64 err = dx - dy;
    i64 x = x1;
    i64 y = y1;
    for (i64 steps = 0;; ++steps) {
        blend_if_inside(x, y, c);
        // The point is drawn before this test, so a single-point line still shows. Points outside
        // the clip count towards the limit too.
        if ((x == x2 && y == y2) || steps + 2 > MAX_LINE_POINTS)
            return;
        // Both tests below use this one value, so a step may move in x, in y or diagonally. From
        // (0, 0) to (3, 1) the points are (0,0), (1,0), (2,1), (3,1).
        i64 e2 = 2 * err;
        if (e2 >= -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Canvas::arc(i64 x, i64 y, i64 w, i64 h, i64 start_angle, i64 arc_angle, bool filled, std::uint32_t c)
{
    double rx = double(w) * 0.5;
    double ry = double(h) * 0.5;
    double ox = double(x) + rx;
    double oy = double(y) + ry;
    double sweep = std::abs(double(arc_angle));
    // A negative sweep is turned into a positive one from its other end: start 90 with sweep -90
    // becomes start 0 with sweep 90.
    double start = std::fmod(double(start_angle + (arc_angle < 0 ? arc_angle : 0)), 360.0);
    if (start < 0)
        start += 360.0;

    if (!filled) {
        double span = std::min(sweep, 360.0);
        // About two points per pixel of arc length, to avoid gaps: radius 10 over 90 degrees gives
        // 32 steps. The limit is compared as a double, before the conversion to an integer.
        double wanted = std::ceil((rx + ry) * std::numbers::pi * span / 180.0);
        i64 n = wanted > double(MAX_ARC_POINTS) ? MAX_ARC_POINTS : std::max<i64>(8, i64(wanted));
        for (i64 i = 0; i <= n; ++i) {
            double theta = (start + double(i) * span / double(n)) * std::numbers::pi / 180.0;
            // std::round takes halves away from zero.
            blend_if_inside(i64(std::round(ox + rx * std::cos(theta))), i64(std::round(oy - ry * std::sin(theta))),
                c);
        }
        return;
    }

    // Pixels are tested at their centres. An empty box gives no iterations, so the divisions by rx
    // and ry below never see zero.
    i64 left = std::max(x, m_bounds.x0);
    i64 right = std::min(x + w, m_bounds.x1);
    i64 top = std::max(y, m_bounds.y0);
    i64 bottom = std::min(y + h, m_bounds.y1);
    for (i64 py = top; py < bottom; ++py) {
        double ny = (double(py) + 0.5 - oy) / ry;
        std::uint32_t* row = at(0, py);
        for (i64 px = left; px < right; ++px) {
            double nx = (double(px) + 0.5 - ox) / rx;
            if (!(nx * nx + ny * ny <= 1.0))
                continue;
            if (sweep < 360.0) {
                // Surface y grows downwards, hence -ny for counter-clockwise angles.
                double a = std::atan2(-ny, nx) * 180.0 / std::numbers::pi;
                if (a < 0)
                    a += 360.0;
                // Measures the angle from the start, so sectors crossing zero degrees work: start
                // 270, sweep 180 and a pixel at 45 give -225, then 135, which is inside.
                double r = std::fmod(a - start, 360.0);
                if (r < 0)
                    r += 360.0;
                if (!(r <= sweep))
                    continue;
            }
            row[px] = blend_pixel(row[px], c);
        }
    }
}

void Canvas::triangle(i64 x1, i64 y1, i64 x2, i64 y2, i64 x3, i64 y3, std::uint32_t c)
{
    i64 left = std::max(std::min({ x1, x2, x3 }), m_bounds.x0);
    // The right and bottom limits are inclusive here, unlike in fill, hence the - 1.
    i64 right = std::min(std::max({ x1, x2, x3 }), m_bounds.x1 - 1);
    i64 top = std::max(std::min({ y1, y2, y3 }), m_bounds.y0);
    i64 bottom = std::min(std::max({ y1, y2, y3 }), m_bounds.y1 - 1);
    if (left > right || top > bottom)
        return;
    // Twice the signed area; its sign tells the winding. Zero means the corners are collinear, and
    // two lines cover them.
    i128 area = i128(x2 - x1) * (y3 - y1) - i128(x3 - x1) * (y2 - y1);
    if (area == 0) {
        line(x1, y1, x2, y2, c);
        line(x2, y2, x3, y3, c);
        return;
    }
    // E(x, y) = a * x + b * y + k for each edge; stepping x adds a, y adds b.
    struct Edge {
        i128 a, b, k;
    };
    auto edge = [](i64 xa, i64 ya, i64 xb, i64 yb) {
        // (yb - ya)(xa - x) + (y - ya)(xb - xa)
        return Edge { -i128(yb - ya), i128(xb - xa), i128(yb - ya) * xa - i128(ya) * (xb - xa) };
    };
    // Each edge function equals area at the opposite corner, so inside points share its sign. For
    // (0,0), (4,0), (0,4) the area is 16, and (1,1) gives 4, 8 and 4.
    const Edge e[3] = { edge(x1, y1, x2, y2), edge(x2, y2, x3, y3), edge(x3, y3, x1, y1) };
    bool positive = area > 0;
    i128 row_start[3];
    for (int i = 0; i < 3; ++i)
        row_start[i] = e[i].a * left + e[i].b * top + e[i].k;
    for (i64 y = top; y <= bottom; ++y) {
        i128 v[3] = { row_start[0], row_start[1], row_start[2] };
        // -1 can mean "none yet" because bounds never start below column 0.
        i64 first = -1;
        i64 last = -1;
        for (i64 x = left; x <= right; ++x) {
            bool inside = positive ? (v[0] >= 0 && v[1] >= 0 && v[2] >= 0) : (v[0] <= 0 && v[1] <= 0 && v[2] <= 0);
            if (inside) {
                if (first < 0)
                    first = x;
                last = x;
            } else if (first >= 0) {
                break;  // a triangle's row is one run
            }
            for (int i = 0; i < 3; ++i)
                v[i] += e[i].a;
        }
        if (first >= 0)
            fill(first, y, last - first + 1, 1, c);
        for (int i = 0; i < 3; ++i)
            row_start[i] += e[i].b;
    }
}

void Canvas::round_rect(i64 x, i64 y, i64 w, i64 h, i64 arc_width, i64 arc_height, bool filled, std::uint32_t c)
{
    // Capping the arcs to the box keeps opposite corners from overlapping.
    i64 aw = std::min(arc_width, w);
    i64 ah = std::min(arc_height, h);
    i64 kx = aw / 2;
    i64 ky = ah / 2;
    if (filled) {
        // The three bands do not overlap, so a translucent colour is blended once across them.
        // With w 20, h 10 and arcs 8 by 6, the middle is 12 by 10 and each side 4 by 4.
        fill(x + kx, y, w - 2 * kx, h, c);
        fill(x, y + ky, kx, h - 2 * ky, c);
        fill(x + w - kx, y + ky, kx, h - 2 * ky, c);
    } else {
        if (x + w - kx >= x + kx) {
            // The + 1 makes the edge include both joints with the corner arcs: w 20 and arc width
            // 8 draw columns x + 4 to x + 16.
            fill(x + kx, y, w - 2 * kx + 1, 1, c);
            fill(x + kx, y + h, w - 2 * kx + 1, 1, c);
        }
        line(x, y + ky, x, y + h - ky, c);
        line(x + w, y + ky, x + w, y + h - ky, c);
    }
    // Each quarter starts at the angle facing its own corner: top left, top right, bottom left,
    // bottom right.
    arc(x, y, aw, ah, 90, 90, filled, c);
    arc(x + w - aw, y, aw, ah, 0, 90, filled, c);
    arc(x, y + h - ah, aw, ah, 180, 90, filled, c);
    arc(x + w - aw, y + h - ah, aw, ah, 270, 90, filled, c);
}

} // namespace zrv::midp
