// vm/frame: the interpreter frame and the value stack frames keep their
// locals and operand stacks on.
//
// A Frame is one activation of a Java method that has bytecode. A Java
// thread's frames live bottom-first in a std::vector<Frame> (JThread::frames)
// that is moved out of the thread record while the thread executes; the top
// frame is the last element. Frames are owned by that vector; they hold raw
// pointers to their RtMethod and Code because classes are never unloaded.
//
// Values. A thread's frames keep their entries on one contiguous ValueStack,
// so that a call allocates nothing: the first frame of a thread (Frame::make)
// creates it and owns it, and every frame pushed on top takes the entries
// right after the live part of the frame below. A callee's locals start where
// the caller's pushed arguments are, so the arguments become its first locals
// in place (a long or double moves up to leave room for its second slot); its
// operand stack follows its locals. Destroying frames never touches the
// value stack, so the order frames are destroyed in does not matter.
//
// Operand stack. The live entries are [stack_base(), stack_base() + sp). The
// interpreter keeps a raw stack pointer in a register and checks, where each
// straight-line run of instructions starts, that the run cannot take it out
// of [stack_base(), stack_base() + stack_room]; a run it cannot prove that of
// is checked instruction by instruction, so a single instruction of broken
// bytecode that pops or pushes a few entries too many lands in entries of
// the same value stack (the frame's own locals or the frames below, with
// STACK_GUARD scratch entries under the first frame; free entries above,
// with STACK_HEADROOM scratch entries past the last usable one) and is
// caught before the next one runs. Only the top frame's operand stack may grow beyond its method's
// max_stack, into the free entries above it. Everything outside the bytecode
// loop uses the accessors below.
//
// Thread: the owning Vm's host thread only; no locks.
#pragma once

#include "vm/value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace zrv {

struct RtMethod;
struct Code;
struct MemoPending;

// Owned memo entry of a frame; the result-memoisation module defines both the
// record and the way it is released.
struct MemoPendingDeleter {
    void operator()(MemoPending* pending) const noexcept;
};
using MemoPendingPtr = std::unique_ptr<MemoPending, MemoPendingDeleter>;

// The entries one thread's frames live on. Room for the thread's whole slot
// budget (interp::MAX_THREAD_SLOTS) is reserved as address space when the
// stack is made; the system backs pages with memory only once they are
// written, so a shallow thread costs a few pages. Entries read as Int(0)
// until written. Never moves.
class ValueStack {
public:
    static constexpr std::size_t GUARD = 4;    // scratch entries below the first frame
    static constexpr std::size_t HEADROOM = 4; // scratch entries past the last usable one

    ValueStack();   // std::bad_alloc when the address space cannot be had
    ~ValueStack();
    ValueStack(const ValueStack&) = delete;
    ValueStack& operator=(const ValueStack&) = delete;

    Value* first() { return m_values + GUARD; }  // where the first frame starts
    const Value* limit() const { return m_limit; }  // one past the last usable entry
    // Usable entries from `at` (an entry of this stack, or limit()) on.
    std::size_t room_from(const Value* at) const { return std::size_t(limit() - at); }

private:
    Value* m_values = nullptr;
    const Value* m_limit = nullptr;  // kept, not worked out: every call's room check reads it
};

// How Vm::run_frames ended: the budget is spent or the thread gave up its
// slice; the thread was put into a waiting state; its frame stack is empty.
enum class FramesOutcome : std::uint8_t { SliceOver, Blocked, NoFrames };

// Lookups the bytecode loop caches per machine; interpreter use only.
struct InterpCache {
    // Class index of the newarray class per type code 4..11; 0 (never an
    // array class) until first used.
    std::uint32_t newarray_class[12] = {};
    // Component class to its array class, for anewarray.
    std::unordered_map<std::uint32_t, std::uint32_t> array_class_of;
    // What Vm::find_virtual answered for a receiver class and member id,
    // direct-mapped, for call sites that meet several receiver classes in
    // turn (a site remembers only the last): a hit spares the lookup in the
    // class's method cache. Answers never change, so entries only get
    // replaced; a null target is never kept.
    struct Dispatch {
        std::uint32_t receiver = 0;
        std::uint32_t member = 0;
        RtMethod* target = nullptr;
    };
    static constexpr unsigned DISPATCH_BITS = 8;
    Dispatch dispatch[1u << DISPATCH_BITS] = {};
    static unsigned dispatch_slot(std::uint32_t receiver, std::uint32_t member)
    {
        return ((receiver * 31u + member) * 0x9E3779B1u) >> (32 - DISPATCH_BITS);
    }
};

// What a few frames carry besides their entries: the value stack the first
// frame of a thread made, the class whose <clinit> a frame runs, what its
// caller receives instead of its return value, the result-cache entry it
// files at its end. Out of line, so that a plain call's frame is a few
// words smaller to build, move and drop, and its return asks one pointer
// whether there is anything of these to settle.
struct FrameExtras {
    std::unique_ptr<ValueStack> owned_values;  // set in the frame that made `values`
    std::optional<std::uint32_t> init_marker;  // class index whose <clinit> this frame runs
    std::optional<Value> result_override;      // what the caller receives instead of the return value
    MemoPendingPtr memo_pending;
};

struct Frame {
    // What a frame is counted as against the thread's slot budget, besides
    // its locals and max_stack (the budget predates the shared value stack
    // and keeps its meaning).
    static constexpr std::uint32_t STACK_GUARD = 4;
    static constexpr std::uint32_t STACK_HEADROOM = 4;

    // The locals are [first_local, stack_bottom) on `values`; their count is
    // not kept apart, so a call writes one word less.
    Value* first_local = nullptr;
    Value* stack_bottom = nullptr;             // first operand-stack entry, right after the locals
    ValueStack* values = nullptr;              // the value stack the entries are on
    std::unique_ptr<FrameExtras> extras;       // null while the frame carries none
    RtMethod* method = nullptr;
    // The method's bytecode; its Code (and length) comes from code(), not
    // kept in the frame: a call writes fewer words.
    const std::uint8_t* code_bytes = nullptr;
    std::uint32_t sp = 0;                      // live operand-stack entries
    std::uint32_t stack_room = 0;              // entries the operand stack holds before it must grow
    // 0: no monitor held for a synchronized method. In the frame rather than
    // its extras: synchronized calls are common, and it fills what would be
    // padding before slots_through.
    ObjId monitor{};
    std::uint64_t slots_through = 0;           // budget slots of this frame and every frame below it
    std::uint64_t pc = 0;

    // A frame for a method with code on a value stack of its own; args
    // receiver first, one Value per argument (a Long or Double is one
    // entry). Internal fault "method has no code" for native and abstract
    // methods.
    static Frame make(RtMethod& method, std::span<const Value> args);
    // The same, on the value stack of the top frame of `frames` (above its
    // live entries), counted on top of it; as make() when `frames` is empty.
    // The caller pushes it on `frames`. Answers nothing when the value stack
    // has no room left for it.
    static std::optional<Frame> make_on(std::vector<Frame>& frames, RtMethod& method, std::span<const Value> args);
    // A frame whose locals begin with the top nargs entries of caller's
    // operand stack (the caller's stack is cut back by nargs); the caller
    // must be the top frame, and the new frame is to be pushed right above it.
    static Frame make_from_caller(RtMethod& method, Frame& caller, std::uint32_t nargs);
    // The same, built in place at the end of `frames` (the caller is the
    // current last frame).
    // Inline (vm/frame_push.h); the loop reaches it through
    // interp::push_frame for the calls push_plain does not serve.
    static inline void push_from_caller(std::vector<Frame>& frames, RtMethod& method, std::uint32_t nargs);
    // A frame of `method`, whose RtMethod::PlainCall facts are set, built in
    // place at the end of `frames` on `on` with its locals at `base`, where
    // its arguments already are; `below` is slots_through of the frame
    // under it. The caller has checked that it fits.
    // Inline (vm/frame_push.h): the loop's call of a plain Java method.
    static inline Frame& push_plain(std::vector<Frame>& frames, RtMethod& method, ValueStack& on, Value* base,
        std::uint64_t below);
    // Entries a frame of a method with max_locals and max_stack takes when
    // its arguments fill arg_slots locals.
    static std::size_t entries_for(std::size_t max_locals, std::size_t max_stack, std::size_t arg_slots)
    {
        return (max_locals > arg_slots ? max_locals : arg_slots) + 1 + max_stack;
    }
    // Whether a frame of a method with max_locals and max_stack, taking
    // nargs entries of `caller`'s operand stack (caller: the top frame), fits
    // on its value stack; counted as if every argument were a long. Inline:
    // the loop asks on every call.
    static bool room_above(const Frame& caller, std::size_t max_locals, std::size_t max_stack, std::uint32_t nargs)
    {
        if (nargs > caller.sp) [[unlikely]]
            return false;
        const Value* base = caller.stack_bottom + (caller.sp - nargs);
        return entries_for(max_locals, max_stack, std::size_t(nargs) * 2) <= caller.values->room_from(base);
    }
    // Counts the frames below into slots_through, for a frame made apart
    // from its caller (make) and pushed on top of `frames`.
    void stack_on(const std::vector<Frame>& frames)
    {
        if (!frames.empty())
            slots_through += frames.back().slots_through;
    }

    Frame() = default;
    // A frame of `method` on `values` whose locals start at `base`, the first
    // arg_slots of them already holding the arguments.
    // Inline (vm/frame_push.h).
    inline Frame(RtMethod& method, ValueStack& values, Value* base, std::uint32_t arg_slots);
    // The frame push_plain makes, every member set once: `below` is
    // slots_through of the frame under it. Inline (vm/frame_push.h).
    struct Plain {};
    inline Frame(Plain, RtMethod& method, ValueStack& values, Value* base, std::uint64_t below);
    Frame(Frame&&) noexcept = default;
    Frame& operator=(Frame&&) noexcept = default;
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    ~Frame() = default;

    // The frame's extras, made empty the first time one is set.
    FrameExtras& extra()
    {
        if (!extras)
            extras = std::make_unique<FrameExtras>();
        return *extras;
    }
    // The class whose <clinit> the frame runs, if it runs one.
    std::optional<std::uint32_t> init_class() const
    {
        return extras ? extras->init_marker : std::nullopt;
    }
    // Whether the frame's end has more to do than hand its answer back.
    bool settles_at_end() const { return extras || !is_null(monitor); }

    std::span<Value> locals() const { return { first_local, stack_bottom }; }
    const Code& code() const;  // the method's
    Value* stack_base() { return stack_bottom; }
    const Value* stack_base() const { return stack_bottom; }
    std::uint32_t stack_capacity() const { return stack_room; }
    std::span<Value> live_stack() { return { stack_base(), sp }; }
    std::span<const Value> live_stack() const { return { stack_base(), sp }; }
    void push(Value v);        // grows the stack when it is full (top frame only)
    Value pop();               // internal fault "operand stack underflow" when empty
    void truncate_stack(std::uint32_t n) { if (n < sp) sp = n; }
    void clear_stack() { sp = 0; }
    // Makes room for at least n live entries (keeps the live ones); top
    // frame only. Internal fault "operand stack overflow" past the end of
    // the value stack.
    void grow_stack(std::uint32_t n);

private:
    // Every member of a frame of `method` whose locals, local_count of
    // them, start at `base`. Inline (vm/frame_push.h).
    inline Frame(RtMethod& method, const Code& code, ValueStack& values, Value* base, std::uint32_t local_count);
};

} // namespace zrv
