// Decoder and encoder tests. PNG fixtures are assembled chunk by chunk here
// (so a test can break a CRC or pick any colour type), JPEG and GIF fixtures
// are written with libjpeg and giflib's encoders at test time.
#include "image/image.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <zlib.h>

#include <gtest/gtest.h>

namespace {

using zrv::midp::decode_image;
using zrv::midp::decode_png;
using zrv::midp::DecodedImage;
using zrv::midp::encode_png;
using Bytes = std::vector<std::uint8_t>;

// ------------------------------------------------------------ PNG assembly

void put_u32(Bytes& out, std::uint32_t v)
{
    // Writes the most significant byte first, the order PNG uses: 0x01020304 goes out as 01 02 03
    // 04. The counter is signed because the loop ends when it drops to -8.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

// Appends length, type, data and CRC in PNG chunk order. `type` must point at four or more
// characters, since exactly four are read.
void put_chunk(Bytes& out, const char* type, const Bytes& data, bool break_crc = false)
{
    // The length counts the data alone, without the type or the CRC, so IEND gets 0.
    put_u32(out, std::uint32_t(data.size()));
    // The CRC covers the type and the data but not the length, so those two are joined here first.
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    std::uint32_t crc = std::uint32_t(crc32(0, body.data(), uInt(body.size())));
    // XOR with a non-zero mask always changes the value, so the stored CRC is certain to be wrong.
    put_u32(out, break_crc ? crc ^ 0x5A5A5A5Au : crc);
}

// Returns a complete zlib stream: header, deflate data and the Adler-32 at the end, which make_png
// relies on.
Bytes zlib_compress(const Bytes& raw)
{
    // `size` goes in as the worst-case capacity and comes back as the real length, hence the
    // resize after the call.
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9), Z_OK);
    out.resize(size);
    return out;
}

// Describes a PNG for make_png to write. Nothing is validated, so a test can ask for an illegal
// header such as width 0.
struct PngFixture {
    PngFixture(std::uint32_t w, std::uint32_t h, int depth, int type, Bytes plte = {}, Bytes transparency = {})
        : width(w), height(h), bit_depth(depth), color_type(type), palette(std::move(plte)),
          trns(std::move(transparency))
    {
    }
    std::uint32_t width;
    std::uint32_t height;
    int bit_depth;
    int color_type;
    // Three bytes per entry, R G B. When empty, no chunk is written.
    Bytes palette;  // PLTE payload
    // For a palette image one alpha byte per entry, for grey one 16-bit sample value. When empty,
    // no chunk is written.
    Bytes trns;     // tRNS payload
    // Sets just the IHDR flag. The caller has to pass rows already in Adam7 order, see
    // adam7_scanlines.
    bool interlaced = false;
    bool bad_crcs = false;
    bool bad_adler = false;
};

// `raw` holds the scanlines exactly as stored, filter bytes included.
Bytes make_png(const PngFixture& fixture, const Bytes& raw)
{
    Bytes out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    put_u32(ihdr, fixture.width);
    put_u32(ihdr, fixture.height);
    ihdr.push_back(std::uint8_t(fixture.bit_depth));
    ihdr.push_back(std::uint8_t(fixture.color_type));
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(fixture.interlaced ? 1 : 0);
    put_chunk(out, "IHDR", ihdr, fixture.bad_crcs);
    // PNG requires PLTE before tRNS and both before IDAT, so these steps can't be swapped.
    if (!fixture.palette.empty())
        put_chunk(out, "PLTE", fixture.palette, fixture.bad_crcs);
    if (!fixture.trns.empty())
        put_chunk(out, "tRNS", fixture.trns, fixture.bad_crcs);
    Bytes idat = zlib_compress(raw);
    // The last four bytes of a zlib stream are its Adler-32, so this spoils the checksum and
    // leaves the pixel data intact. It happens before put_chunk computes the CRC, which therefore
    // stays right unless bad_crcs is set as well.
    if (fixture.bad_adler)
        idat.back() ^= 0xFF;
    put_chunk(out, "IDAT", idat, fixture.bad_crcs);
    put_chunk(out, "IEND", {}, fixture.bad_crcs);
    return out;
}

// Unfiltered scanlines from packed rows of `row_bytes` each.
Bytes scanlines(const Bytes& packed, std::size_t row_bytes)
{
    // Puts filter type 0 (none) before each row: {1, 2, 3, 4, 5, 6} with row_bytes 3 becomes 0 1 2
    // 3 0 4 5 6. `row_bytes` must not be 0, and packed.size() must be a multiple of it.
    Bytes raw;
    for (std::size_t i = 0; i < packed.size(); i += row_bytes) {
        raw.push_back(0);
        raw.insert(raw.end(), packed.begin() + long(i), packed.begin() + long(i + row_bytes));
    }
    return raw;
}

// Adam7 scanlines of an 8-bit image with `bpp` bytes per pixel.
Bytes adam7_scanlines(const Bytes& packed, std::uint32_t w, std::uint32_t h, std::size_t bpp)
{
    struct Pass { std::uint32_t x0, y0, dx, dy; };
    // Start column, start row, column step and row step of the seven passes. In an 11 x 9 image
    // the first pass takes columns 0 and 8 of rows 0 and 8, four pixels in all.
    const Pass passes[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    Bytes raw;
    for (const Pass& p : passes) {
        // A pass without pixels takes no bytes in the file, not even filter bytes. With w = 4 the
        // second pass starts at column 4 and is empty; without this test it would leave a stray
        // filter byte for every row it visits.
        if (p.x0 >= w || p.y0 >= h)
            continue;
        for (std::uint32_t y = p.y0; y < h; y += p.dy) {
            raw.push_back(0);
            for (std::uint32_t x = p.x0; x < w; x += p.dx) {
                const std::uint8_t* px = &packed[(std::size_t(y) * w + x) * bpp];
                raw.insert(raw.end(), px, px + bpp);
            }
        }
    }
    return raw;
}

// ------------------------------------------------------------ JPEG writing

Bytes make_jpeg(std::uint32_t w, std::uint32_t h, int components, J_COLOR_SPACE in_space,
                J_COLOR_SPACE file_space, const Bytes& samples, bool progressive = false)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so wrong arguments here stop
    // the whole test program.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    // Starting from null and 0 makes libjpeg allocate the buffer itself. Ownership passes to this
    // function, which copies the bytes out and releases the buffer with std::free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = components;
    cinfo.in_color_space = in_space;
    // Reads in_color_space to pick the defaults, so the input fields must be set first. It also
    // chooses a file colour space, which is why jpeg_set_colorspace has to follow: CMYK input
    // would otherwise not be written as YCCK.
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, file_space);
    // Quality 100 keeps the loss small enough for the tolerance of 3 used by the colour checks.
    jpeg_set_quality(&cinfo, 100, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::size_t stride = std::size_t(w) * components;
    // jpeg_write_scanlines advances next_scanline, so the loop has no counter of its own.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&samples[cinfo.next_scanline * stride]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // The final buffer address and size are stored by this call, so neither may be read earlier.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes flat_samples(std::uint32_t w, std::uint32_t h, const Bytes& one_pixel)
{
    Bytes out;
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i)
        out.insert(out.end(), one_pixel.begin(), one_pixel.end());
    return out;
}

// Overwrites the frame size in the first SOF0/SOF2 marker.
void patch_jpeg_size(Bytes& jpeg, std::uint16_t w, std::uint16_t h)
{
    // Starts after the two-byte FF D8. From the marker on, the layout is marker (2 bytes), length
    // (2), precision (1), height (2), width (2), so the height sits at i + 5 and the width at i +
    // 7. 65500 is 0xFFDC and is written as FF DC.
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = std::uint8_t(h >> 8);
            jpeg[i + 6] = std::uint8_t(h);
            jpeg[i + 7] = std::uint8_t(w >> 8);
            jpeg[i + 8] = std::uint8_t(w);
            return;
        }
    }
    // Reached when no marker was found. The test is marked as failed, but it goes on with the
    // bytes unchanged.
    ADD_FAILURE() << "no SOF marker";
}

// ------------------------------------------------------------- GIF writing

int gif_write(GifFileType* gif, const GifByteType* data, int count)
{
    // UserData is the pointer given to EGifOpen, here the output vector of make_gif. Returning
    // `count` tells giflib that everything was written.
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + count);
    return count;
}

// One frame for make_gif. `indexes` must hold width * height entries, because make_gif cuts its
// rows out of it without a check.
struct GifFrame {
    GifFrame(int x, int y, int w, int h, std::vector<GifPixelType> pixels)
        : left(x), top(y), width(w), height(h), indexes(std::move(pixels))
    {
    }
    int left, top, width, height;
    std::vector<GifPixelType> indexes;  // rows in display order
    // Palette index to mark as transparent; a negative value means that no graphics control block
    // is written.
    int transparent = -1;
    // `indexes` stays in display order even when this is set; make_gif does the reordering.
    bool interlaced = false;
    // When empty, the frame uses the global colours.
    std::vector<GifColorType> local_colors;
};

Bytes make_gif(int screen_w, int screen_h, const std::vector<GifColorType>& global_colors,
               const std::vector<GifFrame>& frames)
{
    // Filled by gif_write through the pointer passed to EGifOpen, so it must outlive the encoder
    // and is complete only after EGifCloseFile.
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, gif_write, &error);
    EXPECT_NE(gif, nullptr);
    // Selects GIF89a, the version that defines the graphics control extension used below.
    EGifSetGifVersion(gif, true);
    // giflib accepts only a power of two as the number of colours, so callers pass 4 or 16.
    ColorMapObject* global = GifMakeMapObject(int(global_colors.size()), global_colors.data());
    EXPECT_EQ(EGifPutScreenDesc(gif, screen_w, screen_h, 8, 0, global), GIF_OK);
    // The encoder holds its own copy of the map by now, so this one can go. The same applies to
    // the local map below.
    GifFreeMapObject(global);
    for (const GifFrame& f : frames) {
        if (f.transparent >= 0) {
            // Bit 0 of the first byte switches transparency on, the next two bytes are a delay of
            // 0, and the last is the transparent index. The block applies to the image that
            // follows, so it is written before the image descriptor.
            GifByteType gce[4] = {1, 0, 0, GifByteType(f.transparent)};
            EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce), GIF_OK);
        }
        ColorMapObject* local = f.local_colors.empty()
            ? nullptr : GifMakeMapObject(int(f.local_colors.size()), f.local_colors.data());
        EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, local), GIF_OK);
        if (local != nullptr)
            GifFreeMapObject(local);
        // An interlaced frame is stored pass by pass.
        std::vector<int> order;
        // With a height of 11 the passes give rows 0 8, then 4, then 2 6 10, then 1 3 5 7 9.
        if (f.interlaced) {
            for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
                for (int y = start; y < f.height; y += step)
                    order.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y)
                order.push_back(y);
        }
        for (int y : order) {
            // EGifPutLine takes a non-const pointer, so the row of the const frame is copied
            // first.
            std::vector<GifPixelType> line(f.indexes.begin() + y * f.width, f.indexes.begin() + (y + 1) * f.width);
            EXPECT_EQ(EGifPutLine(gif, line.data(), f.width), GIF_OK);
        }
    }
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    return out;
}

::testing::AssertionResult channels_near(std::uint32_t actual, std::uint32_t expected, int tolerance)
{
    // Compares the four bytes one by one, alpha included. A difference of the whole words would
    // weigh red far more than blue.
    for (int shift = 0; shift < 32; shift += 8) {
        // Signed values, so that a - e can be negative without wrapping.
        int a = int((actual >> shift) & 0xFF);
        int e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "0x%08X vs expected 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// ------------------------------------------------------------- PNG decoding

struct PngCase {
    const char* name;
    PngFixture fixture;
    Bytes packed;           // rows without filter bytes
    // Bytes of one packed row, rounded up: four pixels of 2 bits take 1.
    std::size_t row_bytes;
    std::vector<std::uint32_t> expected;
};

TEST(DecodePng, ColourTypesAndDepthsBecomeArgb)
{
    // Samples below 8 bits are packed from the top bit down: 0b10100000 is 1, 0, 1, and 0b00011000
    // is the indexes 0, 1, 2, 0. Index 2 has no tRNS byte and stays opaque. In the 16-bit case red
    // is 0x1299; keeping the high byte gives 0x12, while scaling to 8 bits with rounding would
    // give 0x13.
    const std::vector<PngCase> cases = {
        {"grey 1-bit expands to 0 and 255", PngFixture(3, 1, 1, 0), {0b10100000}, 1,
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
        {"grey 8-bit", PngFixture(2, 1, 8, 0), {0x10, 0xF0}, 2, {0xFF101010, 0xFFF0F0F0}},
        {"grey with alpha", PngFixture(2, 1, 8, 4), {0x20, 0x80, 0xFF, 0x00}, 4, {0x80202020, 0x00FFFFFF}},
        {"grey tRNS value becomes transparent", PngFixture(2, 1, 8, 0, {}, {0x00, 0x40}), {0x40, 0x41}, 2,
         {0x00404040, 0xFF414141}},
        {"rgb 8-bit", PngFixture(1, 2, 8, 2), {1, 2, 3, 250, 251, 252}, 3, {0xFF010203, 0xFFFAFBFC}},
        {"rgba 16-bit keeps the high bytes", PngFixture(1, 1, 16, 6), {0x12, 0x99, 0x34, 0x99, 0x56, 0x99, 0x78, 0x99}, 8,
         {0x78123456}},
        {"rgb 16-bit", PngFixture(1, 1, 16, 2), {0xAB, 0x01, 0xCD, 0x02, 0xEF, 0x03}, 6, {0xFFABCDEF}},
        {"palette with tRNS, shorter tRNS leaves the rest opaque",
         PngFixture(4, 1, 2, 3, {10, 20, 30, 40, 50, 60, 70, 80, 90}, {0x00, 0x7F}), {0b00011000}, 1,
         {0x000A141E, 0x7F28323C, 0xFF46505A, 0x000A141E}},
        {"palette 8-bit without tRNS", PngFixture(2, 1, 8, 3, {1, 2, 3, 4, 5, 6}), {1, 0}, 2,
         {0xFF040506, 0xFF010203}},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = decode_image(make_png(c.fixture, scanlines(c.packed, c.row_bytes)));
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, c.fixture.width);
        EXPECT_EQ(image->height, c.fixture.height);
        EXPECT_EQ(image->pixels, c.expected);
    }
}

TEST(DecodePng, InterlacedImageComesOutInDisplayOrder)
{
    // More than 8 in both directions and no multiple of it, so that all seven passes hold pixels
    // and the last ones in a row or column are cut short.
    const std::uint32_t w = 11, h = 9;
    Bytes packed;
    std::vector<std::uint32_t> expected;
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            // Red goes up to 200 and green up to 200 without wrapping, so each pixel has its own
            // colour and a misplaced one shows.
            std::uint8_t r = std::uint8_t(x * 20), g = std::uint8_t(y * 25), b = std::uint8_t(x + y), a = 200;
            // The file stores R, G, B, A, while the expected word has alpha on top.
            packed.insert(packed.end(), {r, g, b, a});
            expected.push_back((std::uint32_t(a) << 24) | (r << 16) | (g << 8) | b);
        }
    }
    PngFixture fixture(w, h, 8, 6);
    fixture.interlaced = true;
    auto image = decode_png(make_png(fixture, adam7_scanlines(packed, w, h, 4)));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels, expected);
}

TEST(DecodePng, ChecksumMismatchesAreTolerated)
{
    const Bytes packed = {9, 8, 7, 6, 5, 4};
    // The Adler-32 case keeps correct CRCs and the other way round, so each tolerance is tested
    // alone before both together.
    for (auto [crcs, adler] : {std::pair{true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(std::string("bad crcs ") + (crcs ? "yes" : "no") + ", bad adler " + (adler ? "yes" : "no"));
        PngFixture fixture(2, 1, 8, 2);
        fixture.bad_crcs = crcs;
        fixture.bad_adler = adler;
        auto image = decode_image(make_png(fixture, scanlines(packed, 6)));
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->pixels, (std::vector<std::uint32_t>{0xFF090807, 0xFF060504}));
    }
}

TEST(DecodePng, PixelLimitIsCheckedOnTheHeader)
{
    struct Case { std::uint32_t w, h; bool accepted; };
    // Complete 1-bit grey images, so that only the size can make them fail.
    for (Case c : {Case{4096, 4096, true}, Case{4097, 4096, false}, Case{4096, 4097, false}, Case{1, 16777217, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // One bit per pixel, rounded up to whole bytes: 4097 columns need 513. This keeps even the
        // largest raw image near 2 MB for the 4096-wide cases.
        std::size_t row_bytes = (c.w + 7) / 8;
        // Zeros serve both as filter type 0 and as black pixels. 4097 x 4096 is 16,781,312 pixels,
        // just past the limit of 16,777,216, and 1 x 16777217 is past it by one, which shows that
        // the product counts and not the longer side.
        Bytes raw(std::size_t(c.h) * (row_bytes + 1), 0);
        auto image = decode_image(make_png(PngFixture(c.w, c.h, 1, 0), raw));
        ASSERT_EQ(image.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(image->pixels.size(), std::size_t(c.w) * c.h);
            EXPECT_EQ(image->pixels.back(), 0xFF000000u);
        }
    }
}

TEST(DecodeImage, MalformedInputGivesNothing)
{
    const Bytes good = make_png(PngFixture(2, 1, 8, 2), scanlines({1, 2, 3, 4, 5, 6}, 6));
    // The front half still has the signature, so the failure has to come from the missing rest.
    Bytes truncated_png(good.begin(), good.begin() + long(good.size() / 2));
    Bytes jpeg_garbage = {0xFF, 0xD8};
    for (int i = 0; i < 64; ++i)
        jpeg_garbage.push_back(std::uint8_t(i * 37));
    Bytes gif_header_only = {'G', 'I', 'F', '8', '9', 'a'};
    Bytes png_zero_width = make_png(PngFixture(0, 1, 8, 0), {0, 0});
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"one byte", {0x89}},
        {"png signature only", Bytes(good.begin(), good.begin() + 8)},
        {"png cut in half", truncated_png},
        {"png of width 0", png_zero_width},
        {"FF D8 then garbage is a failed JPEG, not retried as PNG", jpeg_garbage},
        {"gif fixture only", gif_header_only},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(decode_image(bytes).has_value());
    }
}

// ------------------------------------------------------------ JPEG decoding

TEST(DecodeJpeg, ColourSpacesBecomeOpaqueArgb)
{
    struct Case {
        const char* name;
        int components;
        J_COLOR_SPACE in_space, file_space;
        // One pixel in the channel order of in_space; flat_samples repeats it over the image. A
        // flat picture loses almost nothing in compression, which keeps the comparison tight.
        Bytes pixel;
        // For {200, 100, 50, 128} the channels are 200 * 128 / 255 = 100 (0x64), 100 * 128 / 255 =
        // 50 (0x32) and 50 * 128 / 255 = 25 (0x19).
        std::uint32_t expected;
    };
    // CMYK as Adobe stores it (inverted); each channel comes out times k / 255.
    const std::vector<Case> cases = {
        {"rgb", 3, JCS_RGB, JCS_YCbCr, {200, 100, 50}, 0xFFC86432},
        {"grey", 1, JCS_GRAYSCALE, JCS_GRAYSCALE, {0x77}, 0xFF777777},
        {"cmyk", 4, JCS_CMYK, JCS_CMYK, {200, 100, 50, 128}, 0xFF643219},
        {"ycck", 4, JCS_CMYK, JCS_YCCK, {200, 100, 50, 128}, 0xFF643219},
        {"cmyk with full k", 4, JCS_CMYK, JCS_CMYK, {255, 0, 128, 255}, 0xFFFF0080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t w = 16, h = 8;
        auto image = decode_image(make_jpeg(w, h, c.components, c.in_space, c.file_space,
                                            flat_samples(w, h, c.pixel)));
        ASSERT_TRUE(image.has_value());
        ASSERT_EQ(image->width, w);
        ASSERT_EQ(image->height, h);
        ASSERT_EQ(image->pixels.size(), std::size_t(w) * h);
        for (std::uint32_t p : image->pixels)
            ASSERT_TRUE(channels_near(p, c.expected, 3));
    }
}

TEST(DecodeJpeg, ProgressiveFileDecodes)
{
    // The edge at column 16 lies on a border between 8 x 8 blocks, so every block is flat and no
    // ringing disturbs the two values: 30 is 0x1E, 220 is 0xDC.
    Bytes samples;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            samples.push_back(std::uint8_t(x < 16 ? 30 : 220));
    auto image = decode_image(make_jpeg(32, 24, 1, JCS_GRAYSCALE, JCS_GRAYSCALE, samples, true));
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(channels_near(image->pixels[0], 0xFF1E1E1E, 3));
    EXPECT_TRUE(channels_near(image->pixels[31], 0xFFDCDCDC, 3));
}

TEST(DecodeJpeg, OversizedHeaderIsRefused)
{
    // A complete 4097 x 4096 file: the size alone makes it fail.
    Bytes over = make_jpeg(4097, 4096, 1, JCS_GRAYSCALE, JCS_GRAYSCALE, Bytes(4097u * 4096u, 0x55));
    EXPECT_FALSE(decode_image(over).has_value());
    // Same construction with one column less, exactly 16,777,216 pixels. Its success shows that
    // the size was what failed above.
    Bytes at_limit = make_jpeg(4096, 4096, 1, JCS_GRAYSCALE, JCS_GRAYSCALE, Bytes(4096u * 4096u, 0x55));
    auto image = decode_image(at_limit);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels.size(), 4096u * 4096u);

    // A small file whose fixture claims 65500 x 65500 (17 GB of pixels) is
    // refused on the fixture; were it not, the output buffer would be taken.
    for (bool progressive : {false, true}) {
        // The baseline file has an SOF0 marker and the progressive one an SOF2; patch_jpeg_size
        // handles both.
        Bytes small = make_jpeg(8, 8, 3, JCS_RGB, JCS_YCbCr, flat_samples(8, 8, {1, 2, 3}), progressive);
        // 65500 is the largest side libjpeg itself accepts, so its own dimension check does not
        // step in ahead of the pixel limit.
        patch_jpeg_size(small, 65500, 65500);
        EXPECT_FALSE(decode_image(small).has_value());
    }
}

TEST(DecodeJpeg, TruncatedFileFails)
{
    Bytes samples;
    for (int i = 0; i < 64 * 64 * 3; ++i)
        samples.push_back(std::uint8_t(i * 7));
    Bytes whole = make_jpeg(64, 64, 3, JCS_RGB, JCS_YCbCr, samples);
    // The whole file has to decode first; otherwise the failure below would prove nothing about
    // the cut.
    ASSERT_TRUE(decode_image(whole).has_value());
    Bytes cut(whole.begin(), whole.begin() + long(whole.size() * 2 / 3));
    // libjpeg's stock memory source treats an early end as a mere warning and lets decoding finish
    // with filler, so a failure is expected here where plain libjpeg use would yield a picture.
    EXPECT_FALSE(decode_image(cut).has_value());
}

// ------------------------------------------------------------- GIF decoding

const std::vector<GifColorType> kColours = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

TEST(DecodeGif, FrameIsPlacedOnItsCanvasAndGrowsIt)
{
    // The frame ends at 10 + 5 = 15, beyond the 4 x 4 screen, so the canvas becomes 15 x 15. Its
    // first and last pixels get their own colours to catch a shifted or flipped frame.
    GifFrame frame(10, 10, 5, 5, std::vector<GifPixelType>(25, 1));
    frame.indexes[0] = 2;
    frame.indexes[24] = 3;
    auto image = decode_image(make_gif(4, 4, kColours, {frame}));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, 15u);
    ASSERT_EQ(image->height, 15u);
    for (std::uint32_t y = 0; y < 15; ++y) {
        for (std::uint32_t x = 0; x < 15; ++x) {
            std::uint32_t p = image->pixels[y * 15 + x];
            // Canvas outside the frame is fully transparent, not the background colour.
            if (x < 10 || y < 10)
                ASSERT_EQ(p, 0u) << x << "," << y;
            else if (x == 10 && y == 10)
                ASSERT_EQ(p, 0xFF00FF00u);
            else if (x == 14 && y == 14)
                ASSERT_EQ(p, 0xFF0000FFu);
            else
                ASSERT_EQ(p, 0xFFFF0000u) << x << "," << y;
        }
    }
}

TEST(DecodeGif, FrameInsideALargerScreenKeepsTheScreenSize)
{
    GifFrame frame(1, 2, 2, 1, {1, 3});
    auto image = decode_image(make_gif(5, 4, kColours, {frame}));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, 5u);
    ASSERT_EQ(image->height, 4u);
    std::vector<std::uint32_t> expected(20, 0);
    // Row 2 of a canvas 5 wide, columns 1 and 2: entries 11 and 12.
    expected[2 * 5 + 1] = 0xFFFF0000;
    expected[2 * 5 + 2] = 0xFF0000FF;
    EXPECT_EQ(image->pixels, expected);
}

TEST(DecodeGif, OnlyTheFirstFrameTransparencyAndLocalColours)
{
    // Index 1 must give the local colour {10, 20, 30}, 0xFF0A141E; the global palette would give
    // red. The transparent index 2 becomes plain 0, without the colour bits that a PNG tRNS pixel
    // keeps.
    GifFrame first(0, 0, 3, 1, {1, 2, 3});
    first.transparent = 2;
    first.local_colors = {{9, 9, 9}, {10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    // Paints the same three pixels with index 0, so drawing this frame too would turn them black.
    GifFrame second(0, 0, 3, 1, {0, 0, 0});
    // giflib's encoder drops (and leaks) a local map when the next frame has none.
    second.local_colors = kColours;
    auto image = decode_image(make_gif(3, 1, kColours, {first, second}));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->pixels, (std::vector<std::uint32_t>{0xFF0A141E, 0x00000000, 0xFF46505A}));
}

TEST(DecodeGif, InterlacedFrameRowsAreReordered)
{
    // Eleven rows give every interlace pass at least one row, and the passes have different
    // lengths.
    const int h = 11;
    GifFrame frame(0, 0, 1, h, {});
    frame.interlaced = true;
    for (int y = 0; y < h; ++y)
        frame.indexes.push_back(GifPixelType(y));
    // Red is ten times the index, so each pixel names its row. Eleven colours are used, but the
    // map needs a power of two, hence 16.
    std::vector<GifColorType> ramp;
    for (int i = 0; i < 16; ++i)
        ramp.push_back({GifByteType(i * 10), 0, 0});
    auto image = decode_image(make_gif(1, h, ramp, {frame}));
    ASSERT_TRUE(image.has_value());
    for (int y = 0; y < h; ++y)
        EXPECT_EQ(image->pixels[std::size_t(y)], 0xFF000000u | (std::uint32_t(y * 10) << 16)) << "row " << y;
}

TEST(DecodeGif, CanvasPixelLimit)
{
    // A single pixel keeps the files small; the canvas size alone decides the outcome.
    GifFrame dot(0, 0, 1, 1, {1});
    EXPECT_TRUE(decode_image(make_gif(4096, 4096, kColours, {dot})).has_value());
    EXPECT_FALSE(decode_image(make_gif(4097, 4096, kColours, {dot})).has_value());
    // The frame's far corner stretches the canvas past the limit too.
    GifFrame far(4096, 0, 1, 1, {1});
    // The frame reaches column 4096 + 1 = 4097, and 4097 * 4096 is over the limit although the
    // declared screen is 1 x 4096.
    EXPECT_FALSE(decode_image(make_gif(1, 4096, kColours, {far})).has_value());
}

TEST(DecodeGif, DamagedFilesFail)
{
    GifFrame frame(0, 0, 8, 8, std::vector<GifPixelType>(64, 1));
    for (int i = 0; i < 64; ++i)
        frame.indexes[std::size_t(i)] = GifPixelType(i % 4);
    Bytes whole = make_gif(8, 8, kColours, {frame});
    ASSERT_TRUE(decode_image(whole).has_value());
    // Takes away the trailer and the block terminator and reaches into the frame's data before
    // them.
    Bytes cut(whole.begin(), whole.end() - 12);
    EXPECT_FALSE(decode_image(cut).has_value());
    // A properly closed file without an image: there is no first frame to return.
    Bytes no_frame = make_gif(8, 8, kColours, {});
    EXPECT_FALSE(decode_image(no_frame).has_value());
}

// ------------------------------------------------------------- PNG encoding

std::vector<std::string> chunk_types(const Bytes& png)
{
    std::vector<std::string> types;
    // Starts behind the 8-byte signature. A chunk has 12 bytes besides its data (length, type,
    // CRC), so the condition ensures that the length and type can be read.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        std::uint32_t len = (std::uint32_t(png[at]) << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        types.emplace_back(reinterpret_cast<const char*>(&png[at + 4]), 4);
        // IHDR with its 13 data bytes moves `at` from 8 to 33. CRCs are stepped over, not
        // verified.
        at += 12 + len;
    }
    return types;
}

TEST(EncodePng, OnePixelWithAlphaRoundTrips)
{
    // Half-transparent with unequal channels, so premultiplying or swapping channels would change
    // the result.
    const std::vector<std::uint32_t> pixels = {0x80102030};
    auto png = encode_png(pixels, 1, 1);
    ASSERT_TRUE(png.has_value());
    const Bytes signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Signature (8) plus a full IHDR chunk (25). This also guards the comparisons below, which
    // read up to byte 29.
    ASSERT_GE(png->size(), 33u);
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png->begin()));
    // IHDR: 1 x 1, depth 8, colour type 6, compression 0, filter 0, no interlace.
    const Bytes ihdr = {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0};
    // Offset 16 skips the signature, the chunk length and the chunk type.
    EXPECT_TRUE(std::equal(ihdr.begin(), ihdr.end(), png->begin() + 16));
    auto types = chunk_types(*png);
    // front() and back() must not be called on an empty vector.
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), "IHDR");
    EXPECT_EQ(types.back(), "IEND");
    for (std::size_t i = 1; i + 1 < types.size(); ++i)
        EXPECT_EQ(types[i], "IDAT");

    auto back = decode_image(*png);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->pixels, pixels);
}

TEST(EncodePng, LargerImageRoundTripsExactly)
{
    const std::uint32_t w = 67, h = 41;
    std::vector<std::uint32_t> pixels;
    // A fixed seed makes the noise the same on every run, so a failure can be repeated.
    std::uint32_t state = 12345;
    for (std::uint32_t i = 0; i < w * h; ++i) {
        // Unsigned arithmetic wraps modulo 2^32 by definition. The noise also fills the alpha
        // byte. The smooth pixels depend on the row alone; the last row, 40, gives 0xFF785028, so
        // no channel carries into the next.
        state = state * 1103515245u + 12345u;
        // Smooth areas and noise, so that several row filters get chosen.
        pixels.push_back(i % 3 == 0 ? state : 0xFF000000u | (i / w) * 0x030201u);
    }
    auto png = encode_png(pixels, w, h);
    ASSERT_TRUE(png.has_value());
    auto back = decode_image(*png);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, w);
    EXPECT_EQ(back->height, h);
    EXPECT_EQ(back->pixels, pixels);
}

TEST(EncodePng, BadArgumentsGiveNothing)
{
    const std::vector<std::uint32_t> four(4, 0xFFFFFFFF);
    EXPECT_FALSE(encode_png(four, 0, 4).has_value());
    EXPECT_FALSE(encode_png(four, 4, 0).has_value());
    EXPECT_FALSE(encode_png(four, 3, 1).has_value());
    EXPECT_FALSE(encode_png(four, 4, 4).has_value());
    // Here 0 * 0 matches the empty span, so the size comparison would pass and only the check for
    // zero can refuse it.
    EXPECT_FALSE(encode_png({}, 0, 0).has_value());
    // The same four pixels with fitting dimensions succeed, so the refusals above come from the
    // dimensions.
    EXPECT_TRUE(encode_png(four, 2, 2).has_value());
}

} // namespace
