// vm/midp/blit: copying regions between surfaces, with the eight MIDP
// transforms, and the drawRGB transfer.
//
// Sources are read-only spans and never alias the destination: a caller
// drawing a surface onto itself hands in a copy. Every source index is
// checked against the span (whole rows at once where they can be), so a
// hostile size, offset or scan length skips pixels instead of reading past
// the array. Thread: one call on one thread.
#pragma once

#include <cstdint>
#include <span>

#include "vm/midp/canvas.h"

namespace zrv::midp {

// The javax.microedition.lcdui.game.Sprite transform values.
enum Transform : std::int32_t {
    TRANS_NONE = 0,
    TRANS_MIRROR_ROT180 = 1,
    TRANS_MIRROR = 2,
    TRANS_ROT180 = 3,
    TRANS_MIRROR_ROT270 = 4,
    TRANS_ROT90 = 5,
    TRANS_ROT270 = 6,
    TRANS_MIRROR_ROT90 = 7,
};

inline bool is_transform(std::int32_t t) { return t >= 0 && t <= 7; }
// Transforms 4 to 7 turn an sw x sh region into sh x sw.
inline bool swaps_sides(std::int32_t t) { return t >= 4; }

// The source region (sx, sy, sw, sh) of a source surface with rows of
// src_width elements, drawn under transform with its top-left at (dx, dy).
// Opaque runs read forward in the source are copied as blocks; others go
// pixel by pixel through blend_pixel. A transform outside 0..7 draws nothing.
struct BlitSource {
    std::span<const std::uint32_t> pixels;
    std::int32_t width = 0;
    std::int32_t x = 0, y = 0, w = 0, h = 0;
};
void blit_core(Canvas& dst, const BlitSource& src, std::int32_t transform, std::int64_t dx, std::int64_t dy);

// drawRGB: width x height values of rgb starting at offset, rows scanlength
// apart (negative allowed), drawn at (x, y). Without process_alpha every value
// is drawn opaque. Indices outside rgb are skipped.
struct RgbSource {
    std::span<const std::uint32_t> rgb;
    std::int32_t offset = 0;
    std::int32_t scanlength = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool process_alpha = false;
};
void draw_rgb(Canvas& dst, const RgbSource& src, std::int32_t x, std::int32_t y);

} // namespace zrv::midp
