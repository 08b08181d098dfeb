// app/play sound duration: how long a game's sound lasts, estimated from its
// bytes, for the silent mode that reports sound ends without playing them.
#pragma once

#include <QByteArray>

#include <cstdint>

namespace zrv::app {

// The length the estimates give when the bytes say nothing usable.
inline constexpr int64_t UNKNOWN_SOUND_MS = 1000;
// The shortest length an estimate gives.
inline constexpr int64_t SHORTEST_SOUND_MS = 50;

// The data chunk's size over the byte rate of a RIFF WAVE file.
int64_t wavDurationMs(const QByteArray& bytes);
// The length of an MP3 file from its first Layer III frame header, assuming
// one constant bit rate.
int64_t mp3DurationMs(const QByteArray& bytes);

} // namespace zrv::app
