// vm/interp: the bytecode loop (Vm::run_frames) and Vm::execute. What the
// loop calls out of line (native calls, slow invocation, class
// initialisation, constants, scan runs) is in interp_calls.cpp.
//
// The loop is one function. pc, sp, the locals, the constant-pool cache and
// the budget live in C++ locals; SAVE() writes pc and sp back to the frame
// and stands before everything that can throw, allocate, call a native or
// leave the loop. Java-to-Java calls push a Frame on the thread's own frame
// vector (its values on the thread's value stack, vm/frame.h) and continue at
// `reload`; returns pop and continue there too, so the C++ stack does not
// grow with Java recursion.
//
// What the loop does not check per instruction it has checked once: a
// method's code passes interp::check_code before its first frame runs (every
// instruction and operand inside the code, branch targets on instruction
// starts, local and constant indexes in range). The budget and the stack
// bounds are dealt with once per straight-line run (interp::plan_runs): where
// a run starts, the loop charges all of its instructions at once and checks
// that the operand stack's depth leaves room for the most the run can push
// and pop; when the budget is shorter than the run or the depth does not
// leave that room, the run's instructions go through careful_step one by
// one, counted and checked as before. A run that ends at a branch is planned
// with bounds that cover the runs the branch goes on into, so a branch
// reached in a charged run charges the next run without checking its depth
// (a loop's back edge pays for the budget only). An instruction that leaves
// the loop in the middle of a run gives back the charge of the instructions
// after it, so a slice still ends after exactly its budget. Operand variants
// are trusted (checked again in debug builds, as internal faults); a wrong
// variant can never reach memory outside the heap's checked lookups.
//
// A field or virtual call instruction that has run once runs on in its
// quickened form (interp::quicken): what it resolved sits in a quick site of
// its method, so the constant's kind and static flag are not looked at again.
//
// pc, sp and locals are never live across a call: every call out of the loop
// stands between SAVE() and RESTORE() (or leaves through `reload`), so the
// compiler can keep them in registers that calls clobber rather than spill
// them, which would put a store and a reload on every dispatch. The one
// exception is the call of a pure native at a quickened static site
// (pure_static): it reads nothing but its arguments, and the compiler keeps
// the loop's values across it with a few spills of its own at that call,
// cheaper than writing the frame back and taking it up again.
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "classfile/classfile.h"
#include "vm/frame_push.h"
#include "vm/interp.h"
#include "vm/interp_calls.h"
#include "vm/memo.h"
#include "vm/mod.h"

#if !defined(NDEBUG) && !defined(ZRV_INTERP_COMPUTED_GOTO)
#define ZRV_INTERP_SWITCH 1
#endif

namespace zrv {

static_assert(std::endian::native == std::endian::little, "RetAddr values keep their method tag in the high word");

namespace {

using namespace interp;

// A RetAddr carries a tag of the method that made it in its high word, so
// that ret only ever jumps to a return point of its own method's code.
std::uint32_t method_tag(const RtMethod* m)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m) >> 4);
}

Value make_ret_addr(std::uint32_t target, const RtMethod* m)
{
    Value v = Value::of_ret_addr(target);
    v.j = static_cast<std::int64_t>((std::uint64_t(method_tag(m)) << 32) | target);
    v.tag = Tag::RetAddr;
    return v;
}

// The layout of the instance whose field `slot` a field instruction reads or
// writes: an array, or a slot beyond the object's fields, is an internal
// fault (the resolved field and the object disagree). This and field_site are
// forced inline: as calls they change how the loop around them keeps its
// registers, a few percent on call-heavy code.
[[gnu::always_inline]] inline const FieldLayout& checked_layout(const Heap& heap, const HeapObj& obj, std::size_t slot)
{
    if (!obj.is_instance()) [[unlikely]]
        internal_fault(obj.is_free() ? "dangling object reference" : "field access on array");
    const FieldLayout& layout = heap.layout(obj);
    if (slot >= layout.tags.size()) [[unlikely]]
        internal_fault("field slot beyond the object's fields");
    return layout;
}

// The quick site of an instance field instruction that has just met `obj`.
[[gnu::always_inline]] inline QuickSite field_site(const HeapObj& obj, std::size_t slot, const FieldLayout& layout)
{
    QuickSite q;
    q.shape = obj.shape_key();
    q.slot = std::uint32_t(slot);
    q.tag = layout.tags[slot];
    return q;
}

} // namespace

void Vm::execute(ThreadIndex thread)
{
    std::vector<Frame> frames = std::move(threads[thread].frames);
    threads[thread].frames.clear();
    std::optional<std::uint64_t> resume = threads[thread].resume;
    threads[thread].resume.reset();
    if (resume) {
        if (threads[thread].interrupted) {
            threads[thread].interrupted = false;
            ObjId e = make_exception(frames, "java/lang/InterruptedException", std::nullopt);
            throw_exception(thread, frames, e);
        } else if (!frames.empty()) {
            frames.back().pc = *resume;
        }
    }
    std::uint32_t budget = SLICE_BUDGET;
    FramesOutcome outcome = run_frames(thread, frames, budget);
    executed_instructions += SLICE_BUDGET - budget;
    threads[thread].frames = std::move(frames);
    if (outcome == FramesOutcome::NoFrames || threads[thread].frames.empty())
        retire_thread(thread);
}

#if !ZRV_INTERP_SWITCH
// For each opcode, its label's position in the loop's op_labels: 0 (the
// label of unlisted codes) or one more than its line in opcodes.def.
static constexpr std::array<std::uint16_t, 256> LABEL_POSITION = [] {
    std::array<std::uint16_t, 256> position {};
    std::uint16_t next = 1;
#define OP(name, code, length, meaning) position[code] = next++;
#include "vm/opcodes.def"
    return position;
}();
// The same, except that each pair form has the label of its first
// instruction run alone.
static constexpr std::array<std::uint16_t, 256> SINGLE_POSITION = [] {
    std::array<std::uint16_t, 256> position = LABEL_POSITION;
    position[op_zrv_load_load] = LABEL_POSITION[op_aload];
    position[op_zrv_load_load_n] = LABEL_POSITION[op_aload];
    position[op_zrv_aload0_getfield] = LABEL_POSITION[op_aload_0];
    position[op_zrv_aload0_dup] = LABEL_POSITION[op_aload_0];
    position[op_zrv_store_load] = LABEL_POSITION[op_astore];
    position[op_zrv_store_load_n] = LABEL_POSITION[op_astore];
    position[op_zrv_store_wide_load] = LABEL_POSITION[op_astore];
    position[op_zrv_store_wide_load_n] = LABEL_POSITION[op_astore];
    position[op_zrv_iload_iload] = LABEL_POSITION[op_iload];
    position[op_zrv_iload_iload_n] = LABEL_POSITION[op_iload];
    position[op_zrv_iinc_goto] = LABEL_POSITION[op_iinc];
    position[op_zrv_bipush_int_op] = LABEL_POSITION[op_bipush];
    position[op_zrv_sipush_int_op] = LABEL_POSITION[op_sipush];
    position[op_zrv_iload_int_op] = LABEL_POSITION[op_iload];
    // fload or dload: either pushes its local as it is.
    position[op_zrv_real_load_op] = LABEL_POSITION[op_aload];
    position[op_zrv_cmp_short] = LABEL_POSITION[op_iload];
    for (int form = op_zrv_cmp_load_equal; form <= op_zrv_cmp_iconst; ++form)
        position[form] = LABEL_POSITION[op_iload];
    position[op_zrv_getstatic_load] = LABEL_POSITION[op_zrv_getstatic];
    position[op_zrv_getstatic_element] = LABEL_POSITION[op_zrv_getstatic];
    // The constant pairs are planned only where the number is in its slot.
    position[op_zrv_ldc_op] = LABEL_POSITION[op_zrv_ldc_number];
    position[op_zrv_ldc_w_op] = LABEL_POSITION[op_zrv_ldc_w_number];
    position[op_zrv_iload_xaload] = LABEL_POSITION[op_iload];
    for (int k = 0; k < 4; ++k)
        position[op_zrv_iload_0_xaload + k] = LABEL_POSITION[op_iload_0 + k];
    position[op_zrv_const_xastore] = LABEL_POSITION[op_aload];
    return position;
}();
// For each opcode, its label's position in the loop's int_op_targets: 0
// for codes that never end a pair of a value and the int operation taking
// it (zrv_bipush_int_op and its kin).
static constexpr std::array<std::uint8_t, 256> INT_OP_POSITION = [] {
    std::array<std::uint8_t, 256> position {};
    const std::uint8_t ops[] = { op_iadd, op_isub, op_imul, op_iand, op_ior, op_ixor, op_ishl, op_ishr, op_iushr };
    for (std::uint8_t k = 0; k < std::size(ops); ++k)
        position[ops[k]] = std::uint8_t(k + 1);
    return position;
}();
// The same for the loop's real_op_targets: the float and double operations
// that end a pair of a load and the operation taking its value.
static constexpr std::array<std::uint8_t, 256> REAL_OP_POSITION = [] {
    std::array<std::uint8_t, 256> position {};
    const std::uint8_t ops[] = { op_fadd, op_fsub, op_fmul, op_fdiv, op_frem, op_dadd, op_dsub, op_dmul, op_ddiv,
        op_drem };
    for (std::uint8_t k = 0; k < std::size(ops); ++k)
        position[ops[k]] = std::uint8_t(k + 1);
    return position;
}();
// The same for the loop's constant_op_targets: the int, long, float and
// double operations that end a pair of an ldc and the operation taking its
// number.
static constexpr std::array<std::uint8_t, 256> CONSTANT_OP_POSITION = [] {
    std::array<std::uint8_t, 256> position {};
    const std::uint8_t ops[] = { op_iadd, op_isub, op_imul, op_iand, op_ior, op_ixor, op_ishl, op_ishr, op_iushr,
        op_ladd, op_lsub, op_lmul, op_land, op_lor, op_lxor, op_ldiv, op_lrem, op_fadd, op_fsub, op_fmul, op_fdiv,
        op_dadd, op_dsub, op_dmul, op_ddiv };
    for (std::uint8_t k = 0; k < std::size(ops); ++k)
        position[ops[k]] = std::uint8_t(k + 1);
    return position;
}();
// The same for the loop's element_load_targets: 0 for codes that never end a
// pair of an index load and the element load taking it.
static constexpr std::array<std::uint8_t, 256> ELEMENT_POSITION = [] {
    std::array<std::uint8_t, 256> position {};
    for (int op = op_iaload; op <= op_saload; ++op)
        position[op] = std::uint8_t(op - op_iaload + 1);
    return position;
}();
// The same for the loop's value_store_targets: 0 for codes that never end a
// pair of a value load and the array store taking it.
static constexpr std::array<std::uint8_t, 256> VALUE_STORE_POSITION = [] {
    std::array<std::uint8_t, 256> position {};
    const std::uint8_t ops[] = { op_iastore, op_bastore, op_castore, op_sastore, op_fastore };
    for (std::uint8_t k = 0; k < std::size(ops); ++k)
        position[ops[k]] = std::uint8_t(k + 1);
    return position;
}();
// The same for the loop's mul_add_targets: 0 for codes that never end a
// pair of a multiply and the add or subtract taking the product.
static constexpr std::array<std::uint8_t, 256> MUL_ADD_POSITION = [] {
    std::array<std::uint8_t, 256> position {};
    const std::uint8_t ops[] = { op_fadd, op_fsub, op_dadd, op_dsub };
    for (std::uint8_t k = 0; k < std::size(ops); ++k)
        position[ops[k]] = std::uint8_t(k + 1);
    return position;
}();
#endif
// What the compare forms that read their condition from the if_icmp look up
// (Vm::run_frames: RELATION): for each condition of if_icmp<cond>, in their
// order, whether it holds when the first operand is below (bit 0), equal to
// (bit 1) or above (bit 2) the second.
static constexpr std::uint32_t RELATION_HOLDS = [] {
    const std::uint32_t holds[] = { 0b010, 0b101, 0b001, 0b110, 0b100, 0b011 }; // eq ne lt ge gt le
    std::uint32_t bits = 0;
    for (unsigned k = 0; k < std::size(holds); ++k)
        bits |= holds[k] << (3 * k);
    return bits;
}();
static_assert(op_if_icmple - op_if_icmpeq == 5);

FramesOutcome Vm::run_frames(ThreadIndex thread, std::vector<Frame>& frames, std::uint32_t& budget_io)
{
    // A run of RUN_ALWAYS_CAREFUL instructions must never be charged at once.
    static_assert(SLICE_BUDGET < RUN_ALWAYS_CAREFUL);
    // A pending leaf's charge is never covered (leaf_call).
    static_assert(SLICE_BUDGET < interp::LEAF_PENDING);
    if (budget_io >= RUN_ALWAYS_CAREFUL) [[unlikely]]
        internal_fault("instruction budget above a slice's");
    std::uint32_t budget = budget_io;
    Frame* fr = nullptr;
    const std::uint8_t* code = nullptr;
    const std::uint8_t* pc = nullptr;
    Value* locals = nullptr;
    Value* sbase = nullptr;
    Value* sp = nullptr;
    std::uint64_t room = 0;
    // The frame's runs, addressed by the pc itself: the entry of pc is at
    // runs_bias + sizeof(RunInfo) * pc (unsigned arithmetic, wrapping), which
    // spares RUN_START the subtraction of the code's start.
    std::uintptr_t runs_bias = 0;
    CpSlot* cp = nullptr;
    // The frame's method's quick sites. Taken again after every call out of
    // the loop (RESTORE) and every quickening, either of which may add a
    // site and so move them.
    QuickSite* sites = nullptr;
    RtMethod* target = nullptr;
    std::uint32_t nargs = 0;
    std::int32_t second_operand = 0;
    // The number of a constant pair (L_zrv_ldc_op), its payload's bytes.
    std::uint64_t pool_bits = 0;
    Value ret_value {};
    bool has_ret = false;
    std::uint16_t ldc_index = 0;
    std::uint32_t ldc_length = 0;
    // The leaves waiting for the nested leaf that runs (NESTED_LEAF).
    interp::LeafNest leaf_nest;

#if !ZRV_INTERP_SWITCH
    // The 256-entry dispatch table, built once per process rather than on
    // every call: the listed opcodes' labels in opcodes.def order (after
    // L_unknown), and for each code the position of its label there.
    static const void* const op_labels[] = {
        &&L_unknown,
#define OP(name, code, length, meaning) &&L_##name,
#include "vm/opcodes.def"
    };
#define LABEL_AT(n) op_labels[LABEL_POSITION[n]]
#define LABELS_4(n) LABEL_AT(n), LABEL_AT(n + 1), LABEL_AT(n + 2), LABEL_AT(n + 3)
#define LABELS_16(n) LABELS_4(n), LABELS_4(n + 4), LABELS_4(n + 8), LABELS_4(n + 12)
#define LABELS_64(n) LABELS_16(n), LABELS_16(n + 16), LABELS_16(n + 32), LABELS_16(n + 48)
    static const void* const labels[256] = { LABELS_64(0), LABELS_64(64), LABELS_64(128), LABELS_64(192) };
    // What a leaf's body (leaf_call) runs: `labels` for what leaf_runs
    // admits, its frame first for the rest, quickened static and special
    // calls that may run a leaf nested, and a return that goes back to the
    // caller rather than ending a frame of its own.
#undef LABEL_AT
#define LABEL_AT(n) \
    ((n) >= op_ireturn && (n) <= op_areturn ? &&leaf_return_value \
        : (n) == op_return                  ? &&leaf_return_void \
        : (n) == op_zrv_invokestatic        ? &&leaf_nested_static \
        : (n) == op_zrv_invokespecial       ? &&leaf_nested_special \
        : interp::leaf_runs(n)              ? op_labels[LABEL_POSITION[n]] \
                                            : &&leaf_unlisted)
    static const void* const leaf_labels[256] = { LABELS_64(0), LABELS_64(64), LABELS_64(128), LABELS_64(192) };
    // The same for a leaf's body run nested (NESTED_LEAF), whose return
    // goes back to the leaf that called it.
#undef LABEL_AT
#define LABEL_AT(n) \
    ((n) >= op_ireturn && (n) <= op_areturn ? &&nested_return_value \
        : (n) == op_return                  ? &&nested_return_void \
        : (n) == op_zrv_invokestatic        ? &&leaf_nested_static \
        : (n) == op_zrv_invokespecial       ? &&leaf_nested_special \
        : interp::leaf_runs(n)              ? op_labels[LABEL_POSITION[n]] \
                                            : &&leaf_unlisted)
    static const void* const nested_labels[256] = { LABELS_64(0), LABELS_64(64), LABELS_64(128),
        LABELS_64(192) };
    // What a careful step runs: a pair form (vm/bytecode.cpp: fuse_pairs) as
    // its first instruction alone, every other opcode as `labels` does. The
    // pairs whose opcode serves two first instructions have a label that
    // tells them apart by the instruction after.
#undef LABEL_AT
#define LABEL_AT(n) \
    ((n) == op_zrv_load_xastore ? &&value_store_general \
        : (n) == op_zrv_mul_add ? &&mul_add_single \
                                : op_labels[SINGLE_POSITION[n]])
    static const void* const single_labels[256] = { LABELS_64(0), LABELS_64(64), LABELS_64(128), LABELS_64(192) };
    // The int operation that ends a pair of a value and the operation
    // taking it, by its opcode.
    static const void* const int_op_targets[] = { &&int_op_unknown, &&int_op_iadd, &&int_op_isub,
        &&int_op_imul, &&int_op_iand, &&int_op_ior, &&int_op_ixor, &&int_op_ishl, &&int_op_ishr,
        &&int_op_iushr };
#undef LABEL_AT
#define LABEL_AT(n) int_op_targets[INT_OP_POSITION[n]]
    static const void* const int_op_labels[256] = { LABELS_64(0), LABELS_64(64), LABELS_64(128), LABELS_64(192) };
    // The same for a float or double load and the operation of its kind.
    static const void* const real_op_targets[] = { &&real_op_unknown, &&real_op_fadd, &&real_op_fsub,
        &&real_op_fmul, &&real_op_fdiv, &&real_op_frem, &&real_op_dadd, &&real_op_dsub, &&real_op_dmul,
        &&real_op_ddiv, &&real_op_drem };
#undef LABEL_AT
#define LABEL_AT(n) real_op_targets[REAL_OP_POSITION[n]]
    static const void* const real_op_labels[256] = { LABELS_64(0), LABELS_64(64), LABELS_64(128), LABELS_64(192) };
    // The same for an ldc and the operation taking its number.
    static const void* const constant_op_targets[] = { &&constant_op_unknown, &&constant_op_iadd,
        &&constant_op_isub, &&constant_op_imul, &&constant_op_iand, &&constant_op_ior, &&constant_op_ixor,
        &&constant_op_ishl, &&constant_op_ishr, &&constant_op_iushr, &&constant_op_ladd, &&constant_op_lsub,
        &&constant_op_lmul, &&constant_op_land, &&constant_op_lor, &&constant_op_lxor, &&constant_op_ldiv,
        &&constant_op_lrem, &&constant_op_fadd, &&constant_op_fsub, &&constant_op_fmul, &&constant_op_fdiv,
        &&constant_op_dadd, &&constant_op_dsub, &&constant_op_dmul, &&constant_op_ddiv };
#undef LABEL_AT
#define LABEL_AT(n) constant_op_targets[CONSTANT_OP_POSITION[n]]
    static const void* const constant_op_labels[256] = { LABELS_64(0), LABELS_64(64), LABELS_64(128),
        LABELS_64(192) };
    // The element load that ends a pair of an index load and the load
    // taking it, by its opcode: one table for each form of the index load.
#define ELEMENT_TARGETS(form) \
    &&element_unknown, &&element_##form##_iaload, &&element_##form##_laload, &&element_##form##_faload, \
        &&element_##form##_daload, &&element_##form##_aaload, &&element_##form##_baload, \
        &&element_##form##_caload, &&element_##form##_saload
    static const void* const element_load_targets[] = { ELEMENT_TARGETS(load) };
    static const void* const element_load_n_targets[] = { ELEMENT_TARGETS(load_n) };
#undef ELEMENT_TARGETS
#undef LABEL_AT
#define LABEL_AT(n) element_load_targets[ELEMENT_POSITION[n]]
    static const void* const element_load_labels[256] = { LABELS_64(0), LABELS_64(64), LABELS_64(128),
        LABELS_64(192) };
#undef LABEL_AT
#define LABEL_AT(n) element_load_n_targets[ELEMENT_POSITION[n]]
    static const void* const element_load_n_labels[256] = { LABELS_64(0), LABELS_64(64), LABELS_64(128),
        LABELS_64(192) };
    // The array store that ends a pair of a value load and the store taking
    // it, by its opcode.
    static const void* const value_store_targets[] = { &&value_store_unknown, &&value_store_iastore,
        &&value_store_bastore, &&value_store_castore, &&value_store_sastore, &&value_store_fastore };
#undef LABEL_AT
#define LABEL_AT(n) value_store_targets[VALUE_STORE_POSITION[n]]
    static const void* const value_store_labels[256] = { LABELS_64(0), LABELS_64(64), LABELS_64(128),
        LABELS_64(192) };
    // The add or subtract that ends a pair of a multiply and the operation
    // taking the product, by its opcode.
    static const void* const mul_add_targets[] = { &&mul_add_unknown, &&mul_add_fadd, &&mul_add_fsub,
        &&mul_add_dadd, &&mul_add_dsub };
#undef LABEL_AT
#define LABEL_AT(n) mul_add_targets[MUL_ADD_POSITION[n]]
    static const void* const mul_add_labels[256] = { LABELS_64(0), LABELS_64(64), LABELS_64(128), LABELS_64(192) };
#undef LABELS_64
#undef LABELS_16
#undef LABELS_4
#undef LABEL_AT
    // Inside a run that was charged and whose stack bounds were proven at
    // its start, instructions dispatch through `labels`; otherwise through
    // `careful_labels`, whose one label counts and checks each instruction
    // before going on to its own.
    static const void* const careful_labels[256] = {
#define CAREFUL_4 &&L_careful, &&L_careful, &&L_careful, &&L_careful
#define CAREFUL_16 CAREFUL_4, CAREFUL_4, CAREFUL_4, CAREFUL_4
#define CAREFUL_64 CAREFUL_16, CAREFUL_16, CAREFUL_16, CAREFUL_16
        CAREFUL_64, CAREFUL_64, CAREFUL_64, CAREFUL_64
#undef CAREFUL_64
#undef CAREFUL_16
#undef CAREFUL_4
    };
    const void* const* table = careful_labels;
#define DISPATCH_TO() goto* table[*pc]
#define CHARGED() (table != careful_labels)
#define BE_CAREFUL(yes) (table = (yes) ? careful_labels : labels)
#define IN_LEAF(yes) (table = (yes) ? leaf_labels : labels)
#define IN_LEAF_NOW() (table == leaf_labels || table == nested_labels)
#define NESTED(yes) (table = (yes) ? nested_labels : leaf_labels)
#else
    bool careful = true;
    bool in_leaf = false;
#define DISPATCH_TO() goto dispatch_switch
#define CHARGED() (!careful)
#define BE_CAREFUL(yes) (careful = (yes))
#define IN_LEAF(yes) (careful = false, in_leaf = (yes))
#define IN_LEAF_NOW() (in_leaf)
#define NESTED(yes) ((void)0)
#endif

#define SAVE() \
    (fr->pc = std::uint64_t(pc - code), fr->sp = sp >= sbase ? std::uint32_t(sp - sbase) : 0)
#define RESTORE() \
    (pc = fr->code_bytes + fr->pc, locals = fr->first_local, sp = fr->stack_base() + fr->sp, \
        sites = fr->method->quick_sites.data())
// A call out of the loop whose result is used here.
#define OUT(expr) \
    ({ \
        SAVE(); \
        auto out_result_ = (expr); \
        RESTORE(); \
        out_result_; \
    })
#define OUT_VOID(stmt) \
    do { \
        SAVE(); \
        stmt; \
        RESTORE(); \
    } while (0)
#define RUN_AT(at) (*reinterpret_cast<const RunInfo*>(runs_bias + sizeof(RunInfo) * reinterpret_cast<std::uintptr_t>(at)))
// The start of a run: the instruction at pc and those after it up to the
// end of its run are charged at once and run unchecked when the budget
// covers them and the stack depth leaves room for the run's rise and fall;
// otherwise they are counted and checked one by one.
#define RUN_START() \
    do { \
        const RunInfo run_ = RUN_AT(pc); \
        const std::uint64_t above_fall_ = std::uint64_t(sp - sbase) - run_.fall; \
        if (budget >= run_.length && above_fall_ <= room - run_.span) [[likely]] { \
            budget -= run_.length; \
            BE_CAREFUL(false); \
            DISPATCH_TO(); \
        } \
        goto careful_run; \
    } while (0)
// The next instruction of the same run.
#define NEXT(n) \
    do { \
        pc += (n); \
        DISPATCH_TO(); \
    } while (0)
// A branch (taken or not): a new run starts.
#define JUMP(n) \
    do { \
        pc += (n); \
        RUN_START(); \
    } while (0)
// A branch (taken or not) that ends a charged run: the planner widened the
// run's bounds to cover the runs the branch goes on into, so the check its
// start passed holds for the next run too, and only the budget is charged
// here. A careful branch starts its next run in full.
#define EDGE(n) \
    do { \
        pc += (n); \
        if (CHARGED()) [[likely]] { \
            const std::uint16_t length_ = RUN_AT(pc).length; \
            if (budget >= length_) [[likely]] { \
                budget -= length_; \
                DISPATCH_TO(); \
            } \
            goto careful_run; \
        } \
        RUN_START(); \
    } while (0)
// The same for a form that runs only in a charged run (a careful step runs
// its first instruction alone).
#define EDGE_IN_RUN(n) \
    do { \
        pc += (n); \
        const std::uint16_t length_ = RUN_AT(pc).length; \
        if (budget >= length_) [[likely]] { \
            budget -= length_; \
            DISPATCH_TO(); \
        } \
        goto careful_run; \
    } while (0)
// Gives back what the run was charged beyond the instruction at pc when
// that instruction leaves the loop (an exception, a pushed initialiser, a
// block) and the rest of the run does not run now.
#define REFUND() \
    do { \
        if (CHARGED()) \
            budget += RUN_AT(pc).length - 1u; \
    } while (0)
#define U1(k) (pc[k])
#define S1(k) static_cast<std::int8_t>(pc[k])
#define U2(k) static_cast<std::uint16_t>((pc[k] << 8) | pc[(k) + 1])
#define S2(k) static_cast<std::int16_t>(U2(k))
#define S4(k) \
    static_cast<std::int32_t>((std::uint32_t(pc[k]) << 24) | (std::uint32_t(pc[(k) + 1]) << 16) | \
        (std::uint32_t(pc[(k) + 2]) << 8) | std::uint32_t(pc[(k) + 3]))
// A leaf's body that must leave its fast path (leaf_runs) first gets the
// frame its call would have pushed, in the state the body has reached: the
// caller stopped at its invoke (leaf_call saved it there), the leaf's
// locals and stack where they are, and the rest of its run charged, as
// after any call; so do the leaves waiting for it (leaf_nest), each at its
// call. It then goes on as any frame does. While the body runs, `target` is
// the leaf (only calls set it, and in a leaf only a nested call does).
#define LEAF_TO_FRAME() \
    do { \
        fr = &push_leaf_frame(frames, leaf_nest, *target, locals); \
        code = fr->code_bytes; \
        sbase = fr->stack_base(); \
        room = fr->stack_capacity(); \
        runs_bias = target->runs_bias; \
        IN_LEAF(false); \
    } while (0)
#define LEAF_FRAME() \
    do { \
        if (IN_LEAF_NOW()) [[unlikely]] \
            LEAF_TO_FRAME(); \
    } while (0)
#define RAISE(...) \
    do { \
        LEAF_FRAME(); \
        REFUND(); \
        SAVE(); \
        raise(*this, thread, frames, __VA_ARGS__); \
        goto reload; \
    } while (0)
#define RAISE_NUMBER(cls, n) \
    do { \
        LEAF_FRAME(); \
        REFUND(); \
        SAVE(); \
        raise_number(*this, thread, frames, cls, n); \
        goto reload; \
    } while (0)
#define THROW(obj) \
    do { \
        LEAF_FRAME(); \
        REFUND(); \
        SAVE(); \
        throw_exception(thread, frames, obj); \
        goto reload; \
    } while (0)
#define NPE() RAISE("java/lang/NullPointerException")
// The code check (interp::check_code) proves where instructions and their
// operands lie, not the kinds of the operands: release builds trust the
// class's compiler for those, and an operand of another kind reads as the
// bits of its payload (references still go through the heap's checked
// lookups). Debug and sanitizer builds look, and a wrong kind (broken or
// corrupt code) is an internal fault of this machine, never an abort of the
// process: the loop can be fuzzed there.
#ifdef NDEBUG
#define ASSERT_TAG(v, t) ((void)0)
#else
#define ASSERT_TAG(v, t) \
    do { \
        if ((v).tag != Tag::t) [[unlikely]] \
            (v).kind_fault(#t); \
    } while (0)
#endif
// Class initialisation at first active use; leaves the instruction to run
// again when an initializer was pushed or the class is busy elsewhere.
#define INIT_GATE(c) \
    do { \
        if (classes[c].init.state != ClassInit::Done) [[unlikely]] { \
            SAVE(); \
            Gate gate = init_gate(*this, thread, frames, c); \
            if (gate != Gate::Open) { \
                REFUND(); \
                if (gate == Gate::Reload) \
                    goto reload; \
                goto slice_over; \
            } \
            RESTORE(); \
        } \
    } while (0)
#define QUICKEN(quick_op, site) \
    (quicken(*fr->method, std::uint32_t(pc - code), quick_op, site), sites = fr->method->quick_sites.data())
// The quick site the instruction at pc names.
#define SITE() (sites[U2(1)])
// The class whose code runs: read where it is needed (resolution, the
// unquickened forms) rather than kept in a local every frame entry sets.
#define CUR_CLASS() (fr->method->class_index)
#define RESOLVE_CLASS(cp_index, out) \
    do { \
        const CpSlot& rs = cp[cp_index]; \
        if (rs.kind == CpSlot::Class) [[likely]] { \
            out = rs.index; \
        } else { \
            SAVE(); \
            auto rc = resolve_class(frames, CUR_CLASS(), cp_index); \
            if (!rc) \
                THROW(rc.error()); \
            RESTORE(); \
            out = *rc; \
        } \
    } while (0)
    // baload and bastore take both with one compare.
    static_assert((HeapObj::array_tag(ArrayKind::Boolean) | 0x100) == HeapObj::array_tag(ArrayKind::Byte));
// Leaves the block of the array reference `av` in `block` when its
// body_tag() `tag_` passes `tag_ok`; anything else goes to `otherwise`
// (array_general for the plain array instructions). Null finds the Free
// block (Heap::block_of), so it is one of those.
#define FAST_ARRAY_OR(av, block, tag_ok, otherwise) \
    do { \
        ASSERT_TAG(av, Ref); \
        if (heap.past_slots((av).ref)) [[unlikely]] \
            goto otherwise; \
        block = heap.block_of((av).ref); \
        const std::uint16_t tag_ = block->body_tag(); \
        if (!(tag_ok)) [[unlikely]] \
            goto otherwise; \
    } while (0)
#define FAST_ARRAY(av, block, tag_ok) FAST_ARRAY_OR(av, block, tag_ok, array_general)
#define ARRAY_LOAD(tag_ok, make, view) \
    do { \
        HeapObj* block_; \
        FAST_ARRAY(sp[-2], block_, tag_ok); \
        const HeapArray& a_ = block_->array_body(); \
        const std::int32_t idx_ = sp[-1].i; \
        CHECK_INDEX(&a_, idx_); \
        --sp; \
        sp[-1] = Value::make(a_.view()[idx_]); \
        NEXT(1); \
    } while (0)
#define ARRAY_STORE(tag_ok, value_tag, member, view, type) \
    do { \
        HeapObj* block_; \
        FAST_ARRAY(sp[-3], block_, (tag_ok) && sp[-1].tag == Tag::value_tag); \
        HeapArray& a_ = block_->array_body(); \
        const std::int32_t idx_ = sp[-2].i; \
        CHECK_INDEX(&a_, idx_); \
        a_.view()[idx_] = static_cast<type>(sp[-1].member); \
        sp -= 3; \
        NEXT(1); \
    } while (0)
#define CHECK_INDEX(a, idx) \
    do { \
        if (std::uint32_t(idx) >= (a)->length()) [[unlikely]] \
            RAISE_NUMBER("java/lang/ArrayIndexOutOfBoundsException", idx); \
    } while (0)

reload:
    if (frames.empty()) {
        budget_io = budget;
        return FramesOutcome::NoFrames;
    }
    fr = &frames.back();
    if (fr->method->code_check != CodeCheck::Sound) [[unlikely]] {
        if (!admit_code(*this, thread, frames))
            goto reload;
        fr = &frames.back();
    }
    if (fr->pc >= fr->method->code->code.size()) [[unlikely]]
        internal_fault("pc " + std::to_string(fr->pc) + " outside the code");
enter_frame:
    fr = &frames.back();
    code = fr->code_bytes;
    pc = code + fr->pc;
    locals = fr->first_local;
    sbase = fr->stack_base();
    sp = sbase + fr->sp;
    room = fr->stack_capacity();
    cp = fr->method->cp;
    sites = fr->method->quick_sites.data();
    runs_bias = fr->method->runs_bias;
    RUN_START();

careful_run:
    LEAF_FRAME();
    BE_CAREFUL(true);
    DISPATCH_TO();

    // One instruction outside a charged run: the depth is checked and the
    // instruction counted before it runs.
careful_step:
    if (std::uint64_t(sp - sbase) > room) [[unlikely]]
        goto stack_out_of_range;
    if (budget == 0) [[unlikely]]
        goto budget_spent;
    --budget;
#if ZRV_INTERP_SWITCH
    goto dispatch_now;
#else
    goto* single_labels[*pc];
L_careful:
    goto careful_step;
#endif

budget_spent:
    SAVE();
    budget_io = 0;
    return FramesOutcome::SliceOver;

slice_over:
    budget_io = budget;
    return FramesOutcome::SliceOver;

stack_out_of_range:
    if (sp < sbase)
        internal_fault("operand stack underflow");
    // More entries than max_stack: grow, as the vector would.
    fr->pc = std::uint64_t(pc - code);
    fr->sp = std::uint32_t(sp - sbase);
    fr->grow_stack(fr->sp);
    goto reload;

#if ZRV_INTERP_SWITCH
dispatch_switch:
    if (careful)
        goto careful_step;
    if (in_leaf && *pc == op_zrv_invokestatic)
        goto leaf_nested_static;
    if (in_leaf && *pc == op_zrv_invokespecial)
        goto leaf_nested_special;
    if (in_leaf && !interp::leaf_runs(*pc) && !(*pc >= op_ireturn && *pc <= op_return))
        goto leaf_unlisted;
dispatch_now:
    switch (*pc) {
#define OP(name, code, length, meaning) \
    case code: \
        goto L_##name;
#include "vm/opcodes.def"
    default:
        goto L_unknown;
    }
#endif

    // ------------------------------------------------------------ constants
L_nop:
    NEXT(1);
L_aconst_null:
    *sp++ = Value::null_ref();
    NEXT(1);
L_iconst_m1:
L_iconst_0:
L_iconst_1:
L_iconst_2:
L_iconst_3:
L_iconst_4:
L_iconst_5:
    *sp++ = Value::of_int(std::int32_t(*pc) - op_iconst_0);
    NEXT(1);
L_lconst_0:
L_lconst_1:
    *sp++ = Value::of_long(std::int64_t(*pc) - op_lconst_0);
    NEXT(1);
L_fconst_0:
L_fconst_1:
L_fconst_2:
    *sp++ = Value::of_float(float(*pc - op_fconst_0));
    NEXT(1);
L_dconst_0:
L_dconst_1:
    *sp++ = Value::of_double(double(*pc - op_dconst_0));
    NEXT(1);
L_bipush:
    *sp++ = Value::of_int(S1(1));
    NEXT(2);
L_sipush:
    *sp++ = Value::of_int(S2(1));
    NEXT(3);
L_ldc:
    ldc_index = U1(1);
    ldc_length = 2;
    goto ldc_any;
L_ldc_w:
L_ldc2_w:
    ldc_index = U2(1);
    ldc_length = 3;
    goto ldc_any;
ldc_any: {
    const std::uint16_t index = ldc_index;
    const std::uint32_t length = ldc_length;
    const CpSlot& s = cp[index];
    if (s.kind == CpSlot::Constant) [[likely]] {
        *sp++ = s.constant();
        OUT_VOID(quicken_opcode(*fr->method, std::uint32_t(pc - code),
            length == 2 ? op_zrv_ldc_number : op_zrv_ldc_w_number));
        NEXT(length);
    }
    if (s.kind == CpSlot::String) [[likely]] {
        *sp++ = Value::of_ref(s.string_id());
        NEXT(length);
    }
    SAVE();
    Value v;
    if (!load_constant(*this, thread, frames, CUR_CLASS(), index, v))
        goto reload;
    RESTORE();
    *sp++ = v;
    NEXT(length);
}

// An ldc whose slot holds its number: no kind to look at again, and its
// length is its own.
L_zrv_ldc_number:
    *sp++ = cp[U1(1)].constant();
    NEXT(2);
L_zrv_ldc_w_number:
    *sp++ = cp[U2(1)].constant();
    NEXT(3);

    // ------------------------------------------------------------ locals
// The typed loads push their kind with the payload they read (one load
// instead of copying the whole entry, and never a reference made of
// another kind); aload and astore copy the entry, tag included, so a
// return address stays what it is.
#define LOAD_KIND(k, member, of_kind) \
    do { \
        const auto v_ = locals[k].member; \
        *sp++ = Value::of_kind(v_); \
    } while (0)
#define STORE_KIND(k, member, of_kind) \
    do { \
        --sp; \
        locals[k] = Value::of_kind(sp->member); \
    } while (0)
// A long or double: its Top half too.
#define STORE_WIDE(k, member, of_kind) \
    do { \
        const std::uint32_t k_ = (k); \
        STORE_KIND(k_, member, of_kind); \
        locals[k_ + 1] = Value::top(); \
    } while (0)
#define STORE_ANY(k) \
    do { \
        const std::uint32_t k_ = (k); \
        --sp; \
        copy_value(locals[k_], *sp); \
        if (sp->is_wide()) \
            locals[k_ + 1] = Value::top(); \
    } while (0)
L_iload:
    LOAD_KIND(U1(1), i, of_int);
    NEXT(2);
L_fload:
    LOAD_KIND(U1(1), f, of_float);
    NEXT(2);
L_lload:
    LOAD_KIND(U1(1), j, of_long);
    NEXT(2);
L_dload:
    LOAD_KIND(U1(1), d, of_double);
    NEXT(2);
L_aload:
    copy_value(*sp++, locals[U1(1)]);
    NEXT(2);
L_lload_0:
L_lload_1:
L_lload_2:
L_lload_3:
    LOAD_KIND(*pc - op_lload_0, j, of_long);
    NEXT(1);
L_dload_0:
L_dload_1:
L_dload_2:
L_dload_3:
    LOAD_KIND(*pc - op_dload_0, d, of_double);
    NEXT(1);
L_iload_0:
    LOAD_KIND(0, i, of_int);
    NEXT(1);
L_iload_1:
    LOAD_KIND(1, i, of_int);
    NEXT(1);
L_iload_2:
    LOAD_KIND(2, i, of_int);
    NEXT(1);
L_iload_3:
    LOAD_KIND(3, i, of_int);
    NEXT(1);
L_fload_0:
L_fload_1:
L_fload_2:
L_fload_3:
    LOAD_KIND(*pc - op_fload_0, f, of_float);
    NEXT(1);
L_aload_0:
    copy_value(*sp++, locals[0]);
    NEXT(1);

// A pair's second dispatch: the label of the instruction that ends it, by
// that instruction's opcode `op` through the pair's own table (or the
// loop's own `table`), after a compare with each of the two opcodes that
// pair meets most often. Taken at every pair, the jump through a table cost
// the int, long, double and array benchmarks a tenth to a fifth of their
// time more than these compares and branches, which the processor predicts
// better.
#define SECOND_DISPATCH(op, table, likely, likely_label, next_likely, next_label) \
    do { \
        const std::uint8_t second_ = (op); \
        if (second_ == (likely)) \
            goto likely_label; \
        if (second_ == (next_likely)) \
            goto next_label; \
        goto* table[second_]; \
    } while (0)
// The pair forms, run only inside a charged run (a careful step runs their
// first instruction alone). Loads push each value as its local holds it,
// as aload does.
#if ZRV_INTERP_SWITCH
#define SINGLE_WHEN_CAREFUL(label) \
    if (careful) \
    goto label
#else
#define SINGLE_WHEN_CAREFUL(label) ((void)0)
#endif
L_zrv_load_load:
    SINGLE_WHEN_CAREFUL(L_aload);
    copy_value(sp[0], locals[U1(1)]);
    copy_value(sp[1], locals[U1(3)]);
    sp += 2;
    NEXT(4);
// Two int loads push each payload with the Int tag, as iload does: one
// load from each local instead of its whole entry.
L_zrv_iload_iload:
    SINGLE_WHEN_CAREFUL(L_iload);
    LOAD_KIND(U1(1), i, of_int);
    LOAD_KIND(U1(3), i, of_int);
    NEXT(4);
L_zrv_iload_iload_n:
    SINGLE_WHEN_CAREFUL(L_iload);
    LOAD_KIND(U1(1), i, of_int);
    LOAD_KIND(pc[2] - op_iload_0, i, of_int);
    NEXT(3);
L_zrv_load_load_n:
    SINGLE_WHEN_CAREFUL(L_aload);
    copy_value(sp[0], locals[U1(1)]);
    copy_value(sp[1], locals[(pc[2] - op_iload_0) % 4]);
    sp += 2;
    NEXT(3);
L_zrv_store_load:
    SINGLE_WHEN_CAREFUL(L_astore);
    STORE_ANY(U1(1));
    copy_value(*sp++, locals[U1(3)]);
    NEXT(4);
L_zrv_store_load_n:
    SINGLE_WHEN_CAREFUL(L_astore);
    STORE_ANY(U1(1));
    copy_value(*sp++, locals[(pc[2] - op_iload_0) % 4]);
    NEXT(3);
// A long or double store always writes its Top half, as lstore and dstore
// do: the pair need not look at the value's kind.
#define STORE_WIDE_ANY(k) \
    do { \
        const std::uint32_t k_ = (k); \
        --sp; \
        copy_value(locals[k_], *sp); \
        locals[k_ + 1] = Value::top(); \
    } while (0)
L_zrv_store_wide_load:
    SINGLE_WHEN_CAREFUL(L_astore);
    STORE_WIDE_ANY(U1(1));
    copy_value(*sp++, locals[U1(3)]);
    NEXT(4);
L_zrv_store_wide_load_n:
    SINGLE_WHEN_CAREFUL(L_astore);
    STORE_WIDE_ANY(U1(1));
    copy_value(*sp++, locals[(pc[2] - op_iload_0) % 4]);
    NEXT(3);
#undef STORE_WIDE_ANY
// The goto after the iinc goes on with the run at its target.
L_zrv_iinc_goto: {
    SINGLE_WHEN_CAREFUL(L_iinc);
    Value& l = locals[U1(1)];
    ASSERT_TAG(l, Int);
    l = Value::of_int(std::int32_t(std::uint32_t(l.i) + std::uint32_t(std::int32_t(S1(2)))));
#if ZRV_INTERP_SWITCH
    NEXT(3 + S2(4));
#else
    // The goto of a counted loop goes back to the loop's test, which javac
    // starts with the counter's load: for i < n most often the compare form
    // of two loads, or the load alone before a bound it cannot pair with
    // (a.length, a pool constant). Both are found by compare first, as a
    // pair's second instruction is.
    pc += 3 + S2(4);
    SECOND_DISPATCH(*pc, table, op_zrv_cmp_load_ge, L_zrv_cmp_load_ge, op_iload, L_iload);
#endif
}
// A quickened getfield whose site knows the shape of `this` reads the field
// here; anything else (a getfield not quickened yet, another shape, a
// reference naming no object) runs the getfield on its own after aload_0.
L_zrv_aload0_getfield: {
    SINGLE_WHEN_CAREFUL(L_aload_0);
    if (pc[1] == op_zrv_getfield) [[likely]] {
        const QuickSite& q = sites[U2(2)];
        const Value o = locals[0];
        ASSERT_TAG(o, Ref);
        const HeapObj* obj;
        if (!heap.past_slots(o.ref) && (obj = heap.block_of(o.ref))->shape_key() == q.shape) [[likely]] {
            *sp++ = Heap::load_cell(*obj, q.slot, q.tag);
            NEXT(4);
        }
    }
    copy_value(*sp++, locals[0]);
    NEXT(1);
}
// aload_0 and the dup after it (this.x += ...): `this` pushed twice.
L_zrv_aload0_dup:
    SINGLE_WHEN_CAREFUL(L_aload_0);
    copy_value(sp[0], locals[0]);
    copy_value(sp[1], locals[0]);
    sp += 2;
    NEXT(2);
// The int compare-and-branch forms: iload, a second operand (iload, a
// one-byte iload, bipush, sipush) and if_icmp<cond> in one dispatch, nothing
// pushed.
// `at` is where the if_icmp stands, after the second operand.
#define COMPARE_FORM(second, at, cond) \
    do { \
        SINGLE_WHEN_CAREFUL(L_iload); \
        ASSERT_TAG(locals[U1(1)], Int); \
        const std::int32_t a = locals[U1(1)].i, b = (second); \
        if (cond) \
            EDGE_IN_RUN((at) + S2((at) + 1)); \
        EDGE_IN_RUN((at) + 3); \
    } while (0)
#define LOCAL_INT(k) \
    ({ \
        ASSERT_TAG(locals[k], Int); \
        locals[k].i; \
    })
// Equality, whose label reads from the if_icmp whether it is asked or
// denied.
#define COMPARE_EQUAL(kind, second, at) \
    L_zrv_cmp_##kind##_equal: COMPARE_FORM(second, at, (a == b) == (pc[at] == op_if_icmpeq))
// The relations of one second-operand kind, each its own label but for
// equality.
#define COMPARE_FORMS(kind, second, at) \
    COMPARE_EQUAL(kind, second, at); \
    L_zrv_cmp_##kind##_lt: COMPARE_FORM(second, at, a < b); \
    L_zrv_cmp_##kind##_ge: COMPARE_FORM(second, at, a >= b); \
    L_zrv_cmp_##kind##_gt: COMPARE_FORM(second, at, a > b); \
    L_zrv_cmp_##kind##_le: COMPARE_FORM(second, at, a <= b)
    COMPARE_FORMS(load, LOCAL_INT(U1(3)), 4);
    COMPARE_FORMS(load_n, LOCAL_INT(pc[2] - op_iload_0), 3);
#undef COMPARE_FORMS
#undef COMPARE_EQUAL
// The forms of a constant second operand read the condition from the
// if_icmp after them (`branch`) and look it up without a branch of their
// own: RELATION_HOLDS has three bits for each condition, in the order eq,
// ne, lt, ge, gt, le, that say whether it holds when the first operand is
// below, equal to or above the second.
#define RELATION(branch) \
    ((RELATION_HOLDS >> (unsigned((branch) - op_if_icmpeq) * 3 + unsigned(a >= b) + unsigned(a > b))) & 1u)
L_zrv_cmp_const:
    COMPARE_FORM(S1(3), 4, RELATION(pc[4]));
L_zrv_cmp_short:
    COMPARE_FORM(S2(3), 5, RELATION(pc[5]));
L_zrv_cmp_iconst:
    COMPARE_FORM(std::int32_t(pc[2]) - op_iconst_0, 3, RELATION(pc[3]));
#undef RELATION
#undef LOCAL_INT
#undef COMPARE_FORM
// A constant or an int local and the int operation after it (vm/bytecode:
// fuse_pairs): the value goes straight into the operation as its second
// operand, never onto the stack, and the operation's opcode picks its label
// from a table of its own.
#if ZRV_INTERP_SWITCH
#define INT_OP_DISPATCH(likely, next_likely) \
    switch (*pc) { \
    case op_iadd: goto int_op_iadd; \
    case op_isub: goto int_op_isub; \
    case op_imul: goto int_op_imul; \
    case op_iand: goto int_op_iand; \
    case op_ior: goto int_op_ior; \
    case op_ixor: goto int_op_ixor; \
    case op_ishl: goto int_op_ishl; \
    case op_ishr: goto int_op_ishr; \
    case op_iushr: goto int_op_iushr; \
    default: goto int_op_unknown; \
    }
#else
#define INT_OP_DISPATCH(likely, next_likely) \
    SECOND_DISPATCH(*pc, int_op_labels, op_##likely, int_op_##likely, op_##next_likely, int_op_##next_likely)
#endif
L_zrv_bipush_int_op:
    SINGLE_WHEN_CAREFUL(L_bipush);
    second_operand = S1(1);
    pc += 2;
    INT_OP_DISPATCH(ishr, ishl);
L_zrv_sipush_int_op:
    SINGLE_WHEN_CAREFUL(L_sipush);
    second_operand = S2(1);
    pc += 3;
    INT_OP_DISPATCH(iand, imul);
L_zrv_iload_int_op:
    SINGLE_WHEN_CAREFUL(L_iload);
    ASSERT_TAG(locals[U1(1)], Int);
    second_operand = locals[U1(1)].i;
    pc += 2;
    INT_OP_DISPATCH(iadd, imul);
#undef INT_OP_DISPATCH
#define INT_OP(expr) \
    do { \
        ASSERT_TAG(sp[-1], Int); \
        const std::int32_t a = sp[-1].i, b = second_operand; \
        sp[-1].i = (expr); \
        NEXT(1); \
    } while (0)
int_op_iadd:
    INT_OP(std::int32_t(std::uint32_t(a) + std::uint32_t(b)));
int_op_isub:
    INT_OP(std::int32_t(std::uint32_t(a) - std::uint32_t(b)));
int_op_imul:
    INT_OP(std::int32_t(std::uint32_t(a) * std::uint32_t(b)));
int_op_iand:
    INT_OP(a & b);
int_op_ior:
    INT_OP(a | b);
int_op_ixor:
    INT_OP(a ^ b);
int_op_ishl:
    INT_OP(std::int32_t(std::uint32_t(a) << (b & 31)));
int_op_ishr:
    INT_OP(a >> (b & 31));
int_op_iushr:
    INT_OP(std::int32_t(std::uint32_t(a) >> (b & 31)));
#undef INT_OP
// Only the planner makes the pair, of the operations above; the code is
// not written again after it, so another opcode here is a fault of ours.
int_op_unknown:
    internal_fault("int operand pair without its operation");
// A float or double local and the operation of its kind after it: the
// local's value is the operation's second operand, read where it is (the
// local's index is the byte before the operation), never pushed.
#if ZRV_INTERP_SWITCH
#define REAL_OP_DISPATCH(likely, next_likely) \
    switch (*pc) { \
    case op_fadd: goto real_op_fadd; \
    case op_fsub: goto real_op_fsub; \
    case op_fmul: goto real_op_fmul; \
    case op_fdiv: goto real_op_fdiv; \
    case op_frem: goto real_op_frem; \
    case op_dadd: goto real_op_dadd; \
    case op_dsub: goto real_op_dsub; \
    case op_dmul: goto real_op_dmul; \
    case op_ddiv: goto real_op_ddiv; \
    case op_drem: goto real_op_drem; \
    default: goto real_op_unknown; \
    }
#else
#define REAL_OP_DISPATCH(likely, next_likely) \
    SECOND_DISPATCH(*pc, real_op_labels, op_##likely, real_op_##likely, op_##next_likely, real_op_##next_likely)
#endif
L_zrv_real_load_op:
    SINGLE_WHEN_CAREFUL(L_aload);
    pc += 2;
    REAL_OP_DISPATCH(fmul, dmul);
#undef REAL_OP_DISPATCH
#define REAL_OP(type, member, tag, expr) \
    do { \
        const Value& local_ = locals[pc[-1]]; \
        ASSERT_TAG(sp[-1], tag); \
        ASSERT_TAG(local_, tag); \
        const type a = sp[-1].member, b = local_.member; \
        sp[-1].member = (expr); \
        NEXT(1); \
    } while (0)
real_op_fadd:
    REAL_OP(float, f, Float, a + b);
real_op_fsub:
    REAL_OP(float, f, Float, a - b);
real_op_fmul:
    REAL_OP(float, f, Float, a * b);
real_op_fdiv:
    REAL_OP(float, f, Float, a / b);
real_op_frem:
    LEAF_FRAME();
    REAL_OP(float, f, Float, OUT(std::fmod(a, b)));
real_op_dadd:
    REAL_OP(double, d, Double, a + b);
real_op_dsub:
    REAL_OP(double, d, Double, a - b);
real_op_dmul:
    REAL_OP(double, d, Double, a * b);
real_op_ddiv:
    REAL_OP(double, d, Double, a / b);
real_op_drem:
    LEAF_FRAME();
    REAL_OP(double, d, Double, OUT(std::fmod(a, b)));
#undef REAL_OP
real_op_unknown:
    internal_fault("real operand pair without its operation");
// An ldc of a number in its slot and the operation of its kind after it
// (vm/bytecode: fuse_pairs): the number goes from the slot straight into
// the operation as its second operand, never onto the stack, and the
// operation's opcode picks its label from a table of its own. The planner
// pairs a long division or remainder only with a constant other than 0.
#if ZRV_INTERP_SWITCH
#define CONSTANT_OP_DISPATCH(likely, next_likely) \
    switch (*pc) { \
    case op_iadd: goto constant_op_iadd; \
    case op_isub: goto constant_op_isub; \
    case op_imul: goto constant_op_imul; \
    case op_iand: goto constant_op_iand; \
    case op_ior: goto constant_op_ior; \
    case op_ixor: goto constant_op_ixor; \
    case op_ishl: goto constant_op_ishl; \
    case op_ishr: goto constant_op_ishr; \
    case op_iushr: goto constant_op_iushr; \
    case op_ladd: goto constant_op_ladd; \
    case op_lsub: goto constant_op_lsub; \
    case op_lmul: goto constant_op_lmul; \
    case op_land: goto constant_op_land; \
    case op_lor: goto constant_op_lor; \
    case op_lxor: goto constant_op_lxor; \
    case op_ldiv: goto constant_op_ldiv; \
    case op_lrem: goto constant_op_lrem; \
    case op_fadd: goto constant_op_fadd; \
    case op_fsub: goto constant_op_fsub; \
    case op_fmul: goto constant_op_fmul; \
    case op_fdiv: goto constant_op_fdiv; \
    case op_dadd: goto constant_op_dadd; \
    case op_dsub: goto constant_op_dsub; \
    case op_dmul: goto constant_op_dmul; \
    case op_ddiv: goto constant_op_ddiv; \
    default: goto constant_op_unknown; \
    }
#else
#define CONSTANT_OP_DISPATCH(likely, next_likely) \
    SECOND_DISPATCH(*pc, constant_op_labels, op_##likely, constant_op_##likely, op_##next_likely, \
        constant_op_##next_likely)
#endif
L_zrv_ldc_op:
    SINGLE_WHEN_CAREFUL(L_zrv_ldc_number);
    pool_bits = cp[U1(1)].bits;
    pc += 2;
    CONSTANT_OP_DISPATCH(iand, imul);
L_zrv_ldc_w_op:
    SINGLE_WHEN_CAREFUL(L_zrv_ldc_w_number);
    pool_bits = cp[U2(1)].bits;
    pc += 3;
    CONSTANT_OP_DISPATCH(lmul, ladd);
#undef CONSTANT_OP_DISPATCH
// The number's payload as the operation's kind reads it: an int or float
// in the low four bytes.
#define CONSTANT_OP(type, member, tag, number, expr) \
    do { \
        ASSERT_TAG(sp[-1], tag); \
        const type a = sp[-1].member, b = (number); \
        sp[-1].member = (expr); \
        NEXT(1); \
    } while (0)
#define INT_NUMBER std::int32_t(std::uint32_t(pool_bits))
#define LONG_NUMBER std::int64_t(pool_bits)
#define FLOAT_NUMBER std::bit_cast<float>(std::uint32_t(pool_bits))
#define DOUBLE_NUMBER std::bit_cast<double>(pool_bits)
constant_op_iadd:
    CONSTANT_OP(std::int32_t, i, Int, INT_NUMBER, std::int32_t(std::uint32_t(a) + std::uint32_t(b)));
constant_op_isub:
    CONSTANT_OP(std::int32_t, i, Int, INT_NUMBER, std::int32_t(std::uint32_t(a) - std::uint32_t(b)));
constant_op_imul:
    CONSTANT_OP(std::int32_t, i, Int, INT_NUMBER, std::int32_t(std::uint32_t(a) * std::uint32_t(b)));
constant_op_iand:
    CONSTANT_OP(std::int32_t, i, Int, INT_NUMBER, a & b);
constant_op_ior:
    CONSTANT_OP(std::int32_t, i, Int, INT_NUMBER, a | b);
constant_op_ixor:
    CONSTANT_OP(std::int32_t, i, Int, INT_NUMBER, a ^ b);
constant_op_ishl:
    CONSTANT_OP(std::int32_t, i, Int, INT_NUMBER, std::int32_t(std::uint32_t(a) << (b & 31)));
constant_op_ishr:
    CONSTANT_OP(std::int32_t, i, Int, INT_NUMBER, a >> (b & 31));
constant_op_iushr:
    CONSTANT_OP(std::int32_t, i, Int, INT_NUMBER, std::int32_t(std::uint32_t(a) >> (b & 31)));
constant_op_ladd:
    CONSTANT_OP(std::int64_t, j, Long, LONG_NUMBER, std::int64_t(std::uint64_t(a) + std::uint64_t(b)));
constant_op_lsub:
    CONSTANT_OP(std::int64_t, j, Long, LONG_NUMBER, std::int64_t(std::uint64_t(a) - std::uint64_t(b)));
constant_op_lmul:
    CONSTANT_OP(std::int64_t, j, Long, LONG_NUMBER, std::int64_t(std::uint64_t(a) * std::uint64_t(b)));
constant_op_land:
    CONSTANT_OP(std::int64_t, j, Long, LONG_NUMBER, a & b);
constant_op_lor:
    CONSTANT_OP(std::int64_t, j, Long, LONG_NUMBER, a | b);
constant_op_lxor:
    CONSTANT_OP(std::int64_t, j, Long, LONG_NUMBER, a ^ b);
// The division and remainder write a new Long entry, as ldiv and lrem do.
constant_op_ldiv: {
    const std::int64_t a = sp[-1].j;
    sp[-1] = Value::of_long(interp::ldiv(a, LONG_NUMBER));
    NEXT(1);
}
constant_op_lrem: {
    const std::int64_t a = sp[-1].j;
    sp[-1] = Value::of_long(interp::lrem(a, LONG_NUMBER));
    NEXT(1);
}
constant_op_fadd:
    CONSTANT_OP(float, f, Float, FLOAT_NUMBER, a + b);
constant_op_fsub:
    CONSTANT_OP(float, f, Float, FLOAT_NUMBER, a - b);
constant_op_fmul:
    CONSTANT_OP(float, f, Float, FLOAT_NUMBER, a * b);
constant_op_fdiv:
    CONSTANT_OP(float, f, Float, FLOAT_NUMBER, a / b);
constant_op_dadd:
    CONSTANT_OP(double, d, Double, DOUBLE_NUMBER, a + b);
constant_op_dsub:
    CONSTANT_OP(double, d, Double, DOUBLE_NUMBER, a - b);
constant_op_dmul:
    CONSTANT_OP(double, d, Double, DOUBLE_NUMBER, a * b);
constant_op_ddiv:
    CONSTANT_OP(double, d, Double, DOUBLE_NUMBER, a / b);
#undef DOUBLE_NUMBER
#undef FLOAT_NUMBER
#undef LONG_NUMBER
#undef INT_NUMBER
#undef CONSTANT_OP
constant_op_unknown:
    internal_fault("constant operand pair without its operation");
// An int load and the array element load after it that takes the value as
// its index (vm/bytecode: fuse_pairs): the element load's opcode picks its
// label from a table of its own, one table for each form of the int load,
// and the index goes from the local straight into the element load, never
// onto the stack. Every case the fast path leaves (null, an array of
// another kind, an index out of range) pushes the index and runs the plain
// element load at its own pc, so that it raises there, with the stack as
// the two instructions one by one leave it.
#if ZRV_INTERP_SWITCH
#define ELEMENT_DISPATCH(form, at) \
    switch (pc[at]) { \
    case op_iaload: goto element_##form##_iaload; \
    case op_laload: goto element_##form##_laload; \
    case op_faload: goto element_##form##_faload; \
    case op_daload: goto element_##form##_daload; \
    case op_aaload: goto element_##form##_aaload; \
    case op_baload: goto element_##form##_baload; \
    case op_caload: goto element_##form##_caload; \
    case op_saload: goto element_##form##_saload; \
    default: goto element_unknown; \
    }
#else
#define ELEMENT_DISPATCH(form, at) \
    SECOND_DISPATCH(pc[at], element_##form##_labels, op_iaload, element_##form##_iaload, op_baload, \
        element_##form##_baload)
#endif
L_zrv_iload_xaload:
    SINGLE_WHEN_CAREFUL(L_iload);
    ELEMENT_DISPATCH(load, 2);
L_zrv_iload_0_xaload:
    SINGLE_WHEN_CAREFUL(L_iload_0);
    ELEMENT_DISPATCH(load_n, 1);
L_zrv_iload_1_xaload:
    SINGLE_WHEN_CAREFUL(L_iload_1);
    ELEMENT_DISPATCH(load_n, 1);
L_zrv_iload_2_xaload:
    SINGLE_WHEN_CAREFUL(L_iload_2);
    ELEMENT_DISPATCH(load_n, 1);
L_zrv_iload_3_xaload:
    SINGLE_WHEN_CAREFUL(L_iload_3);
    ELEMENT_DISPATCH(load_n, 1);
#undef ELEMENT_DISPATCH
// `k` is the index's local, `at` where the element load stands.
#define ELEMENT_LOAD(form, k, at, tag_ok, make, view) \
    do { \
        ASSERT_TAG(locals[k], Int); \
        const std::int32_t idx_ = locals[k].i; \
        HeapObj* block_; \
        FAST_ARRAY_OR(sp[-1], block_, tag_ok, element_##form##_general); \
        const HeapArray& a_ = block_->array_body(); \
        if (std::uint32_t(idx_) >= a_.length()) [[unlikely]] \
            goto element_##form##_general; \
        sp[-1] = Value::make(a_.view()[idx_]); \
        NEXT((at) + 1); \
    } while (0)
#define ELEMENT_LOADS(form, k, at) \
    element_##form##_iaload: ELEMENT_LOAD(form, k, at, tag_ == HeapObj::array_tag(ArrayKind::Int), of_int, ints); \
    element_##form##_laload: ELEMENT_LOAD(form, k, at, tag_ == HeapObj::array_tag(ArrayKind::Long), of_long, longs); \
    element_##form##_faload: \
        ELEMENT_LOAD(form, k, at, tag_ == HeapObj::array_tag(ArrayKind::Float), of_float, floats); \
    element_##form##_daload: \
        ELEMENT_LOAD(form, k, at, tag_ == HeapObj::array_tag(ArrayKind::Double), of_double, doubles); \
    element_##form##_aaload: \
        ELEMENT_LOAD(form, k, at, tag_ == HeapObj::array_tag(ArrayKind::Reference), of_ref, refs); \
    element_##form##_baload: \
        ELEMENT_LOAD(form, k, at, (tag_ | 0x100) == HeapObj::array_tag(ArrayKind::Byte), of_int, bytes); \
    element_##form##_caload: ELEMENT_LOAD(form, k, at, tag_ == HeapObj::array_tag(ArrayKind::Char), of_int, chars); \
    element_##form##_saload: \
        ELEMENT_LOAD(form, k, at, tag_ == HeapObj::array_tag(ArrayKind::Short), of_int, shorts); \
    element_##form##_general: \
        *sp++ = Value::of_int(locals[k].i); \
        pc += (at); \
        DISPATCH_TO()
    ELEMENT_LOADS(load, U1(1), 2);
    ELEMENT_LOADS(load_n, *pc - op_zrv_iload_0_xaload, 1);
#undef ELEMENT_LOADS
#undef ELEMENT_LOAD
// Only the planner makes the pair, of the element loads above.
element_unknown:
    internal_fault("index load pair without its element load");
// An int or float load and the array store after it that takes the value
// (vm/bytecode: fuse_pairs): the store's opcode picks its label from a
// table of its own, and the value goes from the local (its index is the
// byte after the pair's opcode) straight into the array, never onto the
// stack. Every case the fast path leaves (null, an array of another kind,
// an index out of range) pushes the value as the load alone would and runs
// the plain store at its own pc, so that it raises there; a careful step
// runs the load alone the same way.
#if ZRV_INTERP_SWITCH
#define VALUE_STORE_DISPATCH() \
    switch (pc[2]) { \
    case op_iastore: goto value_store_iastore; \
    case op_bastore: goto value_store_bastore; \
    case op_castore: goto value_store_castore; \
    case op_sastore: goto value_store_sastore; \
    case op_fastore: goto value_store_fastore; \
    default: goto value_store_unknown; \
    }
#else
#define VALUE_STORE_DISPATCH() \
    SECOND_DISPATCH(pc[2], value_store_labels, op_iastore, value_store_iastore, op_fastore, value_store_fastore)
#endif
L_zrv_load_xastore:
    SINGLE_WHEN_CAREFUL(value_store_general);
    VALUE_STORE_DISPATCH();
#undef VALUE_STORE_DISPATCH
#define VALUE_STORE(tag_ok, value_tag, member, view, type) \
    do { \
        const Value& value_ = locals[pc[1]]; \
        ASSERT_TAG(value_, value_tag); \
        HeapObj* block_; \
        FAST_ARRAY_OR(sp[-2], block_, tag_ok, value_store_general); \
        HeapArray& a_ = block_->array_body(); \
        const std::int32_t idx_ = sp[-1].i; \
        if (std::uint32_t(idx_) >= a_.length()) [[unlikely]] \
            goto value_store_general; \
        a_.view()[idx_] = static_cast<type>(value_.member); \
        sp -= 2; \
        NEXT(3); \
    } while (0)
value_store_iastore:
    VALUE_STORE(tag_ == HeapObj::array_tag(ArrayKind::Int), Int, i, ints, std::int32_t);
value_store_bastore:
    VALUE_STORE((tag_ | 0x100) == HeapObj::array_tag(ArrayKind::Byte), Int, i, booleans, std::uint8_t);
value_store_castore:
    VALUE_STORE(tag_ == HeapObj::array_tag(ArrayKind::Char), Int, i, chars, std::uint16_t);
value_store_sastore:
    VALUE_STORE(tag_ == HeapObj::array_tag(ArrayKind::Short), Int, i, chars, std::uint16_t);
value_store_fastore:
    VALUE_STORE(tag_ == HeapObj::array_tag(ArrayKind::Float), Float, f, floats, float);
#undef VALUE_STORE
value_store_general:
    if (pc[2] == op_fastore)
        *sp++ = Value::of_float(locals[pc[1]].f);
    else
        *sp++ = Value::of_int(locals[pc[1]].i);
    NEXT(2);
// An array and an index from locals and a small constant stored there
// (flags[i] = true): the four instructions in one dispatch. Anything the
// fast path does not take runs the aload alone, so that the instructions
// after it raise where they stand.
L_zrv_const_xastore: {
#if ZRV_INTERP_SWITCH
    if (careful)
        goto L_aload;
#endif
    const Value& av = locals[U1(1)];
    ASSERT_TAG(av, Ref);
    ASSERT_TAG(locals[U1(3)], Int);
    const std::int32_t idx = locals[U1(3)].i;
    const std::int32_t v = std::int32_t(pc[4]) - op_iconst_0;
    if (!heap.past_slots(av.ref)) [[likely]] {
        HeapObj* block = heap.block_of(av.ref);
        const std::uint16_t tag = block->body_tag();
        switch (pc[5]) {
        case op_bastore:
            if ((tag | 0x100) == HeapObj::array_tag(ArrayKind::Byte) && std::uint32_t(idx) < block->array_body().length())
                [[likely]] {
                block->array_body().booleans()[idx] = static_cast<std::uint8_t>(v);
                NEXT(6);
            }
            break;
        case op_iastore:
            if (tag == HeapObj::array_tag(ArrayKind::Int) && std::uint32_t(idx) < block->array_body().length()) [[likely]] {
                block->array_body().ints()[idx] = v;
                NEXT(6);
            }
            break;
        default: // castore and sastore: both store the low sixteen bits
            if ((tag == HeapObj::array_tag(ArrayKind::Char) || tag == HeapObj::array_tag(ArrayKind::Short))
                && std::uint32_t(idx) < block->array_body().length()) [[likely]] {
                block->array_body().chars()[idx] = static_cast<std::uint16_t>(v);
                NEXT(6);
            }
            break;
        }
    }
    copy_value(*sp++, av);
    NEXT(2);
}
// Only the planner makes the pair, of the stores above.
value_store_unknown:
    internal_fault("value load pair without its array store");
// A float or double multiply and the add or subtract of its kind after it
// (vm/bytecode: fuse_pairs), under the stack's c, a, b: c + a * b (or
// c - a * b) with the product rounded to its kind first, as the two
// instructions one by one do (the product is its own statement, and the
// file is built without floating-point contraction, so it never becomes a
// fused multiply-add). The add's opcode picks its label from a table of its
// own; a careful step runs the multiply alone.
#if ZRV_INTERP_SWITCH
#define MUL_ADD_DISPATCH() \
    switch (pc[1]) { \
    case op_fadd: goto mul_add_fadd; \
    case op_fsub: goto mul_add_fsub; \
    case op_dadd: goto mul_add_dadd; \
    case op_dsub: goto mul_add_dsub; \
    default: goto mul_add_unknown; \
    }
#else
#define MUL_ADD_DISPATCH() \
    SECOND_DISPATCH(pc[1], mul_add_labels, op_fadd, mul_add_fadd, op_dadd, mul_add_dadd)
#endif
L_zrv_mul_add:
    SINGLE_WHEN_CAREFUL(mul_add_single);
    MUL_ADD_DISPATCH();
#undef MUL_ADD_DISPATCH
#define MUL_ADD(type, member, tag, op) \
    do { \
        ASSERT_TAG(sp[-1], tag); \
        ASSERT_TAG(sp[-2], tag); \
        ASSERT_TAG(sp[-3], tag); \
        const type product_ = sp[-2].member * sp[-1].member; \
        sp -= 2; \
        sp[-1].member = sp[-1].member op product_; \
        NEXT(2); \
    } while (0)
mul_add_fadd:
    MUL_ADD(float, f, Float, +);
mul_add_fsub:
    MUL_ADD(float, f, Float, -);
mul_add_dadd:
    MUL_ADD(double, d, Double, +);
mul_add_dsub:
    MUL_ADD(double, d, Double, -);
#undef MUL_ADD
mul_add_single:
    if (pc[1] == op_fadd || pc[1] == op_fsub)
        goto L_fmul;
    goto L_dmul;
// Only the planner makes the pair, of the operations above.
mul_add_unknown:
    internal_fault("multiply pair without its add");
// The forms quickening gives a getstatic by the instruction after it
// (interp::static_get_form), which runs in the same dispatch.
L_zrv_getstatic_load:
    SINGLE_WHEN_CAREFUL(L_zrv_getstatic);
    copy_value(*sp++, *SITE().cell);
    LOAD_KIND(U1(4), i, of_int);
    NEXT(5);
L_zrv_getstatic_element:
    SINGLE_WHEN_CAREFUL(L_zrv_getstatic);
    copy_value(*sp++, *SITE().cell);
    pc += 3;
    goto L_zrv_iload_xaload;
#undef SINGLE_WHEN_CAREFUL
#undef SECOND_DISPATCH
L_aload_1:
    copy_value(*sp++, locals[1]);
    NEXT(1);
L_aload_2:
    copy_value(*sp++, locals[2]);
    NEXT(1);
L_aload_3:
    copy_value(*sp++, locals[3]);
    NEXT(1);
// The typed stores write their kind with the payload; lstore and dstore
// always write the Top half (the local after the last one a class file
// counts is there for it).
L_istore:
    STORE_KIND(U1(1), i, of_int);
    NEXT(2);
L_fstore:
    STORE_KIND(U1(1), f, of_float);
    NEXT(2);
L_lstore:
    STORE_WIDE(U1(1), j, of_long);
    NEXT(2);
L_dstore:
    STORE_WIDE(U1(1), d, of_double);
    NEXT(2);
L_astore:
    STORE_ANY(U1(1));
    NEXT(2);
L_istore_0:
L_istore_1:
L_istore_2:
L_istore_3:
    STORE_KIND(*pc - op_istore_0, i, of_int);
    NEXT(1);
L_fstore_0:
L_fstore_1:
L_fstore_2:
L_fstore_3:
    STORE_KIND(*pc - op_fstore_0, f, of_float);
    NEXT(1);
L_lstore_0:
L_lstore_1:
L_lstore_2:
L_lstore_3:
    STORE_WIDE(std::uint32_t(*pc - op_lstore_0), j, of_long);
    NEXT(1);
L_dstore_0:
L_dstore_1:
L_dstore_2:
L_dstore_3:
    STORE_WIDE(std::uint32_t(*pc - op_dstore_0), d, of_double);
    NEXT(1);
L_astore_0:
L_astore_1:
L_astore_2:
L_astore_3:
    STORE_ANY(std::uint32_t(*pc - op_astore_0));
    NEXT(1);
L_iinc: {
    Value& l = locals[U1(1)];
    ASSERT_TAG(l, Int);
    l = Value::of_int(std::int32_t(std::uint32_t(l.i) + std::uint32_t(std::int32_t(S1(2)))));
    NEXT(3);
}
L_wide: {
    const std::uint8_t inner = U1(1);
    const std::uint32_t i = U2(2);
    switch (inner) {
    case op_iload: case op_lload: case op_fload: case op_dload: case op_aload:
        copy_value(*sp++, locals[i]);
        NEXT(4);
    case op_istore: case op_lstore: case op_fstore: case op_dstore: case op_astore: {
        --sp;
        copy_value(locals[i], *sp);
        if (sp->is_wide())
            locals[i + 1] = Value::top();
        NEXT(4);
    }
    case op_iinc: {
        Value& l = locals[i];
        ASSERT_TAG(l, Int);
        l = Value::of_int(std::int32_t(std::uint32_t(l.i) + std::uint32_t(std::int32_t(S2(4)))));
        NEXT(6);
    }
    case op_ret: {
        const Value v = locals[i];
        if (v.tag != Tag::RetAddr) [[unlikely]]
            internal_fault("ret on non-address " + v.debug());
        if (std::uint32_t(std::uint64_t(v.j) >> 32) != method_tag(fr->method) || v.ret >= fr->method->code->code.size()) [[unlikely]]
            internal_fault("ret to an address of another method");
        pc = code + v.ret;
        RUN_START();
    }
    default:
        SAVE();
        raise_bad_wide(inner);
    }
}

    // ------------------------------------------------------------ arrays
// The fast path of each array instruction takes the one array kind (and,
// for a store, the one value kind) its opcode names; the array's block is
// found with one range check and one load (Heap::block_of), its tag compared
// once. Null, a free slot, an instance and an array or value of another kind
// (which unverified code can bring) go to array_general, with the operands
// still on the stack.
L_iaload:
    ARRAY_LOAD(tag_ == HeapObj::array_tag(ArrayKind::Int), of_int, ints);
// boolean[] reads as byte[] does: the stored byte sign-extended.
L_baload:
    ARRAY_LOAD((tag_ | 0x100) == HeapObj::array_tag(ArrayKind::Byte), of_int, bytes);
L_caload:
    ARRAY_LOAD(tag_ == HeapObj::array_tag(ArrayKind::Char), of_int, chars);
L_saload:
    ARRAY_LOAD(tag_ == HeapObj::array_tag(ArrayKind::Short), of_int, shorts);
L_laload:
    ARRAY_LOAD(tag_ == HeapObj::array_tag(ArrayKind::Long), of_long, longs);
L_faload:
    ARRAY_LOAD(tag_ == HeapObj::array_tag(ArrayKind::Float), of_float, floats);
L_daload:
    ARRAY_LOAD(tag_ == HeapObj::array_tag(ArrayKind::Double), of_double, doubles);
L_aaload:
    ARRAY_LOAD(tag_ == HeapObj::array_tag(ArrayKind::Reference), of_ref, refs);
L_iastore:
    ARRAY_STORE(tag_ == HeapObj::array_tag(ArrayKind::Int), Int, i, ints, std::int32_t);
// boolean[] keeps the low eight bits, as byte[] does.
L_bastore:
    ARRAY_STORE((tag_ | 0x100) == HeapObj::array_tag(ArrayKind::Byte), Int, i, booleans, std::uint8_t);
L_castore:
    ARRAY_STORE(tag_ == HeapObj::array_tag(ArrayKind::Char), Int, i, chars, std::uint16_t);
L_sastore:
    ARRAY_STORE(tag_ == HeapObj::array_tag(ArrayKind::Short), Int, i, chars, std::uint16_t);
L_lastore:
    ARRAY_STORE(tag_ == HeapObj::array_tag(ArrayKind::Long), Long, j, longs, std::int64_t);
L_fastore:
    ARRAY_STORE(tag_ == HeapObj::array_tag(ArrayKind::Float), Float, f, floats, float);
L_dastore:
    ARRAY_STORE(tag_ == HeapObj::array_tag(ArrayKind::Double), Double, d, doubles, double);
L_aastore: {
    HeapObj* block;
    FAST_ARRAY(sp[-3], block, tag_ == HeapObj::array_tag(ArrayKind::Reference) && sp[-1].tag == Tag::Ref);
    HeapArray& a = block->array_body();
    const std::int32_t idx = sp[-2].i;
    CHECK_INDEX(&a, idx);
    const ObjId v = sp[-1].ref;
    sp -= 3;
    if (!is_null(v)) {
        const RtClass& array_class = classes[block->class_index];
        if (array_class.array && array_class.array->component) {
            const ClassIndex element = *array_class.array->component;
            const ClassIndex vc = heap.get(v).class_index;
            if (vc != element && !OUT(is_assignable(vc, element)))
                RAISE("java/lang/ArrayStoreException", classes[vc].dotted_name());
        }
    }
    a.refs()[idx] = v;
    NEXT(1);
}
L_arraylength: {
    HeapObj* block;
    FAST_ARRAY(sp[-1], block, std::uint8_t(tag_) == std::uint8_t(BlockBody::Array));
    sp[-1] = Value::of_int(std::int32_t(block->array_body().length()));
    NEXT(1);
}
// Every case the fast paths above leave: null and a free slot fault or
// raise as any reference use does, an instance raises NullPointerException,
// and an array of another kind answers its element as its own kind has it
// (loads) or refuses a value of another kind (stores).
array_general: {
    LEAF_FRAME();
    const std::uint8_t op = *pc;
    const std::ptrdiff_t depth = op == op_arraylength ? 1 : op >= op_iastore && op <= op_sastore ? 3 : 2;
    const Value av = sp[-depth];
    const std::int32_t idx = depth > 1 ? sp[1 - depth].i : 0;
    const Value v = sp[-1];
    sp -= depth;
    HeapArray* a;
    ASSERT_TAG(av, Ref);
    if (is_null(av.ref))
        NPE();
    a = heap.get(av.ref).array();
    if (!a)
        NPE();
    if (depth == 1) {
        *sp++ = Value::of_int(std::int32_t(a->length()));
        NEXT(1);
    }
    CHECK_INDEX(a, idx);
    if (depth == 3)
        OUT_VOID(a->set(std::uint32_t(idx), v));
    else
        *sp++ = OUT(a->get(std::uint32_t(idx)));
    NEXT(1);
}

    // ------------------------------------------------------------ stack
L_pop:
    --sp;
    NEXT(1);
L_pop2:
    sp -= sp[-1].is_wide() ? 1 : 2;
    goto category_form_done;
L_dup:
    if (sp == sbase) [[unlikely]]
        internal_fault("dup on empty stack");
    copy_value(sp[0], sp[-1]);
    ++sp;
    NEXT(1);
// dup_x1 and dup2 (a[i] += x, this.f op= x) move entries that were mostly
// pushed just before, by two 8-byte stores each: a 16-byte load of one
// cannot take its bytes from them and waits until they reach the cache,
// which made dup2 the slowest instruction of the float array updates.
// copy_words moves them as 8-byte halves. (Written the same way, the other
// stack forms cost every benchmark 2-6% more instructions through GCC's
// register allocation over the loop, so they stay as they are.)
L_dup_x1:
    copy_words(sp[0], sp[-1]);
    copy_words(sp[-1], sp[-2]);
    copy_words(sp[-2], sp[0]);
    ++sp;
    NEXT(1);
L_dup_x2: {
    const Value a = sp[-1], b = sp[-2];
    if (b.is_wide()) {
        sp[-2] = a;
        sp[-1] = b;
        sp[0] = a;
    } else {
        const Value c = sp[-3];
        sp[-3] = a;
        sp[-2] = c;
        sp[-1] = b;
        sp[0] = a;
    }
    ++sp;
    NEXT(1);
}
L_dup2: {
    const Value a = sp[-1];
    if (a.is_wide()) {
        sp[0] = a;
        ++sp;
    } else {
        copy_words(sp[0], sp[-2]);
        copy_words(sp[1], sp[-1]);
        sp += 2;
    }
    goto category_form_done;
}
L_dup2_x1: {
    const Value a = sp[-1], b = sp[-2];
    if (a.is_wide()) {
        sp[-2] = a;
        sp[-1] = b;
        sp[0] = a;
        ++sp;
    } else {
        const Value c = sp[-3];
        sp[-3] = b;
        sp[-2] = a;
        sp[-1] = c;
        sp[0] = b;
        sp[1] = a;
        sp += 2;
    }
    goto category_form_done;
}
L_dup2_x2: {
    const Value a = sp[-1], b = sp[-2];
    if (a.is_wide()) {
        if (b.is_wide()) { // B A -> A B A
            sp[-2] = a;
            sp[-1] = b;
            sp[0] = a;
        } else { // C B A -> A C B A
            const Value c = sp[-3];
            sp[-3] = a;
            sp[-2] = c;
            sp[-1] = b;
            sp[0] = a;
        }
        ++sp;
    } else {
        const Value c = sp[-3];
        if (c.is_wide()) { // C B A -> B A C B A
            sp[-3] = b;
            sp[-2] = a;
            sp[-1] = c;
            sp[0] = b;
            sp[1] = a;
        } else { // D C B A -> B A D C B A
            const Value d = sp[-4];
            sp[-4] = b;
            sp[-3] = a;
            sp[-2] = d;
            sp[-1] = c;
            sp[0] = b;
            sp[1] = a;
        }
        sp += 2;
    }
    goto category_form_done;
}
// A category form ends its run unless the planner knew the kinds it looks
// at (interp::plan_runs): its own run is then longer than itself. Inside a
// charged run the form's own run, a tail of it, is charged too, so a length
// of 1 there means exactly that the run ends here.
category_form_done:
    if (RUN_AT(pc).length == 1)
        JUMP(1);
    NEXT(1);
L_swap: {
    const Value a = sp[-1];
    sp[-1] = sp[-2];
    sp[-2] = a;
    NEXT(1);
}

    // ------------------------------------------------------------ arithmetic
// A binary operation leaves its result in the deeper operand's entry and a
// kind-keeping unary one in its operand's, writing the payload alone: the
// entry's tag already names the result's kind (trusted as the other operand
// kinds are, and checked in debug builds). In broken code a reference entry
// can so come to name another object, which every use of it checks as it
// checks any reference (the heap's lookups, the collector's range check).
#define INT_BINOP(expr) \
    do { \
        ASSERT_TAG(sp[-1], Int); \
        ASSERT_TAG(sp[-2], Int); \
        const std::int32_t a = sp[-2].i, b = sp[-1].i; \
        --sp; \
        sp[-1].i = (expr); \
        NEXT(1); \
    } while (0)
#define LONG_BINOP(expr) \
    do { \
        ASSERT_TAG(sp[-1], Long); \
        ASSERT_TAG(sp[-2], Long); \
        const std::int64_t a = sp[-2].j, b = sp[-1].j; \
        --sp; \
        sp[-1].j = (expr); \
        NEXT(1); \
    } while (0)
#define LONG_SHIFT(expr) \
    do { \
        ASSERT_TAG(sp[-1], Int); \
        ASSERT_TAG(sp[-2], Long); \
        const std::int64_t a = sp[-2].j; \
        const std::int32_t b = sp[-1].i & 63; \
        --sp; \
        sp[-1].j = (expr); \
        NEXT(1); \
    } while (0)
#define FLOAT_BINOP(expr) \
    do { \
        ASSERT_TAG(sp[-1], Float); \
        ASSERT_TAG(sp[-2], Float); \
        const float a = sp[-2].f, b = sp[-1].f; \
        --sp; \
        sp[-1].f = (expr); \
        NEXT(1); \
    } while (0)
#define DOUBLE_BINOP(expr) \
    do { \
        ASSERT_TAG(sp[-1], Double); \
        ASSERT_TAG(sp[-2], Double); \
        const double a = sp[-2].d, b = sp[-1].d; \
        --sp; \
        sp[-1].d = (expr); \
        NEXT(1); \
    } while (0)
#define U32(x) static_cast<std::uint32_t>(x)
#define U64(x) static_cast<std::uint64_t>(x)

L_iadd:
    INT_BINOP(std::int32_t(U32(a) + U32(b)));
L_isub:
    INT_BINOP(std::int32_t(U32(a) - U32(b)));
L_imul:
    INT_BINOP(std::int32_t(U32(a) * U32(b)));
L_iand:
    INT_BINOP(a & b);
L_ior:
    INT_BINOP(a | b);
L_ixor:
    INT_BINOP(a ^ b);
L_ishl:
    INT_BINOP(std::int32_t(U32(a) << (b & 31)));
L_ishr:
    INT_BINOP(a >> (b & 31));
L_iushr:
    INT_BINOP(std::int32_t(U32(a) >> (b & 31)));
L_ladd:
    LONG_BINOP(std::int64_t(U64(a) + U64(b)));
L_lsub:
    LONG_BINOP(std::int64_t(U64(a) - U64(b)));
L_lmul:
    LONG_BINOP(std::int64_t(U64(a) * U64(b)));
L_land:
    LONG_BINOP(a & b);
L_lor:
    LONG_BINOP(a | b);
L_lxor:
    LONG_BINOP(a ^ b);
L_lshl:
    LONG_SHIFT(std::int64_t(U64(a) << b));
L_lshr:
    LONG_SHIFT(a >> b);
L_lushr:
    LONG_SHIFT(std::int64_t(U64(a) >> b));
L_fadd:
    FLOAT_BINOP(a + b);
L_fsub:
    FLOAT_BINOP(a - b);
L_fmul:
    FLOAT_BINOP(a * b);
L_fdiv:
    FLOAT_BINOP(a / b);
L_frem:
    FLOAT_BINOP(OUT(std::fmod(a, b)));
L_dadd:
    DOUBLE_BINOP(a + b);
L_dsub:
    DOUBLE_BINOP(a - b);
L_dmul:
    DOUBLE_BINOP(a * b);
L_ddiv:
    DOUBLE_BINOP(a / b);
L_drem:
    DOUBLE_BINOP(OUT(std::fmod(a, b)));
L_idiv:
L_irem: {
    const std::int32_t a = sp[-2].i, b = sp[-1].i;
    const bool rem = *pc == op_irem;
    sp -= 2;
    if (b == 0) [[unlikely]]
        RAISE("java/lang/ArithmeticException", "/ by zero");
    *sp++ = Value::of_int(rem ? interp::irem(a, b) : interp::idiv(a, b));
    NEXT(1);
}
L_ldiv:
L_lrem: {
    const std::int64_t a = sp[-2].j, b = sp[-1].j;
    const bool rem = *pc == op_lrem;
    sp -= 2;
    if (b == 0) [[unlikely]]
        RAISE("java/lang/ArithmeticException", "/ by zero");
    *sp++ = Value::of_long(rem ? interp::lrem(a, b) : interp::ldiv(a, b));
    NEXT(1);
}
L_ineg:
    sp[-1].i = std::int32_t(0u - U32(sp[-1].i));
    NEXT(1);
L_lneg:
    sp[-1].j = std::int64_t(0ull - U64(sp[-1].j));
    NEXT(1);
L_fneg:
    sp[-1] = Value::of_float(std::bit_cast<float>(std::bit_cast<std::uint32_t>(sp[-1].f) ^ 0x80000000u));
    NEXT(1);
L_dneg:
    sp[-1] = Value::of_double(std::bit_cast<double>(std::bit_cast<std::uint64_t>(sp[-1].d) ^ 0x8000000000000000ull));
    NEXT(1);

    // ------------------------------------------------------------ conversions
L_i2l:
    sp[-1] = Value::of_long(sp[-1].i);
    NEXT(1);
L_i2f:
    sp[-1] = Value::of_float(static_cast<float>(sp[-1].i));
    NEXT(1);
L_i2d:
    sp[-1] = Value::of_double(static_cast<double>(sp[-1].i));
    NEXT(1);
L_l2i:
    sp[-1] = Value::of_int(static_cast<std::int32_t>(U32(U64(sp[-1].j))));
    NEXT(1);
L_l2f:
    sp[-1] = Value::of_float(static_cast<float>(sp[-1].j));
    NEXT(1);
L_l2d:
    sp[-1] = Value::of_double(static_cast<double>(sp[-1].j));
    NEXT(1);
L_f2i:
    sp[-1] = Value::of_int(interp::f2i(sp[-1].f));
    NEXT(1);
L_f2l:
    sp[-1] = Value::of_long(interp::f2l(sp[-1].f));
    NEXT(1);
L_f2d:
    sp[-1] = Value::of_double(static_cast<double>(sp[-1].f));
    NEXT(1);
L_d2i:
    sp[-1] = Value::of_int(interp::d2i(sp[-1].d));
    NEXT(1);
L_d2l:
    sp[-1] = Value::of_long(interp::d2l(sp[-1].d));
    NEXT(1);
L_d2f:
    sp[-1] = Value::of_float(interp::d2f(sp[-1].d));
    NEXT(1);
L_i2b:
    sp[-1] = Value::of_int(static_cast<std::int8_t>(sp[-1].i));
    NEXT(1);
L_i2c:
    sp[-1] = Value::of_int(static_cast<std::uint16_t>(sp[-1].i));
    NEXT(1);
L_i2s:
    sp[-1] = Value::of_int(static_cast<std::int16_t>(sp[-1].i));
    NEXT(1);

    // ------------------------------------------------------------ comparisons
L_lcmp: {
    const std::int64_t a = sp[-2].j, b = sp[-1].j;
    --sp;
    sp[-1] = Value::of_int(interp::cmp(a, b));
    NEXT(1);
}
L_fcmpl:
L_fcmpg: {
    const float a = sp[-2].f, b = sp[-1].f;
    const int nan_result = *pc == op_fcmpl ? -1 : 1;
    --sp;
    sp[-1] = Value::of_int(interp::cmp(a, b, nan_result));
    NEXT(1);
}
L_dcmpl:
L_dcmpg: {
    const double a = sp[-2].d, b = sp[-1].d;
    const int nan_result = *pc == op_dcmpl ? -1 : 1;
    --sp;
    sp[-1] = Value::of_int(interp::cmp(a, b, nan_result));
    NEXT(1);
}

    // ------------------------------------------------------------ branches
#define IF_INT(cond) \
    do { \
        ASSERT_TAG(sp[-1], Int); \
        const std::int32_t x = (--sp)->i; \
        if (cond) \
            EDGE(S2(1)); \
        EDGE(3); \
    } while (0)
#define IF_INT2(cond) \
    do { \
        ASSERT_TAG(sp[-1], Int); \
        ASSERT_TAG(sp[-2], Int); \
        const std::int32_t b = sp[-1].i, a = sp[-2].i; \
        sp -= 2; \
        if (cond) \
            EDGE(S2(1)); \
        EDGE(3); \
    } while (0)
L_ifeq:
    IF_INT(x == 0);
L_ifne:
    IF_INT(x != 0);
L_iflt:
    IF_INT(x < 0);
L_ifge:
    IF_INT(x >= 0);
L_ifgt:
    IF_INT(x > 0);
L_ifle:
    IF_INT(x <= 0);
L_if_icmpeq:
    IF_INT2(a == b);
L_if_icmpne:
    IF_INT2(a != b);
L_if_icmplt:
    IF_INT2(a < b);
L_if_icmpge:
    IF_INT2(a >= b);
L_if_icmpgt:
    IF_INT2(a > b);
L_if_icmple:
    IF_INT2(a <= b);
L_if_acmpeq:
L_if_acmpne: {
    const ObjId b = sp[-1].ref, a = sp[-2].ref;
    sp -= 2;
    if ((a == b) == (*pc == op_if_acmpeq))
        EDGE(S2(1));
    EDGE(3);
}
L_ifnull:
L_ifnonnull: {
    const ObjId a = (--sp)->ref;
    if (is_null(a) == (*pc == op_ifnull))
        EDGE(S2(1));
    EDGE(3);
}
L_goto:
    EDGE(S2(1));
// Charged with the run it goes on into.
L_zrv_goto:
    NEXT(S2(1));
L_goto_w:
    EDGE(S4(1));
L_jsr:
    *sp++ = make_ret_addr(std::uint32_t(pc - code) + 3, fr->method);
    JUMP(S2(1));
L_jsr_w:
    *sp++ = make_ret_addr(std::uint32_t(pc - code) + 5, fr->method);
    JUMP(S4(1));
L_ret: {
    const Value v = locals[U1(1)];
    if (v.tag != Tag::RetAddr) [[unlikely]]
        internal_fault("ret on non-address " + v.debug());
    if (std::uint32_t(std::uint64_t(v.j) >> 32) != method_tag(fr->method) || v.ret >= fr->method->code->code.size()) [[unlikely]]
        internal_fault("ret to an address of another method");
    pc = code + v.ret;
    RUN_START();
}
L_tableswitch: {
    const std::uint32_t here = std::uint32_t(pc - code);
    const std::uint8_t* p = code + ((here + 4) & ~3u);
    auto word = [](const std::uint8_t* w) {
        return static_cast<std::int32_t>((std::uint32_t(w[0]) << 24) | (std::uint32_t(w[1]) << 16) |
            (std::uint32_t(w[2]) << 8) | std::uint32_t(w[3]));
    };
    const std::int32_t key = (--sp)->i;
    const std::int32_t low = word(p + 4), high = word(p + 8);
    if (key < low || key > high)
        JUMP(word(p));
    JUMP(word(p + 12 + 4 * std::size_t(std::int64_t(key) - low)));
}
L_lookupswitch: {
    const std::uint32_t here = std::uint32_t(pc - code);
    const std::uint8_t* p = code + ((here + 4) & ~3u);
    auto word = [](const std::uint8_t* w) {
        return static_cast<std::int32_t>((std::uint32_t(w[0]) << 24) | (std::uint32_t(w[1]) << 16) |
            (std::uint32_t(w[2]) << 8) | std::uint32_t(w[3]));
    };
    const std::int32_t key = (--sp)->i;
    const std::int32_t pairs = word(p + 4);
    // npairs 0 or negative takes default without a search.
    std::int32_t lo = 0, hi = pairs > 0 ? pairs - 1 : -1;
    while (lo <= hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        const std::int32_t match = word(p + 8 + 8 * std::size_t(mid));
        if (match == key)
            JUMP(word(p + 8 + 8 * std::size_t(mid) + 4));
        if (match < key)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    JUMP(word(p));
}

    // ------------------------------------------------------------ returns
// Most frames carry nothing to settle at their end and return into a frame
// of the loop's own; `answer` hands the caller what the return passes on.
// Written out for each kind of return, so that neither asks at run time
// whether there is an answer.
#define PLAIN_RETURN(answer) \
    do { \
        if (!frames.back().settles_at_end() && frames_bytes(frames) > sizeof(Frame)) [[likely]] { \
            frames.pop_back(); \
            Frame& caller = frames.back(); \
            caller.pc += invoke_length(caller); \
            answer; \
            if (caller.method->code_check == CodeCheck::Sound) [[likely]] \
                goto enter_frame; \
            goto reload; \
        } \
    } while (0)
L_ireturn:
L_lreturn:
L_freturn:
L_dreturn:
L_areturn:
    // The answer stays where it lies, just above sp: nothing writes the
    // value stack before the return has passed it on.
#if ZRV_INTERP_SWITCH
    if (in_leaf)
        goto leaf_return_value;
#endif
    --sp;
    PLAIN_RETURN(push_answer(caller, *sp));
    has_ret = true;
    goto do_return;
L_return:
#if ZRV_INTERP_SWITCH
    if (in_leaf)
        goto leaf_return_void;
#endif
    PLAIN_RETURN((void)0);
    has_ret = false;
    goto do_return;
    // The end of a leaf's body (leaf_call): its answer, if any, goes where
    // its arguments were, and the caller goes on after the call in a run of
    // its own, from where its frame says it stopped.
leaf_return_value:
    copy_value(locals[0], sp[-1]);
    sp = locals + 1;
    goto leaf_return;
leaf_return_void:
    sp = locals;
leaf_return:
#if ZRV_INTERP_SWITCH
    if (leaf_nest.depth != 0)
        goto leaf_nested_return;
#endif
    pc = code + fr->pc;
    pc += INVOKE_LENGTHS[*pc];
    locals = fr->first_local;
    sites = fr->method->quick_sites.data();
    cp = fr->method->cp;
    runs_bias = fr->method->runs_bias;
    IN_LEAF(false);
    RUN_START();
    // The end of a nested leaf (NESTED_LEAF): the leaf that called it
    // goes on after the call with its next run, which is charged and whose
    // bounds are checked against that leaf's stack, as a frame's would be;
    // where either falls short, it gets its frame and goes on carefully.
#if !ZRV_INTERP_SWITCH
nested_return_value:
    copy_value(locals[0], sp[-1]);
    sp = locals + 1;
    goto leaf_nested_return;
nested_return_void:
    sp = locals;
#endif
leaf_nested_return: {
    const interp::LeafCaller& waiting = leaf_nest.callers[--leaf_nest.depth];
    NESTED(leaf_nest.depth != 0);
    target = waiting.method;
    locals = waiting.locals;
    pc = waiting.pc + INVOKE_LENGTHS[*waiting.pc];
    sites = target->quick_sites.data();
    cp = target->cp;
    runs_bias = target->runs_bias;
    const RunInfo run = RUN_AT(pc);
    const RtMethod::PlainCall& plain = target->plain_call;
    const std::uint64_t above_fall = std::uint64_t(sp - (locals + plain.locals)) - run.fall;
    if (budget >= run.length && above_fall <= plain.max_stack - run.span) [[likely]] {
        budget -= run.length;
        DISPATCH_TO();
    }
    LEAF_TO_FRAME();
    goto careful_run;
}
    // An instruction leaf_runs does not admit: the leaf gets its frame, and
    // the instruction runs in it, inside the run its call charged.
leaf_unlisted:
    LEAF_TO_FRAME();
    DISPATCH_TO();
#undef PLAIN_RETURN
do_return: {
    Frame& done = frames.back();
    if (has_ret)
        copy_value(ret_value, *sp);
    FrameExtras* extras = done.extras.get();
    if (extras && extras->memo_pending) [[unlikely]] {
        if (has_ret && done.method->memo)
            memo_store(std::span<const Frame>(frames).first(frames.size() - 1), done.method->class_index,
                *done.method->memo, std::move(*extras->memo_pending), ret_value);
        extras->memo_pending.reset();
    }
    if (!is_null(done.monitor))
        (void)monitor_exit(thread, done.monitor);
    const bool was_init = extras && extras->init_marker.has_value();
    if (was_init)
        classes[*extras->init_marker].init = ClassInit { ClassInit::Done, 0 };
    if (extras && extras->result_override) {
        ret_value = *extras->result_override;
        has_ret = true;
    }
    frames.pop_back();
    if (frames.empty()) {
        budget_io = budget;
        return FramesOutcome::NoFrames;
    }
    if (!was_init) {
        Frame& caller = frames.back();
        caller.pc += invoke_length(caller);
        if (has_ret)
            push_answer(caller, ret_value);
        // A caller that made a call has run, so it was admitted and its pc,
        // past the invoke, lies inside its code: reload need not look again.
        if (caller.method->code_check == CodeCheck::Sound) [[likely]]
            goto enter_frame;
    }
    goto reload;
}

    // ------------------------------------------------------------ fields
// The shared start of the unquickened field instructions: resolve the field
// reference at pc+1 (once; the slot keeps it) into `s` and refuse a field
// whose static flag is not `is_static_use`.
#define FIELD_PROLOGUE(is_static_use, message) \
    const std::uint16_t k = U2(1); \
    CpSlot* s = &cp[k]; \
    if (s->kind != CpSlot::Field) [[unlikely]] { \
        SAVE(); \
        auto r = resolve_field_slow(frames, CUR_CLASS(), k); \
        if (!r) \
            THROW(r.error()); \
        RESTORE(); \
    } \
    if (s->is_static != (is_static_use)) [[unlikely]] \
    RAISE("java/lang/IncompatibleClassChangeError", message)
L_getstatic:
L_putstatic: {
    FIELD_PROLOGUE(true, "expected static field");
    INIT_GATE(s->index);
    RtClass& owner = classes[s->index];
    const bool is_get = *pc == op_getstatic;
    if (is_get)
        copy_value(*sp++, owner.statics[s->slot]);
    else
        copy_value(owner.statics[s->slot], *--sp);
    // Once the class is initialised the gate stays open; while its
    // initialiser still runs, the next run comes back here.
    if (owner.init.state == ClassInit::Done) {
        QuickSite q;
        q.owner = &owner;
        q.slot = std::uint32_t(s->slot);
        q.cell = &owner.statics[s->slot];
        const std::size_t next_at = std::size_t(pc - code) + 3;
        const std::uint8_t next = next_at < fr->method->code->code.size() ? code[next_at] : std::uint8_t(op_nop);
        QUICKEN(is_get ? interp::static_get_form(next) : std::uint8_t(op_zrv_putstatic), q);
    }
    NEXT(3);
}
L_getfield: {
    FIELD_PROLOGUE(false, "expected instance field");
    const Value o = sp[-1];
    ASSERT_TAG(o, Ref);
    if (is_null(o.ref)) {
        --sp;
        NPE();
    }
    const HeapObj& obj = heap.get(o.ref);
    const FieldLayout& layout = checked_layout(heap, obj, s->slot);
    sp[-1] = Heap::load_cell(obj, s->slot, layout.tags[s->slot]);
    QUICKEN(op_zrv_getfield, field_site(obj, s->slot, layout));
    NEXT(3);
}
L_putfield: {
    FIELD_PROLOGUE(false, "expected instance field");
    const Value o = sp[-2];
    sp -= 2;
    ASSERT_TAG(o, Ref);
    if (is_null(o.ref))
        NPE();
    HeapObj& obj = heap.get(o.ref);
    const FieldLayout& layout = checked_layout(heap, obj, s->slot);
    // Unverified code could store a value of another kind; the cell keeps
    // no tag of its own, so that is refused here.
    if (sp[1].tag != layout.tags[s->slot]) [[unlikely]]
        heap.fields(obj).set(s->slot, sp[1]);
    Heap::store_cell(obj, s->slot, sp[1]);
    QUICKEN(op_zrv_putfield, field_site(obj, s->slot, layout));
    NEXT(3);
}

// The quickened field forms. A receiver of the shape the site last met has
// the field at the site's slot with the site's kind; any other receiver goes
// through the checks of getfield and putfield and becomes the one cached.
// Null and a freed slot find the Free block, whose shape no site holds; an id
// past the slots takes the checked way before the table is read. A hit ends
// on its own, apart from the checked way: sharing the block with that way,
// GCC kept the block and the site in stack slots across its calls.
L_zrv_getfield: {
    QuickSite& q = SITE();
    const Value o = sp[-1];
    ASSERT_TAG(o, Ref);
    const HeapObj* block;
    if (!heap.past_slots(o.ref) && (block = heap.block_of(o.ref))->shape_key() == q.shape) [[likely]] {
        sp[-1] = Heap::load_cell(*block, q.slot, q.tag);
        NEXT(3);
    }
    if (is_null(o.ref)) {
        --sp;
        NPE();
    }
    const HeapObj& obj = heap.get(o.ref);
    q.tag = checked_layout(heap, obj, q.slot).tags[q.slot];
    q.shape = obj.shape_key();
    sp[-1] = Heap::load_cell(obj, q.slot, q.tag);
    NEXT(3);
}
L_zrv_putfield: {
    QuickSite& q = SITE();
    const Value o = sp[-2];
    sp -= 2;
    ASSERT_TAG(o, Ref);
    HeapObj* block;
    if (!heap.past_slots(o.ref) && (block = heap.block_of(o.ref))->shape_key() == q.shape && sp[1].tag == q.tag) [[likely]] {
        Heap::store_cell(*block, q.slot, sp[1]);
        NEXT(3);
    }
    if (is_null(o.ref))
        NPE();
    HeapObj& obj = heap.get(o.ref);
    const FieldLayout& layout = checked_layout(heap, obj, q.slot);
    if (sp[1].tag != layout.tags[q.slot]) [[unlikely]]
        heap.fields(obj).set(q.slot, sp[1]);
    q.shape = obj.shape_key();
    q.tag = layout.tags[q.slot];
    Heap::store_cell(obj, q.slot, sp[1]);
    NEXT(3);
}
// Quickened once the class was initialised; as for static calls, a reset
// of the class puts the plain instruction back (unquicken_static_sites), so
// the class is not looked at again here.
L_zrv_getstatic:
    copy_value(*sp++, *SITE().cell);
    NEXT(3);
L_zrv_putstatic:
    copy_value(*SITE().cell, *--sp);
    NEXT(3);

    // ------------------------------------------------------------ objects
L_new: {
    const std::uint16_t k = U2(1);
    ClassIndex c;
    RESOLVE_CLASS(k, c);
    if (classes[c].access_flags & (RtClass::ACC_INTERFACE | RtClass::ACC_ABSTRACT)) [[unlikely]]
        RAISE("java/lang/InstantiationError", classes[c].dotted_name());
    INIT_GATE(c);
    // Objects count against the heap limit too once it is reached and a
    // collection cannot bring the estimate back under it.
    if (heap.bytes() >= heap_limit) [[unlikely]] {
        const std::uint64_t size = Heap::OBJECT_OVERHEAD + Heap::FIELD_SIZE * classes[c].instance_defaults.size();
        if (!OUT(array_budget(frames, size)))
            RAISE("java/lang/OutOfMemoryError");
    }
    *sp++ = Value::of_ref(OUT(new_object(c)));
    NEXT(3);
}
L_newarray: {
    const std::int32_t length = sp[-1].i;
    --sp;
    if (length < 0) [[unlikely]]
        RAISE_NUMBER("java/lang/NegativeArraySizeException", length);
    const std::uint8_t type = U1(1);
    const std::uint32_t slot = (type >= 4 && type <= 10) ? type : 11;
    ClassIndex c = interp_cache.newarray_class[slot];
    if (c == 0) [[unlikely]] {
        static constexpr const char* NAMES[12] = { "", "", "", "", "[Z", "[C", "[F", "[D", "[B", "[S", "[I", "[J" };
        auto loaded = OUT(load_class(NAMES[slot]));
        if (!loaded)
            internal_fault("primitive array class");
        c = interp_cache.newarray_class[slot] = *loaded;
    }
    const char letter = classes[c].array->element;
    if (!OUT(array_budget(frames, std::uint64_t(length) * element_bytes(letter))))
        RAISE("java/lang/OutOfMemoryError");
    *sp++ = Value::of_ref(OUT(heap.alloc_array(c, array_kind_of(letter), std::uint32_t(length))));
    NEXT(2);
}
L_anewarray: {
    const std::int32_t length = sp[-1].i;
    --sp;
    if (length < 0) [[unlikely]]
        RAISE_NUMBER("java/lang/NegativeArraySizeException", length);
    const std::uint16_t k = U2(1);
    ClassIndex component;
    RESOLVE_CLASS(k, component);
    ClassIndex c;
    SAVE();
    if (auto it = interp_cache.array_class_of.find(component); it != interp_cache.array_class_of.end()) [[likely]] {
        c = it->second;
    } else {
        const std::string& name = classes[component].name;
        std::string array_name = name.starts_with('[') ? "[" + name : "[L" + name + ";";
        auto loaded = load_class(array_name);
        if (!loaded)
            THROW(load_error(frames, loaded.error()));
        c = *loaded;
        interp_cache.array_class_of.emplace(component, c);
    }
    RESTORE();
    if (!OUT(array_budget(frames, std::uint64_t(length) * 4)))
        RAISE("java/lang/OutOfMemoryError");
    *sp++ = Value::of_ref(OUT(new_array(c, std::uint32_t(length))));
    NEXT(3);
}
L_multianewarray: {
    const std::uint32_t n = U1(3);
    if (n > std::uint32_t(sp - sbase)) [[unlikely]]
        internal_fault("operand stack underflow");
    std::int32_t lengths[255];
    for (std::uint32_t d = 0; d < n; ++d) {
        const Value v = sp[std::ptrdiff_t(d) - std::ptrdiff_t(n)];
        lengths[d] = v.as_int();
    }
    sp -= n;
    for (std::uint32_t d = 0; d < n; ++d)
        if (lengths[d] < 0)
            RAISE_NUMBER("java/lang/NegativeArraySizeException", lengths[d]);
    ClassIndex c;
    RESOLVE_CLASS(U2(1), c);
    const std::span<const std::int32_t> dims(lengths, n);
    if (!OUT(array_budget(frames, multi_array_bytes(classes, c, dims, heap_limit))))
        RAISE("java/lang/OutOfMemoryError");
    *sp++ = Value::of_ref(OUT(new_multi_array(c, dims)));
    NEXT(4);
}
L_checkcast:
L_instanceof: {
    if (sp == sbase) [[unlikely]]
        internal_fault("checkcast or instanceof on an empty operand stack");
    ClassIndex c;
    RESOLVE_CLASS(U2(1), c);
    const Value v = sp[-1];
    if (v.tag != Tag::Ref) [[unlikely]]
        (void)v.reference();
    const bool is_instanceof = *pc == op_instanceof;
    if (is_null(v.ref)) {
        if (is_instanceof)
            sp[-1] = Value::of_int(0);
        NEXT(3);
    }
    const ClassIndex vc = heap.get(v.ref).class_index;
    const bool ok = vc == c || OUT(is_assignable(vc, c));
    if (is_instanceof) {
        sp[-1] = Value::of_int(ok ? 1 : 0);
        NEXT(3);
    }
    if (!ok) [[unlikely]]
        RAISE("java/lang/ClassCastException", classes[vc].dotted_name() + " cannot be cast to " + classes[c].dotted_name());
    NEXT(3);
}
L_monitorenter: {
    const Value v = sp[-1];
    ASSERT_TAG(v, Ref);
    if (is_null(v.ref))
        NPE();
    if (!OUT(monitor_enter(thread, v.ref))) {
        threads[thread].state = ThreadState::blocked(v.ref, 0);
        REFUND();
        budget_io = budget;
        return FramesOutcome::Blocked;
    }
    --sp;
    NEXT(1);
}
L_monitorexit: {
    const Value v = *--sp;
    ASSERT_TAG(v, Ref);
    if (is_null(v.ref))
        NPE();
    if (!OUT(monitor_exit(thread, v.ref)))
        RAISE("java/lang/IllegalMonitorStateException");
    NEXT(1);
}
L_athrow: {
    const Value v = *--sp;
    ASSERT_TAG(v, Ref);
    if (is_null(v.ref))
        NPE();
    THROW(v.ref);
}

    // ------------------------------------------------------------ invocation
// The receiver of an instance call taking nargs entries, below the other
// arguments: a non-null reference (`receiver`).
#define TAKE_RECEIVER() \
    if (nargs > std::uint32_t(sp - sbase)) [[unlikely]] \
        internal_fault("operand stack underflow"); \
    const Value& receiver = sp[-std::ptrdiff_t(nargs)]; \
    if (receiver.tag != Tag::Ref) [[unlikely]] \
        (void)receiver.reference(); \
    if (is_null(receiver.ref)) \
        NPE()
// The shared start of the instance calls: resolve the method reference at
// pc+1 (once; the slot keeps it), refuse a static target, and take the
// receiver below the arguments, which must be a non-null reference. Leaves
// `m`, `nargs` and `receiver` for the opcode's own selection.
#define INSTANCE_CALL_PROLOGUE()                                                                   \
    const std::uint16_t k = U2(1);                                                               \
    CpSlot* s = &cp[k];                                                                          \
    if (s->kind != CpSlot::Method) [[unlikely]] {                                                \
        SAVE();                                                                                  \
        auto r = resolve_method_slow(frames, CUR_CLASS(), k);                                  \
        if (!r)                                                                                  \
            THROW(r.error());                                                                    \
        RESTORE();                                                                               \
    }                                                                                            \
    RtMethod* m = s->method;                                                                     \
    if (m->is_static()) [[unlikely]]                                                             \
        RAISE("java/lang/IncompatibleClassChangeError", classes[m->class_index].dotted_name() + "." + m->name); \
    nargs = std::uint32_t(m->param_codes.size()) + 1;                                            \
    TAKE_RECEIVER();

L_invokevirtual:
L_invokeinterface: {
    INSTANCE_CALL_PROLOGUE();
    const ClassIndex rc = heap.get(receiver.ref).class_index;
    if (m->dispatch_memo.receiver == rc) [[likely]] {
        target = m->dispatch_memo.target;
    } else {
        target = OUT(find_virtual(rc, m->nd));
        if (!target)
            RAISE("java/lang/AbstractMethodError", classes[rc].dotted_name() + "." + m->name + m->descriptor);
        m->dispatch_memo = DispatchMemo { rc, target };
    }
    QuickSite q;
    q.nargs = nargs;
    q.method = m;
    q.receiver = rc;
    q.target = target;
    QUICKEN(*pc == op_invokevirtual ? op_zrv_invokevirtual : op_zrv_invokeinterface, q);
    goto call_target;
}
// Each call site keeps the receiver class it last met and the method that
// class selected, so one site's receivers do not evict another's.
L_zrv_invokevirtual:
L_zrv_invokeinterface: {
    QuickSite& q = SITE();
    nargs = q.nargs;
    TAKE_RECEIVER();
    const ClassIndex rc = heap.get(receiver.ref).class_index;
    if (q.receiver == rc && q.target) [[likely]] {
        target = q.target;
    } else {
        RtMethod* m = q.method;
        InterpCache::Dispatch& seen = interp_cache.dispatch[InterpCache::dispatch_slot(rc, m->nd)];
        if (seen.receiver == rc && seen.member == m->nd && seen.target) {
            target = seen.target;
        } else {
            target = OUT(find_virtual(rc, m->nd));
            if (!target)
                RAISE("java/lang/AbstractMethodError", classes[rc].dotted_name() + "." + m->name + m->descriptor);
            seen = InterpCache::Dispatch { rc, m->nd, target };
        }
        QuickSite& again = SITE();
        again.receiver = rc;
        again.target = target;
    }
    goto call_target;
}
L_invokespecial: {
    INSTANCE_CALL_PROLOGUE();
    if (m->special_memo.receiver == CUR_CLASS()) [[likely]] {
        target = m->special_memo.target;
    } else {
        target = OUT(special_target(CUR_CLASS(), m));
        m->special_memo = DispatchMemo { CUR_CLASS(), target };
    }
    // What invokespecial selects depends only on the method and the class
    // whose code calls it, both fixed for the site.
    QuickSite q;
    q.nargs = nargs;
    q.method = m;
    q.target = target;
    QUICKEN(op_zrv_invokespecial, q);
    goto call_target;
}
L_zrv_invokespecial: {
    const QuickSite& q = SITE();
    nargs = q.nargs;
    TAKE_RECEIVER();
    target = q.target;
    goto call_target;
}
L_invokestatic: {
    const std::uint16_t k = U2(1);
    CpSlot* s = &cp[k];
    if (s->kind != CpSlot::Method) [[unlikely]] {
        SAVE();
        auto r = resolve_method_slow(frames, CUR_CLASS(), k);
        if (!r)
            THROW(r.error());
        RESTORE();
    }
    RtMethod* m = s->method;
    if (!m->is_static()) [[unlikely]]
        RAISE("java/lang/IncompatibleClassChangeError", classes[m->class_index].dotted_name() + "." + m->name);
    INIT_GATE(m->class_index);
    nargs = std::uint32_t(m->param_codes.size());
    if (nargs > std::uint32_t(sp - sbase)) [[unlikely]]
        internal_fault("operand stack underflow");
    target = m;
    // As for static fields: quickened once the class is initialised.
    if (RtClass& owner = classes[m->class_index]; owner.init.state == ClassInit::Done) {
        QuickSite q;
        q.owner = &owner;
        q.nargs = nargs;
        q.method = m;
        QUICKEN(op_zrv_invokestatic, q);
    }
    goto static_target;
}
// Quickened once the class was initialised; a reset of the class puts the
// plain instruction back (unquicken_static_sites), so the class is not
// looked at again here.
L_zrv_invokestatic: {
    const QuickSite& q = SITE();
    nargs = q.nargs;
    if (nargs > std::uint32_t(sp - sbase)) [[unlikely]]
        internal_fault("operand stack underflow");
    target = q.method;
    // No memo plan: a plain method has none.
    if (target->plain_call.site_key == nargs) [[likely]]
        goto push_plain;
    if (target->plain_call.site_key == (nargs | RtMethod::PlainCall::LEAF))
        goto leaf_call;
    if (target->pure_native) [[likely]]
        goto pure_static;
    goto static_target;
}
// A pure native (RtMethod::pure_native: Math.sqrt in a physics loop) called
// from a quickened static site answers in place of its arguments and the
// caller goes on at the run after the call: no frame, no check of the
// method, and none of the frame's other state is taken up again. It cannot
// throw, park or allocate; it takes at least one argument (bind_native), so
// the answer lands where the arguments were and the stack never rises.
pure_static: {
    const PureNativeFn pure = target->pure_native;
    sp -= nargs;
    // No SAVE: the frame is not looked at (see the note at the top).
    const Value answer = pure(sp);
    *sp++ = answer;
    JUMP(3);
}
static_target:
    if (target->memo) [[unlikely]] {
        // A memoised method is plain Java (never synchronized or native),
        // so its frame is pushed here, carrying the pending entry.
        RtMethod* m = target;
        SAVE();
        MemoLookup looked = memo_lookup(*fr, m->class_index, *m->memo);
        if (looked.answered)
            goto reload;
        RESTORE();
        if (looked.pending && m->code && frame_fits(frames, *m, nargs)) {
            Frame callee = Frame::make_from_caller(*m, *fr, nargs);
            callee.extra().memo_pending = std::move(looked.pending);
            frames.push_back(std::move(callee));
            goto reload;
        }
    }
    goto call_target;
    // A call of a plain Java method (RtMethod::PlainCall), the most common
    // kind: its frame goes up here from the facts its admission stored, with
    // none of the general path's checks of the method. One that does not
    // fit takes the general path, which raises StackOverflowError. (Setting
    // the loop's locals here from those facts, rather than at enter_frame,
    // made GCC keep loop-wide values such as the budget in memory.)
// Whether the frame of a plain method (its PlainCall facts `plain`) with its
// locals at `base` fits: the depth limit, the thread's slot budget and the
// room left on the value stack.
#define PLAIN_FITS(plain, base) \
    (frames_bytes(frames) < MAX_FRAMES * sizeof(Frame) && fr->slots_through + (plain).fit_slots <= MAX_THREAD_SLOTS \
        && (plain).entries <= fr->values->room_from(base))
// The same for a leaf and the leaves it calls nested, each counted as its
// frame would be (PlainCall::leaf_frames).
#define LEAF_FITS(plain, base) \
    (frames_bytes(frames) < (plain).leaf_frame_bytes && fr->slots_through + (plain).leaf_slots <= MAX_THREAD_SLOTS \
        && (plain).leaf_entries <= fr->values->room_from(base))
push_plain: {
    const RtMethod::PlainCall& plain = target->plain_call;
    Value* const base = sp - nargs;
    if (PLAIN_FITS(plain, base)) [[likely]] {
        fr->pc = std::uint64_t(pc - code);
        fr->sp = std::uint32_t(base - sbase);
        Frame::push_plain(frames, *target, *fr->values, base, fr->slots_through);
        goto enter_frame;
    }
    goto call_general;
}
    // A leaf (interp::leaf_charge) runs its body here on the caller's frame,
    // where its own frame would fit and the budget covers its first run: its
    // locals are where its arguments are, as a frame's would be, and its
    // stack follows them; the loop takes up its code, quick sites, pool and
    // runs, and the caller's frame records where the caller stopped, as for
    // any call. The leaf's return (leaf_labels) and, where the body needs
    // one, its frame (LEAF_TO_FRAME) go on from there. A leaf still waiting
    // for its first runs to quicken it (interp::LEAF_PENDING, more than any
    // budget) gets a frame.
leaf_call: {
    const RtMethod::PlainCall& plain = target->plain_call;
    Value* const base = sp - nargs;
    if (budget >= plain.leaf_charge && LEAF_FITS(plain, base)) [[likely]] {
        budget -= plain.leaf_charge;
        IN_LEAF(true);
        fr->pc = std::uint64_t(pc - code);
        Value* local = base + nargs;
        do
            *local = Value::top();
        while (++local != base + plain.locals);
        locals = base;
        sp = local;
        pc = plain.code_bytes;
        sites = target->quick_sites.data();
        cp = target->cp;
        runs_bias = target->runs_bias;
        DISPATCH_TO();
    }
    if (plain.leaf_charge == interp::LEAF_PENDING) [[unlikely]]
        settle_leaf(*target);
    goto push_plain;
}
    // The body of the leaf `target` taking `nargs` entries, called nested,
    // starts: its first run is charged. leaf_call writes the same steps out
    // rather than jumping here: with the jump, GCC's allocation of the
    // loop's registers cost every benchmark 1-4% more instructions, leaves
    // or none.
leaf_body: {
    const RtMethod::PlainCall& plain = target->plain_call;
    Value* const base = sp - nargs;
    budget -= plain.leaf_charge;
    Value* local = base + nargs;
    do
        *local = Value::top();
    while (++local != base + plain.locals);
    locals = base;
    sp = local;
    pc = plain.code_bytes;
    sites = target->quick_sites.data();
    cp = target->cp;
    runs_bias = target->runs_bias;
    DISPATCH_TO();
}
    // A leaf's quickened static or special call (leaf_labels) of a leaf
    // runs that body nested, as leaf_call runs one, where the budget covers
    // its first run (and a special call's receiver is a reference, not
    // null): the calling leaf waits in leaf_nest. The outermost leaf's call
    // found room for the frames of every leaf it may call nested
    // (PlainCall::leaf_frames), and the calls nest no deeper than those
    // (LeafNest::DEPTH). Any other call first gives the calling leaves their
    // frames and then runs as in any frame.
#define NESTED_LEAF(callee, site_nargs, also) \
    do { \
        if ((callee)->plain_call.site_key == ((site_nargs) | RtMethod::PlainCall::LEAF) \
            && budget >= (callee)->plain_call.leaf_charge && (also)) [[likely]] { \
            leaf_nest.callers[leaf_nest.depth++] = interp::LeafCaller { target, pc, locals, sp - (site_nargs) }; \
            target = (callee); \
            nargs = (site_nargs); \
            NESTED(true); \
            goto leaf_body; \
        } \
        LEAF_TO_FRAME(); \
    } while (0)
leaf_nested_static: {
    const QuickSite& q = SITE();
    NESTED_LEAF(q.method, q.nargs, true);
    goto L_zrv_invokestatic;
}
leaf_nested_special: {
    const QuickSite& q = SITE();
    const Value& receiver = sp[-std::ptrdiff_t(q.nargs)];
    NESTED_LEAF(q.target, q.nargs, receiver.tag == Tag::Ref && !is_null(receiver.ref));
    goto L_zrv_invokespecial;
}
#undef NESTED_LEAF
#undef PLAIN_FITS
#undef LEAF_FITS
call_target:
    if (target->plain_call.site_key == nargs) [[likely]]
        goto push_plain;
    if (target->plain_call.site_key == (nargs | RtMethod::PlainCall::LEAF))
        goto leaf_call;
call_general: {
    constexpr std::uint16_t SLOW_FLAGS = RtMethod::ACC_NATIVE | RtMethod::ACC_ABSTRACT;
    SAVE();
    if (!(target->access_flags & SLOW_FLAGS) && target->code && frame_fits(frames, *target, nargs)) [[likely]] {
        // A synchronized method takes its lock before its frame exists, as
        // invoke_slow does; a lock held elsewhere blocks at the invoke.
        ObjId lock = NULL_OBJ;
        if (target->is_synchronized()) [[unlikely]] {
            if (target->is_static()) {
                lock = mirror(target->class_index);
            } else {
                lock = fr->stack_base()[fr->sp - nargs].reference();
                if (is_null(lock))
                    internal_fault("synchronized method called on a null receiver");
            }
            if (!monitor_enter(thread, lock)) {
                threads[thread].state = ThreadState::blocked(lock, 0);
                budget_io = budget;
                return FramesOutcome::Blocked;
            }
        }
        push_frame(frames, *target, nargs);
        frames.back().monitor = lock;
        if (target->code_check == CodeCheck::Sound) [[likely]]
            goto enter_frame; // admitted, and a new frame starts at pc 0
        goto reload;
    }
    // A native that only computes from its arguments (Math.sqrt in a
    // physics loop) answers in place of its arguments: it cannot throw,
    // park or allocate, so no frame, capping or hand-back is needed. The
    // frame is taken up again as after a return.
    if (target->pure_native && answer_pure(*fr, *target, nargs))
        goto enter_frame;
    // A native already bound and taking no lock goes straight to its call;
    // the rest goes through invoke_slow.
    constexpr std::uint16_t PLAIN_NATIVE = RtMethod::ACC_NATIVE | RtMethod::ACC_SYNCHRONIZED;
    const InvokeOutcome outcome =
        (target->access_flags & PLAIN_NATIVE) == RtMethod::ACC_NATIVE && target->native && nargs <= fr->sp
        ? call_native(*this, thread, frames, target->native, nargs, NULL_OBJ)
        : invoke_slow(*this, thread, frames, *target, nargs);
    switch (outcome) {
    case InvokeOutcome::Continue:
        goto reload;
    case InvokeOutcome::Returned:
        goto enter_frame; // the caller was running: admitted, its pc past the call
    case InvokeOutcome::EndSlice:
        budget_io = budget;
        return FramesOutcome::SliceOver;
    case InvokeOutcome::Blocked:
        budget_io = budget;
        return FramesOutcome::Blocked;
    }
    goto reload;
}
L_invokedynamic:
    RAISE("java/lang/UnsupportedOperationException", "invokedynamic");

    // ------------------------------------------------------------ private opcodes
L_zrv_const16:
    *sp++ = Value::of_int(S2(2));
    NEXT(U1(1));
L_zrv_const32:
    *sp++ = Value::of_int(S4(2));
    NEXT(U1(1));
L_zrv_scan: {
    const std::uint32_t here = std::uint32_t(pc - code);
    const FastScan* scan = nullptr;
    for (const FastScan& s : fr->code().fast_scans)
        if (s.start == here) {
            scan = &s;
            break;
        }
    if (!scan)
        RAISE("java/lang/VerifyError", "opcode 0xfe");
    SAVE();
    const ScanResult r = run_scan(*this, *fr, *scan, fr->stack_base() + fr->sp);
    RESTORE();
    sp += r.pushed ? 1 : 0;
    pc = fr->code_bytes + r.pc;
    RUN_START();
}
L_unknown:
    SAVE();
    raise_unknown(*this, thread, frames, *pc);
    goto reload;

#undef FIELD_PROLOGUE
#undef INSTANCE_CALL_PROLOGUE
#undef TAKE_RECEIVER
#undef LOAD_KIND
#undef STORE_KIND
#undef STORE_WIDE
#undef STORE_ANY
#undef SAVE
#undef RESTORE
#undef OUT
#undef OUT_VOID
#undef RUN_START
#undef RUN_AT
#undef DISPATCH_TO
#undef CHARGED
#undef BE_CAREFUL
#undef IN_LEAF
#undef IN_LEAF_NOW
#undef NESTED
#undef LEAF_TO_FRAME
#undef LEAF_FRAME
#undef REFUND
#undef JUMP
#undef NEXT
#undef U1
#undef S1
#undef U2
#undef S2
#undef S4
#undef RAISE
#undef RAISE_NUMBER
#undef THROW
#undef NPE
#undef ASSERT_TAG
#undef INIT_GATE
#undef RESOLVE_CLASS
#undef QUICKEN
#undef SITE
#undef CUR_CLASS
#undef FAST_ARRAY
#undef ARRAY_LOAD
#undef ARRAY_STORE
#undef CHECK_INDEX
#undef INT_BINOP
#undef LONG_BINOP
#undef LONG_SHIFT
#undef FLOAT_BINOP
#undef DOUBLE_BINOP
#undef IF_INT
#undef IF_INT2
#undef U32
#undef U64
}

} // namespace zrv
