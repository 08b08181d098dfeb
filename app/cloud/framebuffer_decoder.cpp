// app/cloud framebuffer decoder (see the header).
#include "app/cloud/framebuffer_decoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace zrv::app {

namespace {

// m_tile holds 64 * 64 pixels, so a larger value here would write past its end.
constexpr int TILE = 64;
constexpr std::uint32_t OPAQUE_BLACK = 0xFF000000u;

constexpr std::int32_t ENCODING_RAW = 0;
constexpr std::int32_t ENCODING_COPY_RECT = 1;
constexpr std::int32_t ENCODING_ZRLE = 16;
constexpr std::int32_t ENCODING_DESKTOP_SIZE = -223;

// Nothing a peer sends may make one rectangle's inflated data larger than
// the framebuffer itself at its largest (4096 x 4096 x 4 bytes).
constexpr std::size_t MAX_INFLATED = std::size_t(MAX_RFB_SCREEN_SIDE) * MAX_RFB_SCREEN_SIDE * 4;

std::uint32_t pixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return OPAQUE_BLACK | std::uint32_t(blue) << 16 | std::uint32_t(green) << 8 | red;
}

// Takes three bytes in one call, so a colour cut short throws before any of it is used.
std::uint32_t cpixel(ByteReader& in)
{
    auto rgb = in.take(3);
    return pixel(rgb[0], rgb[1], rgb[2]);
}

// 1 plus every byte read, reading on while the byte was 255.
std::size_t run_length(ByteReader& in)
{
    // Bytes 255, 255, 10 give 1 + 255 + 255 + 10 = 521; a length that ends exactly on 255 needs a
    // following 0 byte.
    std::size_t length = 1;
    for (std::uint8_t b = 255; b == 255;) {
        b = in.u8();
        length += b;
    }
    return length;
}

void check_side(int side)
{
    if (side < 0 || side > MAX_RFB_SCREEN_SIDE)
        throw RfbDecodeError(RFB_STRANGE_DATA_TEXT);
}

// The most ZRLE data a legal rectangle can carry: plain RLE of single
// pixels is 4 bytes a pixel, and a tile adds at most its subencoding and a
// 127-colour palette.
std::size_t largest_zrle(int width, int height)
{
    // Rounds up so that partial edge tiles count: a width of 65 makes two columns of tiles. The
    // 382 below is one subencoding byte plus 127 colours of 3 bytes.
    std::size_t tiles = std::size_t((width + TILE - 1) / TILE) * std::size_t((height + TILE - 1) / TILE);
    return std::min(std::size_t(width) * std::size_t(height) * 4 + tiles * 382, MAX_INFLATED);
}

} // namespace

std::uint8_t ByteReader::u8()
{
    return take(1)[0];
}

std::uint16_t ByteReader::u16()
{
    auto b = take(2);
    return std::uint16_t(b[0] << 8 | b[1]);
}

std::uint32_t ByteReader::u32()
{
    auto b = take(4);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

std::span<const std::uint8_t> ByteReader::take(std::size_t n)
{
    // Compares with what is left rather than adding n to the position, since that sum could wrap
    // for a huge n. The position never passes the end, so the subtraction cannot wrap.
    if (n > m_data.size() - m_pos)
        throw RfbRangeError("screen data ends early");
    // The span points into the reader's own data and is not a copy, so it must not outlive the
    // buffer the reader was given.
    auto part = m_data.subspan(m_pos, n);
    m_pos += n;
    return part;
}

struct ZrleInflater::Stream {
    z_stream z {};
    bool ready = false;
};

ZrleInflater::ZrleInflater() : m_stream(std::make_unique<Stream>())
{
    // A failed init does not throw here; it is remembered, inflate() then throws on every call and
    // the destructor skips inflateEnd.
    m_stream->ready = inflateInit(&m_stream->z) == Z_OK;
}

ZrleInflater::~ZrleInflater()
{
    if (m_stream->ready)
        inflateEnd(&m_stream->z);
}

std::vector<std::uint8_t> ZrleInflater::inflate(std::span<const std::uint8_t> compressed, std::size_t limit)
{
    if (!m_stream->ready)
        throw RfbRangeError("no zlib stream");
    z_stream& z = m_stream->z;
    // zlib's input pointer is not const by default, but inflate only reads through it.
    z.next_in = const_cast<Bytef*>(compressed.data());
    z.avail_in = uInt(compressed.size());
    std::vector<std::uint8_t> out;
    std::uint8_t chunk[65536];
    for (;;) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        // State stays in z between calls, because later rectangles may refer back to bytes
        // inflated for earlier ones.
        const int status = ::inflate(&z, Z_SYNC_FLUSH);
        if (status != Z_OK && status != Z_BUF_ERROR && status != Z_STREAM_END)
            throw RfbRangeError("bad zlib data");
        const std::size_t produced = sizeof chunk - z.avail_out;
        // Checked before the append, so out never exceeds limit and the subtraction cannot wrap.
        // At most one chunk is inflated beyond the limit before the throw.
        if (produced > limit - out.size())
            throw RfbDecodeError(RFB_STRANGE_DATA_TEXT);
        out.insert(out.end(), chunk, chunk + produced);
        // Done once the input is used up and the output no longer fills
        // the chunk; Z_BUF_ERROR means no progress is possible.
        if (status != Z_OK || (z.avail_in == 0 && z.avail_out != 0))
            break;
    }
    return out;
}

FramebufferDecoder::FramebufferDecoder(int width, int height)
{
    resize(width, height);
}

void FramebufferDecoder::resize(int width, int height)
{
    check_side(width);
    check_side(height);
    m_width = width;
    m_height = height;
    // The old picture is dropped, not scaled or kept. Pointers and spans into the earlier pixels
    // may dangle after this.
    m_pixels.assign(std::size_t(width) * std::size_t(height), OPAQUE_BLACK);
}

std::span<const std::uint8_t> FramebufferDecoder::pixelBytes() const
{
    return { reinterpret_cast<const std::uint8_t*>(m_pixels.data()), m_pixels.size() * 4 };
}

void FramebufferDecoder::decodeUpdate(std::span<const std::uint8_t> body)
{
    ByteReader in(body);
    in.u8(); // padding
    const int count = in.u16();
    for (int i = 0; i < count; ++i) {
        // Fields are read in separate statements because wire order matters: x, y, width, height,
        // then encoding.
        Rect r;
        r.x = in.u16();
        r.y = in.u16();
        r.width = in.u16();
        r.height = in.u16();
        const std::int32_t encoding = in.s32();
        switch (encoding) {
        case ENCODING_RAW:
            // The full payload is consumed even when the rectangle is partly or wholly off the
            // screen, so the next header is read from the right place.
            decodeRaw(r, in.take(std::size_t(r.width) * std::size_t(r.height) * 4));
            break;
        case ENCODING_COPY_RECT: {
            const int source_x = in.u16();
            const int source_y = in.u16();
            copyRect(r, source_x, source_y);
            break;
        }
        case ENCODING_ZRLE: {
            // Sides are checked before any inflating, since the output limit is computed from
            // them.
            check_side(r.width);
            check_side(r.height);
            auto compressed = in.take(in.u32());
            // Inflating happens even for a rectangle that lies off the screen: skipping it would
            // leave the shared stream without history that the next one needs.
            decodeZrle(r, m_inflater.inflate(compressed, largest_zrle(r.width, r.height)));
            break;
        }
        case ENCODING_DESKTOP_SIZE:
            // Carries no payload, and its x and y are ignored. Later rectangles of the same body
            // are clipped to the new size.
            resize(r.width, r.height);
            break;
        default:
            // The length of an unknown rectangle is unknown too, so it cannot be skipped and the
            // rest of the body is given up.
            throw RfbDecodeError(RFB_STRANGE_ENCODING_TEXT + std::to_string(encoding) + ")");
        }
    }
}

void FramebufferDecoder::decodeRaw(const Rect& r, std::span<const std::uint8_t> payload)
{
    // Positions come from unsigned fields, so only the right and bottom edges need clipping: width
    // 100 at x 1000 on a 1024 wide screen leaves 24 columns. A negative row count just skips the
    // loop.
    const int rows = std::min(r.height, m_height - r.y);
    const int columns = std::min(r.width, m_width - r.x);
    if (columns <= 0)
        return;
    for (int j = 0; j < rows; ++j) {
        // Source rows advance by the full rectangle width, not by the clipped columns, or every
        // row after the first would be skewed. The fourth byte of each pixel is ignored.
        const std::uint8_t* from = payload.data() + std::size_t(j) * std::size_t(r.width) * 4;
        std::uint32_t* to = &m_pixels[std::size_t(r.y + j) * std::size_t(m_width) + std::size_t(r.x)];
        for (int i = 0; i < columns; ++i, from += 4)
            to[i] = pixel(from[0], from[1], from[2]);
    }
}

void FramebufferDecoder::copyRect(const Rect& r, int source_x, int source_y)
{
    // One count clips source and target together by using whichever starts further right. On an
    // 800 wide screen, copying 200 columns from x 700 to x 100 moves 100.
    const int columns = std::min(r.width, m_width - std::max(source_x, r.x));
    const int rows = std::min(r.height, m_height - std::max(source_y, r.y));
    if (columns <= 0 || rows <= 0)
        return;
    // Moving down copies from the bottom row up, so no row is overwritten
    // before it was copied; memmove handles overlap within a row.
    const bool down = source_y < r.y;
    for (int k = 0; k < rows; ++k) {
        const int row = down ? rows - 1 - k : k;
        std::memmove(&m_pixels[std::size_t(r.y + row) * std::size_t(m_width) + std::size_t(r.x)],
            &m_pixels[std::size_t(source_y + row) * std::size_t(m_width) + std::size_t(source_x)],
            std::size_t(columns) * 4);
    }
}

void FramebufferDecoder::decodeZrle(const Rect& r, std::span<const std::uint8_t> data)
{
    ByteReader in(data);
    for (int tile_y = r.y; tile_y < r.y + r.height; tile_y += TILE) {
        // Tiles at the right and bottom edges are smaller: a height of 100 gives rows of tiles 64
        // and 36 high.
        const int tile_height = std::min(TILE, r.y + r.height - tile_y);
        for (int tile_x = r.x; tile_x < r.x + r.width; tile_x += TILE) {
            const int tile_width = std::min(TILE, r.x + r.width - tile_x);
            // Tiles carry no length, so each must be decoded to find the next, even if putTile
            // then clips it away entirely.
            decodeTile(in, tile_width, tile_height);
            putTile(tile_x, tile_y, tile_width, tile_height);
        }
    }
}

void FramebufferDecoder::decodeTile(ByteReader& in, int tile_width, int tile_height)
{
    const std::size_t count = std::size_t(tile_width) * std::size_t(tile_height);
    // Pixels are packed tile_width to a row, not 64, and putTile reads them back with the same
    // stride. The buffer is reused, so every branch has to fill all count pixels or throw.
    std::uint32_t* tile = m_tile.data();
    const int sub = in.u8();
    if (sub == 0) {
        for (std::size_t i = 0; i < count; ++i)
            tile[i] = cpixel(in);
    } else if (sub == 1) {
        std::fill(tile, tile + count, cpixel(in));
    } else if (sub <= 16) {
        for (int i = 0; i < sub; ++i)
            m_palette[i] = cpixel(in);
        // Palettes of 2 use 1 bit per pixel, 3 to 4 use 2 bits, and 5 to 16 use 4 bits.
        const int bits = sub == 2 ? 1 : sub <= 4 ? 2 : 4;
        // Each row starts on a fresh byte: 36 pixels of 1 bit take 5 bytes, the last one half
        // used.
        const std::size_t row_bytes = (std::size_t(tile_width) * bits + 7) / 8;
        for (int j = 0; j < tile_height; ++j) {
            auto row = in.take(row_bytes);
            for (int i = 0; i < tile_width; ++i) {
                const int bit = i * bits;
                // The leftmost pixel sits in the highest bits. With 2 bits and i = 5, bit is 10,
                // so row[1] is shifted right by 8 - 2 - 2 = 4 and masked with 3.
                const int index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
                tile[std::size_t(j) * std::size_t(tile_width) + std::size_t(i)] = m_palette[index];
            }
        }
    } else if (sub == 128) {
        for (std::size_t done = 0; done < count;) {
            const std::uint32_t colour = cpixel(in);
            // A run may cross row ends, as the tile is one flat array, but is cut at the tile's
            // end so the fill stays inside the buffer. It is at least 1, so the loop always
            // advances.
            const std::size_t run = std::min(run_length(in), count - done);
            std::fill(tile + done, tile + done + run, colour);
            done += run;
        }
    } else if (sub >= 130) {
        // 130 means 2 colours and 255 means 127, which fits the 128 slots.
        for (int i = 0; i < sub - 128; ++i)
            m_palette[i] = cpixel(in);
        for (std::size_t done = 0; done < count;) {
            const std::uint8_t b = in.u8();
            // Indices are not checked against the palette just read: a slot
            // beyond it still holds a colour of an earlier tile.
            const std::uint32_t colour = m_palette[b & 127];
            // The top bit announces a run: 0x85 is slot 5 followed by length bytes, while 0x05 is
            // a single pixel of slot 5.
            const std::size_t run = (b & 128) ? std::min(run_length(in), count - done) : 1;
            std::fill(tile + done, tile + done + run, colour);
            done += run;
        }
    } else {
        throw RfbDecodeError(RFB_STRANGE_DATA_TEXT); // 17 to 127, and 129
    }
}

void FramebufferDecoder::putTile(int x, int y, int tile_width, int tile_height)
{
    // Either count can be zero or negative for a tile beyond the edge; the loop condition then
    // keeps memcpy from getting a negative size.
    const int columns = std::min(tile_width, m_width - x);
    const int rows = std::min(tile_height, m_height - y);
    for (int j = 0; j < rows && columns > 0; ++j)
        std::memcpy(&m_pixels[std::size_t(y + j) * std::size_t(m_width) + std::size_t(x)],
            &m_tile[std::size_t(j) * std::size_t(tile_width)], std::size_t(columns) * 4);
}

} // namespace zrv::app
