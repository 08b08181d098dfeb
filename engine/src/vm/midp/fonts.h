// vm/midp/fonts: text layout and glyph rasterising with the built-in fonts.
//
// The engine carries two fonts of the Quicksand family in its own data
// (Medium for plain text, Bold for bold); measuring and drawing use the same
// metrics, so a width the Java side asks for is the width that gets drawn.
// A MIDP font height h becomes a pixel size px = h / ((ascender - descender) /
// units per em), the ascent offset A = px * ascender / units per em (both
// 0.8 h with these fonts); the pen advances by unrounded advance widths and
// only glyph positions are rounded.
//
// Threads: the fonts are parsed once per process and then only read. Each
// thread has its own rasteriser faces and glyph cache, so session threads
// never lock. Failure: a built-in font that does not parse is the internal
// fault "font nhúng hỏng"; nothing else here fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vm/midp/canvas.h"

namespace zrv::text {

// One glyph at one pixel size. The bitmap is width x height coverage bytes
// (0 to 255), rows from the top; its bottom-left corner sits xmin pixels
// right of the pen and ymin pixels above the baseline.
struct Glyph {
    std::int32_t xmin = 0;
    std::int32_t ymin = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float advance = 0;
    std::vector<std::uint8_t> coverage;
};

// The metrics of one built-in font from its horizontal header.
struct FontMetrics {
    float units_per_em = 1000;
    float ascender = 0;
    float descender = 0;
};

// The embedded font files, index 0 plain, 1 bold.
std::span<const std::uint8_t> font_data(bool bold);
// Both fonts parsed on first use (once per process).
const FontMetrics& font(bool bold);

// Pixel size and ascent offset of a MIDP height (below 1 counts as 1).
float px_size(std::int32_t height, bool bold);
float ascent(std::int32_t height, bool bold);

// A Java string's units as characters, unpaired surrogates as U+FFFD.
std::u32string code_points(std::span<const std::uint16_t> units);

// round(pen) after the whole line; 0 for an empty text.
std::int32_t width(std::u32string_view text, std::int32_t height, bool bold);
// round(A), saturated to the int range.
std::int32_t baseline(std::int32_t height, bool bold);

// The cached glyph of a character (the font's missing-glyph shape for a
// character it lacks). Cache misses rasterise; the per-thread cache is
// emptied before it grows past GLYPH_CACHE_LIMIT entries.
std::shared_ptr<const Glyph> glyph(char32_t ch, std::int32_t height, bool bold);
// The pair kerning of (previous, current) at the height's pixel size.
float kerning(char32_t previous, char32_t current, std::int32_t height, bool bold);

// Calls action(glyph, pen) for each character in order, pen being the
// unrounded offset of that glyph's origin from the line's start.
template<typename Action>
void for_each_glyph(std::u32string_view text, std::int32_t height, bool bold, Action&& action)
{
    float pen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0)
            pen += kerning(text[i - 1], text[i], height, bold);
        std::shared_ptr<const Glyph> g = glyph(text[i], height, bold);
        action(*g, pen);
        pen += g->advance;
    }
}

// Draws one line with its line box's top-left at (x, y): each covered
// pixel gets the colour at alpha (coverage * colour alpha + 127) / 255.
void draw_text(midp::Canvas& canvas, std::u32string_view text, std::int64_t x, std::int64_t y, std::int32_t height,
    bool bold, std::uint32_t argb);

inline constexpr std::size_t GLYPH_CACHE_LIMIT = 4096;
// The cache is also emptied once its bitmaps pass this many bytes, so that
// thousands of glyphs at a huge height cannot take gigabytes.
inline constexpr std::size_t GLYPH_CACHE_BYTES = std::size_t(32) << 20;
// Glyphs of taller fonts are measured but not rasterised: one glyph at a
// height near the int limit would need more memory than the machine has,
// and this is far beyond any screen a game draws on.
inline constexpr std::int32_t MAX_DRAWN_HEIGHT = 2048;
// Entries in the calling thread's glyph cache (for tests).
std::size_t glyph_cache_size();

} // namespace zrv::text
