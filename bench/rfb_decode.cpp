// bench/rfb_decode: microseconds per full-screen ZRLE framebuffer update, as
// a cloud tab's server sends them, at 240 x 320 and 800 x 800.
//
// Each screen mixes what games show: flat areas (solid tiles), a few-colour
// sprite layer (palette RLE), text-like packed-palette tiles and photo-like
// raw tiles. The updates continue one zlib stream, so they are decoded in
// order through one decoder, as the worker does.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/cloud/framebuffer_decoder.h"
#include "app/cloud/tests/rfb_bodies.h"

namespace {

using namespace zrv::app;
using namespace zrv::app::testing;

std::uint32_t g_seed = 12345;
std::uint8_t next_byte()
{
    g_seed = g_seed * 1103515245u + 12345u;
    return std::uint8_t(g_seed >> 16);
}

Bytes tile_data(int kind, int w, int h)
{
    Bytes t;
    const int n = w * h;
    switch (kind % 4) {
    case 0: // flat
        t = { 1, next_byte(), next_byte(), next_byte() };
        break;
    case 1: { // sprites: 6 colours in runs
        t = { 128 + 6 };
        for (int i = 0; i < 6; ++i)
            append(t, { next_byte(), next_byte(), next_byte() });
        for (int done = 0; done < n;) {
            int run = 1 + next_byte() % 40;
            t.push_back(std::uint8_t(0x80 | next_byte() % 6));
            t.push_back(std::uint8_t(run - 1));
            done += run;
        }
        break;
    }
    case 2: { // text: 2 colours, 1 bit a pixel
        t = { 2, 0, 0, 0, 255, 255, 255 };
        for (int j = 0; j < h; ++j)
            for (int b = 0; b < (w + 7) / 8; ++b)
                t.push_back(next_byte());
        break;
    }
    default: // photo
        t = { 0 };
        for (int i = 0; i < n * 3; ++i)
            t.push_back(next_byte());
    }
    return t;
}

Bytes screen_update(Deflater& z, int width, int height)
{
    Bytes tiles;
    int k = 0;
    for (int y = 0; y < height; y += 64)
        for (int x = 0; x < width; x += 64, ++k)
            append(tiles, tile_data(k * 7 % 11 < 5 ? 0 : k % 4, std::min(64, width - x), std::min(64, height - y)));
    return body({ rect(0, 0, unsigned(width), unsigned(height), 16, z.zrle(tiles)) });
}

void measure(int width, int height)
{
    constexpr int COUNT = 120;
    Deflater z;
    std::vector<Bytes> updates;
    std::size_t bytes = 0;
    for (int i = 0; i < COUNT; ++i) {
        updates.push_back(screen_update(z, width, height));
        bytes += updates.back().size();
    }
    FramebufferDecoder decoder(width, height);
    const auto start = std::chrono::steady_clock::now();
    for (const Bytes& u : updates)
        decoder.decodeUpdate(u);
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    std::printf("%d x %d: %.0f us per full-screen ZRLE update (%zu compressed bytes each)\n", width, height,
        spent.count() / COUNT, bytes / COUNT);
}

} // namespace

int main()
{
    measure(240, 320);
    measure(800, 800);
}
