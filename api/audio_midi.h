// audio_midi: standard MIDI files rendered through a SoundFont synthesiser
// (FluidSynth), offline and from memory, and the process-wide SoundFont.
//
// Any thread. The SoundFont slot is the only state: installing swaps it
// under a short lock, and each rendering keeps the SoundFont it started with,
// on a synthesiser of its own that lives for that rendering only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace zrv::audio {

// A rendering is as long as the music, kept within these bounds, plus a tail
// for the last notes' release and the reverb.
inline constexpr double MIDI_SECONDS_MIN = 0.05;
inline constexpr double MIDI_SECONDS_MAX = 300.0;
inline constexpr double MIDI_TAIL_SECONDS = 0.6;

// The synthesiser's settings.
inline constexpr int MIDI_BLOCK_FRAMES = 64;
inline constexpr int MIDI_POLYPHONY = 64;
inline constexpr std::size_t MIDI_PIECE_FRAMES = 1024;

// Quiet music is raised to this peak, by at most MIDI_GAIN_MAX; loud music
// is never lowered.
inline constexpr float MIDI_PEAK_TARGET = 0.7f;
inline constexpr float MIDI_GAIN_MAX = 6.0f;

// The length of a standard MIDI file in seconds (the time of its last event
// under the file's tempo changes), or none when the bytes are not one.
std::optional<double> midi_length_seconds(std::span<const std::uint8_t> bytes);

// The normalisation of a rendering: the gain for a mono peak.
float midi_gain(float peak);

// A SoundFont's bytes, known to load; shared by the renderings that use it.
struct SoundFont;

// The bytes as a SoundFont, or null when the synthesiser refuses them.
std::shared_ptr<const SoundFont> load_soundfont(std::vector<std::uint8_t> bytes);

// Installs the bytes as the process's SoundFont when they load as one; false
// leaves the installed one as it was.
bool set_soundfont(std::vector<std::uint8_t> bytes);

// The samples of a MIDI file at 22050 Hz through the installed SoundFont.
std::optional<std::vector<std::int16_t>> render_midi(std::span<const std::uint8_t> bytes);

// The same through the given SoundFont: none when the file cannot be read or
// no synthesiser can be made; without a SoundFont, silence as long as the
// music, so that the player still ends on time.
std::optional<std::vector<std::int16_t>> render_midi_with(std::span<const std::uint8_t> bytes,
    std::shared_ptr<const SoundFont> soundfont);

} // namespace zrv::audio
