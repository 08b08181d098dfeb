// app/cloud tests: FramebufferUpdate bodies built by hand, and a deflater
// that continues one zlib stream across rectangles as a server does.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace zrv::app::testing {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& out, unsigned v)
{
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

inline void put32(Bytes& out, std::uint32_t v)
{
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}

inline void append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// A rectangle header and its payload.
inline Bytes rect(unsigned x, unsigned y, unsigned w, unsigned h, std::int32_t encoding, const Bytes& payload = {})
{
    Bytes out;
    put16(out, x);
    put16(out, y);
    put16(out, w);
    put16(out, h);
    put32(out, std::uint32_t(encoding));
    append(out, payload);
    return out;
}

// Padding, count, then the rectangles.
inline Bytes body(std::initializer_list<Bytes> rects)
{
    Bytes out { 0 };
    put16(out, unsigned(rects.size()));
    for (const Bytes& r : rects)
        append(out, r);
    return out;
}

inline Bytes cpixel(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return { r, g, b };
}

// The decoder's pixel value of a colour.
constexpr std::uint32_t argb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return 0xFF000000u | std::uint32_t(b) << 16 | std::uint32_t(g) << 8 | r;
}

class Deflater {
public:
    Deflater() { deflateInit(&m_z, Z_DEFAULT_COMPRESSION); }
    ~Deflater() { deflateEnd(&m_z); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // The next part of the stream, ended with a sync flush.
    Bytes compress(const Bytes& data)
    {
        Bytes out(deflateBound(&m_z, uLong(data.size())) + 64);
        m_z.next_in = const_cast<Bytef*>(data.data());
        m_z.avail_in = uInt(data.size());
        m_z.next_out = out.data();
        m_z.avail_out = uInt(out.size());
        deflate(&m_z, Z_SYNC_FLUSH);
        out.resize(out.size() - m_z.avail_out);
        return out;
    }
    // A ZRLE payload: length and compressed tile data.
    Bytes zrle(const Bytes& tiles)
    {
        Bytes compressed = compress(tiles);
        Bytes out;
        put32(out, std::uint32_t(compressed.size()));
        append(out, compressed);
        return out;
    }

private:
    z_stream m_z {};
};

} // namespace zrv::app::testing
