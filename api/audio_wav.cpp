// audio_wav: writing 16-bit mono WAV files; reading PCM and IMA ADPCM ones.
#include "api/audio_wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zrv::audio {

namespace {

constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_IMA_ADPCM = 17;
constexpr std::size_t WAV_HEADER_SIZE = 44;
constexpr std::size_t RIFF_HEADER_SIZE = 12; // "RIFF", size, "WAVE"
constexpr std::size_t CHUNK_HEADER_SIZE = 8; // id, size
constexpr std::size_t FMT_BODY_MIN = 16;
// The 12-byte RIFF header plus one 8-byte chunk header; anything shorter has no room for a chunk.
constexpr std::size_t WAV_SIZE_MIN = 20;

// The IMA ADPCM step sizes and index moves per nibble.
constexpr std::int32_t IMA_STEPS[89] = { 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41,
    45, 50, 55, 60, 66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449,
    494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024,
    3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818,
    18500, 20350, 22385, 24623, 27086, 29794, 32767 };
// Indexed by the whole nibble. Bit 3 is only the sign, so the upper eight entries repeat the lower
// eight: small magnitudes (0 to 3) shrink the step, large ones (4 to 7) grow it.
constexpr std::int32_t IMA_INDEX_MOVES[16] = { -1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8 };
constexpr std::int32_t IMA_INDEX_MAX = 88;

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

// The array type accepts a four-letter literal; its closing zero is not written.
void put_tag(std::vector<std::uint8_t>& out, const char (&tag)[5])
{
    out.insert(out.end(), tag, tag + 4);
}

// Little-endian and without a bounds check: the caller makes sure that two bytes exist at `at`.
std::uint16_t u16_at(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint16_t(b[at] | (b[at + 1] << 8));
}

std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t at)
{
    // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not
    // reach the sign bit of an int.
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16
        | std::uint32_t(b[at + 3]) << 24;
}

bool tag_at(std::span<const std::uint8_t> b, std::size_t at, const char (&tag)[5])
{
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

// Views into the caller's bytes, valid only as long as those are. An absent chunk stays nullopt,
// which differs from a chunk that is present but empty.
struct Chunks {
    std::optional<std::span<const std::uint8_t>> fmt;
    std::optional<std::span<const std::uint8_t>> data;
};

// The last "fmt " and "data" bodies, each cut at the end of the bytes. Every
// offset is 64-bit: a chunk size near 4 GiB must not wrap past the end.
Chunks walk_chunks(std::span<const std::uint8_t> bytes)
{
    Chunks found;
    std::uint64_t at = RIFF_HEADER_SIZE;
    while (at + CHUNK_HEADER_SIZE <= bytes.size()) {
        std::uint64_t size = u32_at(bytes, at + 4);
        std::uint64_t body = at + CHUNK_HEADER_SIZE;
        std::uint64_t body_end = std::min<std::uint64_t>(body + size, bytes.size());
        auto content = bytes.subspan(body, body_end - body);
        if (tag_at(bytes, at, "fmt "))
            found.fmt = content;
        else if (tag_at(bytes, at, "data"))
            found.data = content;
        // Moves on by the declared size, not the cut one, so a chunk that claims to run past the
        // end also ends the walk. A body of 5 bytes at offset 20 puts the next header at 26.
        at = body + size + (size & 1); // a pad byte follows an odd-sized body
    }
    return found;
}

// One sample from each frame of `channels` interleaved values, summed and
// divided by the channel count (toward zero).
template<class Value>
std::vector<std::int16_t> mix_frames(std::span<const std::uint8_t> data, std::uint32_t channels, std::size_t width,
    Value value)
{
    // `channels` must not be zero, since the frame size is a divisor. A partial frame at the end
    // is dropped: 10 bytes of 16-bit stereo have a frame of 4 and give 2 samples.
    std::size_t frame = channels * width;
    std::size_t count = data.size() / frame;
    std::vector<std::int16_t> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::int64_t sum = 0;
        for (std::uint32_t c = 0; c < channels; ++c)
            sum += value(data.data() + i * frame + c * width);
        out[i] = std::int16_t(sum / std::int64_t(channels));
    }
    return out;
}

// The running state of one channel. `index` has to stay within 0 to 88, because decode() reads the
// step table with it unchecked.
struct ImaChannel {
    std::int32_t predictor = 0;
    std::int32_t index = 0;
    std::vector<std::int32_t> samples;

    void decode(std::uint8_t nibble)
    {
        std::int32_t step = IMA_STEPS[index];
        // Starting from an eighth of the step, bits 2, 1 and 0 add the whole, half and quarter
        // step. At index 0 the step is 7, so nibble 7 adds 0 + 7 + 3 + 1 = 11 and nibble 15
        // subtracts 11; both then move the index to 8.
        std::int32_t difference = step >> 3;
        if (nibble & 4)
            difference += step;
        if (nibble & 2)
            difference += step >> 1;
        if (nibble & 1)
            difference += step >> 2;
        predictor += (nibble & 8) ? -difference : difference;
        predictor = std::clamp(predictor, -32768, 32767);
        index = std::clamp(index + IMA_INDEX_MOVES[nibble], 0, IMA_INDEX_MAX);
        samples.push_back(predictor);
    }
};

void decode_ima_block(std::span<const std::uint8_t> block, std::vector<ImaChannel>& channels,
    std::vector<std::int16_t>& out)
{
    std::size_t count = channels.size();
    for (std::size_t c = 0; c < count; ++c) {
        ImaChannel& channel = channels[c];
        // Each channel has a 4-byte header: predictor, index and a byte that is not read. The cast
        // to int16_t restores the sign, so 0xFFFF becomes -1.
        channel.predictor = std::int16_t(u16_at(block, c * 4));
        channel.index = std::min<std::int32_t>(block[c * 4 + 2], IMA_INDEX_MAX);
        // The header's predictor is itself the first sample; assign also discards the samples of
        // the previous block.
        channel.samples.assign(1, channel.predictor);
    }
    std::size_t group = count * 4;
    std::size_t body = count * 4;
    // After the headers, channels take turns with 4 bytes, or 8 samples, each; an incomplete last
    // round is skipped. A 24-byte stereo block has 8 header bytes and two rounds, so 1 + 16 = 17
    // samples per channel.
    for (std::size_t at = body; at + group <= block.size(); at += group)
        for (std::size_t c = 0; c < count; ++c)
            for (std::size_t k = 0; k < 4; ++k) {
                std::uint8_t byte = block[at + c * 4 + k];
                // The low nibble is the earlier sample, and each one builds on the state left by
                // the last, so the order matters.
                channels[c].decode(byte & 0x0F);
                channels[c].decode(byte >> 4);
            }
    std::size_t positions = channels[0].samples.size();
    for (const ImaChannel& channel : channels)
        positions = std::min(positions, channel.samples.size());
    for (std::size_t i = 0; i < positions; ++i) {
        std::int64_t sum = 0;
        for (const ImaChannel& channel : channels)
            sum += channel.samples[i];
        // The count is made signed first; dividing by the unsigned size would turn a negative sum
        // into a huge positive number.
        out.push_back(std::int16_t(sum / std::int64_t(count)));
    }
}

} // namespace

std::int16_t to_sample(float value)
{
    if (std::isnan(value))
        return 0;
    // Full scale is symmetric: -1 gives -32767, not -32768.
    float scaled = std::clamp(value, -1.0f, 1.0f) * 32767.0f;
    return std::int16_t(std::clamp(scaled, -32768.0f, 32767.0f));
}

std::vector<std::uint8_t> wav_bytes(const std::int16_t* samples, std::size_t count, std::uint32_t rate)
{
    auto data_size = std::uint32_t(count * 2);
    std::vector<std::uint8_t> out;
    out.reserve(WAV_HEADER_SIZE + data_size);
    put_tag(out, "RIFF");
    // The RIFF size leaves out the tag and the size field itself, hence 44 - 8 = 36 plus the data:
    // 100 samples give 236.
    put_u32(out, data_size + 36);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, 16);
    put_u16(out, FORMAT_PCM);
    put_u16(out, 1);
    put_u32(out, rate);
    // Bytes per second, followed by bytes per frame: one channel of two bytes.
    put_u32(out, rate * 2);
    put_u16(out, 2);
    put_u16(out, 16);
    put_tag(out, "data");
    put_u32(out, data_size);
    for (std::size_t i = 0; i < count; ++i)
        put_u16(out, std::uint16_t(samples[i]));
    return out;
}

std::vector<std::int16_t> ima_adpcm(std::span<const std::uint8_t> data, std::uint32_t channels,
    std::uint32_t block_align)
{
    std::vector<std::int16_t> out;
    // A zero block size would keep the loop below from advancing, and zero channels would leave
    // nothing to average.
    if (channels == 0 || block_align == 0)
        return out;
    std::vector<ImaChannel> state(channels);
    std::size_t header = std::size_t(channels) * 4;
    for (std::size_t at = 0; at < data.size(); at += block_align) {
        auto block = data.subspan(at, std::min<std::size_t>(block_align, data.size() - at));
        // The last block may be short, but one without room for all channel headers ends the
        // decoding; samples from earlier blocks are kept.
        if (block.size() < header)
            break;
        decode_ima_block(block, state, out);
    }
    return out;
}

std::optional<Pcm> decode_wav(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < WAV_SIZE_MIN)
        return std::nullopt;
    Chunks chunks = walk_chunks(bytes);
    // The 16-byte minimum covers all the field reads below, the last of which is at offset 14.
    if (!chunks.fmt || !chunks.data || chunks.fmt->size() < FMT_BODY_MIN)
        return std::nullopt;
    std::span<const std::uint8_t> fmt = *chunks.fmt;
    std::span<const std::uint8_t> data = *chunks.data;
    std::uint16_t format = u16_at(fmt, 0);
    // A channel count of zero is read as one, which keeps the frame size in mix_frames above zero.
    std::uint32_t channels = std::max<std::uint32_t>(u16_at(fmt, 2), 1);
    std::uint32_t rate = std::clamp(u32_at(fmt, 4), WAV_RATE_MIN, WAV_RATE_MAX);
    std::uint16_t block_align = u16_at(fmt, 12);
    std::uint16_t bits = u16_at(fmt, 14);

    Pcm pcm;
    pcm.rate = rate;
    // 8-bit samples are unsigned around 128, so 0 becomes -32768 and 255 becomes 32512. IMA blocks
    // must be larger than their channel headers, so mono needs at least 5 bytes.
    if (format == FORMAT_PCM && bits == 16)
        pcm.samples = mix_frames(data, channels, 2, [](const std::uint8_t* p) { return std::int16_t(p[0] | p[1] << 8); });
    else if (format == FORMAT_PCM && bits == 8)
        pcm.samples = mix_frames(data, channels, 1, [](const std::uint8_t* p) { return (std::int32_t(p[0]) - 128) * 256; });
    else if (format == FORMAT_IMA_ADPCM && bits == 4 && block_align > channels * 4)
        pcm.samples = ima_adpcm(data, channels, block_align);
    else
        return std::nullopt;
    return pcm;
}

} // namespace zrv::audio
