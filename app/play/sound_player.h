// app/play sound player: what the game audio output needs of the platform's
// audio playback component, small enough for a fake in tests: players of one
// sound file each, and one-shot timers for the silent mode.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace zrv::app {

// The playback component is not there at all: no multimedia back end, or no
// audio output device. Every other failure is a plain std::exception.
class PlaybackUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One sound file's player. Qt thread only. Destroying it releases it; a
// player may be destroyed from inside its own completion callback.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void setSource(const QString& path) = 0;
    // Looping players start over by themselves and never complete.
    virtual void setLooping(bool looping) = 0;
    virtual void setVolume(double volume) = 0; // 0.0 to 1.0
    // Plays on from the current position.
    virtual void resume() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void seek(int64_t positionMs) = 0;
    // Whether the sound played to its end and has not been restarted since.
    virtual bool completed() const = 0;
    // Called each time the sound plays to its end.
    virtual void onCompleted(std::function<void()> callback) = 0;
};

class SoundPlayers {
public:
    virtual ~SoundPlayers() = default;
    // A player for the id; throws PlaybackUnavailable when sound cannot be
    // played on this machine at all.
    virtual std::unique_ptr<SoundPlayer> create(const QString& playerId) = 0;
};

// A started one-shot timer; destroying it cancels it.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
};

class OneShotTimers {
public:
    virtual ~OneShotTimers() = default;
    virtual std::unique_ptr<OneShotTimer> start(int64_t ms, std::function<void()> fire) = 0;
};

// The product's players (Qt Multimedia) and timers (QTimer).
std::shared_ptr<SoundPlayers> qtSoundPlayers();
std::shared_ptr<OneShotTimers> qtTimers();

} // namespace zrv::app
