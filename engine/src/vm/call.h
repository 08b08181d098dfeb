// vm/call: the interface every native method implements.
//
// A native is a plain function: it gets the Vm, the call context and the
// argument values (receiver first for an instance method, one Value per
// declared parameter, a long or double being one Value) and answers an
// NResult. Natives never call back into the interpreter; when they need Java
// code to run they answer Call (run this method in my place) or Reenter (I
// pushed a class initializer; run my call again afterwards).
//
// Thread: the owning Vm's host thread only, inside a slice.
#pragma once

#include "vm/frame.h"
#include "vm/value.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zrv {

class Vm;
struct RtMethod;

// The context of one native call.
struct Ctx {
    std::vector<Frame>& frames; // the calling thread's frame stack, lent for the call
    std::uint32_t thread;       // index of the calling Java thread
};

// Payload of NResult::Kind::Call: run `method` with `args` (receiver first) in
// the native's place; the caller receives `result_override` when it is set,
// else the method's return value.
struct NCall {
    RtMethod* method = nullptr;
    std::vector<Value> args;
    std::optional<Value> result_override;
};

class [[nodiscard]] NResult {
public:
    enum class Kind : std::uint8_t {
        Return,   // completed, with a value or none (void)
        Throw,    // completed by throwing `exception`
        Park,     // thread put into a waiting state; resumes after the call when woken
        Yield,    // void call completed; the thread gives up the rest of its slice
        Reenter,  // nothing completed (a <clinit> frame was pushed, or init busy); the call runs again
        WaitHost, // nothing completed; thread waits; the call runs again when woken
        Call,     // completed by running `call->method` in the native's place
        Halt,     // the native stopped the VM (exit status set); the slice ends
    };

    Kind kind = Kind::Return;
    bool has_value = false;
    Value value{};
    ObjId exception{};
    std::unique_ptr<NCall> call;

    static NResult ret() { return NResult(Kind::Return); }
    static NResult ret(Value v)
    {
        NResult r(Kind::Return);
        r.has_value = true;
        r.value = v;
        return r;
    }
    static NResult thrown(ObjId exception)
    {
        NResult r(Kind::Throw);
        r.exception = exception;
        return r;
    }
    static NResult park() { return NResult(Kind::Park); }
    static NResult yield() { return NResult(Kind::Yield); }
    static NResult reenter() { return NResult(Kind::Reenter); }
    static NResult wait_host() { return NResult(Kind::WaitHost); }
    static NResult halt() { return NResult(Kind::Halt); }
    static NResult call_method(RtMethod* method, std::vector<Value> args,
        std::optional<Value> result_override = std::nullopt)
    {
        NResult r(Kind::Call);
        r.call = std::make_unique<NCall>(NCall { method, std::move(args), result_override });
        return r;
    }

private:
    explicit NResult(Kind k) : kind(k) {}
};

using NativeFn = NResult (*)(Vm& vm, Ctx& ctx, std::span<const Value> args);
// A native that computes its answer from its arguments alone (never throws,
// parks, allocates or reads the machine), given its argument entries.
using PureNativeFn = Value (*)(const Value* args);

} // namespace zrv
