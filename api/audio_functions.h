// audio_functions: the engine API's sound functions: a session's audio-events
// stream and its sound ends, and the process-wide SoundFont.
#pragma once

#include "api/dispatch.h"
#include "api/game_session.h"
#include "api/records.h"
#include "api/stream.h"

#include <cstdint>

namespace zrv::api {

// The name of every session's audio thread.
inline constexpr const char* AUDIO_THREAD_NAME = "zrv-audio";

// Tells the game that the sound of that player finished playing.
void vm_audio_ended(GameSession& session, std::int32_t player);
// Starts the session's audio thread, once: its events go to the sink. A
// second call, or a thread that cannot start, closes the sink at once.
void vm_audio_events(GameSession& session, Sink<AudioEvent> sink);
// True when the bytes load as a SoundFont, which then serves every later
// MIDI rendering of the process.
bool vm_audio_soundfont(Bytes bytes);

} // namespace zrv::api
