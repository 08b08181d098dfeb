// vm/frame: interpreter frames and the value stack they live on.
#include "vm/frame.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

#include "classfile/classfile.h"
#include "common/fault.h"
#include "vm/class.h"
#include "vm/interp.h"

namespace zrv {

namespace {

constexpr std::size_t VALUE_STACK_ENTRIES = ValueStack::GUARD + interp::MAX_THREAD_SLOTS + ValueStack::HEADROOM;

// Entries a frame's locals take: one beyond max_locals, so that a long or
// double stored into the last local (whose Top half the class file did not
// count) stays inside them.
std::uint32_t locals_size(const Code& code, std::size_t arg_slots)
{
    return static_cast<std::uint32_t>(std::max<std::size_t>(code.max_locals, arg_slots)) + 1;
}

const Code& code_of(RtMethod& method)
{
    if (!method.code) [[unlikely]]
        internal_fault("method has no code");
    return *method.code;
}

// Writes args at `base` as locals (a long or double takes two).
std::uint32_t put_args(Value* base, std::span<const Value> args)
{
    std::uint32_t at = 0;
    for (const Value& v : args) {
        base[at++] = v;
        if (v.is_wide())
            base[at++] = Value::top();
    }
    return at;
}

// Turns the nargs Values at `base` into locals in place: from the last one
// down, each moves up by the number of longs and doubles before it, and each
// long or double gets its Top half. Answers the slots they take.
std::uint32_t spread_args(Value* base, std::uint32_t nargs)
{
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

bool fits(const ValueStack& values, const Value* base, const Code& code, std::size_t arg_slots)
{
    return Frame::entries_for(code.max_locals, code.max_stack, arg_slots) <= values.room_from(base);
}

} // namespace

// The other locals read Top; the operand stack follows the locals. Members
// are set one by one rather than zeroed as a block first: a frame is made on
// every call.
Frame::Frame(RtMethod& method, ValueStack& on, Value* base, std::uint32_t arg_slots)
{
    const Code& c = code_of(method);
    this->method = &method;
    code = &c;
    code_bytes = c.code.data();
    code_length = static_cast<std::uint32_t>(c.code.size());
    const std::uint32_t local_count = locals_size(c, arg_slots);
    std::fill(base + arg_slots, base + local_count, Value::top());
    values = &on;
    locals = { base, local_count };
    stack_bottom = base + local_count;
    stack_room = c.max_stack;
    sp = 0;
    slots_through = std::uint64_t(local_count) + Frame::STACK_GUARD + c.max_stack + Frame::STACK_HEADROOM;
}

ValueStack::ValueStack() : m_usable(interp::MAX_THREAD_SLOTS)
{
    void* memory = mmap(nullptr, VALUE_STACK_ENTRIES * sizeof(Value), PROT_READ | PROT_WRITE,
        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    // Zero pages read as Int(0) Values (vm/value.h).
    m_values = static_cast<Value*>(memory);
}

ValueStack::~ValueStack()
{
    munmap(m_values, VALUE_STACK_ENTRIES * sizeof(Value));
}

Frame Frame::make(RtMethod& method, std::span<const Value> args)
{
    const Code& code = code_of(method);
    auto values = std::make_unique<ValueStack>();
    Value* base = values->first();
    if (!fits(*values, base, code, args.size() * 2)) [[unlikely]]
        internal_fault("frame larger than a thread's value stack");
    Frame frame(method, *values, base, put_args(base, args));
    frame.owned_values = std::move(values);
    return frame;
}

std::optional<Frame> Frame::make_on(std::vector<Frame>& frames, RtMethod& method, std::span<const Value> args)
{
    if (frames.empty())
        return make(method, args);
    Frame& below = frames.back();
    Value* base = below.stack_base() + below.sp;
    if (!fits(*below.values, base, code_of(method), args.size() * 2))
        return std::nullopt;
    Frame frame(method, *below.values, base, put_args(base, args));
    frame.stack_on(frames);
    return frame;
}

Frame Frame::make_from_caller(RtMethod& method, Frame& caller, std::uint32_t nargs)
{
    if (nargs > caller.sp) [[unlikely]]
        internal_fault("operand stack underflow");
    Value* base = caller.stack_base() + (caller.sp - nargs);
    Frame frame(method, *caller.values, base, spread_args(base, nargs));
    caller.sp -= nargs;
    frame.slots_through += caller.slots_through;
    return frame;
}

void Frame::push_from_caller(std::vector<Frame>& frames, RtMethod& method, std::uint32_t nargs)
{
    Frame& caller = frames.back();
    if (nargs > caller.sp) [[unlikely]]
        internal_fault("operand stack underflow");
    Value* base = caller.stack_base() + (caller.sp - nargs);
    const std::uint32_t arg_slots = spread_args(base, nargs);
    caller.sp -= nargs;
    const std::uint64_t below = caller.slots_through;
    // `caller` may move as the vector grows.
    Frame& callee = frames.emplace_back(method, *caller.values, base, arg_slots);
    callee.slots_through += below;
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
    const std::size_t free_above = values->room_from(stack_base());
    if (n > free_above) [[unlikely]]
        internal_fault("operand stack overflow");
    stack_room = static_cast<std::uint32_t>(std::min(std::max<std::size_t>(n, std::size_t(stack_room) * 2), free_above));
}

} // namespace zrv
