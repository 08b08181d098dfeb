// vm/frame: interpreter frames and the value stack they live on.
#include "vm/frame.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

#include "classfile/classfile.h"
#include "common/fault.h"
#include "vm/class.h"
#include "vm/frame_push.h"
#include "vm/interp.h"

namespace zrv {

namespace {

// The mapping extends HEADROOM entries past m_limit, which lies after the guard and a thread's
// full slot allowance.
constexpr std::size_t VALUE_STACK_ENTRIES = ValueStack::GUARD + interp::MAX_THREAD_SLOTS + ValueStack::HEADROOM;

// Writes args at `base` as locals (a long or double takes two).
std::uint32_t put_args(Value* base, std::span<const Value> args)
{
    // Returns the number of slots used: an int, a long and an int fill slots 0, 1 with 2, and 3,
    // giving 4.
    std::uint32_t at = 0;
    for (const Value& v : args) {
        base[at++] = v;
        if (v.is_wide())
            base[at++] = Value::top();
    }
    return at;
}

bool fits(const ValueStack& values, const Value* base, const Code& code, std::size_t arg_slots)
{
    return Frame::entries_for(code.max_locals, code.max_stack, arg_slots) <= values.room_from(base);
}

} // namespace

ValueStack::ValueStack()
{
    // Anonymous pages take up memory when first touched, so a shallow thread does not pay for the
    // full size.
    void* memory = mmap(nullptr, VALUE_STACK_ENTRIES * sizeof(Value), PROT_READ | PROT_WRITE,
        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    // Zero pages read as Int(0) Values (vm/value.h).
    m_values = static_cast<Value*>(memory);
    m_limit = m_values + GUARD + interp::MAX_THREAD_SLOTS;
}

ValueStack::~ValueStack()
{
    munmap(m_values, VALUE_STACK_ENTRIES * sizeof(Value));
}

const Code& Frame::code() const
{
    return *method->code;
}

// Gives the frame a value stack of its own, for a thread's first frame or when make_on finds no
// room. The stack sits behind a pointer, so moving the frame leaves base valid.
Frame Frame::make(RtMethod& method, std::span<const Value> args)
{
    const Code& code = frame_push::code_of(method);
    auto values = std::make_unique<ValueStack>();
    Value* base = values->first();
    // Counts two slots for each argument, the most it can need, before put_args writes any of
    // them.
    if (!fits(*values, base, code, args.size() * 2)) [[unlikely]]
        internal_fault("frame larger than a thread's value stack");
    Frame frame(method, *values, base, put_args(base, args));
    frame.extra().owned_values = std::move(values);
    return frame;
}

// Places the locals just above the live operands of the top frame. Gives none when they do not
// fit, and the caller decides what follows.
std::optional<Frame> Frame::make_on(std::vector<Frame>& frames, RtMethod& method, std::span<const Value> args)
{
    if (frames.empty())
        return make(method, args);
    Frame& below = frames.back();
    Value* base = below.stack_base() + below.sp;
    if (!fits(*below.values, base, frame_push::code_of(method), args.size() * 2))
        return std::nullopt;
    Frame frame(method, *below.values, base, put_args(base, args));
    frame.stack_on(frames);
    return frame;
}

Frame Frame::make_from_caller(RtMethod& method, Frame& caller, std::uint32_t nargs)
{
    if (nargs > caller.sp) [[unlikely]]
        internal_fault("operand stack underflow");
    // The arguments are not moved to a new area: the caller's top operands become the first
    // locals. With sp 5 and nargs 2, the new frame starts at entry 3 and the caller keeps 3
    // operands.
    Value* base = caller.stack_base() + (caller.sp - nargs);
    Frame frame(method, *caller.values, base, frame_push::spread_args(method, base, nargs));
    caller.sp -= nargs;
    // A running total: the frame's own count plus all that the caller had already added up.
    frame.slots_through += caller.slots_through;
    return frame;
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

// Grows in place, so no values move and pointers into the stack stay good. With stack_room 4 and n
// 5 the room becomes 8, or less if the value stack has fewer entries left.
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
