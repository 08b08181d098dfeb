// midp tests: a small owned surface to draw on with the pixel cores.
#pragma once

#include <cstdint>
#include <vector>

#include "vm/midp/canvas.h"

namespace zrv::midp::testing {

struct Surface {
    std::int32_t width;
    std::int32_t height;
    std::vector<std::uint32_t> pixels;

    Surface(std::int32_t w, std::int32_t h, std::uint32_t fill = 0xFFFFFFFFu)
        : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), fill)
    {
    }
    Canvas canvas() { return Canvas(pixels, width, Clip::of(0, 0, width, height)); }
    Canvas canvas(Clip clip) { return Canvas(pixels, width, clip); }
    std::uint32_t at(std::int32_t x, std::int32_t y) const { return pixels[std::size_t(y) * width + x]; }
    // Pixels that differ from `background`.
    int changed(std::uint32_t background = 0xFFFFFFFFu) const
    {
        int n = 0;
        for (std::uint32_t p : pixels)
            n += p != background;
        return n;
    }
};

} // namespace zrv::midp::testing
