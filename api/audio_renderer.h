// audio_renderer: each audio command of a game's players becomes one event
// for the user interface, on the session's audio thread "zrv-audio".
//
// Sounds arrive as complete 16-bit mono WAV files (MP3 bytes pass through
// unchanged); whatever fails while a sound is decoded, its player still gets
// a sound: 100 ms of silence.
#pragma once

#include "api/audio_channel.h"
#include "api/records.h"
#include "api/stream.h"
#include "device/audio_cmd.h"

#include <cstdint>

namespace zrv::audio {

// The event kinds on the audio-events stream.
enum class EventKind : std::uint8_t {
    LoadSound = 1, // data: the WAV file of the rendered sound
    Start = 2,     // value: loop count, -1 forever
    Stop = 3,
    Close = 4,
    Volume = 5, // value: 0 to 100
    Seek = 6,   // value: milliseconds
    Tone = 7,   // id 0, value: the volume as queued; data: the tone's WAV file
    LoadMp3 = 8, // data: the bytes as the game gave them
};

inline constexpr std::int32_t TONE_DURATION_MS_MIN = 1;
inline constexpr std::int32_t TONE_DURATION_MS_MAX = 5000;
// The stand-in for a sound that cannot be decoded: 100 ms at 22050 Hz.
inline constexpr std::size_t SILENCE_SAMPLES = 2205;

// Renders one command. Never throws for a sound that fails to decode.
api::AudioEvent to_event(const AudioCmd& command);

// The body of a session's audio thread: renders every command, in order, and
// posts its event to the sink, until the session's sending end is gone or the
// stream refuses an event. A command whose rendering faults is dropped and
// the loop goes on. The stream closes when the loop ends.
void audio_event_loop(api::AudioReceiver commands, api::Sink<api::AudioEvent> sink);

} // namespace zrv::audio
