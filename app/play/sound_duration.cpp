// app/play sound duration. The bytes come from game files: every size read
// from them is untrusted, so offsets are 64-bit and the chunk walk always
// moves forward.
#include "app/play/sound_duration.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zrv::app {

namespace {

uint64_t le32(const QByteArray& bytes, int64_t at)
{
    auto b = [&](int64_t i) { return uint64_t(uint8_t(bytes[qsizetype(at + i)])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

int64_t atLeastShortest(int64_t ms)
{
    return std::max(ms, SHORTEST_SOUND_MS);
}

// Bit rates in kbit/s by the header's index: MPEG-1, then MPEG-2 and 2.5.
constexpr std::array<int64_t, 15> MPEG1_LAYER3_KBPS = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256,
    320 };
constexpr std::array<int64_t, 15> MPEG2_LAYER3_KBPS = { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 };

bool isLayer3FrameHeader(const uint8_t* p)
{
    uint8_t version = (p[1] >> 3) & 0x03;
    uint8_t layer = (p[1] >> 1) & 0x03;
    uint8_t bitrateIndex = p[2] >> 4;
    return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && version != 0x01 && layer == 0x01 && bitrateIndex != 0
        && bitrateIndex != 15;
}

} // namespace

int64_t wavDurationMs(const QByteArray& bytes)
{
    const int64_t length = bytes.size();
    if (length < 32)
        return UNKNOWN_SOUND_MS;
    const uint64_t byteRate = le32(bytes, 28);
    for (int64_t at = 12; at + 8 <= length;) {
        const uint64_t size = le32(bytes, at + 4);
        if (std::memcmp(bytes.constData() + at, "data", 4) == 0) {
            if (byteRate == 0)
                return UNKNOWN_SOUND_MS;
            return atLeastShortest(int64_t(size * 1000 / byteRate));
        }
        // size is at most 2^32 - 1, so the step is positive and cannot overflow.
        at += 8 + int64_t(size) + int64_t(size & 1);
    }
    return UNKNOWN_SOUND_MS;
}

int64_t mp3DurationMs(const QByteArray& bytes)
{
    const int64_t length = bytes.size();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    int64_t start = 0;
    if (length >= 10 && std::memcmp(data, "ID3", 3) == 0) {
        int64_t tagSize = 0;
        for (int i = 6; i < 10; ++i)
            tagSize = tagSize << 7 | (data[i] & 0x7F);
        start = tagSize + 10;
    }
    for (int64_t p = start; p + 4 <= length; ++p) {
        if (!isLayer3FrameHeader(data + p))
            continue;
        bool mpeg1 = ((data[p + 1] >> 3) & 0x03) == 0x03;
        int64_t kbps = (mpeg1 ? MPEG1_LAYER3_KBPS : MPEG2_LAYER3_KBPS)[data[p + 2] >> 4];
        // kbit/s is bits per millisecond.
        return atLeastShortest((length - p) * 8 / kbps);
    }
    return UNKNOWN_SOUND_MS;
}

} // namespace zrv::app
