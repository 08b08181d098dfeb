// vm/gc: garbage collection of a Vm's heap.
#include <algorithm>

#include "vm/mod.h"

namespace zrv {

// FIXME: mark from the roots and sweep; until the collector exists nothing is
// freed and only the thresholds move, so the slice check stays cheap.
std::size_t Vm::gc()
{
    live_threshold = std::max<std::uint64_t>(2 * heap.live(), LIVE_THRESHOLD_FLOOR);
    byte_threshold = std::max<std::uint64_t>(2 * heap.bytes(), BYTE_THRESHOLD_FLOOR);
    last_gc = std::chrono::steady_clock::now();
    return 0;
}

} // namespace zrv
