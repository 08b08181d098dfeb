// vm/frame: interpreter frames and the per-OS-thread value-vector pool.
#include "vm/frame.h"

#include <algorithm>

#include "classfile/classfile.h"
#include "common/fault.h"
#include "vm/class.h"

namespace zrv {

namespace {

// Initial-exec: the pool is reached on every call and return, and the
// engine is linked into its process, never opened later.
[[gnu::tls_model("initial-exec")]] thread_local VecPool t_pool;

// Locals get one entry beyond max_locals so that a long or double stored into
// the last local (whose Top half the class file did not count) stays inside
// the vector.
std::uint32_t locals_size(const Code& code, std::size_t arg_slots)
{
    return static_cast<std::uint32_t>(std::max<std::size_t>(code.max_locals, arg_slots)) + 1;
}

void init_frame(Frame& frame, RtMethod& method, std::size_t arg_slots, VecPool& pool)
{
    if (!method.code) [[unlikely]]
        internal_fault("method has no code");
    const Code& code = *method.code;
    frame.method = &method;
    frame.code = &code;
    frame.code_bytes = code.code.data();
    frame.code_length = static_cast<std::uint32_t>(code.code.size());
    // Frames give back their locals, then their stack; taking the stack
    // first hands each vector back the role it had, so sizes rarely change.
    // The stack's entries at and above sp are never read: a recycled vector
    // that is long enough is used as it is.
    frame.stack = pool.take();
    const std::size_t stack_size = Frame::STACK_GUARD + std::size_t(code.max_stack) + Frame::STACK_HEADROOM;
    if (frame.stack.size() < stack_size)
        frame.stack.resize(stack_size, Value::top());
    frame.locals = pool.take();
    const std::size_t locals = locals_size(code, arg_slots);
    if (frame.locals.size() != locals)
        frame.locals.resize(locals);
    std::fill(frame.locals.begin(), frame.locals.end(), Value::top());
    frame.slots_through = frame.locals.size() + frame.stack.size();
}

} // namespace

void VecPool::enter()
{
    if (busy) [[unlikely]]
        internal_fault("value-vector pool re-entered");
    busy = true;
}

VecPool& this_thread_vec_pool()
{
    return t_pool;
}

std::size_t vec_pool_size()
{
    return t_pool.vectors.size();
}

Frame Frame::make(RtMethod& method, std::span<const Value> args)
{
    std::size_t slots = 0;
    for (const Value& v : args)
        slots += v.is_wide() ? 2 : 1;
    Frame frame;
    init_frame(frame, method, slots, t_pool);
    std::size_t at = 0;
    for (const Value& v : args) {
        frame.locals[at++] = v;
        if (v.is_wide())
            frame.locals[at++] = Value::top();
    }
    return frame;
}

namespace {

void move_args(Frame& callee, Frame& caller, std::uint32_t nargs)
{
    const Value* arg = caller.stack_base() + (caller.sp - nargs);
    Value* local = callee.locals.data();
    for (std::uint32_t k = 0; k < nargs; ++k) {
        copy_value(*local++, arg[k]);
        if (arg[k].is_wide())
            *local++ = Value::top();
    }
    caller.sp -= nargs;
}

} // namespace

Frame Frame::make_from_caller(RtMethod& method, Frame& caller, std::uint32_t nargs)
{
    if (nargs > caller.sp) [[unlikely]]
        internal_fault("operand stack underflow");
    Frame frame;
    // Room for twice the arguments: each may be a long or double.
    init_frame(frame, method, std::size_t(nargs) * 2, t_pool);
    move_args(frame, caller, nargs);
    frame.slots_through += caller.slots_through;
    return frame;
}

void Frame::push_from_caller(std::vector<Frame>& frames, RtMethod& method, std::uint32_t nargs, VecPool& pool)
{
    if (nargs > frames.back().sp) [[unlikely]]
        internal_fault("operand stack underflow");
    frames.emplace_back();
    Frame& callee = frames.back();
    init_frame(callee, method, std::size_t(nargs) * 2, pool);
    Frame& caller = frames[frames.size() - 2];
    move_args(callee, caller, nargs);
    callee.slots_through += caller.slots_through;
}

void Frame::release(VecPool& pool)
{
    if (locals.capacity() != 0)
        pool.give(std::move(locals));
    if (stack.capacity() != 0)
        pool.give(std::move(stack));
}

Frame::~Frame() noexcept
{
    if (locals.capacity() != 0)
        vec_pool_return(std::move(locals));
    if (stack.capacity() != 0)
        vec_pool_return(std::move(stack));
}

void Frame::push(Value v)
{
    if (sp >= stack_capacity())
        grow_stack(sp + 1);
    stack_base()[sp++] = v;
}

Value Frame::pop()
{
    if (sp == 0) [[unlikely]]
        internal_fault("operand stack underflow");
    return stack_base()[--sp];
}

void Frame::grow_stack(std::uint32_t n)
{
    if (n <= stack_capacity())
        return;
    std::size_t want = std::max<std::size_t>(n, std::size_t(stack_capacity()) * 2);
    stack.resize(STACK_GUARD + want + STACK_HEADROOM, Value::top());
}

} // namespace zrv
