// audio_functions: vm_audio_ended, vm_audio_events and vm_audio_soundfont.
#include "api/audio_functions.h"

#include "api/audio_midi.h"
#include "api/audio_renderer.h"
#include "common/log.h"

#include <pthread.h>
#include <system_error>
#include <thread>
#include <utility>

namespace zrv::api {

void vm_audio_ended(GameSession& session, std::int32_t player)
{
    session.session().send(InputEvent::AudioEnded { player });
}

void vm_audio_events(GameSession& session, Sink<AudioEvent> sink)
{
    std::optional<AudioReceiver> commands = session.take_audio_commands();
    if (!commands)
        return; // the sink goes with this frame: the stream closes at once
    try {
        std::thread thread([commands = std::move(*commands), sink = std::move(sink)]() mutable {
            ::pthread_setname_np(::pthread_self(), AUDIO_THREAD_NAME);
            audio::audio_event_loop(std::move(commands), std::move(sink));
        });
        thread.detach();
    } catch (const std::system_error& e) {
        // The lambda, with the receiving end and the sink, is gone: the
        // stream closes and the session's commands are dropped.
        log::warn("audio", std::string("no audio thread could be started: ") + e.what());
    }
}

bool vm_audio_soundfont(Bytes bytes)
{
    return audio::set_soundfont(std::move(bytes));
}

} // namespace zrv::api
