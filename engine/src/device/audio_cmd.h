// device/audio_cmd: one audio command queued by a game's players.
//
// The game's players queue these on the session thread; the session hands each
// batch to its audio callback unchanged, and the audio renderer turns them into
// events for the user interface. Plain values, safe to move across threads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace zrv {

// What a sound's bytes hold. The order is part of the stored and wire forms.
enum class AudioKind : std::uint8_t { Midi, Wav, ToneSeq, Mp3 };

// What the bytes hold, decided by their first bytes; a tone sequence has no
// magic bytes, so only the content type "audio/x-tone-seq" (any ASCII case,
// nothing appended) names it. None when nothing matches.
std::optional<AudioKind> sniff_audio_kind(std::span<const std::uint8_t> bytes, std::string_view content_type);

struct AudioCmd {
    struct Open {
        std::int32_t player;
        AudioKind kind;
        std::vector<std::uint8_t> data;
    };
    struct Start {
        std::int32_t player;
        std::int32_t loops; // -1 loops forever
    };
    struct Stop {
        std::int32_t player;
    };
    struct Close {
        std::int32_t player;
    };
    struct Volume {
        std::int32_t player;
        std::uint8_t level; // 0 to 100
    };
    struct Seek {
        std::int32_t player;
        std::int32_t position_ms; // at least 0
    };
    struct Tone {
        std::int32_t note;
        std::int32_t duration_ms;
        std::int32_t volume;
    };

    // The alternatives' index is the command's variant index.
    using Variant = std::variant<Open, Start, Stop, Close, Volume, Seek, Tone>;
    Variant value;
};

} // namespace zrv
