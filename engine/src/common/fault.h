// common/fault: the engine's one internal-fault type.
//
// An internal fault is a broken engine invariant (a dangling object id, a value
// of the wrong variant, an operand stack popped empty). The engine runs inside
// the UI's process, so it never aborts: the check throws InternalFault with a
// fixed English text, the operation is abandoned, and the boundary that owns
// the work (a game session's failure guard, each exported API function) catches
// it and ends only that game or that call. Internal faults are never turned
// into Java exceptions.
#pragma once

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>

namespace zrv {

// Describes the calling thread's stack. None until the host's diagnostics
// set-up installs one; from then on every fault carries the trace of the place
// it was raised, for the failure text the host receives.
using FaultTraceCapture = std::string (*)();
inline std::atomic<FaultTraceCapture> fault_trace_capture { nullptr };

class InternalFault : public std::runtime_error {
public:
    explicit InternalFault(const std::string& text) : std::runtime_error(text)
    {
        if (FaultTraceCapture capture = fault_trace_capture.load(std::memory_order_acquire)) {
            try {
                m_trace = std::make_shared<const std::string>(capture());
            } catch (...) {
                // A fault without its trace is still the fault.
            }
        }
    }

    // The stack trace captured where the fault was raised; "" without one.
    const std::string& trace() const
    {
        static const std::string none;
        return m_trace ? *m_trace : none;
    }

private:
    std::shared_ptr<const std::string> m_trace; // shared: exceptions are copied when thrown
};

// Throws an InternalFault; kept out of line at call sites so that hot paths
// only pay for the branch.
[[noreturn, gnu::cold, gnu::noinline]] inline void internal_fault(const std::string& text)
{
    throw InternalFault(text);
}

} // namespace zrv
