// bench midi_render: the CPU cost of rendering MIDI music through the SoundFont.
//
// Makes two standard MIDI files of the given number of seconds, installs the
// SoundFont and renders each the way the audio thread does, timing the
// calling thread's own CPU clock: "plain" game music (a melody and a bass
// line, eight notes a second) and "busy" music (strings and drums on top,
// sixteen notes a second, enough to keep most of the 64 voices sounding). Prints the CPU seconds and their
// ratio to the music's length.
//
//   bench_midi_render [soundfont.sf2] [seconds]   (default: the built asset, 60)
#include "api/audio_midi.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

double thread_cpu_seconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void put_be(Bytes& out, std::uint32_t v, int n)
{
    for (int i = n - 1; i >= 0; --i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

void put_delta(Bytes& out, std::uint32_t ticks)
{
    Bytes groups { std::uint8_t(ticks & 0x7F) };
    while (ticks >>= 7)
        groups.insert(groups.begin(), std::uint8_t(0x80 | (ticks & 0x7F)));
    out.insert(out.end(), groups.begin(), groups.end());
}

// 480 ticks a quarter note at 120 beats a minute: an eighth note is 240
// ticks, a quarter of a second.
Bytes midi(int seconds, std::size_t channels)
{
    Bytes track;
    // A piano melody, a finger bass and a string ensemble (a long-sounding
    // preset that keeps many voices busy); drums on channel 10.
    const std::uint8_t programs[] = { 0, 33, 48 };
    for (std::uint8_t channel = 0; channel < 3; ++channel) {
        put_delta(track, 0);
        track.insert(track.end(), { std::uint8_t(0xC0 | channel), programs[channel] });
    }
    const std::uint8_t melody[] = { 60, 64, 67, 72, 71, 67, 64, 62 };
    for (int eighth = 0; eighth < seconds * 4; ++eighth) {
        std::uint8_t note = melody[eighth % 8];
        std::uint8_t on[][3] = { { 0x90, note, 100 }, { 0x91, std::uint8_t(note - 24), 80 },
            { 0x92, std::uint8_t(note - 12), 70 }, { 0x99, std::uint8_t(eighth % 2 ? 42 : 36), 110 } };
        for (std::size_t i = 0; i < channels; ++i) {
            put_delta(track, 0);
            track.insert(track.end(), on[i], on[i] + 3);
        }
        for (std::size_t i = 0; i < channels; ++i) {
            put_delta(track, i == 0 ? 240 : 0);
            track.insert(track.end(), { std::uint8_t(0x80 | (on[i][0] & 0x0F)), on[i][1], 0 });
        }
    }
    put_delta(track, 0);
    track.insert(track.end(), { 0xFF, 0x2F, 0x00 });

    Bytes file { 'M', 'T', 'h', 'd' };
    put_be(file, 6, 4);
    put_be(file, 0, 2);
    put_be(file, 1, 2);
    put_be(file, 480, 2);
    file.insert(file.end(), { 'M', 'T', 'r', 'k' });
    put_be(file, std::uint32_t(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

} // namespace

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : ZRV_SOUNDFONT_ASSET;
    int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    std::ifstream in(path, std::ios::binary);
    Bytes soundfont { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    if (!zrv::audio::set_soundfont(std::move(soundfont))) {
        std::fprintf(stderr, "%s is not a SoundFont\n", path);
        return 1;
    }
    const struct {
        const char* name;
        std::size_t channels;
    } kinds[] = { { "plain", 2 }, { "busy", 4 } };
    for (const auto& kind : kinds) {
        Bytes music = midi(seconds, kind.channels);
        double before = thread_cpu_seconds();
        auto samples = zrv::audio::render_midi(music);
        double cpu = thread_cpu_seconds() - before;
        if (!samples) {
            std::fprintf(stderr, "the %s music did not render\n", kind.name);
            return 1;
        }
        std::printf("%d s of %s MIDI: %zu samples in %.3f s of CPU, ratio %.4f\n", seconds, kind.name,
            samples->size(), cpu, cpu / seconds);
    }
    return 0;
}
