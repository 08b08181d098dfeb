// common/instant: the engine's one clock and time point. The VM's thread
// deadlines and the session loop's ticks are the same kind of value, so a
// game's wake time passes between them unconverted.
#pragma once

#include <chrono>

namespace zrv {

using SteadyClock = std::chrono::steady_clock; // monotonic, nanosecond ticks
using Instant = SteadyClock::time_point;
using Duration = SteadyClock::duration;

} // namespace zrv
