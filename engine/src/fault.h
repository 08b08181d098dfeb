// fault: the engine's one internal-fault type.
//
// An internal fault is a broken engine invariant (a dangling object id, a value
// of the wrong variant, an operand stack popped empty). The engine runs inside
// the UI's process, so it never aborts: the check throws InternalFault with a
// fixed English text, the operation is abandoned, and the boundary that owns
// the work (a game session's failure guard, each exported API function) catches
// it and ends only that game or that call. Internal faults are never turned
// into Java exceptions.
#pragma once

#include <stdexcept>
#include <string>

namespace zrv {

class InternalFault : public std::runtime_error {
public:
    explicit InternalFault(const std::string& text) : std::runtime_error(text) {}
};

// Throws an InternalFault; kept out of line at call sites so that hot paths
// only pay for the branch.
[[noreturn, gnu::cold, gnu::noinline]] inline void internal_fault(const std::string& text)
{
    throw InternalFault(text);
}

} // namespace zrv
