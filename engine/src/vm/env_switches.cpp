#include "vm/env_switches.h"

#include <cstdlib>
#include <cstring>

namespace zrv {

EnvSwitches read_env_switches(const std::function<const char*(const char*)>& lookup)
{
    const auto set = [&](const char* name) { return lookup(name) != nullptr; };
    const auto filled = [&](const char* name) {
        const char* value = lookup(name);
        return value && *value;
    };
    EnvSwitches out;
    out.fold_constants = !set("ZRV_NO_CONSTFOLD");
    out.scan_loops = !set("ZRV_NO_FASTSCAN");
    out.memoise = !set("ZRV_NO_MEMO");
    out.quicken = !set("ZRV_NO_QUICKEN");
    out.gc_stress = filled("ZRV_GC_STRESS") && std::strcmp(lookup("ZRV_GC_STRESS"), "0") != 0;
    if (filled("ZRV_TRACE_EXC"))
        out.trace_exceptions = std::string(lookup("ZRV_TRACE_EXC"));
    out.trace_net = filled("ZRV_TRACE_NET");
    return out;
}

const EnvSwitches& env_switches()
{
    static const EnvSwitches switches = read_env_switches([](const char* name) { return std::getenv(name); });
    return switches;
}

namespace {

// Reads them while the engine is being loaded, not at the first question,
// which a game thread may ask.
[[maybe_unused]] const EnvSwitches& read_at_load = env_switches();

} // namespace

} // namespace zrv
