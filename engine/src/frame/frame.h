// frame: the picture of one game session.
//
// A FrameBuffer is a plain owned block of 32-bit ARGB pixels (0xAARRGGBB,
// alpha not premultiplied), row by row from the top, with its size. The
// session thread creates it, the game renders into it, and the frame consumers
// of the engine API borrow it read-only for one callback to turn it into RGBA
// bytes. It has no lock of its own: one thread writes it at a time.
//
// Invariant: width >= 1, height >= 1 and pixels().size() == width * height.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zrv {

class FrameBuffer {
public:
    static constexpr std::uint32_t OPAQUE_BLACK = 0xFF000000u;

    // Both sides are raised to at least 1; every pixel opaque black.
    FrameBuffer(std::uint32_t width, std::uint32_t height);

    std::uint32_t width() const { return m_width; }
    std::uint32_t height() const { return m_height; }
    std::span<const std::uint32_t> pixels() const { return m_pixels; }
    // Writable view; its length is fixed, so the invariant holds.
    std::span<std::uint32_t> pixels() { return m_pixels; }
    std::uint32_t pixel(std::uint32_t x, std::uint32_t y) const { return m_pixels[std::size_t(y) * m_width + x]; }

    // Same size: nothing changes, the picture is kept (free, so a game may call
    // it every render). Another size: a new opaque black block. Sides >= 1.
    void resize(std::uint32_t width, std::uint32_t height);
    void clear(std::uint32_t colour);
    // Ignored when a side is 0 or source.size() != width * height; otherwise
    // resizes to that size and copies every pixel.
    void copy_from(std::span<const std::uint32_t> source, std::uint32_t width, std::uint32_t height);
    // Fills the rectangle clipped to the buffer; x + w and y + h saturate at the
    // 32-bit limits instead of wrapping.
    void fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour);
    // A 1-pixel outline (four fill_rect calls); nothing when w <= 0 or h <= 0.
    void draw_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour);

    // Each pixel as the bytes R, G, B, A; rows top to bottom.
    std::vector<std::uint8_t> to_rgba_bytes() const;
    // Same bytes into a caller-owned list whose storage is reused: its length
    // becomes exactly 4 * pixel count. Answers the pixel count.
    std::size_t write_rgba(std::vector<std::uint8_t>& out) const;

private:
    std::uint32_t m_width;
    std::uint32_t m_height;
    std::vector<std::uint32_t> m_pixels;
};

} // namespace zrv
