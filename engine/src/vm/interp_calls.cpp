// vm/interp_calls: the bytecode loop's out-of-line helpers (see
// interp_calls.h): native calls, slow invocation, class-initialisation
// gates, constant loading, the scan-loop fast path and quickening.
#include "vm/interp_calls.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "classfile/classfile.h"
#include "vm/frame_push.h"

namespace zrv::interp {

namespace {

// Whether the loop quickens resolved instructions; off, results can be
// compared with and without.
bool quickening_on()
{
    return env_switches().quicken;
}

// Dividing first finds an overflow without causing one: a * b passes UINT64_MAX exactly when b >
// UINT64_MAX / a. A zero a is let by beforehand, since it cannot be divided by. A result stuck at
// the maximum still compares as too large against a limit, where a wrapped product could look
// small.
std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b)
{
    if (a != 0 && b > UINT64_MAX / a)
        return UINT64_MAX;
    return a * b;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b)
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// The NResult::Call path: run `call.method` in the native's place.
InvokeOutcome start_call(Vm& vm, ThreadIndex thread, std::vector<Frame>& frames, NCall& call)
{
    // The arguments are in call.args: call_native has already cut them off the caller's stack, so
    // no count of stacked arguments is passed to frame_fits.
    RtMethod& target = *call.method;
    // The depth limit holds here too: a native that keeps answering Call
    // (reflective recursion) must end in StackOverflowError, not exhaust the
    // host's memory.
    if (target.code && !frame_fits(frames, target, 0)) {
        raise(vm, thread, frames, "java/lang/StackOverflowError");
        return InvokeOutcome::Continue;
    }
    std::optional<Frame> placed = Frame::make_on(frames, target, call.args);
    if (!placed) {
        raise(vm, thread, frames, "java/lang/StackOverflowError");
        return InvokeOutcome::Continue;
    }
    const ObjId lock = vm.method_lock(target, call.args);
    Frame& frame = *placed;
    if (call.result_override)
        frame.extra().result_override = call.result_override;
    // The lock is recorded before the frame is moved into the list, as `frame` must not be used
    // after that move. admit_code reads it back to release the monitor if the method's code turns
    // out bad.
    frame.monitor = lock;
    frames.push_back(std::move(frame));
    if (!is_null(lock) && !vm.monitor_enter(thread, lock)) {
        // The arguments are gone from the caller's stack and the callee's frame is already in
        // place, so the invoke cannot simply be run again. The blocked state carries 1 here, where
        // invoke_slow, which blocks before changing the stack, passes 0.
        vm.threads[thread].state = ThreadState::blocked(lock, 1);
        return InvokeOutcome::Blocked;
    }
    return InvokeOutcome::Continue;
}

// Runs a native with the heap limit applied to what it allocates: past the
// limit, or when the host cannot give the memory, the call throws
// OutOfMemoryError instead of growing the process without bound.
NResult call_capped(Vm& vm, Ctx& ctx, NativeFn fn, std::span<const Value> args)
{
    // The earlier setting is kept and put back on every way out, so a native run inside another
    // one does not switch the limit off for the outer one.
    const bool outer = std::exchange(vm.natives_capped, true);
    try {
        NResult result = fn(vm, ctx, args);
        vm.natives_capped = outer;
        return result;
    } catch (const Vm::HeapExhausted&) {
    } catch (const std::bad_alloc&) {
    } catch (...) {
        vm.natives_capped = outer;
        throw;
    }
    // Both out-of-memory cases leave their empty handlers and arrive here. The flag is restored
    // before the exception object is made, so that allocation runs under the setting from before
    // this call.
    vm.natives_capped = outer;
    return NResult::thrown(vm.make_exception(ctx.frames, "java/lang/OutOfMemoryError", std::nullopt));
}


} // namespace

// Runs a pure native directly on the caller's stack, without a frame or a copy of the arguments.
// The method must have pure_native set. The answer overwrites the first argument, so at least one
// is needed: with sp 5 and two arguments, entries 3 and 4 are read, the answer goes into 3 and sp
// becomes 4. On false nothing has changed, and the call has to be made another way.
bool answer_pure(Frame& caller, const RtMethod& method, std::uint32_t nargs)
{
    if (nargs == 0 || nargs > caller.sp)
        return false;
    Value* args = caller.stack_base() + (caller.sp - nargs);
    const Value answer = method.pure_native(args);
    *args = answer;
    caller.sp -= nargs - 1;
    caller.pc += invoke_length(caller);
    return true;
}

// Calls the native on copies of its arguments, then turns its answer into changes of the caller's
// stack and pc. `lock` is null or a monitor invoke_slow has already entered, and is released here.
// nargs must not exceed the caller's sp, or argbase would wrap; invoke_slow checks that first.
InvokeOutcome call_native(Vm& vm, ThreadIndex thread, std::vector<Frame>& frames, NativeFn fn, std::uint32_t nargs, ObjId lock)
{
    // The caller is remembered by index because the native gets `frames` through ctx and may push
    // to it, which can move the frames and leave a reference dangling.
    const std::size_t caller_index = frames.size() - 1;
    const std::uint32_t argbase = frames[caller_index].sp - nargs;

    // Up to 24 arguments travel without a heap allocation.
    constexpr std::uint32_t INLINE_ARGS = 24;
    Value inline_args[INLINE_ARGS];
    std::vector<Value> heap_args;
    std::span<const Value> args;
    const Value* from = frames[caller_index].stack_base() + argbase;
    if (nargs <= INLINE_ARGS) {
        std::copy(from, from + nargs, inline_args);
        args = { inline_args, nargs };
    } else {
        heap_args.assign(from, from + nargs);
        args = heap_args;
    }

    Ctx ctx { frames, thread };
    NResult result = call_capped(vm, ctx, fn, args);
    // The monitor is released for every kind of answer, before any of them is handled. A Reenter
    // therefore takes it afresh when the invoke runs again.
    if (!is_null(lock))
        (void)vm.monitor_exit(thread, lock);

    const std::uint32_t length = invoke_length(frames[caller_index]);
    auto cut_back = [&] { frames[caller_index].truncate_stack(argbase); };

    switch (result.kind) {
    case NResult::Kind::Return: {
        cut_back();
        Frame& caller = frames[caller_index];
        if (result.has_value)
            push_answer(caller, result.value);
        caller.pc += length;
        // A native that pushed frames itself leaves the caller no longer on top. Continue then
        // tells the loop apart from the plain case, where the caller is still the current frame.
        return caller_index + 1 == frames.size() ? InvokeOutcome::Returned : InvokeOutcome::Continue;
    }
    case NResult::Kind::Throw:
        // The pc is not advanced, so the exception is thrown with the caller still at its invoke.
        cut_back();
        vm.throw_exception(thread, frames, result.exception);
        return InvokeOutcome::Continue;
    case NResult::Kind::Park:
        cut_back();
        // The caller's pc stays on the invoke, and the place to go on from, just behind it, is
        // kept in the thread. Yield differs in moving the pc at once.
        vm.threads[thread].resume = frames[caller_index].pc + length;
        return InvokeOutcome::Blocked;
    case NResult::Kind::Yield:
        cut_back();
        frames[caller_index].pc += length;
        return InvokeOutcome::EndSlice;
    // Neither the stack nor the pc has changed, so the same invoke can run again with the same
    // arguments. WaitHost leaves them alone for the same reason, but blocks the thread first.
    case NResult::Kind::Reenter:
        return InvokeOutcome::Continue;
    case NResult::Kind::WaitHost:
        return InvokeOutcome::Blocked;
    case NResult::Kind::Call:
        // The arguments go, but the pc stays on the invoke, as it does when invoke_slow pushes a
        // frame.
        cut_back();
        if (!result.call || !result.call->method)
            internal_fault("native answered Call without a method");
        return start_call(vm, thread, frames, *result.call);
    case NResult::Kind::Halt:
        cut_back();
        return InvokeOutcome::EndSlice;
    }
    internal_fault("native answered an outcome kind the loop does not know");
}

[[gnu::cold, gnu::noinline]] void raise(Vm& vm, ThreadIndex thread, std::vector<Frame>& frames,
    std::string_view class_name, std::optional<std::string_view> message)
{
    ObjId e = vm.make_exception(frames, class_name, message);
    vm.throw_exception(thread, frames, e);
}

[[gnu::cold, gnu::noinline]] void raise_number(Vm& vm, ThreadIndex thread, std::vector<Frame>& frames,
    std::string_view class_name, std::int64_t number)
{
    raise(vm, thread, frames, class_name, std::to_string(number));
}

// Ends in an internal fault rather than a Java exception, unlike raise_unknown, which throws
// VerifyError into the running program. The two digits are the high and low half of the byte: 0x84
// gives hex[8] and hex[4], "84".
[[gnu::cold, gnu::noinline]] void raise_bad_wide(std::uint8_t op)
{
    static const char* hex = "0123456789abcdef";
    std::string text = "bad wide opcode 0x";
    text += hex[op >> 4];
    text += hex[op & 15];
    internal_fault(text);
}

[[gnu::cold, gnu::noinline]] void raise_unknown(Vm& vm, ThreadIndex thread, std::vector<Frame>& frames, std::uint8_t op)
{
    static const char* hex = "0123456789abcdef";
    std::string text = "opcode 0x";
    text += hex[op >> 4];
    text += hex[op & 15];
    raise(vm, thread, frames, "java/lang/VerifyError", text);
}

// Rewrites the instruction at `at` into its quick form, with the number of its new site in the two
// operand bytes, high byte first: site 300 (0x012C) is stored as 0x01, 0x2C. The instruction must
// be at least three bytes long. Numbers end at 0xFFFF; past that, or with quickening off, the
// instruction keeps its old form.
[[gnu::noinline]] void quicken(RtMethod& method, std::uint32_t at, std::uint8_t quick_op, const QuickSite& site)
{
    if (!quickening_on() || method.quick_sites.size() > 0xFFFF)
        return;
    const std::size_t number = method.quick_sites.size();
    std::uint8_t* insn = method.code->code.data() + at;
    method.quick_sites.push_back(site);
    // quick_sites and quick_origins grow together, so one number indexes both. The original bytes
    // must be saved before the three writes below destroy them.
    QuickOrigin& origin = method.quick_origins.emplace_back();
    origin.at = at;
    std::copy(insn, insn + 3, origin.bytes);
    insn[0] = quick_op;
    insn[1] = static_cast<std::uint8_t>(number >> 8);
    insn[2] = static_cast<std::uint8_t>(number);
}

// Only the opcode changes and the operand bytes keep their meaning. No site or origin is recorded,
// so this call leaves nothing from which the old opcode could be put back.
[[gnu::noinline]] void quicken_opcode(RtMethod& method, std::uint32_t at, std::uint8_t quick_op)
{
    if (quickening_on())
        method.code->code[at] = quick_op;
}

// Puts back the original bytes of static calls and static field accesses whose owner is marked in
// `reset`, which is indexed by class index; an owner beyond its end counts as not marked. The next
// run of such an instruction starts from its unquickened form. Site entries stay in their lists,
// since removing one would shift the numbers that other instructions hold.
void unquicken_static_sites(std::deque<RtClass>& classes, const std::vector<bool>& reset)
{
    for (RtClass& c : classes) {
        for (const std::shared_ptr<RtMethod>& m : c.methods) {
            if (!m->code)
                continue;
            std::uint8_t* code = m->code->code.data();
            for (std::size_t n = 0; n < m->quick_sites.size(); ++n) {
                const QuickSite& site = m->quick_sites[n];
                const QuickOrigin& origin = m->quick_origins[n];
                std::uint8_t* insn = code + origin.at;
                // The site's number at its pc tells a live site from one
                // whose instruction was put back and quickened again since.
                const bool static_form = insn[0] == op_zrv_invokestatic || insn[0] == op_zrv_putstatic
                    || interp::is_static_get(insn[0]);
                const bool live = static_form && ((std::size_t(insn[1]) << 8) | insn[2]) == n;
                if (live && site.owner && site.owner->index < reset.size() && reset[site.owner->index])
                    std::copy(origin.bytes, origin.bytes + 3, insn);
            }
        }
    }
}

std::uint64_t element_bytes(char letter)
{
    switch (letter) {
    case 'Z': case 'B': return 1;
    case 'C': case 'S': return 2;
    case 'J': case 'D': return 8;
    default: return 4;
    }
}

// Adds up the heap bytes of a multi-dimensional array, level by level, before anything is
// allocated. With H for the overhead, int[3][5] counts one array of H + 3*4 and then three of H +
// 5*4, in all 4H + 72. Lengths are expected not to be negative, as -1 would turn into the largest
// count. A result above `limit` may be only a part of the sum, since counting stops there.
std::uint64_t multi_array_bytes(const std::deque<RtClass>& classes, ClassIndex array_class,
    std::span<const std::int32_t> lengths, std::uint64_t limit)
{
    std::uint64_t total = 0;
    std::uint64_t count = 1;
    ClassIndex level = array_class;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        const RtClass& c = classes[level];
        if (!c.array)
            break;
        std::uint64_t body = saturating_mul(std::uint64_t(lengths[k]), element_bytes(c.array->element));
        std::uint64_t each = saturating_add(Heap::OBJECT_OVERHEAD, body);
        total = saturating_add(total, saturating_mul(count, each));
        if (total > limit)
            return total;
        // A level of length 0 has no arrays below it, so later lengths add nothing. Its own header
        // has been counted above.
        if (lengths[k] == 0 || !c.array->component || c.array->element != 'L')
            break;
        count = saturating_mul(count, std::uint64_t(lengths[k]));
        level = *c.array->component;
    }
    return total;
}

void push_frame(std::vector<Frame>& frames, RtMethod& method, std::uint32_t nargs)
{
    Frame::push_from_caller(frames, method, nargs);
}

// Whether m (its plain facts `p`) is a leaf, and what its call must find
// free for it and the leaves it calls nested, whose frames go above its
// locals and stack.
static void judge_leaf(RtMethod::PlainCall& p, const RtMethod& m)
{
    interp::NestedLeaves nested;
    // Asked with pending set, so the charge may be LEAF_PENDING while the code still has
    // instructions to quicken; settle_leaf then repeats the question later.
    p.set_leaf_charge(interp::leaf_charge(*m.code, m.runs, true, m.quick_sites, &m, &nested));
    p.leaf_frames = nested.frames;
    // The frame limit in bytes, lowered by what nested leaves may need: with two nested frames,
    // 1498 frames' worth. Checking it once at the outer call leaves room for all the frames
    // push_leaf_frame may have to make.
    p.leaf_frame_bytes = (interp::MAX_FRAMES - nested.frames) * sizeof(Frame);
    p.leaf_slots = std::max(p.fit_slots, nested.frames ? p.frame_slots + nested.slots : 0);
    p.leaf_entries = std::max(p.entries, nested.frames ? p.locals + p.max_stack + nested.entries : 0);
}

// Works out once what a fast call needs to know about the method. Methods that are native,
// abstract, synchronized, memoised or have wide_params, or have no code, get the default
// PlainCall. admit_code must have planned the runs first, because judge_leaf reads them.
RtMethod::PlainCall plain_call_of(const RtMethod& m)
{
    RtMethod::PlainCall p;
    if (!m.code || m.is_native() || m.is_abstract() || m.is_synchronized() || m.memo || m.wide_params)
        return p;
    const Code& c = *m.code;
    const std::uint32_t nargs = std::uint32_t(m.param_codes.size()) + (m.is_static() ? 0 : 1);
    // The same counts Frame's constructor and frame_fits make for any call.
    p.locals = frame_push::locals_size(c, nargs);
    p.max_stack = c.max_stack;
    p.fit_slots = std::uint64_t(c.max_locals) + 1 + Frame::STACK_GUARD + c.max_stack + Frame::STACK_HEADROOM;
    p.frame_slots = std::uint64_t(p.locals) + Frame::STACK_GUARD + c.max_stack + Frame::STACK_HEADROOM;
    p.entries = Frame::entries_for(c.max_locals, c.max_stack, std::size_t(nargs) * 2);
    // A raw pointer into the code vector, valid only while that vector keeps its storage.
    // Quickening overwrites bytes in place and so does not disturb it.
    p.code_bytes = c.code.data();
    p.nargs = nargs;
    p.site_key = nargs;
    // A leaf's answer goes into its first argument's entry, which the
    // caller's stack held: one taking none answers nothing.
    if (nargs > 0 || m.ret_kind == RetKind::Void)
        judge_leaf(p, m);
    return p;
}

// Gives a leaf the frame it has been running without, after first giving one to each leaf waiting
// on a nested call. They are made from the outermost inwards, because each takes its slot total
// from the frame below it. The arguments stay where they are and become the new frame's locals.
Frame& push_leaf_frame(std::vector<Frame>& frames, LeafNest& nest, RtMethod& leaf, Value* base)
{
    // The caller's stack ends where the outermost leaf's arguments were
    // (the call left only its pc in the frame).
    Frame& caller = frames.back();
    caller.sp = std::uint32_t((nest.depth ? nest.callers[0].locals : base) - caller.stack_base());
    // Taken before the loop because emplace_back may move the frames: `caller` must not be used
    // after that, while the value stack it points to stays put.
    ValueStack& on = *caller.values;
    for (std::uint32_t k = 0; k < nest.depth; ++k) {
        const LeafCaller& waiting = nest.callers[k];
        const std::uint64_t below = frames.back().slots_through;
        Frame& f = frames.emplace_back(Frame::Plain {}, *waiting.method, on, waiting.locals, below);
        // While it had no frame the leaf kept its pc as an address; a frame holds an offset into
        // the code. Its stack ends where the arguments of the call it waits on begin.
        f.pc = std::uint64_t(waiting.pc - f.code_bytes);
        f.sp = std::uint32_t(waiting.base - f.stack_base());
    }
    // The waiting leaves now have frames; leaving the depth set would give them a second one the
    // next time.
    nest.depth = 0;
    const std::uint64_t below = frames.back().slots_through;
    return frames.emplace_back(Frame::Plain {}, leaf, on, base, below);
}

void settle_leaf(RtMethod& m)
{
    // A branch not yet taken keeps its instructions unquickened: look again
    // now and then rather than at every call.
    RtMethod::PlainCall& plain = m.plain_call;
    if (--plain.leaf_wait != 0)
        return;
    // The countdown restarts whatever the answer will be, so a method still pending gets another
    // look after SETTLE_EVERY more calls.
    plain.leaf_wait = SETTLE_EVERY;
    judge_leaf(plain, m);
}

// Decides whether the top frame may run, checking its method's code the first time and remembering
// the verdict. On false that frame has been removed and a VerifyError thrown, so references the
// caller holds into `frames` are no longer usable.
[[gnu::cold, gnu::noinline]] bool admit_code(Vm& vm, ThreadIndex thread, std::vector<Frame>& frames)
{
    Frame& f = frames.back();
    RtMethod& m = *f.method;
    std::optional<std::string> problem;
    if (m.code_check == CodeCheck::Unchecked) {
        RtClass& owner = vm.classes[m.class_index];
        problem = interp::check_code(f.code(), owner.cp_slots.size());
        m.code_check = problem ? CodeCheck::Broken : CodeCheck::Sound;
        if (!problem) {
            // The order matters: planning relies on code that check_code found sound and may
            // rewrite it, and plain_call_of needs the finished runs.
            m.runs = interp::plan_runs(*m.code, owner.cp_slots,
                owner.class_file ? &owner.class_file->constant_pool : nullptr);
            // Lets an instruction's address find its RunInfo without first subtracting the code's
            // start: the entry is at runs_bias + sizeof(RunInfo) * address. With code at 1000,
            // runs at 5000 and 8-byte entries, the bias is -3000, and address 1003 gives 5024,
            // entry 3. The unsigned wrap cancels out. It holds only while neither vector moves.
            m.runs_bias = reinterpret_cast<std::uintptr_t>(m.runs.data()) -
                sizeof(RunInfo) * reinterpret_cast<std::uintptr_t>(m.code->code.data());
            m.cp = owner.cp_slots.data();
            m.plain_call = plain_call_of(m);
            return true;
        }
    } else if (m.code_check == CodeCheck::Sound) {
        return true;
    } else {
        // Only the verdict is stored, so a later call of a broken method repeats the check to get
        // the text of the problem.
        problem = interp::check_code(f.code(), vm.classes[m.class_index].cp_slots.size());
    }
    std::string message = vm.classes[m.class_index].dotted_name() + "." + m.name + m.descriptor + ": " +
        problem.value_or("bad code");
    // The frame is taken off before the throw, so the error arises in the caller and no handler of
    // the unchecked code is considered. What the frame held must then be undone by hand: its
    // monitor and, for a class initialiser, the state of the class.
    Frame broken = std::move(frames.back());
    frames.pop_back();
    if (!is_null(broken.monitor))
        (void)vm.monitor_exit(thread, broken.monitor);
    if (const auto init = broken.init_class())
        vm.classes[*init].init = ClassInit { ClassInit::Failed, 0 };
    raise(vm, thread, frames, "java/lang/VerifyError", message);
    return false;
}

// Makes any kind of call: it enters the monitor of a synchronized method, then runs a native,
// throws, or pushes a frame. The caller's pc stays on the invoke except where call_native moves
// it.
[[gnu::noinline]] InvokeOutcome invoke_slow(Vm& vm, ThreadIndex thread, std::vector<Frame>& frames,
    RtMethod& method, std::uint32_t nargs)
{
    Frame& caller = frames.back();
    if (nargs > caller.sp)
        internal_fault("operand stack underflow");
    const std::uint32_t argbase = caller.sp - nargs;

    ObjId lock = NULL_OBJ;
    if (method.is_synchronized()) {
        if (method.is_static()) {
            lock = vm.mirror(method.class_index);
        } else {
            lock = caller.stack_base()[argbase].reference();
            if (is_null(lock))
                internal_fault("synchronized method called on a null receiver");
        }
        // Nothing has been taken from the stack yet, so a blocked thread can run the same invoke
        // again once the monitor is free.
        if (!vm.monitor_enter(thread, lock)) {
            vm.threads[thread].state = ThreadState::blocked(lock, 0);
            return InvokeOutcome::Blocked;
        }
    }
    // Needed on each path that ends without a callee. Otherwise the lock passes on, either to
    // call_native, which releases it, or to the new frame's monitor field.
    auto release = [&] {
        if (!is_null(lock))
            (void)vm.monitor_exit(thread, lock);
    };

    if (method.is_native()) {
        NativeFn fn = vm.bind_native(method);
        if (!fn) {
            release();
            raise(vm, thread, frames, "java/lang/UnsatisfiedLinkError", vm.native_key(method));
            return InvokeOutcome::Continue;
        }
        return call_native(vm, thread, frames, fn, nargs, lock);
    }
    if (method.is_abstract() || !method.code) {
        release();
        raise(vm, thread, frames, "java/lang/AbstractMethodError",
            vm.classes[method.class_index].dotted_name() + "." + method.name);
        return InvokeOutcome::Continue;
    }
    if (!frame_fits(frames, method, nargs)) {
        release();
        raise(vm, thread, frames, "java/lang/StackOverflowError");
        return InvokeOutcome::Continue;
    }
    Frame frame = Frame::make_from_caller(method, caller, nargs);
    frame.monitor = lock;
    // The push may move the frames, so `caller` must not be used from here on.
    frames.push_back(std::move(frame));
    return InvokeOutcome::Continue;
}

// Only Open lets the instruction go on. Reload covers both a pushed initialiser frame and a thrown
// exception, since either may change which frame is on top; Yield leaves the instruction to be
// tried again later.
[[gnu::cold, gnu::noinline]] Gate init_gate(Vm& vm, ThreadIndex thread, std::vector<Frame>& frames, ClassIndex c)
{
    ObjId exception = NULL_OBJ;
    switch (vm.ensure_init(thread, frames, c, exception)) {
    case InitOutcome::Done:
        return Gate::Open;
    case InitOutcome::Pushed:
        return Gate::Reload;
    case InitOutcome::Busy:
        return Gate::Yield;
    case InitOutcome::Failed:
        break;
    }
    vm.throw_exception(thread, frames, exception);
    return Gate::Reload;
}

// Fills `out` and answers true, or throws and answers false with `out` untouched. Numbers and
// strings are also stored in the constant's slot; a class constant is resolved on each call here.
[[gnu::noinline]] bool load_constant(Vm& vm, ThreadIndex thread, std::vector<Frame>& frames, ClassIndex c,
    std::uint16_t index, Value& out)
{
    const RtClass& k = vm.classes[c];
    if (!k.class_file)
        internal_fault("constant pool read of a class that has no class file");
    const ConstantPool& pool = k.class_file->constant_pool;
    auto constant = pool.get(index);
    if (!constant) {
        raise(vm, thread, frames, "java/lang/ClassFormatError", "unsupported ldc constant " + constant.error().message);
        return false;
    }
    const Constant& k_const = **constant;
    // A number constant never changes: its slot keeps the Value for the
    // next ldc of it.
    if (const auto number = number_constant(k_const)) {
        vm.classes[c].cp_slots[index] = CpSlot::of_constant(*number);
        out = *number;
        return true;
    }
    switch (k_const.tag) {
    case ConstantTag::Class: {
        auto cls = vm.resolve_class(frames, c, index);
        if (!cls) {
            vm.throw_exception(thread, frames, cls.error());
            return false;
        }
        out = Value::of_ref(vm.mirror(*cls));
        return true;
    }
    case ConstantTag::String: {
        std::u16string units;
        if (auto text = pool.utf8_raw(k_const.string_index())) {
            std::vector<std::uint16_t> u = (*text)->to_utf16();
            units.assign(u.begin(), u.end());
        }
        // Interning gives equal literals the same object, which Java's == on literals depends on.
        ObjId s = vm.intern(std::move(units));
        vm.classes[c].cp_slots[index] = CpSlot::of_string(s);
        out = Value::of_ref(s);
        return true;
    }
    default:
        raise(vm, thread, frames, "java/lang/ClassFormatError", "unsupported ldc constant " + pool.render(k_const));
        return false;
    }
}

// Runs a whole search loop in one step: from the index local onwards it looks for the element
// whose int field equals the key. It answers the pc to go on at and whether it pushed a value.
// Anything unusual is left to the ordinary bytecode, with the locals as that code would have them
// at the same element.
[[gnu::noinline]] ScanResult run_scan(Vm& vm, Frame& f, const FastScan& s, Value* sp)
{
    Value* locals = f.first_local;
    const std::uint32_t p = s.start;
    // The scan stands in place of an array load, two bytes for aload and one for its short forms.
    // Falling back does that load's work, pushing the array, and goes on just behind it.
    const std::uint32_t fallback = p + (s.replaced_opcode == op_aload ? 2 : 1);
    Value index = locals[s.index_local];
    Value key = locals[s.value_local];
    Value array = locals[s.array_local];
    auto fall_back = [&] {
        *sp = locals[s.array_local];
        return ScanResult { fallback, true };
    };
    if (!index.is_int() || !key.is_int() || !array.is_ref() || is_null(array.ref))
        return fall_back();
    const CpSlot& slot = vm.classes[f.method->class_index].cp_slots[s.field_ref];
    if (slot.kind != CpSlot::Field || slot.is_static)
        return fall_back();
    // A bad index also falls back, so the loop's own instructions decide between leaving and
    // throwing.
    const HeapArray* a = vm.heap.get(array.ref).array();
    if (!a || a->kind() != ArrayKind::Reference || index.i < 0 || std::uint32_t(index.i) >= a->length())
        return fall_back();
    const ObjId* elements = a->refs();
    const std::uint32_t length = a->length();
    for (std::uint32_t i = std::uint32_t(index.i); i < length; ++i) {
        ObjId e = elements[i];
        if (is_null(e)) {
            // Nulls are skipped only where the loop itself tests for them. Elsewhere the bytecode
            // takes over at this very index, so its field access throws as it would have without
            // the scan.
            if (s.null_check)
                continue;
            locals[s.index_local] = Value::of_int(std::int32_t(i));
            return fall_back();
        }
        const HeapObj& obj = vm.heap.get(e);
        if (!obj.is_instance() || slot.slot >= vm.heap.layout(obj).tags.size() ||
            vm.heap.layout(obj).tags[slot.slot] != Tag::Int) {
            locals[s.index_local] = Value::of_int(std::int32_t(i));
            return fall_back();
        }
        if (Heap::load_cell(obj, slot.slot, Tag::Int).i == key.i) {
            locals[s.index_local] = Value::of_int(std::int32_t(i));
            return ScanResult { s.found, false };
        }
    }
    // No match leaves the index as the finished loop would: for four elements it ends at 4, and
    // control goes to the exit.
    locals[s.index_local] = Value::of_int(std::int32_t(length));
    return ScanResult { s.exit, false };
}

} // namespace zrv::interp
