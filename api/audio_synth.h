// audio_synth: the sounds the engine synthesises itself: single tones and
// MIDP tone sequences, as a sine-and-square mix with short fades, at 22050 Hz.
//
// Pure functions; any thread.
#pragma once

#include "api/audio_wav.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zrv::audio {

struct Note {
    std::int32_t number = 0;       // MIDI note number; negative is a rest
    std::uint32_t duration_ms = 0;
    std::uint8_t volume = 100;     // 0 to 100
};

// A tone sequence whose notes add up to more than this keeps only its first
// note, itself no longer than this.
inline constexpr std::uint32_t TONE_SEQUENCE_MS_MAX = 300000;
// The walk of a tone sequence stops after this many notes or this many
// events visited, so that nested repeats and blocks that play each other
// cannot take unbounded time or memory.
inline constexpr std::size_t TONE_SEQUENCE_NOTES_MAX = 100000;
inline constexpr std::size_t TONE_SEQUENCE_EVENTS_MAX = 1000000;

// The samples of the notes, one after another, each starting at phase 0.
std::vector<std::int16_t> synth_notes(std::span<const Note> notes);

// The notes of a tone sequence (pairs of signed event and value bytes), as
// the walk collects them, before the total-length rule.
std::vector<Note> tone_sequence_notes(std::span<const std::uint8_t> bytes);

// The samples of a tone sequence, or none when it holds no note.
std::optional<std::vector<std::int16_t>> render_tone_seq(std::span<const std::uint8_t> bytes);

} // namespace zrv::audio
