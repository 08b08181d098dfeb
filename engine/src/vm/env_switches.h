// vm: the engine's switches in the process environment (measuring the
// load-time rewrites, tracing, the collector's stress runs).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace zrv {

struct EnvSwitches {
    // ZRV_NO_CONSTFOLD, ZRV_NO_FASTSCAN, ZRV_NO_MEMO, ZRV_NO_QUICKEN: set to
    // any value, the empty one included, each switches its rewrite off.
    bool fold_constants = true;
    bool scan_loops = true;
    bool memoise = true;
    bool quicken = true;
    // ZRV_GC_STRESS: set and neither empty nor "0" (heeded by test builds).
    bool gc_stress = false;
    // ZRV_TRACE_EXC: the exception trace's class-name filter; unset or
    // empty, no trace.
    std::optional<std::string> trace_exceptions;
    // ZRV_TRACE_NET: set and not empty.
    bool trace_net = false;
};

// The switches as `lookup` (getenv's contract: null for unset) answers them.
EnvSwitches read_env_switches(const std::function<const char*(const char*)>& lookup);

// The process environment's switches as they stood when the engine was
// loaded. They are read then, before any game thread runs, and never again:
// getenv while another thread of the host sets a variable is undefined
// behaviour, and game threads define classes all the time.
const EnvSwitches& env_switches();

} // namespace zrv
