// vm/frame_push: the frame a Java call pushes, defined inline because the
// interpreter makes one on every call (vm/frame.h declares these).
#pragma once

#include <algorithm>

#include "classfile/classfile.h"
#include "common/fault.h"
#include "vm/class.h"
#include "vm/frame.h"

namespace zrv {

namespace frame_push {

// Entries a frame's locals take: one beyond max_locals, so that a long or
// double stored into the last local (whose Top half the class file did not
// count) stays inside them.
inline std::uint32_t locals_size(const Code& code, std::size_t arg_slots)
{
    return static_cast<std::uint32_t>(std::max<std::size_t>(code.max_locals, arg_slots)) + 1;
}

inline const Code& code_of(RtMethod& method)
{
    if (!method.code) [[unlikely]]
        internal_fault("method has no code");
    return *method.code;
}

// Turns the nargs Values at `base` into locals of `method` in place: from the
// last one down, each moves up by the number of longs and doubles before it,
// and each long or double gets its Top half. Answers the slots they take.
// Arguments of a method that declares no long or double are already where
// its locals are (code passing one anyway is broken, and its long then
// reads as whatever the callee's code makes of one entry).
inline std::uint32_t spread_args(const RtMethod& method, Value* base, std::uint32_t nargs)
{
    if (!method.wide_params)
        return nargs;
    std::uint32_t slots = nargs;
    for (std::uint32_t k = 0; k < nargs; ++k)
        slots += base[k].is_wide() ? 1 : 0;
    if (slots == nargs)
        return slots; // no long or double: every argument is in its place
    std::uint32_t at = slots;
    for (std::uint32_t k = nargs; k-- > 0;) {
        const Value v = base[k];
        if (v.is_wide())
            base[--at] = Value::top();
        copy_value(base[--at], v);
    }
    return slots;
}

} // namespace frame_push

// The other locals read Top; the operand stack follows the locals. Members
// are set once each in the initialiser list rather than made empty and then
// set (every store twice): a frame is made on every call.
[[gnu::always_inline]] inline Frame::Frame(RtMethod& method, ValueStack& on, Value* base, std::uint32_t arg_slots)
    : Frame(method, frame_push::code_of(method), on, base,
          frame_push::locals_size(frame_push::code_of(method), arg_slots))
{
    std::fill(base + arg_slots, stack_bottom, Value::top());
}

[[gnu::always_inline]] inline Frame::Frame(RtMethod& method, const Code& c, ValueStack& on, Value* base,
    std::uint32_t local_count)
    : first_local(base), stack_bottom(base + local_count), values(&on), method(&method),
      code_bytes(c.code.data()), stack_room(c.max_stack),
      slots_through(std::uint64_t(local_count) + Frame::STACK_GUARD + c.max_stack + Frame::STACK_HEADROOM)
{
}

[[gnu::always_inline]] inline void Frame::push_from_caller(std::vector<Frame>& frames, RtMethod& method, std::uint32_t nargs)
{
    Frame& caller = frames.back();
    if (nargs > caller.sp) [[unlikely]]
        internal_fault("operand stack underflow");
    Value* base = caller.stack_base() + (caller.sp - nargs);
    const std::uint32_t arg_slots = frame_push::spread_args(method, base, nargs);
    caller.sp -= nargs;
    const std::uint64_t below = caller.slots_through;
    // `caller` may move as the vector grows.
    Frame& callee = frames.emplace_back(method, *caller.values, base, arg_slots);
    callee.slots_through += below;
}

// Built from the facts of a plain method; set member by member once, rather
// than made empty and filled in (which costs every store twice).
[[gnu::always_inline]] inline Frame::Frame(Plain, RtMethod& method, ValueStack& on, Value* base, std::uint64_t below)
    : first_local(base), stack_bottom(base + method.plain_call.locals), values(&on),
      method(&method), code_bytes(method.plain_call.code_bytes),
      stack_room(method.plain_call.max_stack),
      slots_through(below + method.plain_call.frame_slots)
{
}

[[gnu::always_inline]] inline Frame& Frame::push_plain(std::vector<Frame>& frames, RtMethod& method, ValueStack& on,
    Value* base, std::uint64_t below)
{
    const RtMethod::PlainCall& p = method.plain_call;
    // Every plain frame has a local beyond its arguments (locals_size).
    Value* local = base + p.nargs;
    do
        *local = Value::top();
    while (++local != base + p.locals);
    return frames.emplace_back(Plain {}, method, on, base, below);
}

} // namespace zrv
