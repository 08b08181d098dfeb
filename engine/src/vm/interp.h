// vm/interp: helpers of the bytecode loop that other vm/ files and the tests
// use: the opcode tables, Java's exact arithmetic, and the one-time check
// that a method's code is safe to run without per-instruction bounds checks.
// The loop itself is Vm::run_frames (interp.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zrv {

struct Code;
struct CpSlot;
class ConstantPool;
struct RunInfo;
struct QuickSite;
struct RtMethod;

// The opcodes of vm/opcodes.def as op_<name> (op_goto, op_zrv_scan, ...).
enum Opcode : std::uint8_t {
#define OP(name, code, length, meaning) op_##name = code,
#include "vm/opcodes.def"
};

namespace interp {

// Most frames a Java thread may hold; a call is refused at this depth.
inline constexpr std::size_t MAX_FRAMES = 1500;
// Most value slots (locals and operand stacks) a Java thread's frames may
// hold together, 16 MiB of values: a method with 65535 locals recursing
// would otherwise reach gigabytes well before MAX_FRAMES.
inline constexpr std::uint64_t MAX_THREAD_SLOTS = 1u << 20;

// Name of a listed opcode ("invokevirtual"), empty for an unlisted one.
std::string_view opcode_name(std::uint8_t opcode);
// Stored length of a listed opcode, 0 for the variable-length forms and for
// unlisted codes.
std::uint32_t opcode_length(std::uint8_t opcode);
// Whether vm/opcodes.def lists the code.
bool opcode_known(std::uint8_t opcode);

// Three-way comparisons of lcmp, fcmpl/fcmpg and dcmpl/dcmpg: 1, -1 or 0, and
// nan_result when a real comparison is unordered. 0.0 equals -0.0.
inline int cmp(std::int64_t a, std::int64_t b, int = 0)
{
    return (a > b) - (a < b);
}

template <typename Real>
inline int cmp_real(Real a, Real b, int nan_result)
{
    if (a > b)
        return 1;
    if (a < b)
        return -1;
    if (a == b)
        return 0;
    return nan_result;
}
inline int cmp(float a, float b, int nan_result) { return cmp_real(a, b, nan_result); }
inline int cmp(double a, double b, int nan_result) { return cmp_real(a, b, nan_result); }

// Java's conversions (JVMS §2.8.3): toward zero, NaN gives 0, out-of-range
// values saturate. The C++ casts only see values already known to be in
// range, where they are defined.
template <typename Int, typename Real>
inline Int real_to_int(Real v)
{
    // 2^31 or 2^63, exact in every real type.
    constexpr Real LIMIT = Real(std::uint64_t(1) << (sizeof(Int) * 8 - 1));
    if (v != v)
        return 0;
    if (v >= LIMIT)
        return std::numeric_limits<Int>::max();
    if (v <= -LIMIT)
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(v);
}
inline std::int32_t f2i(float v) { return real_to_int<std::int32_t>(v); }
inline std::int64_t f2l(float v) { return real_to_int<std::int64_t>(v); }
inline std::int32_t d2i(double v) { return real_to_int<std::int32_t>(v); }
inline std::int64_t d2l(double v) { return real_to_int<std::int64_t>(v); }
// Rounds to nearest and overflows to an infinity. A double beyond the float
// range is undefined behaviour for a C++ cast, so the overflow is decided
// here: at or above the midpoint between FLT_MAX and the next power of two
// the nearest value is an infinity (ties go to the even significand, which
// the infinity has).
inline float d2f(double v)
{
    constexpr double FLOAT_MAX = std::numeric_limits<float>::max();
    constexpr double OVERFLOW_AT = 0x1.ffffffp+127;
    if (v != v)
        return std::numeric_limits<float>::quiet_NaN();
    if (v > FLOAT_MAX || v < -FLOAT_MAX) {
        const bool negative = v < 0;
        const double magnitude = negative ? -v : v;
        const float r = magnitude >= OVERFLOW_AT ? std::numeric_limits<float>::infinity()
                                                 : std::numeric_limits<float>::max();
        return negative ? -r : r;
    }
    return static_cast<float>(v);
}

// Division and remainder for a non-zero divisor (JVMS §6.5 idiv/irem: the one
// overflow case wraps, where C++ would trap): MIN / -1 is MIN, x % -1 is 0.
inline std::int32_t idiv(std::int32_t a, std::int32_t b)
{
    return b == -1 ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a)) : a / b;
}
inline std::int32_t irem(std::int32_t a, std::int32_t b)
{
    return b == -1 ? 0 : a % b;
}
inline std::int64_t ldiv(std::int64_t a, std::int64_t b)
{
    return b == -1 ? static_cast<std::int64_t>(0ull - static_cast<std::uint64_t>(a)) : a / b;
}
inline std::int64_t lrem(std::int64_t a, std::int64_t b)
{
    return b == -1 ? 0 : a % b;
}

// Checks once, before a method's first frame runs, what the loop relies on
// instead of checking per instruction: every instruction and its operands lie
// inside the code, no path falls off its end, branch, switch, handler and
// scan-loop targets are instruction starts, local indexes are below
// max_locals and constant-pool indexes below pool_size. Answers the first
// problem found, or nothing when the code is sound.
std::optional<std::string> check_code(const Code& code, std::size_t pool_size);

// The straight-line runs of code that check_code has found sound, one entry
// per code byte (vm/class.h: RunInfo; bytes inside an instruction get an
// empty entry). A run goes on through a goto at its target (unless that
// leads round a loop of gotos alone), and such gotos become zrv_goto in the
// code. Quickened forms plan as the instructions they replace. Some pairs in
// a row (two loads, a store and a load, aload_0 and getfield, iinc and such a
// goto) become private pair forms on their first instruction, which the loop
// runs in one dispatch inside a charged run and as that first instruction
// otherwise. pop2 and the dup2 forms move one or two entries by the kinds of
// the values they look at: where the planner knows those kinds along the
// form's straight line it counts the form exactly and the run goes on
// through it; elsewhere (a value from a field, a call, an array or a pair
// that copies a local's entry as it is) the form ends its run. `pool` is the
// class's constant-pool slots: an ldc of a number they hold pairs with the
// operation taking it (none without them); with `numbers`, the class file's
// pool, an ldc's number is put into its slot first, as the ldc's first run
// would put it.
std::vector<RunInfo> plan_runs(Code& code, std::span<CpSlot> pool = {}, const ConstantPool* numbers = nullptr);

// Whether the body of a leaf (below) may run op on its caller's frame: its
// handler never looks at the frame, and where it would leave its fast path
// (an exception, an array of another kind) the loop first gives the leaf
// the frame it would have had, then goes on as for any frame. Every other
// opcode makes that frame before it runs (the loop's leaf_labels), so this
// decides speed, never correctness. The real remainders call out of the
// loop, and aastore checks the element's class out of it: they make the
// frame too.
constexpr bool leaf_runs(std::uint8_t op)
{
    switch (op) {
    case op_frem: case op_drem: case op_aastore:
        return false;
    case op_nop: case op_bipush: case op_sipush: case op_pop: case op_dup: case op_dup_x1: case op_dup_x2:
    case op_swap: case op_iinc: case op_arraylength:
    case op_zrv_iload_xaload: case op_zrv_iload_0_xaload: case op_zrv_iload_1_xaload:
    case op_zrv_iload_2_xaload: case op_zrv_iload_3_xaload: case op_zrv_load_xastore: case op_zrv_mul_add:
    case op_zrv_const_xastore:
    case op_zrv_aload0_dup:
    case op_zrv_store_wide_load: case op_zrv_store_wide_load_n: case op_zrv_iload_iload: case op_zrv_iload_iload_n:
    case op_zrv_bipush_int_op: case op_zrv_sipush_int_op: case op_zrv_iload_int_op:
    case op_zrv_ldc_number: case op_zrv_ldc_w_number: case op_zrv_ldc_op: case op_zrv_ldc_w_op:
    case op_zrv_store_load: case op_zrv_store_load_n:
    case op_zrv_real_load_op: case op_zrv_load_load: case op_zrv_load_load_n: case op_zrv_aload0_getfield:
    case op_zrv_getfield: case op_zrv_putfield: case op_zrv_getstatic: case op_zrv_putstatic:
    case op_zrv_const16: case op_zrv_const32:
    // Branches go on through EDGE, whose runs the budget covers or which
    // gives the leaf its frame first (careful_run).
    case op_goto: case op_goto_w: case op_zrv_goto: case op_ifnull: case op_ifnonnull: case op_zrv_iinc_goto:
    case op_zrv_cmp_short:
        return true;
    }
    return (op >= op_aconst_null && op <= op_dconst_1) || (op >= op_iload && op <= op_saload) ||
        (op >= op_ifeq && op <= op_if_acmpne) || (op >= op_zrv_cmp_load_equal && op <= op_zrv_getstatic_element) ||
        (op >= op_istore && op <= op_sastore) || (op >= op_iadd && op <= op_lxor) ||
        (op >= op_i2l && op <= op_dcmpg);
}

// The quickened form of a getstatic whose next instruction is `next`: one
// that runs that instruction too where there is one (a two-byte int load,
// or one with its element load), zrv_getstatic otherwise.
constexpr std::uint8_t static_get_form(std::uint8_t next)
{
    if (next == op_iload)
        return op_zrv_getstatic_load;
    if (next == op_zrv_iload_xaload)
        return op_zrv_getstatic_element;
    return op_zrv_getstatic;
}
// Whether `op` is one of the quickened getstatic forms.
constexpr bool is_static_get(std::uint8_t op)
{
    return op == op_zrv_getstatic || op == op_zrv_getstatic_load || op == op_zrv_getstatic_element;
}

// What leaf_charge answers for a method whose code still holds field or
// constant instructions that its first run quickens into forms a leaf runs.
inline constexpr std::uint32_t LEAF_PENDING = UINT32_MAX;

// A leaf is a plain method whose code leaf_runs admits, branching only
// forwards (no loop, no allocation, no call but of other leaves), and whose
// first run is charged. A call of it runs its body on the caller's frame,
// with no frame of its own unless an instruction needs one (see leaf_runs);
// a leaf's quickened static calls of leaves run nested the same way.
// Answers what its first run charges (its instructions), or 0 for any other
// method; with `pending`, LEAF_PENDING where only unquickened field,
// constant or static call instructions, or calls of methods still pending
// themselves, stand in the way. `sites` are the method's quick sites, which
// name the methods its quickened static calls reach; `self` is the method,
// whose calls of itself make it none. Asked of planned code (plan_runs gave
// runs, and its pairs are in place).
// `nested`, if given, gets the most of each of the called leaves'
// PlainCall leaf facts (their frames counted one more); a call chain
// deeper than LEAF_NEST_DEPTH makes no leaf.
inline constexpr std::uint32_t LEAF_NEST_DEPTH = 6;
struct NestedLeaves {
    std::uint32_t frames = 0;
    std::uint64_t slots = 0;
    std::uint64_t entries = 0;
};
std::uint32_t leaf_charge(const Code& code, const std::vector<RunInfo>& runs, bool pending,
    std::span<const QuickSite> sites = {}, const RtMethod* self = nullptr, NestedLeaves* nested = nullptr);

} // namespace interp
} // namespace zrv
