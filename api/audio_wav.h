// audio_wav: the WAV files of the audio renderer: the one layout it writes
// (16-bit mono PCM) and the layouts it reads (PCM 8 and 16 bits, IMA ADPCM).
//
// Pure functions on bytes; any thread. Sizes read from a file are untrusted:
// they are checked against the bytes actually there before anything is read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zrv::audio {

// Everything synthesised, and the silence that stands in for a failure, is
// written at this rate.
inline constexpr std::uint32_t SYNTH_RATE = 22050;
// A decoded file keeps its own rate, kept within these bounds.
inline constexpr std::uint32_t WAV_RATE_MIN = 1000;
inline constexpr std::uint32_t WAV_RATE_MAX = 96000;

// Signed 16-bit mono samples at a rate.
struct Pcm {
    std::vector<std::int16_t> samples;
    std::uint32_t rate = SYNTH_RATE;
};

// A sample in -1..1 as 16 bits: clamped, scaled by 32767 and cut toward zero.
// NaN (from an absurd note number) is silence rather than an undefined
// conversion.
std::int16_t to_sample(float value);

// A whole RIFF/WAVE file: a 44-byte header ("fmt " of PCM, one channel, 16
// bits at `rate`) and the samples, little-endian.
std::vector<std::uint8_t> wav_bytes(const std::int16_t* samples, std::size_t count, std::uint32_t rate);

// Decodes a file known to begin with "RIFF" and "WAVE" into mono samples
// (channels averaged). None when the layout is broken or not one of PCM 8,
// PCM 16 or 4-bit IMA ADPCM.
std::optional<Pcm> decode_wav(std::span<const std::uint8_t> bytes);

// Decodes IMA ADPCM blocks of `block_align` bytes for `channels` channels
// into mono samples.
std::vector<std::int16_t> ima_adpcm(std::span<const std::uint8_t> data, std::uint32_t channels,
    std::uint32_t block_align);

} // namespace zrv::audio
