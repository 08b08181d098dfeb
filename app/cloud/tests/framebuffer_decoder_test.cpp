// app/cloud framebuffer decoding: a table of hand-built update bodies (each
// row says what it shows), the one zlib stream of a connection, and bodies
// that are cut short, inflate without end or announce sizes no screen has.
#include "app/cloud/framebuffer_decoder.h"
#include "app/cloud/tests/rfb_bodies.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace zrv::app::testing {
namespace {

// Written out as a literal because black reads the same whichever way round red and blue are
// stored. The other colours depend on that order and go through argb().
constexpr std::uint32_t BLACK = 0xFF000000u;
constexpr std::uint32_t RED = argb(255, 0, 0);
constexpr std::uint32_t GREEN = argb(0, 255, 0);
constexpr std::uint32_t BLUE = argb(0, 0, 255);
constexpr std::uint32_t WHITE = argb(255, 255, 255);

// Uses the decoder's current width, so it stays right after a DesktopSize. The position isn't
// checked and must lie inside the picture.
std::uint32_t at(const FramebufferDecoder& d, int x, int y)
{
    return d.pixels()[std::size_t(y) * std::size_t(d.width()) + std::size_t(x)];
}

// width and height are the size the decoder starts with. The body is a function rather than ready
// bytes because ZRLE data has to come from the Deflater of the connection it is sent on.
struct Row {
    const char* why;
    int width, height;
    std::function<Bytes(Deflater&)> body;
    std::function<void(const FramebufferDecoder&)> check;
};

// Subencoding 1 followed by one colour fills a whole tile, whatever its size.
Bytes solid(const Bytes& colour)
{
    Bytes t { 1 };
    append(t, colour);
    return t;
}

// A row's position also numbers its fuzz seed file, so a row inserted in the middle renumbers the
// seeds after it.
const Row ROWS[] = {
    { "a new decoder is opaque black, R G B 255 in memory", 4, 2, [](Deflater&) { return body({}); },
        [](const FramebufferDecoder& d) {
            // 4 x 2 pixels of 4 bytes. The size is asserted first because the loop indexes all 32.
            ASSERT_EQ(d.pixelBytes().size(), 32u);
            for (std::size_t i = 0; i < 32; ++i)
                EXPECT_EQ(d.pixelBytes()[i], i % 4 == 3 ? 255 : 0) << i;
        } },
    { "Raw at (3,0) of width 4 writes column 3 only and consumes whole rows", 4, 2,
        [](Deflater&) {
            // All eight pixels are sent, but the rectangle starts in the last column, so just i =
            // 0 of each row lands: red 0 and then 10. The 99 is the unused fourth byte and must
            // not show up in the result.
            Bytes payload;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 4; ++i)
                    append(payload, { std::uint8_t(10 * j + i), 1, 2, 99 });
            // The second rectangle is there to check the reading position. Had the decoder skipped
            // only the pixels it drew, it would read this header out of the leftover pixel data.
            return body({ rect(3, 0, 4, 2, 0, payload), rect(0, 1, 1, 1, 0, { 7, 8, 9, 0 }) });
        },
        [](const FramebufferDecoder& d) {
            EXPECT_EQ(at(d, 3, 0), argb(0, 1, 2));
            EXPECT_EQ(at(d, 3, 1), argb(10, 1, 2));
            EXPECT_EQ(at(d, 2, 0), BLACK);
            EXPECT_EQ(at(d, 0, 1), argb(7, 8, 9)) << "the next rectangle starts after the full rows";
        } },
    { "CopyRect down by one copies from the bottom up, so row 0 does not smear", 1, 3,
        [](Deflater&) {
            Bytes raw;
            // Red, green, blue from top to bottom. Rows 0 and 1 move to rows 1 and 2, giving red,
            // red, green. Copying from the top would overwrite row 1 before it was read and give
            // red three times.
            append(raw, { 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0 });
            Bytes from;
            put16(from, 0);
            put16(from, 0);
            return body({ rect(0, 0, 1, 3, 0, raw), rect(0, 1, 1, 2, 1, from) });
        },
        [](const FramebufferDecoder& d) {
            EXPECT_EQ(at(d, 0, 0), RED);
            EXPECT_EQ(at(d, 0, 1), RED);
            EXPECT_EQ(at(d, 0, 2), GREEN);
        } },
    { "CopyRect up and sideways overlaps come out right", 3, 3,
        [](Deflater&) {
            Bytes raw;
            // Each pixel's red value is its index. The 2 x 2 block at (1,1) therefore holds 4, 5,
            // 7 and 8, which must arrive at (0,0) unchanged although source and target share a
            // pixel.
            for (int i = 0; i < 9; ++i)
                append(raw, { std::uint8_t(i), 0, 0, 0 });
            Bytes from;
            put16(from, 1);
            put16(from, 1);
            return body({ rect(0, 0, 3, 3, 0, raw), rect(0, 0, 2, 2, 1, from) });
        },
        [](const FramebufferDecoder& d) {
            EXPECT_EQ(at(d, 0, 0), argb(4, 0, 0));
            EXPECT_EQ(at(d, 1, 0), argb(5, 0, 0));
            EXPECT_EQ(at(d, 0, 1), argb(7, 0, 0));
            EXPECT_EQ(at(d, 1, 1), argb(8, 0, 0));
        } },
    { "ZRLE 100x70 is tiles 64x64, 36x64, 64x6, 36x6 in that order", 100, 70,
        [](Deflater& z) {
            Bytes tiles;
            append(tiles, solid(cpixel(255, 0, 0)));
            append(tiles, solid(cpixel(0, 255, 0)));
            append(tiles, solid(cpixel(0, 0, 255)));
            append(tiles, solid(cpixel(255, 255, 255)));
            return body({ rect(0, 0, 100, 70, 16, z.zrle(tiles)) });
        },
        [](const FramebufferDecoder& d) {
            // The points sit at the tile corners, where a wrong tile size or order would show: 100
            // is 64 + 36 and 70 is 64 + 6.
            EXPECT_EQ(at(d, 63, 63), RED);
            EXPECT_EQ(at(d, 64, 0), GREEN);
            EXPECT_EQ(at(d, 99, 63), GREEN);
            EXPECT_EQ(at(d, 0, 64), BLUE);
            EXPECT_EQ(at(d, 63, 69), BLUE);
            EXPECT_EQ(at(d, 64, 64), WHITE);
            EXPECT_EQ(at(d, 99, 69), WHITE);
        } },
    { "3 colours at width 5: 2 bits a pixel, 2 bytes a row, high bits first", 5, 2,
        [](Deflater& z) {
            // Five pixels take 10 bits, so each row uses two bytes. A decoder that ran on without
            // padding would start row 1 inside the second byte and shift all of its colours.
            Bytes tiles { 3 };
            append(tiles, cpixel(255, 0, 0));
            append(tiles, cpixel(0, 255, 0));
            append(tiles, cpixel(0, 0, 255));
            // row 0: 0 1 2 1 0, row 1: 2 2 1 0 0 (six padding bits a row)
            append(tiles, { 0b00011001, 0b00000000, 0b10100100, 0b00000000 });
            return body({ rect(0, 0, 5, 2, 16, z.zrle(tiles)) });
        },
        [](const FramebufferDecoder& d) {
            const std::uint32_t want[2][5] = { { RED, GREEN, BLUE, GREEN, RED }, { BLUE, BLUE, GREEN, RED, RED } };
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 5; ++x)
                    EXPECT_EQ(at(d, x, y), want[y][x]) << x << "," << y;
        } },
    { "plain RLE run 255, 255, 3 is 1 + 255 + 255 + 3 = 514 pixels", 64, 64,
        [](Deflater& z) {
            // 128 is plain RLE: a colour, then length bytes that add up, where 255 means another
            // byte follows. The length is one more than their sum.
            Bytes tiles { 128 };
            append(tiles, cpixel(255, 0, 0));
            append(tiles, { 255, 255, 3 });
            append(tiles, cpixel(0, 255, 0));
            // The rest of the tile and more: a run stops at the tile's end.
            append(tiles, { 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0 });
            return body({ rect(0, 0, 64, 64, 16, z.zrle(tiles)) });
        },
        [](const FramebufferDecoder& d) {
            // 514 pixels cover indexes 0 to 513. The green run is longer than the 3582 pixels left
            // and has to stop at 4095.
            EXPECT_EQ(d.pixels()[513], RED);
            EXPECT_EQ(d.pixels()[514], GREEN);
            EXPECT_EQ(d.pixels()[4095], GREEN);
        } },
    { "palette RLE 0x85 is index 5 with a run, 0x05 one pixel of index 5", 4, 1,
        [](Deflater& z) {
            // 128 + 6 is palette RLE with six colours, here red 0, 10, 20 up to 50. 0x85 with
            // length byte 1 gives two pixels of index 5, 0x05 one more and 0x00 one of index 0,
            // which fills the four.
            Bytes tiles { 128 + 6 };
            for (std::uint8_t i = 0; i < 6; ++i)
                append(tiles, cpixel(std::uint8_t(i * 10), 0, 0));
            append(tiles, { 0x85, 1, 0x05, 0x00 });
            return body({ rect(0, 0, 4, 1, 16, z.zrle(tiles)) });
        },
        [](const FramebufferDecoder& d) {
            EXPECT_EQ(at(d, 0, 0), argb(50, 0, 0));
            EXPECT_EQ(at(d, 1, 0), argb(50, 0, 0));
            EXPECT_EQ(at(d, 2, 0), argb(50, 0, 0));
            EXPECT_EQ(at(d, 3, 0), argb(0, 0, 0));
        } },
    { "an index past the palette reads the slot an earlier tile left", 65, 1,
        [](Deflater& z) {
            // Width 65 makes two tiles, 64 pixels and then one. The second palette replaces slots
            // 0 and 1 only, so index 7 still finds (0,7,7) from the first tile. Clearing the
            // palette between tiles would change this result.
            Bytes tiles { 128 + 8 };
            for (std::uint8_t i = 0; i < 8; ++i)
                append(tiles, cpixel(0, std::uint8_t(i), 7));
            append(tiles, { 0x80, 63 }); // index 0, 64 pixels
            append(tiles, { 128 + 2 });
            append(tiles, cpixel(1, 1, 1));
            append(tiles, cpixel(2, 2, 2));
            append(tiles, { 0x07 });
            return body({ rect(0, 0, 65, 1, 16, z.zrle(tiles)) });
        },
        [](const FramebufferDecoder& d) {
            EXPECT_EQ(at(d, 0, 0), argb(0, 0, 7));
            EXPECT_EQ(at(d, 64, 0), argb(0, 7, 7));
        } },
    { "tiles outside the framebuffer are consumed but not drawn", 2, 2,
        [](Deflater& z) {
            // The rectangle starts at x = 1 and has tiles of 64 and 1 pixels. One column of the
            // first is visible and the second begins at x = 65, fully outside. The blue pixel
            // after it shows that reading continued in the right place.
            Bytes tiles = solid(cpixel(255, 0, 0));
            append(tiles, solid(cpixel(0, 255, 0)));
            return body({ rect(1, 1, 65, 1, 16, z.zrle(tiles)), rect(0, 0, 1, 1, 0, { 0, 0, 255, 0 }) });
        },
        [](const FramebufferDecoder& d) {
            EXPECT_EQ(at(d, 1, 1), RED);
            EXPECT_EQ(at(d, 0, 0), BLUE);
        } },
    { "DesktopSize 320x240 is 76800 opaque black pixels", 4, 4,
        [](Deflater&) { return body({ rect(0, 0, 1, 1, 0, { 9, 9, 9, 0 }), rect(0, 0, 320, 240, -223) }); },
        [](const FramebufferDecoder& d) {
            EXPECT_EQ(d.width(), 320);
            EXPECT_EQ(d.height(), 240);
            // 320 * 240 = 76800. The grey pixel drawn before the resize must be gone too, so the
            // count of black has to match the full size.
            ASSERT_EQ(d.pixels().size(), 76800u);
            EXPECT_EQ(std::count(d.pixels().begin(), d.pixels().end(), BLACK), 76800);
        } },
};

// A row as the fuzzer reads it: the size, then one (length, body).
void write_seed(const Row& row, int number, const Bytes& update)
{
    Bytes seed;
    put16(seed, unsigned(row.width));
    put16(seed, unsigned(row.height));
    put32(seed, std::uint32_t(update.size()));
    append(seed, update);
    // This lies in the source tree, so a run that writes seeds changes the checkout and overwrites
    // files of the same number.
    const std::filesystem::path dir = ZRV_SOURCE_DIR "/app/cloud/tests/fuzz_corpus/fuzz_framebuffer_decoder";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / ("table-" + std::to_string(number)), std::ios::binary)
        .write(reinterpret_cast<const char*>(seed.data()), std::streamsize(seed.size()));
}

TEST(FramebufferDecoder, DecodesTheTableOfBodies)
{
    int number = 0;
    for (const Row& row : ROWS) {
        SCOPED_TRACE(row.why);
        // Each row gets its own Deflater and decoder. Sharing them would carry the zlib stream and
        // old palette slots from one row into the next.
        Deflater z;
        FramebufferDecoder decoder(row.width, row.height);
        const Bytes update = row.body(z);
        // Written before decoding, so a body that makes the decoder throw is kept as a seed as
        // well.
        if (std::getenv("ZRV_WRITE_FUZZ_SEEDS"))
            write_seed(row, ++number, update);
        decoder.decodeUpdate(update);
        row.check(decoder);
    }
}

struct Refusal {
    const char* why;
    Bytes body;
    std::string text;
};

// The 200 zero bytes leave plenty of tile data after the subencoding, so a refusal is due to its
// value and not to running out of input.
Bytes zrle_tile(std::uint8_t subencoding)
{
    Deflater z;
    Bytes tiles { subencoding };
    append(tiles, Bytes(200, 0));
    return z.zrle(tiles);
}

TEST(FramebufferDecoder, RefusesWhatNoServerMaySendWithItsText)
{
    // 17 and 127 are the ends of the range ZRLE leaves unused, and 129 is the single gap between
    // plain and palette RLE. -224 is next to DesktopSize, -223, and shows that encodings are read
    // and printed as signed numbers.
    const Refusal rows[] = {
        { "subencoding 17", body({ rect(0, 0, 4, 4, 16, zrle_tile(17)) }), RFB_STRANGE_DATA_TEXT },
        { "subencoding 127", body({ rect(0, 0, 4, 4, 16, zrle_tile(127)) }), RFB_STRANGE_DATA_TEXT },
        { "subencoding 129", body({ rect(0, 0, 4, 4, 16, zrle_tile(129)) }), RFB_STRANGE_DATA_TEXT },
        { "encoding 5", body({ rect(0, 0, 1, 1, 5) }), "Mã Hóa Màn Hình Lạ (5)" },
        { "encoding -224", body({ rect(0, 0, 1, 1, -224) }), "Mã Hóa Màn Hình Lạ (-224)" },
        { "a 65535-wide desktop", body({ rect(0, 0, 65535, 1, -223) }), RFB_STRANGE_DATA_TEXT },
        { "a 65535-sided ZRLE rectangle", body({ rect(0, 0, 65535, 65535, 16, zrle_tile(1)) }),
            RFB_STRANGE_DATA_TEXT },
    };
    for (const Refusal& row : rows) {
        FramebufferDecoder decoder(8, 8);
        // Caught by hand rather than with EXPECT_THROW because the text is compared as well. An
        // exception of another type leaves the loop and fails the test.
        try {
            decoder.decodeUpdate(row.body);
            ADD_FAILURE() << row.why << " decoded";
        } catch (const RfbDecodeError& e) {
            EXPECT_EQ(std::string(e.what()), row.text) << row.why;
        }
    }
    // The constructor applies a size limit of its own, so an oversized screen is refused before
    // any update arrives.
    EXPECT_THROW(FramebufferDecoder(4097, 1), RfbDecodeError);
}

TEST(FramebufferDecoder, InflateBombFailsBeforeItsOutputGrowsPastTheRectangle)
{
    // 16 x 16 pixels can carry at most 16 * 16 * 4 + 382 bytes; this stream
    // inflates to 64 MiB of zeros.
    Deflater z;
    // The first four bytes are a complete solid tile, so the data would decode if the surplus were
    // ignored. The refusal must come from the 64 MiB behind it, against a bound of 16 * 16 * 4 +
    // 382 = 1406 bytes.
    Bytes bomb { 1, 0, 0, 0 };
    append(bomb, Bytes(64 << 20, 0));
    FramebufferDecoder decoder(16, 16);
    try {
        decoder.decodeUpdate(body({ rect(0, 0, 16, 16, 16, z.zrle(bomb)) }));
        ADD_FAILURE() << "the bomb decoded";
    } catch (const RfbDecodeError& e) {
        EXPECT_EQ(std::string(e.what()), RFB_STRANGE_DATA_TEXT);
    }
}

TEST(FramebufferDecoder, OneZlibStreamRunsAcrossUpdates)
{
    Deflater z;
    // Both bodies come from one Deflater and have to be built in this order: the second has no
    // zlib header of its own and relies on the state the first one left.
    const Bytes first = body({ rect(0, 0, 2, 1, 16, z.zrle(solid(cpixel(255, 0, 0)))) });
    const Bytes second = body({ rect(0, 0, 2, 1, 16, z.zrle(solid(cpixel(0, 255, 0)))) });
    FramebufferDecoder one(2, 1);
    one.decodeUpdate(first);
    one.decodeUpdate(second);
    EXPECT_EQ(at(one, 1, 0), GREEN);
    // The second update continues the first one's stream: a fresh inflater
    // cannot read it.
    FramebufferDecoder fresh(2, 1);
    EXPECT_THROW(fresh.decodeUpdate(second), RfbRangeError);
}

TEST(FramebufferDecoder, EveryTruncationIsARangeError)
{
    Deflater z;
    Bytes raw;
    for (int i = 0; i < 6; ++i)
        append(raw, { std::uint8_t(i), 1, 2, 3 });
    Bytes from;
    put16(from, 0);
    put16(from, 0);
    // Palette RLE for 256 pixels: 3 of index 1, 1 of index 2, then a run of 1 + 255 + 10 = 266
    // that is clipped to the 252 left. The 255 alone would fill the tile, yet its following length
    // byte is still required, so dropping the last byte is an error too.
    Bytes tiles { 128 + 3 };
    append(tiles, cpixel(1, 2, 3));
    append(tiles, cpixel(4, 5, 6));
    append(tiles, cpixel(7, 8, 9));
    append(tiles, { 0x81, 2, 0x02, 0x82, 255, 10 });
    // Raw, CopyRect and ZRLE in one body let the cuts below fall in every kind of header and
    // payload.
    const Bytes whole = body({ rect(0, 0, 3, 2, 0, raw), rect(1, 1, 2, 1, 1, from), rect(0, 0, 16, 16, 16, z.zrle(tiles)) });
    {
        FramebufferDecoder decoder(16, 16);
        decoder.decodeUpdate(whole); // the whole body is fine
    }
    // A new decoder for each cut, because a failed update can leave the zlib stream partly read.
    // The cut at 0 shows that an empty body is an error too.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        FramebufferDecoder decoder(16, 16);
        EXPECT_THROW(decoder.decodeUpdate(std::span(whole).first(n)), RfbRangeError) << "cut at " << n;
    }
    // Cut inside the inflated tile data, each from a stream of its own.
    for (std::size_t n = 0; n < tiles.size(); ++n) {
        // Here the rectangle states the right compressed length and the body is complete. What
        // ends early is the inflated data, which the loop above doesn't isolate.
        Deflater own;
        FramebufferDecoder decoder(16, 16);
        const Bytes cut(tiles.begin(), tiles.begin() + std::ptrdiff_t(n));
        EXPECT_THROW(decoder.decodeUpdate(body({ rect(0, 0, 16, 16, 16, own.zrle(cut)) })), RfbRangeError)
            << "tile data cut at " << n;
    }
    // A Raw rectangle as large as the wire allows is refused before any
    // copy: the body does not hold it.
    FramebufferDecoder decoder(16, 16);
    // 65535 * 65535 * 4 is 17,179,344,900 bytes, more than 32 bits can hold, so the size has to be
    // worked out in a wider type before it is compared with what the body has left.
    EXPECT_THROW(decoder.decodeUpdate(body({ rect(0, 0, 65535, 65535, 0) })), RfbRangeError);
}

} // namespace
} // namespace zrv::app::testing
