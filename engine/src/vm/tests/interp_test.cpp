// interp tests: Java's exact arithmetic and conversions, the opcode tables,
// the one-time code check and the frames' value stack. The bytecode loop
// itself is tested by running Java programs (tests/java/vm).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "classfile/classfile.h"
#include "vm/class.h"
#include "vm/frame.h"
#include "vm/frame_push.h"
#include "vm/interp.h"

namespace zrv {
namespace {

constexpr float F_NAN = std::numeric_limits<float>::quiet_NaN();
constexpr double D_NAN = std::numeric_limits<double>::quiet_NaN();
constexpr float F_INF = std::numeric_limits<float>::infinity();
constexpr double D_INF = std::numeric_limits<double>::infinity();
constexpr std::int32_t I_MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t I_MAX = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t L_MIN = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t L_MAX = std::numeric_limits<std::int64_t>::max();

struct DoubleToInt {
    const char* name;
    double in;
    std::int32_t i;
    std::int64_t l;
};

constexpr DoubleToInt D2X_CASES[] = {
    { "nan", D_NAN, 0, 0 },                          // NaN converts to 0, not to the C++ trap value
    { "positive_infinity", D_INF, I_MAX, L_MAX },    // saturates
    { "negative_infinity", -D_INF, I_MIN, L_MIN },
    { "int_max_plus_fraction", 2147483647.9, I_MAX, 2147483647 },
    { "just_past_int", 2147483648.0, I_MAX, 2147483648LL }, // first value outside int
    { "int_min_exact", -2147483648.0, I_MIN, -2147483648LL },
    { "below_int_min", -2147483649.5, I_MIN, -2147483649LL },
    { "long_boundary", 9223372036854775807.0, I_MAX, L_MAX }, // rounds to 2^63: outside long
    { "toward_zero_negative", -2.9, -2, -2 },
    { "negative_zero", -0.0, 0, 0 },
    { "1e19", 1e19, I_MAX, L_MAX },
};

TEST(Conversions, DoubleToIntegerSaturatesAndTruncates)
{
    for (const auto& c : D2X_CASES) {
        EXPECT_EQ(interp::d2i(c.in), c.i) << c.name;
        EXPECT_EQ(interp::d2l(c.in), c.l) << c.name;
    }
}

TEST(Conversions, FloatToIntegerSaturatesAndTruncates)
{
    EXPECT_EQ(interp::f2i(F_NAN), 0);
    EXPECT_EQ(interp::f2l(F_NAN), 0);
    EXPECT_EQ(interp::f2i(3.0e10f), I_MAX);
    EXPECT_EQ(interp::f2i(-3.0e10f), I_MIN);
    EXPECT_EQ(interp::f2i(2147483520.0f), 2147483520); // largest float below 2^31
    EXPECT_EQ(interp::f2l(F_INF), L_MAX);
    EXPECT_EQ(interp::f2l(-F_INF), L_MIN);
    EXPECT_EQ(interp::f2l(9.223371e18f), 9223370937343148032LL); // largest float below 2^63
    EXPECT_EQ(interp::f2l(-1.5f), -1);
}

TEST(Conversions, DoubleToFloatRoundsAndOverflowsToInfinity)
{
    constexpr double FLOAT_MAX = std::numeric_limits<float>::max();
    EXPECT_EQ(interp::d2f(1e40), F_INF);
    EXPECT_EQ(interp::d2f(-1e40), -F_INF);
    // Just above FLT_MAX but below the midpoint to the next power of two:
    // rounds down to FLT_MAX; the midpoint itself ties to even, infinity.
    EXPECT_EQ(interp::d2f(FLOAT_MAX * (1 + 1e-9)), std::numeric_limits<float>::max());
    EXPECT_EQ(interp::d2f(0x1.ffffffp+127), F_INF);
    EXPECT_EQ(interp::d2f(-0x1.ffffffp+127), -F_INF);
    EXPECT_EQ(interp::d2f(0.1), 0.1f);
    EXPECT_TRUE(std::isnan(interp::d2f(D_NAN)));
    EXPECT_TRUE(std::signbit(interp::d2f(-0.0)));
}

struct DivCase {
    const char* name;
    std::int32_t a, b, q, r;
};

constexpr DivCase INT_DIV_CASES[] = {
    { "min_by_minus_one", I_MIN, -1, I_MIN, 0 }, // overflows in C++; Java wraps, remainder 0
    { "negative_dividend", -7, 3, -2, -1 },      // rounds toward zero, remainder takes the dividend's sign
    { "negative_divisor", 7, -3, -2, 1 },
    { "both_negative", -7, -3, 2, -1 },
    { "max_by_minus_one", I_MAX, -1, -I_MAX, 0 },
};

TEST(Arithmetic, IntegerDivisionFollowsJava)
{
    for (const auto& c : INT_DIV_CASES) {
        EXPECT_EQ(interp::idiv(c.a, c.b), c.q) << c.name;
        EXPECT_EQ(interp::irem(c.a, c.b), c.r) << c.name;
        EXPECT_EQ(interp::ldiv(c.a, c.b), c.q == I_MIN && c.b == -1 ? -std::int64_t(I_MIN) : c.q) << c.name;
    }
    EXPECT_EQ(interp::ldiv(L_MIN, -1), L_MIN);
    EXPECT_EQ(interp::lrem(L_MIN, -1), 0);
    EXPECT_EQ(interp::lrem(-7, 2), -1);
}

TEST(Arithmetic, ComparisonsAndNaN)
{
    EXPECT_EQ(interp::cmp(std::int64_t(-1), std::int64_t(1)), -1);
    EXPECT_EQ(interp::cmp(L_MAX, L_MIN), 1);
    EXPECT_EQ(interp::cmp(std::int64_t(3), std::int64_t(3)), 0);
    // fcmpl passes -1, fcmpg 1: they differ only when a NaN is involved.
    EXPECT_EQ(interp::cmp(F_NAN, 1.0f, -1), -1);
    EXPECT_EQ(interp::cmp(1.0f, F_NAN, 1), 1);
    EXPECT_EQ(interp::cmp(D_NAN, D_NAN, -1), -1);
    EXPECT_EQ(interp::cmp(0.0, -0.0, -1), 0);
    EXPECT_EQ(interp::cmp(-0.0f, 0.0f, 1), 0);
    EXPECT_EQ(interp::cmp(-D_INF, D_INF, 1), -1);
}

TEST(Opcodes, TableListsEveryStandardOpcodeAndThePrivateOnes)
{
    for (int op = 0; op <= 0xc9; ++op)
        EXPECT_TRUE(interp::opcode_known(std::uint8_t(op))) << op;
    // The private ones take every code the class-file format leaves.
    for (int op = 0xca; op <= 0xff; ++op)
        EXPECT_TRUE(interp::opcode_known(std::uint8_t(op))) << op;
    EXPECT_EQ(interp::opcode_name(op_invokeinterface), "invokeinterface");
    EXPECT_EQ(interp::opcode_length(op_invokeinterface), 5u);
    EXPECT_EQ(interp::opcode_length(op_multianewarray), 4u);
    EXPECT_EQ(interp::opcode_length(op_goto_w), 5u);
    EXPECT_EQ(interp::opcode_length(op_tableswitch), 0u);
    EXPECT_EQ(interp::opcode_name(252), "zrv_const16");
    EXPECT_EQ(interp::opcode_name(254), "zrv_scan");
    EXPECT_EQ(interp::opcode_length(op_zrv_invokeinterface), 5u);
}

Code code_of(std::vector<std::uint8_t> bytes, std::uint16_t max_locals = 4)
{
    Code c;
    c.max_stack = 4;
    c.max_locals = max_locals;
    c.code = std::move(bytes);
    return c;
}

TEST(CodeCheck, AcceptsSoundCode)
{
    // iload_0; ifeq +5; iinc 0 1; iload_0; ireturn
    EXPECT_EQ(interp::check_code(code_of({ op_iload_0, op_ifeq, 0, 6, op_iinc, 0, 1, op_iload_0, op_ireturn }), 1),
        std::nullopt);
    // A folded constant skips the bytes of the instructions it replaced.
    EXPECT_EQ(interp::check_code(code_of({ op_zrv_const16, 5, 0, 7, 0xff, op_ireturn }), 1), std::nullopt);
    // A scan opcode with no scan recorded there is only a problem when it
    // runs (every other code is listed: 0xff is a private form, refused).
    EXPECT_EQ(interp::check_code(code_of({ op_return, op_zrv_scan }), 1), std::nullopt);
    EXPECT_NE(interp::check_code(code_of({ op_return, 0xff }), 1), std::nullopt);
    // A lookupswitch at offset 1 with two pad bytes and no pairs.
    EXPECT_EQ(interp::check_code(code_of({ op_iconst_0, op_lookupswitch, 0, 0, 0, 0, 0, 11, 0, 0, 0, 0, op_return }), 1),
        std::nullopt);
}

struct BadCode {
    const char* name;
    std::vector<std::uint8_t> code;
    std::size_t pool;
    const char* problem;
};

TEST(CodeCheck, RejectsWhatTheLoopWouldReadOutOfBounds)
{
    const BadCode cases[] = {
        { "empty", {}, 1, "empty code" },
        { "falls_off", { op_iconst_0 }, 1, "code falls off its end at 0" },
        { "jsr_last", { op_jsr, 0, 0 }, 1, "code falls off its end at 0" }, // ret would come back past the end
        { "target_negative", { op_goto, 0xff, 0xff }, 1, "branch target -1 is not an instruction" },
        { "target_mid", { op_sipush, 0, 0, op_goto, 0xff, 0xfe }, 1, "branch target 1 is not an instruction" },
        { "wide_local", { op_wide, op_iload, 0, 4, op_ireturn }, 1, "local 4 out of range at 0" },
        { "store_local", { op_iconst_0, op_istore, 4, op_return }, 1, "local 4 out of range at 1" },
        { "pool", { op_getstatic, 0, 3, op_return }, 3, "constant index 3 out of range at 0" },
        { "no_dimensions", { op_multianewarray, 0, 1, 0, op_areturn }, 3, "multianewarray without dimensions at 0" },
        { "fold_short", { op_zrv_const16, 3, 0, 7, op_ireturn }, 1, "bad folded-constant length at 0" },
        { "table_past_end", { op_iconst_0, op_tableswitch, 0, 0, 0, 0, 0, 0 }, 1, "switch runs past the end at 1" },
    };
    for (const BadCode& c : cases)
        EXPECT_EQ(interp::check_code(code_of(c.code), c.pool), std::optional<std::string>(c.problem)) << c.name;

    Code handler = code_of({ op_nop, op_sipush, 0, 0, op_return });
    handler.exception_table.push_back({ 0, 1, 2, 0 });
    EXPECT_EQ(interp::check_code(handler, 1), std::optional<std::string>("handler 2 is not an instruction"));
    handler.exception_table[0] = { 1, 1, 2, 0 }; // an empty range never applies
    EXPECT_EQ(interp::check_code(handler, 1), std::nullopt);
}

struct RunCase {
    const char* name;
    std::vector<std::uint8_t> code;
    std::uint16_t max_stack;
    std::size_t pc;
    RunInfo expected;
};

TEST(CodeCheck, RunsEndWhereTheLoopLeavesStraightLineCode)
{
    std::vector<std::uint8_t> pushes(300, op_iconst_0);
    pushes.push_back(op_return);
    const RunCase cases[] = {
        // { length, fall, fall + rise }
        { "whole body", { op_iconst_1, op_iconst_2, op_iadd, op_ireturn }, 4, 0, { 4, 0, 2 } },
        { "from inside", { op_iconst_1, op_iconst_2, op_iadd, op_ireturn }, 4, 2, { 2, 2, 2 } },
        // iload_0; ifeq +6; iinc 0 1; iload_0; ireturn: the branch ends the first run.
        { "branch", { op_iload_0, op_ifeq, 0, 6, op_iinc, 0, 1, op_iload_0, op_ireturn }, 4, 0, { 2, 0, 1 } },
        { "after branch", { op_iload_0, op_ifeq, 0, 6, op_iinc, 0, 1, op_iload_0, op_ireturn }, 4, 4, { 3, 0, 1 } },
        // pop2 takes one or two entries, dup2 adds one or two: where the kind
        // of the top is not known each ends its run, so the doubt does not
        // add up over a run.
        { "pop2 ends its run", { op_pop2, op_dup2, op_pop, op_return }, 6, 0, { 1, 2, 2 } },
        { "dup2 ends its run", { op_pop2, op_dup2, op_pop, op_return }, 6, 1, { 1, 2, 4 } },
        { "after a category form", { op_pop2, op_dup2, op_pop, op_return }, 6, 2, { 2, 1, 1 } },
        { "wider than max_stack", { op_dup2, op_return }, 3, 0, { RUN_ALWAYS_CAREFUL, 0, 0 } },
        // a[0] += 1 twice (aload_0 iconst_0 dup2 iaload iconst_1 iadd
        // iastore): the index's kind is known, so each dup2 adds exactly two
        // and the run goes on through both within javac's max_stack of 4.
        { "compound array stores", { op_aload_0, op_iconst_0, op_dup2, op_iaload, op_iconst_1, op_iadd, op_iastore,
            op_aload_0, op_iconst_0, op_dup2, op_iaload, op_iconst_1, op_iadd, op_iastore, op_return }, 4, 0,
            { 15, 0, 4 } },
        { "a[i] += x", { op_aload_0, op_iload_1, op_dup2, op_iaload, op_iload_2, op_iadd, op_iastore, op_return }, 4, 0,
            { 8, 0, 4 } },
        // An int operation leaves its result in the deeper operand's entry,
        // whose kind is so the one to know: a[i + 1] += x.
        { "kept by an int operation", { op_aload_0, op_iload_1, op_iconst_1, op_iadd, op_dup2, op_iaload, op_iload_2,
            op_iadd, op_iastore, op_return }, 4, 0, { 10, 0, 4 } },
        { "kept from an unknown entry", { op_aload_0, op_iconst_1, op_iadd, op_dup2, op_pop2, op_pop, op_return }, 4,
            0, { 4, 1, 4 } },
        // An array load answers as its array's kind has it.
        { "after an array load", { op_aload_0, op_aload_1, op_iconst_0, op_iaload, op_dup2, op_pop2, op_return }, 4,
            0, { 5, 0, 4 } },
        { "pop2 of two ints", { op_iconst_1, op_iconst_2, op_pop2, op_return }, 4, 0, { 4, 0, 2 } },
        { "pop2 of a long", { op_lconst_1, op_pop2, op_return }, 4, 0, { 3, 0, 1 } },
        { "long dup2", { op_lload_0, op_dup2, op_ladd, op_lreturn }, 4, 0, { 4, 0, 2 } },
        // Long, Int, Long after dup2_x1; each later form knows its top.
        { "dup2_x1 of a long over an int", { op_iconst_0, op_lconst_1, op_dup2_x1, op_pop2, op_pop, op_pop2,
            op_return }, 4, 0, { 7, 0, 3 } },
        { "dup2_x1 of two ints", { op_iconst_0, op_iconst_1, op_iconst_2, op_dup2_x1, op_pop2, op_pop2, op_pop,
            op_return }, 6, 0, { 8, 0, 5 } },
        { "dup2_x2 of a long over a long", { op_lconst_0, op_lconst_1, op_dup2_x2, op_pop2, op_pop2, op_pop2,
            op_return }, 4, 0, { 7, 0, 3 } },
        { "dup2_x2 of ints over a long", { op_lconst_0, op_iconst_1, op_iconst_2, op_dup2_x2, op_pop2, op_pop2,
            op_pop2, op_return }, 6, 0, { 8, 0, 5 } },
        // The entry under the long is not known: the net change is, the
        // depth read is counted as the deeper form's, and nothing after is
        // known.
        { "dup2_x2 knowing the top alone", { op_aload_0, op_aload_1, op_lload_2, op_dup2_x2, op_pop2, op_pop2,
            op_return }, 4, 0, { 5, 0, 4 } },
        // Two loads in a row may run as one pair that pushes each local's
        // entry as it is, whatever the opcode names (unverified code can keep
        // a long in an int's local); two int loads pair in a form that pushes
        // the int kind itself.
        { "index copied by a pair", { op_aload, 0, op_iload, 1, op_dup2, op_iaload, op_iload, 2, op_iadd, op_iastore,
            op_return }, 4, 0, { 3, 0, 4 } },
        { "first of a copying pair", { op_iload, 0, op_aload, 1, op_pop, op_iconst_0, op_swap, op_dup2, op_pop2,
            op_pop2, op_return }, 4, 0, { 6, 0, 4 } },
        { "two int loads", { op_iload, 0, op_iload, 1, op_dup2, op_pop2, op_pop2, op_return }, 4, 0, { 6, 0, 4 } },
        // iconst_0; iload_0; ifeq +4; iconst_1; dup2 ...: control reaches
        // the dup2 from the branch too, so its top is not known.
        { "at a branch target", { op_iconst_0, op_iload_0, op_ifeq, 0, 4, op_iconst_1, op_dup2, op_pop2, op_pop2,
            op_return }, 6, 5, { 2, 1, 4 } },
        { "call ends a run", { op_iconst_0, op_invokestatic, 0, 1, op_pop, op_return }, 4, 0, { 2, 0, 1 } },
        { "multianewarray", { op_iconst_1, op_iconst_2, op_multianewarray, 0, 1, 2, op_areturn }, 4, 0, { 4, 0, 2 } },
        // A folded constant continues after the bytes it replaced.
        { "folded constant", { op_zrv_const16, 5, 0, 7, 0xff, op_ireturn }, 4, 0, { 2, 0, 1 } },
        // iconst_0; goto +4; nop; pop; return: the run goes on at the target.
        { "goto goes on", { op_iconst_0, op_goto, 0, 4, op_nop, op_pop, op_return }, 4, 0, { 4, 0, 1 } },
        { "goto to itself", { op_goto, 0, 0 }, 4, 0, { 1, 0, 0 } },
        // iinc 0 1; goto -3: the goto that closes the loop ends the run.
        { "loop of one run", { op_iinc, 0, 1, op_goto, 0xff, 0xfd }, 4, 0, { 2, 0, 0 } },
        // iload_0; ifeq +9; iload_0; ireturn; iconst_1; iconst_2; iadd; ireturn:
        // the branch's bounds cover both runs it goes on into, so a charged
        // run that reaches it needs no check at the next run's start.
        { "bounds cover the branch's runs", { op_iload_0, op_ifeq, 0, 5, op_iload_0, op_ireturn, op_iconst_1,
            op_iconst_2, op_iadd, op_ireturn }, 4, 0, { 2, 0, 2 } },
        { "the branch's own bounds", { op_iload_0, op_ifeq, 0, 5, op_iload_0, op_ireturn, op_iconst_1,
            op_iconst_2, op_iadd, op_ireturn }, 4, 1, { 1, 1, 2 } },
        // iload_0; ifeq +9; iinc 0 -1; goto -7; iconst_1; iconst_2; iadd;
        // ireturn: round the loop and out of it.
        { "round a loop", { op_iload_0, op_ifeq, 0, 9, op_iinc, 0, 0xff, op_goto, 0xff, 0xf9, op_iconst_1,
            op_iconst_2, op_iadd, op_ireturn }, 4, 4, { 4, 0, 2 } },
        // iconst_0; goto -1: each time round one entry more, which no bound
        // covers; the method runs careful.
        { "stack growing round a loop", { op_iconst_0, op_goto, 0xff, 0xff }, 4, 0, { RUN_ALWAYS_CAREFUL, 0, 0 } },
        { "too high to charge", pushes, 300, 0, { RUN_ALWAYS_CAREFUL, 0, 0 } },
        { "high enough", pushes, 300, 100, { 201, 0, 200 } },
    };
    for (const RunCase& c : cases) {
        Code code = code_of(c.code);
        code.max_stack = c.max_stack;
        ASSERT_EQ(interp::check_code(code, 4), std::nullopt) << c.name;
        const RunInfo got = interp::plan_runs(code).at(c.pc);
        EXPECT_EQ(got.length, c.expected.length) << c.name;
        EXPECT_EQ(got.fall, c.expected.fall) << c.name;
        EXPECT_EQ(got.span, c.expected.span) << c.name;
    }
    // A handler's start is reached with a stack of its own.
    Code handled = code_of({ op_iconst_0, op_iconst_1, op_dup2, op_pop2, op_pop2, op_return });
    handled.exception_table.push_back({ 0, 2, 2, 0 });
    EXPECT_EQ(interp::plan_runs(handled).at(0).length, 3) << "ends at the dup2";
    // Only a goto the run goes on through becomes the private form.
    const auto planned = [](std::vector<std::uint8_t> bytes) {
        Code code = code_of(std::move(bytes));
        (void)interp::plan_runs(code);
        return code.code;
    };
    EXPECT_EQ(planned({ op_iconst_0, op_goto, 0, 4, op_nop, op_pop, op_return })[1], op_zrv_goto);
    EXPECT_EQ(planned({ op_goto, 0, 0 })[0], op_goto);
    EXPECT_EQ(planned({ op_iinc, 0, 1, op_goto, 0xff, 0xfd })[3], op_goto);
    // Pairs run in one dispatch are marked on their first instruction, and
    // do not overlap; the second instruction stays as it was.
    const std::vector<std::uint8_t> three_loads = planned({ op_dload, 0, op_iload, 1, op_aload, 2, op_return });
    EXPECT_EQ(three_loads, (std::vector<std::uint8_t> { op_zrv_load_load, 0, op_iload, 1, op_aload, 2, op_return }));
    EXPECT_EQ(planned({ op_iload, 1, op_lload_2, op_return })[0], op_zrv_load_load_n);
    // Two int loads pair in a form of their own, which pushes the payloads.
    EXPECT_EQ(planned({ op_iload, 1, op_iload, 2, op_return })[0], op_zrv_iload_iload);
    EXPECT_EQ(planned({ op_iload, 1, op_iload_2, op_return })[0], op_zrv_iload_iload_n);
    EXPECT_EQ(planned({ op_iload_1, op_iload, 1, op_return })[0], op_iload_1);
    // iload, a second int operand and if_icmp: one compare-and-branch form
    // per kind of second operand and condition, before any pair.
    EXPECT_EQ(planned({ op_iload, 0, op_iload, 1, op_if_icmpge, 0, 3, op_return })[0], op_zrv_cmp_load_ge);
    EXPECT_EQ(planned({ op_iload, 0, op_iload_1, op_if_icmpeq, 0, 3, op_return })[0], op_zrv_cmp_load_n_equal);
    // if_icmpeq and if_icmpne share one form for two two-byte loads, which
    // reads which from the if_icmp, as do all six conditions of a one-byte
    // load; the other conditions of two two-byte loads have their own. A
    // constant second operand has one form for every condition.
    const struct {
        std::uint8_t second;
        std::uint8_t branch;
        std::uint8_t expected;
    } compare_rows[] = {
        { op_iload, op_if_icmpeq, op_zrv_cmp_load_equal }, { op_iload, op_if_icmpne, op_zrv_cmp_load_equal },
        { op_iload, op_if_icmplt, op_zrv_cmp_load_lt }, { op_iload, op_if_icmple, op_zrv_cmp_load_le },
        { op_bipush, op_if_icmpeq, op_zrv_cmp_const }, { op_bipush, op_if_icmpne, op_zrv_cmp_const },
        { op_bipush, op_if_icmpge, op_zrv_cmp_const }, { op_bipush, op_if_icmplt, op_zrv_cmp_const },
        { op_bipush, op_if_icmpgt, op_zrv_cmp_const }, { op_bipush, op_if_icmple, op_zrv_cmp_const },
    };
    for (const auto& row : compare_rows)
        EXPECT_EQ(planned({ op_iload, 0, row.second, 1, row.branch, 0, 3, op_return })[0], row.expected)
            << interp::opcode_name(row.second) << " " << interp::opcode_name(row.branch);
    for (std::uint8_t branch = op_if_icmpeq; branch <= op_if_icmple; ++branch)
        EXPECT_EQ(planned({ op_iload, 0, op_iconst_m1, branch, 0, 3, op_return })[0], op_zrv_cmp_iconst)
            << interp::opcode_name(branch);
    EXPECT_EQ(planned({ op_iload, 0, op_iconst_5, op_if_icmplt, 0, 3, op_return })[0], op_zrv_cmp_iconst);
    EXPECT_EQ(planned({ op_iload, 0, op_lconst_1, op_if_icmplt, 0, 3, op_return })[0], op_iload);
    EXPECT_EQ(planned({ op_iload, 0, op_iload_2, op_if_icmpne, 0, 3, op_return })[0], op_zrv_cmp_load_n_equal);
    EXPECT_EQ(planned({ op_iload, 0, op_iload_2, op_if_icmpgt, 0, 3, op_return })[0], op_zrv_cmp_load_n_gt);
    const std::vector<std::uint8_t> store_then_test = planned({ op_iconst_0, op_istore, 0, op_iload, 0, op_iload, 1,
        op_if_icmplt, 0, 3, op_return });
    EXPECT_EQ(store_then_test[1], op_istore) << "the triple goes before the store and load pair";
    EXPECT_EQ(store_then_test[3], op_zrv_cmp_load_lt);
    EXPECT_EQ(planned({ op_iload, 0, op_sipush, 1, 9, op_if_icmpgt, 0, 3, op_return })[0], op_zrv_cmp_short);
    EXPECT_EQ(planned({ op_fload, 0, op_iload, 1, op_if_icmplt, 0, 3, op_return })[0], op_zrv_load_load);
    EXPECT_EQ(planned({ op_aload_0, op_getfield, 0, 1, op_pop, op_return })[0], op_zrv_aload0_getfield);
    EXPECT_EQ(planned({ op_aload_0, op_putfield, 0, 1, op_return })[0], op_aload_0);
    EXPECT_EQ(planned({ op_aload_0, op_dup, op_getfield, 0, 1, op_iconst_1, op_iadd, op_putfield, 0, 1, op_return })[0],
        op_zrv_aload0_dup);
    EXPECT_EQ(planned({ op_aload_1, op_dup, op_pop2, op_return })[0], op_aload_1);
    EXPECT_EQ(planned({ op_wide, op_iload, 0, 1, op_iload, 1, op_return })[0], op_wide);
    EXPECT_EQ(planned({ op_iconst_0, op_istore, 1, op_aload, 1, op_areturn })[1], op_zrv_store_load);
    // A long or double store pairs in a form of its own, which writes the
    // Top half without looking at the value.
    EXPECT_EQ(planned({ op_dconst_0, op_dstore, 1, op_dload_1, op_dreturn })[1], op_zrv_store_wide_load_n);
    EXPECT_EQ(planned({ op_lconst_0, op_lstore, 1, op_iload, 0, op_ireturn })[1], op_zrv_store_wide_load);
    EXPECT_EQ(planned({ op_fconst_0, op_fstore, 1, op_fload_1, op_freturn })[1], op_zrv_store_load_n);
    EXPECT_EQ(planned({ op_iconst_0, op_istore_1, op_iload_1, op_ireturn })[1], op_istore_1);
    // A constant or an int local pairs with an int operation that cannot
    // throw; an iload that pairs with a load or a compare stays in that.
    EXPECT_EQ(planned({ op_iload_0, op_bipush, 16, op_ishr, op_ireturn })[1], op_zrv_bipush_int_op);
    EXPECT_EQ(planned({ op_iload_0, op_sipush, 0, 255, op_iand, op_ireturn })[1], op_zrv_sipush_int_op);
    EXPECT_EQ(planned({ op_iload_0, op_iload, 1, op_imul, op_ireturn })[1], op_zrv_iload_int_op);
    EXPECT_EQ(planned({ op_iload_0, op_bipush, 3, op_idiv, op_ireturn })[1], op_bipush);
    EXPECT_EQ(planned({ op_iload_0, op_iload, 1, op_irem, op_ireturn })[1], op_iload);
    EXPECT_EQ(planned({ op_lload_0, op_bipush, 3, op_lshl, op_lreturn })[1], op_bipush);
    EXPECT_EQ(planned({ op_iload, 0, op_iload, 1, op_iadd, op_ireturn })[0], op_zrv_iload_iload);
    EXPECT_EQ(planned({ op_iload_0, op_iload_1, op_iadd, op_ireturn })[1], op_iload_1);
    // A pair that pushes a local's entry as it is stays a pair; the
    // category form after it ends its run (above).
    EXPECT_EQ(planned({ op_aload, 0, op_iload, 1, op_dup2, op_iaload, op_iload, 2, op_iadd, op_iastore, op_return })[0],
        op_zrv_load_load);
    // A float or double load pairs with a real operation of its own kind
    // only; a load pair that ends in that load keeps it (dx * dx).
    const struct {
        const char* name;
        std::vector<std::uint8_t> code;
        std::size_t at;
        std::uint8_t expected;
    } real_pairs[] = {
        { "fload fadd", { op_fload_0, op_fload, 1, op_fadd, op_freturn }, 1, op_zrv_real_load_op },
        { "fload frem", { op_fload_0, op_fload, 1, op_frem, op_freturn }, 1, op_zrv_real_load_op },
        { "dload dmul", { op_dload_0, op_dload, 2, op_dmul, op_dreturn }, 1, op_zrv_real_load_op },
        { "dload drem", { op_dload_0, op_dload, 2, op_drem, op_dreturn }, 1, op_zrv_real_load_op },
        { "fload before dadd", { op_dload_0, op_fload, 2, op_dadd, op_dreturn }, 1, op_fload },
        { "dload before fmul", { op_fload_0, op_dload, 2, op_fmul, op_freturn }, 1, op_dload },
        { "iload before fadd", { op_fload_0, op_iload, 1, op_fadd, op_freturn }, 1, op_iload },
        { "fload before fcmpl", { op_fload_0, op_fload, 1, op_fcmpl, op_ireturn }, 1, op_fload },
        { "fload before fneg", { op_fload_0, op_fload, 1, op_fneg, op_freturn }, 1, op_fload },
        { "dx * dx: the load pair", { op_fload, 1, op_fload, 1, op_fmul, op_freturn }, 0, op_zrv_load_load },
        { "dx * dx: fmul alone", { op_fload, 1, op_fload, 1, op_fmul, op_freturn }, 4, op_fmul },
        { "store pair, then the real pair", { op_fstore, 1, op_fload, 2, op_fload, 3, op_fmul, op_freturn }, 4,
            op_zrv_real_load_op },
        { "loads of other kinds still pair", { op_fload, 1, op_fload, 2, op_dadd, op_dreturn }, 0, op_zrv_load_load },
    };
    for (const auto& c : real_pairs)
        EXPECT_EQ(planned(c.code).at(c.at), c.expected) << c.name;
    // An ldc of a number its slot holds pairs with an operation of the
    // number's kind that cannot throw with it; ldc and ldc_w take int and
    // float numbers, ldc2_w long and double ones, as the instructions do.
    std::vector<CpSlot> pool(9);
    pool[1] = CpSlot::of_constant(Value::of_int(0xff00ff));
    pool[2] = CpSlot::of_constant(Value::of_float(0.5f));
    pool[3] = CpSlot::of_constant(Value::of_long(1000));
    pool[4] = CpSlot::of_constant(Value::of_double(2.0));
    pool[5] = CpSlot::of_constant(Value::of_long(0));
    pool[6] = CpSlot::of_string(ObjId { 1 });
    // pool[7] stays unresolved.
    pool[8] = CpSlot::of_constant(Value::of_long(-1));
    const auto planned_in_pool = [&](std::vector<std::uint8_t> bytes) {
        Code code = code_of(std::move(bytes));
        (void)interp::plan_runs(code, pool);
        return code.code[1];
    };
    const struct {
        const char* name;
        std::vector<std::uint8_t> code; // the ldc at 1
        std::uint8_t expected;
    } constant_pairs[] = {
        { "int mask", { op_iload_0, op_ldc, 1, op_iand, op_ireturn }, op_zrv_ldc_op },
        { "int shift", { op_iload_0, op_ldc, 1, op_iushr, op_ireturn }, op_zrv_ldc_op },
        { "float scale", { op_fload_0, op_ldc, 2, op_fmul, op_freturn }, op_zrv_ldc_op },
        { "float division", { op_fload_0, op_ldc, 2, op_fdiv, op_freturn }, op_zrv_ldc_op },
        { "wide index int", { op_iload_0, op_ldc_w, 0, 1, op_imul, op_ireturn }, op_zrv_ldc_w_op },
        { "wide index float", { op_fload_0, op_ldc_w, 0, 2, op_fsub, op_freturn }, op_zrv_ldc_w_op },
        { "long product", { op_lload_0, op_ldc2_w, 0, 3, op_lmul, op_lreturn }, op_zrv_ldc_w_op },
        { "long division", { op_lload_0, op_ldc2_w, 0, 3, op_ldiv, op_lreturn }, op_zrv_ldc_w_op },
        { "long remainder by -1", { op_lload_0, op_ldc2_w, 0, 8, op_lrem, op_lreturn }, op_zrv_ldc_w_op },
        { "long mask", { op_lload_0, op_ldc2_w, 0, 3, op_land, op_lreturn }, op_zrv_ldc_w_op },
        { "double sum", { op_dload_0, op_ldc2_w, 0, 4, op_dadd, op_dreturn }, op_zrv_ldc_w_op },
        // What throws, what another kind's operation takes, and what the
        // instruction itself would not load stay alone.
        { "long division by zero", { op_lload_0, op_ldc2_w, 0, 5, op_ldiv, op_lreturn }, op_ldc2_w },
        { "long remainder by zero", { op_lload_0, op_ldc2_w, 0, 5, op_lrem, op_lreturn }, op_ldc2_w },
        { "int division", { op_iload_0, op_ldc, 1, op_idiv, op_ireturn }, op_ldc },
        { "float remainder", { op_fload_0, op_ldc, 2, op_frem, op_freturn }, op_ldc },
        { "float compare", { op_fload_0, op_ldc, 2, op_fcmpl, op_ireturn }, op_ldc },
        { "long shift", { op_lload_0, op_ldc, 1, op_lshl, op_lreturn }, op_ldc },
        { "int number, float operation", { op_fload_0, op_ldc, 1, op_fadd, op_freturn }, op_ldc },
        { "double number, long operation", { op_lload_0, op_ldc2_w, 0, 4, op_ladd, op_lreturn }, op_ldc2_w },
        { "long number by ldc_w", { op_lload_0, op_ldc_w, 0, 3, op_ladd, op_lreturn }, op_ldc_w },
        { "int number by ldc2_w", { op_iload_0, op_ldc2_w, 0, 1, op_iadd, op_ireturn }, op_ldc2_w },
        { "string", { op_aload_0, op_ldc, 6, op_iadd, op_ireturn }, op_ldc },
        { "unresolved slot", { op_iload_0, op_ldc, 7, op_iadd, op_ireturn }, op_ldc },
        { "no operation after it", { op_iload_0, op_ldc, 1, op_istore_0, op_return }, op_ldc },
    };
    for (const auto& c : constant_pairs)
        EXPECT_EQ(planned_in_pool(c.code), c.expected) << c.name;
    // Without the slots nothing is known of the number.
    EXPECT_EQ(planned({ op_iload_0, op_ldc, 1, op_iand, op_ireturn })[1], op_ldc);
    // With the class file's pool, a number no ldc has loaded yet goes into
    // its slot as the ldc would put it, and pairs; another entry stays out.
    {
        ConstantPool numbers;
        numbers.append(Constant {});
        Constant mask;
        mask.tag = ConstantTag::Integer;
        mask.integer = 0xff00;
        numbers.append(mask);
        Constant text;
        text.tag = ConstantTag::Utf8;
        numbers.append(text);
        std::vector<CpSlot> empty(3);
        Code code = code_of({ op_iload_0, op_ldc, 1, op_iand, op_ireturn });
        (void)interp::plan_runs(code, empty, &numbers);
        EXPECT_EQ(code.code[1], op_zrv_ldc_op);
        EXPECT_EQ(empty[1].kind, CpSlot::Constant);
        EXPECT_EQ(empty[1].constant(), Value::of_int(0xff00));
        Code other = code_of({ op_iload_0, op_ldc, 2, op_iand, op_ireturn });
        (void)interp::plan_runs(other, empty, &numbers);
        EXPECT_EQ(other.code[1], op_ldc);
        EXPECT_NE(empty[2].kind, CpSlot::Constant);
    }
    // An int load and the element load that takes it as its index: one
    // form for iload and each one-byte iload, every element kind, before
    // the load pairs (the array's load stays alone); never an iload before
    // an element store.
    struct ElementRow {
        std::vector<std::uint8_t> code;
        std::size_t at;
        std::uint8_t expected;
    };
    const ElementRow element_rows[] = {
        { { op_aload_0, op_iload_0, op_iaload, op_ireturn }, 1, op_zrv_iload_0_xaload },
        { { op_aload_0, op_iload_1, op_laload, op_lreturn }, 1, op_zrv_iload_1_xaload },
        { { op_aload_0, op_iload_2, op_faload, op_freturn }, 1, op_zrv_iload_2_xaload },
        { { op_aload_0, op_iload_3, op_daload, op_dreturn }, 1, op_zrv_iload_3_xaload },
        { { op_aload_0, op_iload, 1, op_aaload, op_areturn }, 1, op_zrv_iload_xaload },
        { { op_aload_0, op_iload, 1, op_baload, op_ireturn }, 1, op_zrv_iload_xaload },
        { { op_aload_0, op_iload, 1, op_caload, op_ireturn }, 1, op_zrv_iload_xaload },
        { { op_aload_0, op_iload, 1, op_saload, op_ireturn }, 1, op_zrv_iload_xaload },
        { { op_aload, 0, op_iload, 1, op_iaload, op_ireturn }, 0, op_aload },
        { { op_aload, 0, op_iload, 1, op_iaload, op_ireturn }, 2, op_zrv_iload_xaload },
        { { op_iload_1, op_iload_2, op_iaload, op_ireturn }, 0, op_iload_1 },
        { { op_iload_1, op_iload_2, op_iaload, op_ireturn }, 1, op_zrv_iload_2_xaload },
        { { op_aload_0, op_iload_1, op_iconst_0, op_iastore, op_return }, 1, op_iload_1 },
        { { op_aload_0, op_iload_1, op_arraylength, op_ireturn }, 1, op_iload_1 },
        // An int or float load and the array store taking the value, before
        // the load pairs; the index's load stays alone.
        { { op_aload_0, op_iload_1, op_iload, 2, op_iastore, op_return }, 2, op_zrv_load_xastore },
        { { op_aload_0, op_iload, 1, op_iload, 2, op_iastore, op_return }, 1, op_iload },
        { { op_aload_0, op_iload, 1, op_iload, 2, op_iastore, op_return }, 3, op_zrv_load_xastore },
        { { op_aload_0, op_iload_1, op_iload, 2, op_bastore, op_return }, 2, op_zrv_load_xastore },
        { { op_aload_0, op_iload_1, op_iload, 2, op_castore, op_return }, 2, op_zrv_load_xastore },
        { { op_aload_0, op_iload_1, op_iload, 2, op_sastore, op_return }, 2, op_zrv_load_xastore },
        { { op_aload_0, op_iload_1, op_fload, 2, op_fastore, op_return }, 2, op_zrv_load_xastore },
        { { op_aload_0, op_iload_1, op_fload, 2, op_iastore, op_return }, 2, op_fload },
        { { op_aload_0, op_iload_1, op_iload, 2, op_fastore, op_return }, 2, op_iload },
        { { op_aload_0, op_iload_1, op_iload, 2, op_lastore, op_return }, 2, op_iload },
        { { op_aload_0, op_iload_1, op_aload, 2, op_aastore, op_return }, 2, op_aload },
        { { op_aload_0, op_iload_1, op_iload_2, op_iastore, op_return }, 2, op_iload_2 },
        // An array and an index from two-byte loads and a small constant
        // stored there, before the loads pair; not with one-byte loads or
        // other stores.
        { { op_aload, 0, op_iload, 1, op_iconst_1, op_bastore, op_return }, 0, op_zrv_const_xastore },
        { { op_aload, 0, op_iload, 1, op_iconst_m1, op_iastore, op_return }, 0, op_zrv_const_xastore },
        { { op_aload, 0, op_iload, 1, op_iconst_5, op_castore, op_return }, 0, op_zrv_const_xastore },
        { { op_aload, 0, op_iload, 1, op_iconst_0, op_sastore, op_return }, 0, op_zrv_const_xastore },
        { { op_aload, 0, op_iload, 1, op_iconst_0, op_aastore, op_return }, 0, op_zrv_load_load },
        { { op_aload, 0, op_iload, 1, op_bipush, 7, op_iastore, op_return }, 0, op_zrv_load_load },
        { { op_aload_0, op_iload, 1, op_iconst_1, op_iastore, op_return }, 0, op_aload_0 },
        // A multiply and the add or subtract of its kind taking the product,
        // before the real load pairs.
        { { op_fload_0, op_fload_1, op_fmul, op_fadd, op_freturn }, 2, op_zrv_mul_add },
        { { op_fload_0, op_fload_1, op_fmul, op_fsub, op_freturn }, 2, op_zrv_mul_add },
        { { op_dload_0, op_dload_2, op_dmul, op_dadd, op_dreturn }, 2, op_zrv_mul_add },
        { { op_dload_0, op_dload_2, op_dmul, op_dsub, op_dreturn }, 2, op_zrv_mul_add },
        { { op_dload_0, op_dload_2, op_dload, 4, op_dmul, op_dadd, op_dreturn }, 2, op_dload },
        { { op_dload_0, op_dload_2, op_dload, 4, op_dmul, op_dadd, op_dreturn }, 4, op_zrv_mul_add },
        { { op_fload_0, op_fload_1, op_fmul, op_dadd, op_dreturn }, 2, op_fmul },
        { { op_dload_0, op_dload_2, op_dmul, op_fadd, op_freturn }, 2, op_dmul },
        { { op_dload_0, op_dload_2, op_dmul, op_dmul, op_dreturn }, 2, op_dmul },
        { { op_dload_0, op_dload_2, op_dadd, op_dadd, op_dreturn }, 2, op_dadd },
        { { op_fload_0, op_fload_1, op_fmul, op_frem, op_freturn }, 2, op_fmul },
    };
    for (const ElementRow& row : element_rows) {
        const std::vector<std::uint8_t> got = planned(row.code);
        const std::size_t second = row.at + interp::opcode_length(row.code[row.at]);
        EXPECT_EQ(got[row.at], row.expected) << interp::opcode_name(row.code[row.at]) << " before "
                                             << interp::opcode_name(row.code[second]);
        if (row.expected != row.code[row.at]) {
            EXPECT_EQ(got[second], row.code[second]) << "the second instruction stays";
        }
    }
    // iinc and a goto the run goes on through; not one that ends its run.
    const std::vector<std::uint8_t> counted = planned({ op_iinc, 0, 1, op_goto, 0, 4, op_nop, op_return });
    EXPECT_EQ(counted[0], op_zrv_iinc_goto);
    EXPECT_EQ(counted[3], op_zrv_goto);
    EXPECT_EQ(planned({ op_iinc, 0, 1, op_goto, 0xff, 0xfd })[0], op_iinc);
    EXPECT_EQ(interp::check_code(code_of(std::vector<std::uint8_t>(0x10000, op_nop)), 1),
        std::optional<std::string>("code too long"));
}

TEST(CodeCheck, LeavesAreSmallBodiesWithoutLoopsCallsOrAllocation)
{
    struct LeafCase {
        const char* name;
        std::vector<std::uint8_t> code;
        std::uint32_t expected; // what the body charges, 0 for no leaf
    };
    const LeafCase cases[] = {
        // ((a >> s) & 0xFF) * l >> 8: loads, constants and int operations
        // (planned into pairs) up to the one return.
        { "int arithmetic", { op_iload_0, op_iload_1, op_ishr, op_sipush, 0, 255, op_iand, op_iload_2, op_imul,
            op_bipush, 8, op_ishr, op_ireturn }, 10 },
        { "long through locals", { op_iload_0, op_i2l, op_lstore_1, op_lload_1, op_lload_1, op_lmul, op_l2i,
            op_ireturn }, 8 },
        { "reals and compares", { op_fload_0, op_fload_1, op_fmul, op_f2d, op_dconst_1, op_dcmpg, op_ireturn }, 7 },
        { "stack shuffles", { op_iload_0, op_iload_1, op_dup_x1, op_swap, op_pop, op_dup, op_iadd, op_iadd,
            op_ireturn }, 9 },
        { "void", { op_iinc, 0, 1, op_return }, 2 },
        { "reference", { op_aload_0, op_areturn }, 2 },
        { "folded constant", { op_zrv_const16, 5, 0, 7, 0xff, op_ireturn }, 2 },
        // Forward branches: the first run is charged, the rest as they come.
        { "branch", { op_iload_0, op_ifeq, 0, 5, op_iconst_1, op_ireturn, op_iconst_0, op_ireturn }, 2 },
        { "two returns", { op_iload_0, op_iload_1, op_if_icmpge, 0, 5, op_iload_0, op_ireturn, op_iload_1,
            op_ireturn }, 3 },
        { "code after the return", { op_iconst_0, op_ireturn, op_iconst_1, op_ireturn }, 2 },
        // What can throw, reads the heap or divides runs too: the loop
        // gives the leaf its frame where one is needed.
        { "division", { op_iload_0, op_iload_1, op_idiv, op_ireturn }, 4 },
        { "remainder", { op_iload_0, op_iload_1, op_irem, op_ireturn }, 4 },
        { "long division", { op_lload_0, op_lload_2, op_ldiv, op_lreturn }, 4 },
        { "array", { op_aload_0, op_iconst_0, op_iaload, op_ireturn }, 4 },
        { "array store", { op_aload_0, op_iconst_0, op_iload_1, op_iastore, op_return }, 5 },
        // Field, constant and static call instructions wait for their
        // first run to quicken them.
        { "field", { op_aload_0, op_getfield, 0, 1, op_ireturn }, interp::LEAF_PENDING },
        { "static", { op_getstatic, 0, 1, op_ireturn }, interp::LEAF_PENDING },
        { "constant from the pool", { op_ldc, 1, op_ireturn }, interp::LEAF_PENDING },
        { "static call", { op_iload_0, op_invokestatic, 0, 1, op_ireturn }, interp::LEAF_PENDING },
        // A number and the operation taking it are planned as a pair,
        // which reads the number where its slot holds it.
        { "constant operand", { op_iload_0, op_ldc, 1, op_iand, op_ireturn }, 4 },
        { "wide constant operand", { op_lload_0, op_ldc2_w, 0, 2, op_lmul, op_lreturn }, 4 },
        // Loops, switches, instance calls, allocation and what calls out of
        // the loop are no leaf.
        { "real remainder", { op_fload_0, op_fload_1, op_frem, op_freturn }, 0 },
        { "real remainder of a local", { op_fload_0, op_fload, 1, op_frem, op_freturn }, 0 },
        { "reference store", { op_aload_0, op_iconst_0, op_aload_1, op_aastore, op_return }, 0 },
        { "loop", { op_iinc, 0, 1, op_iload_0, op_ifne, 0xff, 0xfc, op_return }, 0 },
        { "switch", { op_iload_0, op_tableswitch, 0, 0, 0, 0, 0, 19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 19,
            op_return }, 0 },
        { "instance call", { op_aload_0, op_invokevirtual, 0, 1, op_ireturn }, 0 },
        { "allocation", { op_iconst_1, op_newarray, 10, op_areturn }, 0 },
        { "throw", { op_aload_0, op_athrow }, 0 },
        { "category form", { op_lload_0, op_dup2, op_ladd, op_lreturn }, 0 },
        { "wide", { op_wide, op_iload, 0, 0, op_ireturn }, 0 },
    };
    std::vector<CpSlot> pool(4);
    pool[1] = CpSlot::of_constant(Value::of_int(0xff));
    pool[2] = CpSlot::of_constant(Value::of_long(31));
    for (const LeafCase& c : cases) {
        Code code = code_of(c.code);
        code.max_stack = 4;
        code.max_locals = 4;
        ASSERT_EQ(interp::check_code(code, pool.size()), std::nullopt) << c.name;
        const std::vector<RunInfo> runs = interp::plan_runs(code, pool);
        EXPECT_EQ(interp::leaf_charge(code, runs, true), c.expected) << c.name;
        // Asked again after its first run, a method still waiting is none.
        const std::uint32_t settled = c.expected == interp::LEAF_PENDING ? 0 : c.expected;
        EXPECT_EQ(interp::leaf_charge(code, runs, false), settled) << c.name;
    }
    // A body whose run is counted instruction by instruction is no leaf.
    Code deep = code_of({ op_iconst_0, op_iconst_0, op_iconst_0, op_iadd, op_iadd, op_ireturn });
    deep.max_stack = 2;
    deep.max_locals = 1;
    ASSERT_EQ(interp::check_code(deep, 4), std::nullopt);
    const std::vector<RunInfo> runs = interp::plan_runs(deep);
    ASSERT_EQ(runs[0].length, RUN_ALWAYS_CAREFUL);
    EXPECT_EQ(interp::leaf_charge(deep, runs, true), 0u);
}

TEST(CodeCheck, LeavesMayCallLeavesWhoseFactsTheyTakeIn)
{
    // iload_0; iload_0; <call site 0>; <call site 1>; ireturn, quickened as
    // the loop quickens it: each call names its quick site.
    auto quickened = [](std::uint8_t first, std::uint8_t second) {
        Code code = code_of({ op_iload_0, op_iload_0, op_invokestatic, 0, 1, op_invokestatic, 0, 1, op_ireturn });
        code.max_stack = 4;
        code.max_locals = 4;
        EXPECT_EQ(interp::check_code(code, 4), std::nullopt);
        std::vector<RunInfo> runs = interp::plan_runs(code);
        code.code[2] = first;
        code.code[3] = 0;
        code.code[4] = 0;
        code.code[5] = second;
        code.code[6] = 0;
        code.code[7] = 1;
        return std::pair { code, runs };
    };
    auto leaf = [](std::uint32_t charge, std::uint32_t frames, std::uint64_t slots, std::uint64_t entries) {
        RtMethod m;
        m.plain_call.leaf_charge = charge;
        m.plain_call.leaf_frames = frames;
        m.plain_call.leaf_slots = slots;
        m.plain_call.leaf_entries = entries;
        return m;
    };
    RtMethod shallow = leaf(3, 0, 40, 12), deep = leaf(9, 2, 25, 30), pending = leaf(interp::LEAF_PENDING, 0, 0, 0);
    // The method judged is itself a leaf in its facts when it is judged
    // again: a call of itself still makes it none.
    RtMethod none = leaf(0, 0, 0, 0), deepest = leaf(4, interp::LEAF_NEST_DEPTH, 10, 10), self = leaf(2, 0, 5, 5);
    struct NestCase {
        const char* name;
        std::uint8_t first, second;
        RtMethod *one, *two;
        bool charged; // else expected
        std::uint32_t expected;
        interp::NestedLeaves nested;
    };
    const NestCase cases[] = {
        // Statics name their method, special calls their selected target.
        { "two leaves", op_zrv_invokestatic, op_zrv_invokespecial, &shallow, &deep, true, 0, { 3, 40, 30 } },
        { "one leaf twice", op_zrv_invokespecial, op_zrv_invokestatic, &shallow, &shallow, true, 0, { 1, 40, 12 } },
        { "a pending callee", op_zrv_invokestatic, op_zrv_invokestatic, &shallow, &pending, false,
            interp::LEAF_PENDING, {} },
        { "a call not yet quickened", op_zrv_invokestatic, op_invokestatic, &shallow, &shallow, false,
            interp::LEAF_PENDING, {} },
        { "a callee that is no leaf", op_zrv_invokestatic, op_zrv_invokestatic, &shallow, &none, false, 0, {} },
        { "a call of itself", op_zrv_invokestatic, op_zrv_invokestatic, &shallow, &self, false, 0, {} },
        { "a chain too deep", op_zrv_invokestatic, op_zrv_invokestatic, &deepest, &shallow, false, 0, {} },
    };
    for (const NestCase& c : cases) {
        auto [code, runs] = quickened(c.first, c.second);
        std::vector<QuickSite> sites(2);
        // Each site names its callee in the member its form reads.
        sites[0].method = c.first == op_zrv_invokestatic ? c.one : nullptr;
        sites[0].target = c.first == op_zrv_invokespecial ? c.one : nullptr;
        sites[1].method = c.second == op_zrv_invokespecial ? nullptr : c.two;
        sites[1].target = c.second == op_zrv_invokespecial ? c.two : nullptr;
        interp::NestedLeaves nested;
        const std::uint32_t charge = interp::leaf_charge(code, runs, true, sites, &self, &nested);
        EXPECT_EQ(charge, c.charged ? runs[0].length : c.expected) << c.name;
        if (c.charged) {
            EXPECT_EQ(nested.frames, c.nested.frames) << c.name;
            EXPECT_EQ(nested.slots, c.nested.slots) << c.name;
            EXPECT_EQ(nested.entries, c.nested.entries) << c.name;
        }
    }
}

std::shared_ptr<RtMethod> method_with(std::uint16_t max_locals, std::uint16_t max_stack)
{
    auto m = std::make_shared<RtMethod>();
    auto code = std::make_shared<Code>();
    code->max_locals = max_locals;
    code->max_stack = max_stack;
    code->code = { op_return };
    m->code = code;
    return m;
}

TEST(Frames, CalleeLocalsTakeTheCallersArgumentsInPlace)
{
    auto caller = method_with(1, 6);
    auto callee = method_with(5, 2);
    callee->param_codes = { 'I', 'J', 'D', 'I' };
    callee->wide_params = true;
    std::vector<Frame> frames;
    frames.push_back(Frame::make(*caller, {}));
    frames.back().push(Value::of_int(99)); // stays below the arguments
    frames.back().push(Value::of_int(7));
    frames.back().push(Value::of_long(8));
    frames.back().push(Value::of_double(0.5));
    frames.back().push(Value::of_int(9));
    const Value* args_at = frames.back().stack_base() + 1;
    ASSERT_TRUE(Frame::room_above(frames.back(), 5, 2, 4));
    Frame::push_from_caller(frames, *callee, 4);

    const Frame& below = frames[0];
    const Frame& top = frames[1];
    EXPECT_EQ(below.sp, 1u);
    EXPECT_EQ(below.stack_base()[0].as_int(), 99);
    EXPECT_EQ(top.locals().data(), args_at) << "no copy: the arguments are the locals";
    const Value expected[] = { Value::of_int(7), Value::of_long(8), Value::top(), Value::of_double(0.5), Value::top(),
        Value::of_int(9), Value::top() };
    ASSERT_EQ(top.locals().size(), std::size(expected)) << "six argument slots and the spare one";
    for (std::size_t k = 0; k < std::size(expected); ++k)
        EXPECT_EQ(top.locals()[k].debug(), expected[k].debug()) << k;
    EXPECT_EQ(top.stack_base(), top.locals().data() + top.locals().size());
    EXPECT_EQ(top.stack_capacity(), 2u);
    EXPECT_EQ(top.values, below.values);
}

TEST(Frames, ValueStackRefusesFramesPastItsEnd)
{
    // The largest frames a class file can declare: a thread's value stack
    // holds only a few of them, and the one that does not fit is refused.
    auto huge = method_with(65535, 65535);
    std::vector<Frame> frames;
    frames.push_back(Frame::make(*huge, {}));
    std::size_t pushed = 1;
    while (Frame::room_above(frames.back(), 65535, 65535, 0)) {
        Frame::push_from_caller(frames, *huge, 0);
        ++pushed;
        ASSERT_LT(pushed, 100u);
    }
    // Each frame below the top keeps only its locals (65536 entries): the
    // next one starts on its empty operand stack.
    EXPECT_EQ(pushed, (interp::MAX_THREAD_SLOTS - 65535) / 65536);
    // The top frame's stack may grow into the free entries (here 65536:
    // what is left after 15 frames' locals), not past them.
    frames.back().grow_stack(65536);
    EXPECT_EQ(frames.back().stack_capacity(), 65536u);
    EXPECT_THROW(frames.back().grow_stack(65537), InternalFault);
}

} // namespace
} // namespace zrv
