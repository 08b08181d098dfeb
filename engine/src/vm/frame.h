// vm/frame: the interpreter frame and the per-OS-thread pool of value vectors.
//
// A Frame is one activation of a Java method that has bytecode. A Java
// thread's frames live bottom-first in a std::vector<Frame> (JThread::frames)
// that is moved out of the thread record while the thread executes; the top
// frame is the last element. Frames are owned by that vector; they hold raw
// pointers to their RtMethod and Code because classes are never unloaded.
//
// Operand stack layout. `stack` is a vector with STACK_GUARD scratch entries
// in front of the live entries and STACK_HEADROOM scratch entries behind the
// method's max_stack; the live entries are stack[STACK_GUARD, STACK_GUARD+sp).
// The interpreter keeps a raw stack pointer in a register and checks it once
// per dispatched instruction, so a single instruction of broken bytecode that
// pops or pushes a few entries too many lands in the scratch entries (never
// outside the vector) and is caught before the next one runs. Everything
// outside the bytecode loop uses the accessors below.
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

// Per-OS-thread pool of Value vectors with their storage kept, so that a call
// normally allocates nothing. At most VEC_POOL_MAX vectors; only vectors
// whose capacity is 1..VEC_POOL_MAX_CAPACITY are kept. Last in, first out. A
// vector taken from the pool holds scratch values: the taker sizes and fills
// it. Guarded against re-entrant use. Giving never throws, because Frame's
// destructor gives: a fault there would end the host process. The first take
// makes room for VEC_POOL_MAX in the list, so keeping a vector never
// allocates; a vector the pool has no room for, or given while it is busy,
// is freed rather than kept.
constexpr std::size_t VEC_POOL_MAX = 512;
constexpr std::size_t VEC_POOL_MAX_CAPACITY = 1024;

struct VecPool {
    std::vector<std::vector<Value>> vectors;
    bool busy = false;

    std::vector<Value> take()
    {
        if (vectors.capacity() < VEC_POOL_MAX)
            vectors.reserve(VEC_POOL_MAX);
        enter();
        std::vector<Value> vec;
        if (!vectors.empty()) {
            vec = std::move(vectors.back());
            vectors.pop_back();
        }
        busy = false;
        return vec;
    }
    void give(std::vector<Value>&& vec) noexcept
    {
        const std::size_t capacity = vec.capacity();
        if (!busy && capacity >= 1 && capacity <= VEC_POOL_MAX_CAPACITY && vectors.size() < vectors.capacity()
            && vectors.size() < VEC_POOL_MAX)
            vectors.push_back(std::move(vec));
        else
            std::vector<Value>().swap(vec);
    }

private:
    void enter();
};

// The pool of the calling OS thread; the loop looks it up once per slice.
VecPool& this_thread_vec_pool();
inline std::vector<Value> vec_pool_take() { return this_thread_vec_pool().take(); }
inline void vec_pool_return(std::vector<Value>&& vec) noexcept { this_thread_vec_pool().give(std::move(vec)); }
std::size_t vec_pool_size(); // diagnostics and tests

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
};

struct Frame {
    static constexpr std::uint32_t STACK_GUARD = 4;    // deepest read of any inline instruction (dup2_x2)
    static constexpr std::uint32_t STACK_HEADROOM = 4; // largest net push of any instruction is 2

    std::vector<Value> locals;
    std::vector<Value> stack;
    std::optional<std::uint32_t> init_marker;  // class index whose <clinit> this frame runs
    std::optional<Value> result_override;      // what the caller receives instead of the return value
    RtMethod* method = nullptr;
    const Code* code = nullptr;
    const std::uint8_t* code_bytes = nullptr;
    std::uint32_t code_length = 0;
    std::uint32_t sp = 0;                      // live operand-stack entries
    std::uint64_t slots_through = 0;           // value slots of this frame and every frame below it
    std::uint64_t pc = 0;
    MemoPendingPtr memo_pending;
    ObjId monitor{};                           // 0: no monitor held for a synchronized method

    // A frame for a method with code; args receiver first, one Value per
    // argument (a Long or Double is one entry). Internal fault "method has no
    // code" for native and abstract methods.
    static Frame make(RtMethod& method, std::span<const Value> args);
    // As make(), moving the top nargs entries of caller's operand stack into
    // the new frame's locals (the caller's stack is cut back by nargs).
    static Frame make_from_caller(RtMethod& method, Frame& caller, std::uint32_t nargs);
    // The same, built in place at the end of `frames` (the caller is the
    // current last frame) with vectors from `pool`.
    static void push_from_caller(std::vector<Frame>& frames, RtMethod& method, std::uint32_t nargs, VecPool& pool);
    // Counts the frames below into slots_through, for a frame made apart
    // from its caller (make) and pushed on top of `frames`.
    void stack_on(const std::vector<Frame>& frames)
    {
        if (!frames.empty())
            slots_through += frames.back().slots_through;
    }
    // Gives both vectors back to `pool` now (the destructor then has none).
    void release(VecPool& pool);

    Frame() = default;
    Frame(Frame&&) noexcept = default;
    Frame& operator=(Frame&&) noexcept = default;
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    ~Frame() noexcept; // returns both vectors to the pool

    Value* stack_base() { return stack.data() + STACK_GUARD; }
    const Value* stack_base() const { return stack.data() + STACK_GUARD; }
    std::uint32_t stack_capacity() const
    {
        return static_cast<std::uint32_t>(stack.size()) - STACK_GUARD - STACK_HEADROOM;
    }
    std::span<Value> live_stack() { return { stack_base(), sp }; }
    std::span<const Value> live_stack() const { return { stack_base(), sp }; }
    void push(Value v);        // grows the stack when it is full
    Value pop();               // internal fault "operand stack underflow" when empty
    void truncate_stack(std::uint32_t n) { if (n < sp) sp = n; }
    void clear_stack() { sp = 0; }
    // Makes room for at least n live entries (keeps the live ones).
    void grow_stack(std::uint32_t n);
};

} // namespace zrv
