// vm/interp_calls: what the bytecode loop (Vm::run_frames, interp.cpp)
// calls out of line: native calls and the invocations the loop does not
// enter itself, the class-initialisation gate, constants not cached yet, the
// scan-loop fast path, quickening and the raising of exceptions. They live
// apart from the loop because its file is compiled with -fno-gcse and
// -fno-crossjumping, which only the computed-goto dispatch gains from.
// Session thread only, like the loop.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "classfile/classfile.h"
#include "vm/interp.h"
#include "vm/mod.h"

namespace zrv::interp {

// Continue: run the top frame, whichever it now is; Returned: a native
// returned, and the calling frame, still the top one, goes on after the call.
enum class InvokeOutcome : std::uint8_t { Continue, Returned, EndSlice, Blocked };

// Pushes what a call answered onto its caller's operand stack: in place while
// the stack has room (nearly always), through Frame::push when it must grow.
// `v` was mostly written just before as two 8-byte halves (copy_value), so
// it moves as such (copy_words).
inline void push_answer(Frame& caller, const Value& v)
{
    if (caller.sp < caller.stack_room) [[likely]]
        copy_words(caller.stack_base()[caller.sp++], v);
    else
        caller.push(v);
}

// Length of the invoke instruction a caller's pc stands on, by its opcode: a
// table, since every return asks.
inline constexpr std::array<std::uint8_t, 256> INVOKE_LENGTHS = [] {
    std::array<std::uint8_t, 256> lengths {};
    lengths.fill(3);
    lengths[op_invokeinterface] = 5;
    lengths[op_zrv_invokeinterface] = 5;
    lengths[op_invokedynamic] = 5;
    return lengths;
}();
inline std::uint32_t invoke_length(const Frame& caller)
{
    return INVOKE_LENGTHS[caller.code_bytes[caller.pc]];
}

// The bytes `frames` take. Compared with a count of frames times
// sizeof(Frame), it spares the division frames.size() makes, on every call
// and return of the loop.
inline std::size_t frames_bytes(const std::vector<Frame>& frames)
{
    return std::size_t(reinterpret_cast<const char*>(std::to_address(frames.end()))
        - reinterpret_cast<const char*>(frames.data()));
}

// Whether a call of `method` (which has code) taking nargs entries of the top
// frame's operand stack may push its frame on top of `frames`: within the
// depth limit, the thread's slot budget (the slots counted are at least those
// the frame is counted as) and the room left on the value stack.
inline bool frame_fits(const std::vector<Frame>& frames, const RtMethod& method, std::uint32_t nargs)
{
    if (frames.size() >= MAX_FRAMES) [[unlikely]]
        return false;
    const Code& code = *method.code;
    const std::uint64_t own = std::uint64_t(code.max_locals) + 1 + Frame::STACK_GUARD + code.max_stack
        + Frame::STACK_HEADROOM;
    if (frames.empty())
        return own <= MAX_THREAD_SLOTS;
    const Frame& top = frames.back();
    return top.slots_through + own <= MAX_THREAD_SLOTS
        && Frame::room_above(top, code.max_locals, code.max_stack, nargs);
}

[[gnu::cold, gnu::noinline]] void raise(Vm& vm, ThreadIndex thread, std::vector<Frame>& frames,
    std::string_view class_name, std::optional<std::string_view> message = std::nullopt);
[[gnu::cold, gnu::noinline]] void raise_number(Vm& vm, ThreadIndex thread, std::vector<Frame>& frames,
    std::string_view class_name, std::int64_t number);
// An opcode wide does not take: a fault of this machine (the code check
// refuses it).
[[gnu::cold, gnu::noinline]] void raise_bad_wide(std::uint8_t op);
// An unlisted opcode: VerifyError naming it.
[[gnu::cold, gnu::noinline]] void raise_unknown(Vm& vm, ThreadIndex thread, std::vector<Frame>& frames, std::uint8_t op);

// Puts the quickened form `quick_op` of the instruction at `at` into the
// method's code, naming a new quick site made of `site`. The instruction
// keeps its length and its place. Leaves it as it is when quickening is off
// (ZRV_NO_QUICKEN set when the process starts) or the method already has as
// many sites as an operand can number.
[[gnu::noinline]] void quicken(RtMethod& method, std::uint32_t at, std::uint8_t quick_op, const QuickSite& site);
// Puts back every quickened invokestatic, getstatic and putstatic, in every
// method of `classes`, whose class is marked in `reset` (by class index): a
// quickened static site does not look at its class's initialisation again,
// so a class made pending again (a copy of a game reset) must be reached
// through the plain instruction, which initialises it and quickens again.
void unquicken_static_sites(std::deque<RtClass>& classes, const std::vector<bool>& reset);

// Puts `quick_op` in place of the opcode of the instruction at `at`, its
// operands left as they are (a form that needs no site, as an ldc whose
// constant's slot now holds the number). Nothing when quickening is off.
[[gnu::noinline]] void quicken_opcode(RtMethod& method, std::uint32_t at, std::uint8_t quick_op);

// Bytes per element of an array whose element descriptor letter is `letter`.
std::uint64_t element_bytes(char letter);
// What multianewarray really creates: level k holds the product of the
// lengths before it arrays of lengths[k] elements, each costing the heap's
// 48-byte overhead plus its elements; levels below a zero length hold none.
// Saturates, and stops as soon as the sum passes `limit`.
std::uint64_t multi_array_bytes(const std::deque<RtClass>& classes, ClassIndex array_class,
    std::span<const std::int32_t> lengths, std::uint64_t limit);

// Frame::push_from_caller, out of the loop: the loop pushes frames of
// plain methods itself (Frame::push_plain), and a second inline frame push
// costs its register allocation more than the call costs the rarer others.
[[gnu::noinline]] void push_frame(std::vector<Frame>& frames, RtMethod& method, std::uint32_t nargs);
// The facts of RtMethod::PlainCall for m, whose code is sound and planned
// (its runs made), whether it is a leaf among them; nargs NOT_PLAIN when m
// is not a plain Java method.
RtMethod::PlainCall plain_call_of(const RtMethod& m);
// The leaves whose bodies wait, each at its call of the next, while a leaf
// they call runs nested on the same caller's frame (the loop's NESTED_LEAF):
// where each stopped, outermost first, so that their frames can be made
// exactly as the calls would have pushed them.
struct LeafCaller {
    RtMethod* method = nullptr;
    const std::uint8_t* pc = nullptr; // its invoke
    Value* locals = nullptr;
    Value* base = nullptr;            // the called leaf's arguments: its stack ends here
};
struct LeafNest {
    static constexpr std::uint32_t DEPTH = LEAF_NEST_DEPTH;
    std::uint32_t depth = 0;
    std::array<LeafCaller, DEPTH> callers {};
};
// The frames of a leaf whose body ran on its caller's frame (the top one)
// until it needed one, and of the leaves waiting in `nest` for it, which
// is emptied: their locals where they are, already set, as push_plain would
// have made them; each waiting leaf stopped at its call. The loop sets the
// leaf's own pc and stack depth when it leaves. Answers the leaf's frame.
[[gnu::cold, gnu::noinline]] Frame& push_leaf_frame(std::vector<Frame>& frames, LeafNest& nest, RtMethod& leaf,
    Value* base);
// Looks again, at a call of it, whether a method whose leaf_charge is
// interp::LEAF_PENDING has become a leaf: at its second call (its first run
// has quickened what it ran), then every SETTLE_EVERY calls.
inline constexpr std::uint32_t SETTLE_EVERY = 64;
[[gnu::cold, gnu::noinline]] void settle_leaf(RtMethod& m);
// Entry of a frame whose code has not been admitted yet: checks it once. A
// broken method's frame is popped as an exception would pop it (monitor
// released, a class initialiser failed) and VerifyError is raised in the
// frame below. Answers whether the top frame may run.
[[gnu::cold, gnu::noinline]] bool admit_code(Vm& vm, ThreadIndex thread, std::vector<Frame>& frames);

// Answers a call of `method`, a pure native (RtMethod::pure_native), in
// place of its nargs arguments on the top frame's stack and moves the pc past
// the invoke; false (nothing done) when the stack holds fewer.
[[gnu::noinline]] bool answer_pure(Frame& caller, const RtMethod& method, std::uint32_t nargs);

// Calls the bound native `fn` with the top nargs entries of the top frame's
// operand stack as its arguments, then releases `lock` (the monitor of a
// synchronized native, taken by the caller; NULL_OBJ for none) and acts on
// what it answered: on Return the caller, still the top frame, has the
// answer pushed and its pc past the invoke (Returned).
[[gnu::noinline]] InvokeOutcome call_native(Vm& vm, ThreadIndex thread, std::vector<Frame>& frames, NativeFn fn,
    std::uint32_t nargs, ObjId lock);

// Vm::invoke for everything but a plain Java method: natives, methods without
// code, and the depth limit (synchronized methods with code are taken inline
// too, but go the same way when they come here).
[[gnu::noinline]] InvokeOutcome invoke_slow(Vm& vm, ThreadIndex thread, std::vector<Frame>& frames,
    RtMethod& method, std::uint32_t nargs);

// What the instruction that needs a class initialised does next.
enum class Gate : std::uint8_t {
    Open,     // go on with the instruction
    Reload,   // run the frames: an initialiser was pushed or an exception thrown
    Yield,    // give up the slice: another thread initialises the class
};
// Class initialisation at first active use.
[[gnu::cold, gnu::noinline]] Gate init_gate(Vm& vm, ThreadIndex thread, std::vector<Frame>& frames, ClassIndex c);

// ldc of a constant whose slot holds neither a string nor a number yet: by
// the constant's kind. Answers false when an exception was thrown.
[[gnu::noinline]] bool load_constant(Vm& vm, ThreadIndex thread, std::vector<Frame>& frames, ClassIndex c,
    std::uint16_t index, Value& out);

// Opcode 254 at pc: the scan-loop fast path. Answers the pc to continue at;
// for the fallback it has pushed the array at `sp` (the caller's stack
// pointer then moves up by one: see the `pushed` flag).
struct ScanResult {
    std::uint32_t pc;
    bool pushed;
};
[[gnu::noinline]] ScanResult run_scan(Vm& vm, Frame& f, const FastScan& s, Value* sp);

} // namespace zrv::interp
