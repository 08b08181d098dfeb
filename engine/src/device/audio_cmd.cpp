// device/audio_cmd: recognising what a sound's bytes hold.
#include "device/audio_cmd.h"

#include <cstring>

namespace zrv {

namespace {

constexpr std::string_view TONE_SEQUENCE_TYPE = "audio/x-tone-seq";

bool starts_with(std::span<const std::uint8_t> bytes, size_t offset, std::string_view magic)
{
    return bytes.size() >= offset + magic.size() && std::memcmp(bytes.data() + offset, magic.data(), magic.size()) == 0;
}

// An MPEG audio frame header: the 11-bit sync, a layer, a version that is not
// the reserved one, a bit-rate index that is not "bad" and a sample-rate index
// that is not reserved.
bool is_mpeg_frame_header(std::span<const std::uint8_t> b)
{
    return b.size() >= 4 && b[0] == 0xFF && b[1] >= 0xE0 && (b[1] & 0x06) != 0 && (b[1] & 0x18) != 0x08
        && b[2] < 0xF0 && (b[2] & 0x0C) != 0x0C;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] - 'A' + 'a') : b[i];
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

std::optional<AudioKind> sniff_audio_kind(std::span<const std::uint8_t> bytes, std::string_view content_type)
{
    if (starts_with(bytes, 0, "MThd"))
        return AudioKind::Midi;
    if (bytes.size() >= 12 && starts_with(bytes, 0, "RIFF") && starts_with(bytes, 8, "WAVE"))
        return AudioKind::Wav;
    if (starts_with(bytes, 0, "ID3") || is_mpeg_frame_header(bytes))
        return AudioKind::Mp3;
    if (!bytes.empty() && equals_ignoring_ascii_case(content_type, TONE_SEQUENCE_TYPE))
        return AudioKind::ToneSeq;
    return std::nullopt;
}

} // namespace zrv
