// vm/frame: interpreter frames and the per-OS-thread value-vector pool.
#include "vm/frame.h"

#include <algorithm>

#include "classfile.h"
#include "fault.h"
#include "vm/class.h"

namespace zrv {

namespace {

// Last in, first out; guarded because a re-entrant take or return would hand
// one vector out twice.
struct VecPool {
    std::vector<std::vector<Value>> vectors;
    bool busy = false;
};

thread_local VecPool t_pool;

struct PoolGuard {
    PoolGuard()
    {
        if (t_pool.busy) [[unlikely]]
            internal_fault("value-vector pool re-entered");
        t_pool.busy = true;
    }
    ~PoolGuard() { t_pool.busy = false; }
};

// Locals get one entry beyond max_locals so that a long or double stored into
// the last local (whose Top half the class file did not count) stays inside
// the vector.
std::uint32_t locals_size(const Code& code, std::size_t arg_slots)
{
    return static_cast<std::uint32_t>(std::max<std::size_t>(code.max_locals, arg_slots)) + 1;
}

void init_frame(Frame& frame, RtMethod& method, std::size_t arg_slots)
{
    if (!method.code) [[unlikely]]
        internal_fault("method has no code");
    const Code& code = *method.code;
    frame.method = &method;
    frame.code = &code;
    frame.code_bytes = code.code.data();
    frame.code_length = static_cast<std::uint32_t>(code.code.size());
    frame.locals = vec_pool_take();
    frame.locals.resize(locals_size(code, arg_slots), Value::top());
    frame.stack = vec_pool_take();
    frame.stack.resize(Frame::STACK_GUARD + std::size_t(code.max_stack) + Frame::STACK_HEADROOM, Value::top());
}

} // namespace

std::vector<Value> vec_pool_take()
{
    PoolGuard guard;
    if (t_pool.vectors.empty())
        return {};
    std::vector<Value> vec = std::move(t_pool.vectors.back());
    t_pool.vectors.pop_back();
    return vec;
}

void vec_pool_return(std::vector<Value>&& vec)
{
    PoolGuard guard;
    std::size_t capacity = vec.capacity();
    if (capacity >= 1 && capacity <= VEC_POOL_MAX_CAPACITY && t_pool.vectors.size() < VEC_POOL_MAX) {
        vec.clear();
        t_pool.vectors.push_back(std::move(vec));
        return;
    }
    std::vector<Value>().swap(vec);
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
    init_frame(frame, method, slots);
    std::size_t at = 0;
    for (const Value& v : args) {
        frame.locals[at++] = v;
        if (v.is_wide())
            frame.locals[at++] = Value::top();
    }
    return frame;
}

Frame Frame::make_from_caller(RtMethod& method, Frame& caller, std::uint32_t nargs)
{
    if (nargs > caller.sp) [[unlikely]]
        internal_fault("operand stack underflow");
    Frame frame;
    // Room for twice the arguments: each may be a long or double.
    init_frame(frame, method, std::size_t(nargs) * 2);
    const Value* arg = caller.stack_base() + (caller.sp - nargs);
    Value* local = frame.locals.data();
    for (std::uint32_t k = 0; k < nargs; ++k) {
        *local++ = arg[k];
        if (arg[k].is_wide())
            *local++ = Value::top();
    }
    caller.sp -= nargs;
    return frame;
}

Frame::~Frame()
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
