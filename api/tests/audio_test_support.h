// audio_test_support: sound files made in tests, and measures of samples.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zrv::audio::test {

using FileBytes = std::vector<std::uint8_t>;

inline void put_be(FileBytes& out, std::uint32_t v, int n)
{
    for (int i = n - 1; i >= 0; --i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

inline void put_le(FileBytes& out, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

inline void put_text(FileBytes& out, const char* text)
{
    out.insert(out.end(), text, text + std::char_traits<char>::length(text));
}

// A format-0 MIDI file of one track (480 ticks per quarter note, 120 beats
// per minute): a piano note from the start for `seconds`, then the end of
// the track. `extra_events` go in front, each with its delta.
inline FileBytes midi_file(double seconds, const FileBytes& extra_events = {})
{
    auto ticks = std::uint32_t(seconds * 960); // 480 ticks per half second
    FileBytes track = extra_events;
    const std::uint8_t note_on[] = { 0x00, 0xC0, 0x00, 0x00, 0x90, 60, 100 };
    track.insert(track.end(), std::begin(note_on), std::end(note_on));
    // The delta as a variable-length quantity, then the note's release.
    FileBytes delta;
    for (std::uint32_t v = ticks;; v >>= 7) {
        delta.insert(delta.begin(), std::uint8_t((v & 0x7F) | (delta.empty() ? 0 : 0x80)));
        if (v < 0x80)
            break;
    }
    track.insert(track.end(), delta.begin(), delta.end());
    const std::uint8_t tail[] = { 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00 };
    track.insert(track.end(), std::begin(tail), std::end(tail));

    FileBytes out;
    put_text(out, "MThd");
    put_be(out, 6, 4);
    put_be(out, 0, 2);
    put_be(out, 1, 2);
    put_be(out, 480, 2);
    put_text(out, "MTrk");
    put_be(out, std::uint32_t(track.size()), 4);
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

// A RIFF/WAVE file from its chunks, each given as id and body.
struct Chunk {
    const char* id;
    FileBytes body;
};

inline FileBytes riff_wave(const std::vector<Chunk>& chunks)
{
    FileBytes body;
    put_text(body, "WAVE");
    for (const Chunk& c : chunks) {
        put_text(body, c.id);
        put_le(body, std::uint32_t(c.body.size()), 4);
        body.insert(body.end(), c.body.begin(), c.body.end());
        if (c.body.size() % 2)
            body.push_back(0);
    }
    FileBytes out;
    put_text(out, "RIFF");
    put_le(out, std::uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline FileBytes fmt_body(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t block_align,
    std::uint16_t bits)
{
    FileBytes out;
    put_le(out, format, 2);
    put_le(out, channels, 2);
    put_le(out, rate, 4);
    put_le(out, rate * block_align, 4);
    put_le(out, block_align, 2);
    put_le(out, bits, 2);
    return out;
}

inline int peak(const std::vector<std::int16_t>& samples)
{
    int p = 0;
    for (std::int16_t s : samples)
        p = std::max(p, std::abs(int(s)));
    return p;
}

// Sign changes from negative to non-negative, a measure of frequency.
inline int rising_crossings(const std::vector<std::int16_t>& samples)
{
    int n = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        n += samples[i - 1] < 0 && samples[i] >= 0;
    return n;
}

// The SoundFont asset the build makes.
inline FileBytes soundfont_asset()
{
    std::ifstream in(std::string(ZRV_BINARY_DIR) + "/assets/sound/zrv_gm.sf2", std::ios::binary);
    return FileBytes(std::istreambuf_iterator<char>(in), {});
}

} // namespace zrv::audio::test
