// app/play game audio output: the player of one engine session's sound.
//
// The engine renders every sound of a game into WAV bytes (MP3 passes through)
// and sends it as audio events; this output writes each sound to a temporary
// file, plays it through the platform's playback component with the game's
// loop counts and volumes, mutes while the game is hidden or its sound is
// off, and reports each loaded sound's end back to the engine. Without a
// playback component the process goes silent for good, and the ends still
// come, after each sound's estimated length, so that games waiting for them
// keep running.
#pragma once

#include "app/core/task.h"
#include "app/play/sound_player.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zrv::app {

// The event kinds of the engine's audio-events stream.
enum class AudioEventKind : int {
    loadWav = 1,
    play = 2, // value: loop count, negative forever, 0 or 1 once, n n times
    pause = 3,
    close = 4,
    volume = 5, // value: 0 to 100
    seek = 6,   // value: milliseconds
    tone = 7,
    loadMp3 = 8,
};

// Qt thread only.
class GameAudioOutput {
public:
    using SoundEnded = std::function<void(int32_t soundId)>;

    explicit GameAudioOutput(SoundEnded soundEnded, std::shared_ptr<SoundPlayers> players = qtSoundPlayers(),
        std::shared_ptr<OneShotTimers> timers = qtTimers());
    // Disposes what disposeAudio has not.
    ~GameAudioOutput();
    GameAudioOutput(const GameAudioOutput&) = delete;
    GameAudioOutput& operator=(const GameAudioOutput&) = delete;

    // Handles the event after every earlier one, whatever became of those;
    // the future finishes once it is handled (its own failures are logged).
    QFuture<void> onAudioEvent(int32_t soundId, int kind, int32_t value, std::optional<QByteArray> data);
    // The game's sound setting.
    void setSoundEnabled(bool on);
    // The session's visibility.
    void setVisible(bool visible);
    // Releases every player and deletes the temporary sound files; later
    // events do nothing. A second call does nothing.
    QFuture<void> disposeAudio();

    // The folder of this output's sound files, empty before the first.
    QString temporaryFolder() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// Whether this process plays sound silently (one-way, all outputs at once).
bool gameAudioSilent();
// Test seam: switches the process's silent mode, either way.
void setGameAudioSilentForTests(bool silent);

} // namespace zrv::app
