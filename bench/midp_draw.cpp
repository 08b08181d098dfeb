// bench/midp_draw: the MIDP pixel cores on a 240 x 320 screen.
//
// Prints operations per second for full-screen fills (opaque and
// translucent), sprite blits (opaque and translucent, untransformed and
// rotated) and lines of text, and for the fills and the opaque blit the ratio
// against the same pixels written one call per pixel with a clip test each,
// which is what the row loops are there to avoid.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "vm/midp/blit.h"
#include "vm/midp/canvas.h"
#include "vm/midp/fonts.h"

namespace {

using namespace zrv::midp;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t W = 240;
constexpr std::int32_t H = 320;

// Runs op until about 0.4 s have passed; answers operations per second.
template<typename Op>
double rate(Op op)
{
    for (int i = 0; i < 3; ++i)
        op(i);  // warm the caches and the glyph map
    long n = 0;
    auto start = Clock::now();
    std::chrono::duration<double> spent {};
    do {
        for (int i = 0; i < 16; ++i)
            op(int(n + i));
        n += 16;
        spent = Clock::now() - start;
    } while (spent.count() < 0.4);
    return double(n) / spent.count();
}

volatile std::uint32_t g_sink;

// One pixel through a call with its own clip test: the shape the row loops
// replace.
[[gnu::noinline]] void put_pixel(Canvas& canvas, std::int64_t x, std::int64_t y, std::uint32_t c)
{
    canvas.blend_if_inside(x, y, c);
}

void report(const char* name, double ops, double reference = 0)
{
    if (reference > 0)
        std::printf("%-34s %12.0f ops/s   %6.1fx per-pixel calls\n", name, ops, ops / reference);
    else
        std::printf("%-34s %12.0f ops/s\n", name, ops);
}

} // namespace

int main()
{
    std::vector<std::uint32_t> screen(std::size_t(W) * H, 0xFF000000);
    Canvas canvas(screen, W, Clip::of(0, 0, W, H));

    double fill = rate([&](int i) { canvas.fill(0, 0, W, H, 0xFF000000u | std::uint32_t(i)); });
    double fill_ref = rate([&](int i) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                put_pixel(canvas, x, y, 0xFF000000u | std::uint32_t(i));
    });
    report("fill 240x320 opaque", fill, fill_ref);
    double half = rate([&](int i) { canvas.fill(0, 0, W, H, 0x80000000u | std::uint32_t(i)); });
    double half_ref = rate([&](int i) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                put_pixel(canvas, x, y, 0x80000000u | std::uint32_t(i));
    });
    report("fill 240x320 alpha 128", half, half_ref);

    // A 64 x 64 sprite sheet: opaque, and the same with a translucent ring.
    std::vector<std::uint32_t> opaque(64 * 64), translucent(64 * 64);
    for (std::size_t p = 0; p < opaque.size(); ++p) {
        opaque[p] = 0xFF000000u | std::uint32_t(p * 2654435761u >> 8);
        translucent[p] = (p % 64 < 8 ? 0x40000000u : 0xFF000000u) | (opaque[p] & 0xFFFFFF);
    }
    auto blits = [&](const std::vector<std::uint32_t>& src, std::int32_t transform) {
        return rate([&, transform](int i) {
            blit_core(canvas, BlitSource { src, 64, 0, 0, 64, 64 }, transform, (i * 37) % (W - 64), (i * 53) % (H - 64));
        });
    };
    double blit = blits(opaque, TRANS_NONE);
    double blit_ref = rate([&](int i) {
        std::int64_t dx = (i * 37) % (W - 64), dy = (i * 53) % (H - 64);
        for (int v = 0; v < 64; ++v)
            for (int u = 0; u < 64; ++u)
                put_pixel(canvas, dx + u, dy + v, opaque[std::size_t(v) * 64 + u]);
    });
    report("blit 64x64 opaque", blit, blit_ref);
    report("blit 64x64 translucent edge", blits(translucent, TRANS_NONE));
    report("blit 64x64 opaque ROT90", blits(opaque, TRANS_ROT90));
    report("blit 240x320 opaque (full screen)", rate([&](int) {
        std::vector<std::uint32_t>& src = screen;  // a copy, as a self-blit takes
        static std::vector<std::uint32_t> frame(src);
        blit_core(canvas, BlitSource { frame, W, 0, 0, W, H }, TRANS_NONE, 0, 0);
    }));

    const std::u32string line = U"Score: 012345  Lives: 3";
    report("text 23 chars h16 (cached glyphs)",
        rate([&](int i) { zrv::text::draw_text(canvas, line, 4, 4 + (i % 200), 16, false, 0xFFFFFFFF); }));
    report("text 23 chars h20 bold alpha 128",
        rate([&](int i) { zrv::text::draw_text(canvas, line, 4, 4 + (i % 200), 20, true, 0x80FFFFFF); }));
    report("measure 23 chars h13", rate([&](int) { g_sink = std::uint32_t(zrv::text::width(line, 13, false)); }));
    g_sink = screen[12345];
    return 0;
}
