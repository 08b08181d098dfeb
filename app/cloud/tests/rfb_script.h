// app/cloud tests: RFB server bytes as the fake's screen socket sends them,
// and the client's messages as the tests expect them.
#pragma once

#include "app/cloud/tests/rfb_bodies.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

namespace zrv::app::testing {

inline QByteArray toQt(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

inline Bytes operator+(Bytes a, const Bytes& b)
{
    append(a, b);
    return a;
}

inline Bytes textBytes(const char* text)
{
    return Bytes(text, text + std::char_traits<char>::length(text));
}

// Version, security None offered and accepted, ServerInit of that size.
inline Bytes serverHandshake(unsigned width, unsigned height, const char* name = "tab")
{
    Bytes out = textBytes("RFB 003.008\n");
    append(out, { 1, 1 });
    put32(out, 0);
    put16(out, width);
    put16(out, height);
    out.insert(out.end(), 16, 0); // the server's pixel format, ignored
    put32(out, std::uint32_t(std::char_traits<char>::length(name)));
    append(out, textBytes(name));
    return out;
}

inline Bytes updateMessage(const Bytes& updateBody)
{
    return Bytes { 0 } + updateBody;
}

inline Bytes fenceMessage(std::uint32_t flags, const Bytes& payload)
{
    Bytes out { 248, 0, 0, 0 };
    put32(out, flags);
    out.push_back(std::uint8_t(payload.size()));
    append(out, payload);
    return out;
}

// Client messages.
inline Bytes updateRequest(bool incremental, unsigned width, unsigned height)
{
    Bytes out { 3, std::uint8_t(incremental), 0, 0, 0, 0 };
    put16(out, width);
    put16(out, height);
    return out;
}

inline Bytes continuousUpdates(bool enable, unsigned width, unsigned height)
{
    Bytes out { 150, std::uint8_t(enable), 0, 0, 0, 0 };
    put16(out, width);
    put16(out, height);
    return out;
}

inline Bytes keyEvent(std::uint32_t keysym, bool down)
{
    Bytes out { 4, std::uint8_t(down), 0, 0 };
    put32(out, keysym);
    return out;
}

inline Bytes pointerEvent(unsigned x, unsigned y, bool pressed)
{
    Bytes out { 5, std::uint8_t(pressed) };
    put16(out, x);
    put16(out, y);
    return out;
}

// A screen of four colour bands (quarters), as one Raw update.
inline Bytes rawFrame(unsigned width, unsigned height)
{
    Bytes pixels;
    pixels.reserve(std::size_t(width) * height * 4);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const unsigned band = (x * 2 / width) + (y * 2 / height) * 2;
            static constexpr std::uint8_t COLOURS[4][3] = { { 0xE0, 0x40, 0x30 }, { 0x30, 0xA0, 0x50 }, { 0x30, 0x60, 0xD0 }, { 0xF0, 0xD0, 0x40 } };
            pixels.insert(pixels.end(), { COLOURS[band][0], COLOURS[band][1], COLOURS[band][2], 0 });
        }
    }
    return updateMessage(body({ rect(0, 0, width, height, 0, pixels) }));
}

// One step of the fake's screen script.
inline nlohmann::ordered_json sendStep(const Bytes& bytes, bool perByte, int afterClient = 0)
{
    return { { "afterClient", afterClient }, { "send", toQt(bytes).toBase64().toStdString() }, { "perByte", perByte } };
}

inline nlohmann::ordered_json closeStep(int code, const char* reason = "", int afterClient = 0)
{
    return { { "afterClient", afterClient }, { "close", { { "code", code }, { "reason", reason } } } };
}

// The link dropped without a close frame.
inline nlohmann::ordered_json abortStep(int afterClient = 0)
{
    return { { "afterClient", afterClient }, { "abort", true } };
}

} // namespace zrv::app::testing
