// vm/midp/blit: region copies under the eight transforms, and drawRGB.
#include "vm/midp/blit.h"

#include <algorithm>
#include <cstring>

namespace zrv::midp {

namespace {

using i64 = std::int64_t;
using i128 = __int128;

// For a destination pixel (u, v) the source pixel is (sx + X, sy + Y) with
// X = xu * u + xv * v (+ sw - 1 when x_from_end), Y likewise.
struct TransformMap {
    int xu, xv;
    bool x_from_end;
    int yu, yv;
    bool y_from_end;
};
constexpr TransformMap TRANSFORM_MAPS[8] = {
    { 1, 0, false, 0, 1, false },   // NONE: u, v
    { 1, 0, false, 0, -1, true },   // MIRROR_ROT180: u, sh - 1 - v
    { -1, 0, true, 0, 1, false },   // MIRROR: sw - 1 - u, v
    { -1, 0, true, 0, -1, true },   // ROT180: sw - 1 - u, sh - 1 - v
    { 0, 1, false, 1, 0, false },   // MIRROR_ROT270: v, u
    { 0, 1, false, -1, 0, true },   // ROT90: v, sh - 1 - u
    { 0, -1, true, 1, 0, false },   // ROT270: sw - 1 - v, u
    { 0, -1, true, -1, 0, true },   // MIRROR_ROT90: sw - 1 - v, sh - 1 - u
};

inline void put(std::uint32_t* d, std::uint32_t p)
{
    std::uint32_t a = p >> 24;
    if (a == 255)
        *d = p;
    else if (a != 0)
        *d = blend_pixel(*d, p);
}

// A run read forward in the source: opaque stretches are block copies.
void copy_forward(std::uint32_t* d, const std::uint32_t* s, std::size_t count)
{
    std::size_t i = 0;
    while (i < count) {
        if ((s[i] >> 24) == 255) {
            std::size_t j = i + 1;
            while (j < count && (s[j] >> 24) == 255)
                ++j;
            std::memcpy(d + i, s + i, (j - i) * sizeof *s);
            i = j;
        } else {
            put(d + i, s[i]);
            ++i;
        }
    }
}

bool in_range(i128 index, std::size_t length) { return index >= 0 && index < i128(length); }

} // namespace

void blit_core(Canvas& dst, const BlitSource& src, std::int32_t transform, std::int64_t dx, std::int64_t dy)
{
    if (!is_transform(transform))
        return;
    const TransformMap& m = TRANSFORM_MAPS[transform];
    i64 tw = swaps_sides(transform) ? src.h : src.w;
    i64 th = swaps_sides(transform) ? src.w : src.h;
    const Clip& b = dst.bounds();
    i64 left = std::max<i64>(dx, b.x0);
    i64 right = std::min<i64>(i64(dx) + tw, b.x1);
    i64 top = std::max<i64>(dy, b.y0);
    i64 bottom = std::min<i64>(i64(dy) + th, b.y1);
    if (left >= right || top >= bottom)
        return;

    const i64 w = src.width;
    const i64 du = m.xu + i64(m.yu) * w;
    const i64 dv = m.xv + i64(m.yv) * w;
    const i128 base = (i128(src.y) + (m.y_from_end ? src.h - 1 : 0)) * w + src.x + (m.x_from_end ? src.w - 1 : 0);
    const std::size_t length = src.pixels.size();
    const std::uint32_t* s = src.pixels.data();
    const auto count = std::size_t(right - left);
    const i64 u0 = left - dx;

    for (i64 row = top; row < bottom; ++row) {
        std::uint32_t* d = dst.at(left, row);
        i128 first = base + i128(u0) * du + i128(row - dy) * dv;
        i128 last = first + i128(count - 1) * du;
        if (in_range(first, length) && in_range(last, length)) {
            // Both ends inside, so every index between is: no test per pixel.
            auto index = i64(first);
            if (du == 1) {
                copy_forward(d, s + index, count);
            } else {
                for (std::size_t i = 0; i < count; ++i, index += du)
                    put(d + i, s[index]);
            }
            continue;
        }
        i128 index = first;
        for (std::size_t i = 0; i < count; ++i, index += du) {
            if (in_range(index, length))
                put(d + i, s[i64(index)]);
        }
    }
}

void draw_rgb(Canvas& dst, const RgbSource& src, std::int32_t x, std::int32_t y)
{
    if (src.width <= 0 || src.height <= 0)
        return;
    const Clip& b = dst.bounds();
    i64 i0 = std::max<i64>(0, b.y0 - y);
    i64 i1 = std::min<i64>(src.height, b.y1 - y);
    i64 j0 = std::max<i64>(0, b.x0 - x);
    i64 j1 = std::min<i64>(src.width, b.x1 - x);
    if (i0 >= i1 || j0 >= j1)
        return;
    const std::uint32_t force = src.process_alpha ? 0 : 0xFF000000u;
    const std::size_t length = src.rgb.size();
    const std::uint32_t* s = src.rgb.data();
    const auto count = std::size_t(j1 - j0);
    for (i64 i = i0; i < i1; ++i) {
        std::uint32_t* d = dst.at(x + j0, y + i);
        // |offset + i * scanlength + j| < 2^63: each term is below 2^62.
        i64 first = i64(src.offset) + i * src.scanlength + j0;
        i64 last = first + i64(count) - 1;
        if (first >= 0 && last < i64(length)) {
            const std::uint32_t* row = s + first;
            if (force) {
                for (std::size_t k = 0; k < count; ++k)
                    d[k] = row[k] | force;
            } else {
                copy_forward(d, row, count);
            }
            continue;
        }
        for (std::size_t k = 0; k < count; ++k) {
            i64 index = first + i64(k);
            if (index >= 0 && index < i64(length))
                put(d + k, s[index] | force);
        }
    }
}

} // namespace zrv::midp
