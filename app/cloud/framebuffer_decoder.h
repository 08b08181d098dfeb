// app/cloud framebuffer decoder: the pixels of one remote framebuffer, and
// the RFB rectangles (Raw, CopyRect, ZRLE, DesktopSize) of FramebufferUpdate
// bodies applied to them, with the one zlib stream that carries a
// connection's ZRLE data.
//
// Every length comes from the peer, so every read goes through one
// bounds-checked reader, and sizes are capped before anything is allocated.
// A decoder and its inflater belong to one thread. No Qt.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace zrv::app {

// The largest framebuffer side accepted from a peer; the RFB client checks
// ServerInit against the same number.
inline constexpr int MAX_RFB_SCREEN_SIDE = 4096;

inline constexpr const char* RFB_STRANGE_ENCODING_TEXT = "Mã Hóa Màn Hình Lạ (";
inline constexpr const char* RFB_STRANGE_DATA_TEXT = "Dữ Liệu Màn Hình Lạ";
// What callers show for a body cut short (RfbRangeError) or any other
// decoding failure.
inline constexpr const char* RFB_DECODE_FAILED_TEXT = "Lỗi Giải Mã Màn Hình";

// A failure with a user text: an unknown encoding, a forbidden ZRLE
// subencoding, or a size beyond what the wire may carry.
struct RfbDecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The data ended before what its headers announce.
struct RfbRangeError : std::out_of_range {
    using std::out_of_range::out_of_range;
};

// Big-endian reads over bytes that throw RfbRangeError instead of reading
// past the end.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : m_data(data) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::int32_t s32() { return static_cast<std::int32_t>(u32()); }
    // The next n bytes, consumed.
    std::span<const std::uint8_t> take(std::size_t n);
    std::size_t position() const { return m_pos; }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
};

// One zlib stream (with header and checksum, 32 KiB window) for the life of
// a connection: every ZRLE rectangle continues it, so it is never reset.
class ZrleInflater {
public:
    ZrleInflater();
    ~ZrleInflater();
    ZrleInflater(const ZrleInflater&) = delete;
    ZrleInflater& operator=(const ZrleInflater&) = delete;

    // All output of one rectangle's compressed bytes, fed with a sync
    // flush. More than `limit` bytes of output is RfbDecodeError: no legal
    // rectangle inflates that far, so it is a bomb, not a picture.
    std::vector<std::uint8_t> inflate(std::span<const std::uint8_t> compressed, std::size_t limit);

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
};

class FramebufferDecoder {
public:
    // Owns its inflater: each place that decodes has its own pair.
    FramebufferDecoder(int width, int height);

    // A new all-black (opaque) screen of that size; a side above
    // MAX_RFB_SCREEN_SIDE or below 0 is RfbDecodeError.
    void resize(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Row-major, 0xFF000000 | blue << 16 | green << 8 | red: in memory the
    // bytes read R, G, B, 255.
    const std::vector<std::uint32_t>& pixels() const { return m_pixels; }
    std::span<const std::uint8_t> pixelBytes() const;

    // Applies every rectangle of one update body (padding byte, count,
    // rectangles). Throws RfbDecodeError or RfbRangeError; what was drawn
    // before the failure stays.
    void decodeUpdate(std::span<const std::uint8_t> body);

private:
    struct Rect {
        int x, y, width, height;
    };
    void decodeRaw(const Rect& r, std::span<const std::uint8_t> payload);
    void copyRect(const Rect& r, int source_x, int source_y);
    void decodeZrle(const Rect& r, std::span<const std::uint8_t> data);
    void decodeTile(ByteReader& in, int tile_width, int tile_height);
    void putTile(int x, int y, int tile_width, int tile_height);

    ZrleInflater m_inflater;
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
    std::vector<std::uint32_t> m_tile = std::vector<std::uint32_t>(64 * 64);
    std::uint32_t m_palette[128] = {};
};

} // namespace zrv::app
