// frame: the picture of one game session.
#include "frame/frame.h"

#include <algorithm>
#include <limits>

namespace zrv {

namespace {

// The sum is formed in 64 bits, where two 32-bit values cannot overflow, and then clamped:
// INT32_MAX - 500 plus 2000 gives INT32_MAX, not a negative number.
std::int32_t saturating_add(std::int32_t a, std::int32_t b)
{
    std::int64_t sum = std::int64_t(a) + b;
    sum = std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    return std::int32_t(sum);
}

// The caller must provide four bytes at out for each pixel. Shifting makes the byte order
// independent of the machine's endianness: 0x80112233 becomes 11 22 33 80.
void write_rgba_into(std::span<const std::uint32_t> pixels, std::uint8_t* out)
{
    for (std::uint32_t argb : pixels) {
        out[0] = std::uint8_t(argb >> 16);
        out[1] = std::uint8_t(argb >> 8);
        out[2] = std::uint8_t(argb);
        out[3] = std::uint8_t(argb >> 24);
        out += 4;
    }
}

} // namespace

// The block is sized from the raised members, which works because m_width and m_height are
// declared before m_pixels and so are initialised first.
FrameBuffer::FrameBuffer(std::uint32_t width, std::uint32_t height)
    : m_width(std::max<std::uint32_t>(width, 1))
    , m_height(std::max<std::uint32_t>(height, 1))
    , m_pixels(std::size_t(m_width) * m_height, OPAQUE_BLACK)
{
}

void FrameBuffer::resize(std::uint32_t width, std::uint32_t height)
{
    width = std::max<std::uint32_t>(width, 1);
    height = std::max<std::uint32_t>(height, 1);
    if (width == m_width && height == m_height)
        return;
    // Build the new block first so that a failed allocation leaves the old
    // picture and size intact.
    std::vector<std::uint32_t> pixels(std::size_t(width) * height, OPAQUE_BLACK);
    // Nothing from here on can throw, so block and size change together; the old block is freed on
    // return.
    m_pixels.swap(pixels);
    m_width = width;
    m_height = height;
}

void FrameBuffer::clear(std::uint32_t colour)
{
    std::fill(m_pixels.begin(), m_pixels.end(), colour);
}

void FrameBuffer::copy_from(std::span<const std::uint32_t> source, std::uint32_t width, std::uint32_t height)
{
    if (width == 0 || height == 0 || source.size() != std::size_t(width) * height)
        return;
    resize(width, height);
    std::copy(source.begin(), source.end(), m_pixels.begin());
}

void FrameBuffer::fill_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour)
{
    // The right and bottom ends come from the unclipped x and y, so a part cut off at the left is
    // not added at the right. On a 4-wide buffer, x = -5 and w = 10 end at 5, cut to 4, and fill
    // columns 0 to 3.
    std::int64_t x0 = std::max<std::int32_t>(x, 0);
    std::int64_t y0 = std::max<std::int32_t>(y, 0);
    std::int64_t x1 = std::min<std::int64_t>(saturating_add(x, w), m_width);
    std::int64_t y1 = std::min<std::int64_t>(saturating_add(y, h), m_height);
    // This also catches zero and negative sizes, whose end is not past their start.
    if (x0 >= x1 || y0 >= y1)
        return;
    for (std::int64_t row = y0; row < y1; ++row) {
        auto line = m_pixels.begin() + std::ptrdiff_t(row * m_width);
        std::fill(line + x0, line + x1, colour);
    }
}

void FrameBuffer::draw_rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour)
{
    if (w <= 0 || h <= 0)
        return;
    fill_rect(x, y, w, 1, colour);
    // h is at least 1 here, so h - 1 cannot overflow; y = 1 with h = 3 puts the bottom edge on row
    // 3.
    fill_rect(x, saturating_add(y, h - 1), w, 1, colour);
    fill_rect(x, y, 1, h, colour);
    fill_rect(saturating_add(x, w - 1), y, 1, h, colour);
}

std::vector<std::uint8_t> FrameBuffer::to_rgba_bytes() const
{
    std::vector<std::uint8_t> out(m_pixels.size() * 4);
    write_rgba_into(m_pixels, out.data());
    return out;
}

std::size_t FrameBuffer::write_rgba(std::vector<std::uint8_t>& out) const
{
    out.resize(m_pixels.size() * 4);
    write_rgba_into(m_pixels, out.data());
    return m_pixels.size();
}

} // namespace zrv
