// audio_renderer: commands to events, and the audio thread's loop.
#include "api/audio_renderer.h"

#include "api/audio_midi.h"
#include "api/audio_synth.h"
#include "api/audio_wav.h"
#include "common/log.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <variant>

namespace zrv::audio {

namespace {

using api::AudioEvent;

template<class... F> struct Overloaded : F... {
    using F::operator()...;
};
// Spelled out: clang 14 does not deduce an aggregate's template arguments.
template<class... F> Overloaded(F...) -> Overloaded<F...>;

AudioEvent event(EventKind kind, std::int32_t id, std::int32_t value)
{
    return AudioEvent { id, static_cast<std::uint8_t>(kind), value, std::nullopt };
}

std::optional<Pcm> decode(AudioKind kind, std::span<const std::uint8_t> bytes)
{
    auto synthesised = [](std::optional<std::vector<std::int16_t>> samples) -> std::optional<Pcm> {
        if (!samples)
            return std::nullopt;
        return Pcm { std::move(*samples), SYNTH_RATE };
    };
    switch (kind) {
    case AudioKind::Wav:
        return decode_wav(bytes);
    case AudioKind::Midi:
        return synthesised(render_midi(bytes));
    case AudioKind::ToneSeq:
        return synthesised(render_tone_seq(bytes));
    case AudioKind::Mp3:
        break;
    }
    return std::nullopt;
}

// The samples of a sound, or the silence that stands in for any failure:
// an unknown layout, an empty result, or a fault inside a decoder.
Pcm decode_or_silence(AudioKind kind, std::span<const std::uint8_t> bytes)
{
    try {
        std::optional<Pcm> pcm = decode(kind, bytes);
        if (pcm && !pcm->samples.empty())
            return std::move(*pcm);
    } catch (const std::exception& e) {
        log::warn("audio", std::string("a sound failed to decode: ") + e.what());
    } catch (...) {
        log::warn("audio", "a sound failed to decode");
    }
    return Pcm { std::vector<std::int16_t>(SILENCE_SAMPLES, 0), SYNTH_RATE };
}

AudioEvent open_event(const AudioCmd::Open& open)
{
    AudioEvent out = event(EventKind::LoadSound, open.player, 0);
    if (open.kind == AudioKind::Mp3) {
        out.kind = static_cast<std::uint8_t>(EventKind::LoadMp3);
        out.data = open.data;
        return out;
    }
    Pcm pcm = decode_or_silence(open.kind, open.data);
    out.data = wav_bytes(pcm.samples.data(), pcm.samples.size(), pcm.rate);
    return out;
}

AudioEvent tone_event(const AudioCmd::Tone& tone)
{
    Note note { tone.note, std::uint32_t(std::clamp(tone.duration_ms, TONE_DURATION_MS_MIN, TONE_DURATION_MS_MAX)),
        std::uint8_t(std::clamp(tone.volume, 0, 100)) };
    std::vector<std::int16_t> samples = synth_notes(std::span(&note, 1));
    AudioEvent out = event(EventKind::Tone, 0, tone.volume);
    out.data = wav_bytes(samples.data(), samples.size(), SYNTH_RATE);
    return out;
}

} // namespace

AudioEvent to_event(const AudioCmd& command)
{
    return std::visit(Overloaded {
                          [](const AudioCmd::Open& c) { return open_event(c); },
                          [](const AudioCmd::Start& c) { return event(EventKind::Start, c.player, c.loops); },
                          [](const AudioCmd::Stop& c) { return event(EventKind::Stop, c.player, 0); },
                          [](const AudioCmd::Close& c) { return event(EventKind::Close, c.player, 0); },
                          [](const AudioCmd::Volume& c) { return event(EventKind::Volume, c.player, c.level); },
                          [](const AudioCmd::Seek& c) { return event(EventKind::Seek, c.player, c.position_ms); },
                          [](const AudioCmd::Tone& c) { return tone_event(c); },
                      },
        command.value);
}

void audio_event_loop(api::AudioReceiver commands, api::Sink<api::AudioEvent> sink)
{
    // Nothing may leave this thread's body: an exception escaping it would
    // end the whole host process.
    while (std::optional<AudioCmd> command = commands.receive()) {
        try {
            if (!sink.post(to_event(*command)))
                break;
        } catch (const std::exception& e) {
            log::warn("audio", std::string("an audio command was dropped: ") + e.what());
        } catch (...) {
            log::warn("audio", "an audio command was dropped");
        }
    }
    // The receiving end and the sink go with this frame: the session's later
    // commands are dropped and the stream gets its close.
}

} // namespace zrv::audio
