// constfold tests: the instruction lengths and the byte-exact rewrite of
// constant runs, including the positions it must not fold across.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "vm/constfold.h"
#include "vm/interp.h"
#include "vm/tests/rewrite_support.h"

namespace zrv {
namespace {

using test::code_of;
using test::hex;
using Bytes = std::vector<std::uint8_t>;

// Pool: 1 Integer MIN_VALUE, 2 Integer MAX_VALUE, 3 Utf8, 4 String, 5 Integer 300.
ConstantPool make_pool()
{
    ConstantPool pool;
    pool.append(Constant {});
    auto integer = [](std::int32_t v) {
        Constant c;
        c.tag = ConstantTag::Integer;
        c.integer = v;
        return c;
    };
    pool.append(integer(INT32_MIN));
    pool.append(integer(INT32_MAX));
    Constant text;
    text.tag = ConstantTag::Utf8;
    text.utf8_slot = pool.append_utf8(Utf8 { "s", std::nullopt });
    pool.append(text);
    Constant string;
    string.tag = ConstantTag::String;
    string.first = 3;
    pool.append(string);
    pool.append(integer(300));
    return pool;
}

Bytes repeated(std::size_t ones, std::size_t adds)
{
    Bytes b(ones, 0x04); // iconst_1
    b.insert(b.end(), adds, 0x60); // iadd
    b.push_back(0xac);
    return b;
}

struct FoldCase {
    const char* name;
    Bytes in;
    Bytes out; // empty: unchanged
    std::vector<std::uint16_t> handlers = {};
};

const std::vector<FoldCase>& fold_cases()
{
    static const std::vector<FoldCase> cases = {
        // A three-byte run is exactly an sipush.
        { "sum_of_two", { 0x04, 0x05, 0x60, 0xac }, { 0x11, 0x00, 0x03, 0xac } },
        { "three_byte_run_beyond_8_bits", { 0x10, 0x80, 0x74, 0xac }, { 0x11, 0x00, 0x80, 0xac } },
        { "three_byte_run_beyond_16_bits", { 0x02, 0x04, 0x7c, 0xac }, {} },
        { "product_16_bit", { 0x10, 100, 0x10, 100, 0x68, 0xac }, { 0xfc, 0x05, 0x27, 0x10, 0x68, 0xac } },
        // A small value in a five-byte run still takes the 16-bit form.
        { "small_value_16_bit", { 0x10, 10, 0x10, 10, 0x60, 0xac }, { 0xfc, 0x05, 0x00, 20, 0x60, 0xac } },
        { "product_32_bit", { 0x11, 0x03, 0xe8, 0x11, 0x03, 0xe8, 0x68, 0xac },
            { 0xfd, 0x07, 0x00, 0x0f, 0x42, 0x40, 0x68, 0xac } },
        // 90000 needs 32 bits, which a five-byte run cannot hold.
        { "too_wide_for_run", { 0x11, 0x75, 0x30, 0x06, 0x68, 0xac }, {} },
        { "two_byte_run", { 0x08, 0x74, 0xac }, {} },
        { "run_inside_expression", { 0x1a, 0x05, 0x06, 0x68, 0x60, 0xac }, { 0x1a, 0x11, 0x00, 0x06, 0x60, 0xac } },
        // Division by zero must still throw when it runs.
        { "division_by_zero", { 0x04, 0x03, 0x6c, 0xac }, {} },
        { "remainder_by_zero", { 0x04, 0x03, 0x70, 0x04, 0x60, 0x04, 0x60, 0xac }, {} },
        // MIN_VALUE / -1 wraps to MIN_VALUE; ldc_w of an Integer is a constant.
        { "min_divided_by_minus_one", { 0x13, 0x00, 0x01, 0x02, 0x6c, 0x03, 0x60, 0xac },
            { 0xfd, 0x07, 0x80, 0x00, 0x00, 0x00, 0x60, 0xac } },
        { "remainder_by_minus_one", { 0x10, 7, 0x02, 0x70, 0xac }, { 0xfc, 0x04, 0x00, 0x00, 0xac } },
        { "multiply_wraps", { 0x13, 0x00, 0x02, 0x05, 0x68, 0x03, 0x60, 0xac },
            { 0xfd, 0x07, 0xff, 0xff, 0xff, 0xfe, 0x60, 0xac } },
        { "ldc_integer", { 0x12, 0x05, 0x05, 0x68, 0xac }, { 0xfc, 0x04, 0x02, 0x58, 0xac } },
        // Shift distances use their low five bits; ishr keeps the sign,
        // iushr does not.
        { "shift_distance_masked", { 0x04, 0x10, 33, 0x78, 0xac }, { 0xfc, 0x04, 0x00, 0x02, 0xac } },
        { "arithmetic_shift", { 0x10, 0xf8, 0x04, 0x7a, 0xac }, { 0xfc, 0x04, 0xff, 0xfc, 0xac } },
        { "logical_shift", { 0x02, 0x10, 33, 0x7c, 0x03, 0x80, 0xac }, { 0xfd, 0x06, 0x7f, 0xff, 0xff, 0xff, 0xac } },
        { "and_or_xor", { 0x10, 0x0c, 0x10, 0x0a, 0x7e, 0x04, 0x80, 0x07, 0x82, 0xac },
            { 0xfd, 0x09, 0x00, 0x00, 0x00, 0x0d, 0x80, 0x07, 0x82, 0xac } },
        { "subtract_negative", { 0x04, 0x08, 0x64, 0xac }, { 0x11, 0xff, 0xfc, 0xac } },
        { "i2b", { 0x11, 0x00, 0xc8, 0x91, 0xac }, { 0xfc, 0x04, 0xff, 0xc8, 0xac } },
        { "i2c_then_i2s", { 0x11, 0xff, 0xff, 0x92, 0x93, 0xac }, { 0xfc, 0x05, 0xff, 0xff, 0x93, 0xac } },
        { "i2c_zero_extends", { 0x02, 0x92, 0x03, 0x60, 0x03, 0x60, 0xac }, { 0xfd, 0x06, 0x00, 0x00, 0xff, 0xff, 0xac } },
        { "ineg_wraps", { 0x13, 0x00, 0x01, 0x74, 0x03, 0x60, 0xac }, { 0xfd, 0x06, 0x80, 0x00, 0x00, 0x00, 0xac } },
        // A String constant is not an int: the run before it still folds.
        { "ldc_string_ends_run", { 0x04, 0x05, 0x60, 0x12, 0x04, 0x57, 0xac }, { 0x11, 0x00, 0x03, 0x12, 0x04, 0x57, 0xac } },
        { "ldc_index_out_of_range", { 0x12, 0x40, 0x04, 0x60, 0xac }, {} },
        // iconst_2 is a branch target: iconst_1 is dropped there and the
        // iadd then finds only one item.
        { "branch_target_inside", { 0x03, 0x99, 0x00, 0x04, 0x04, 0x05, 0x60, 0xac }, {} },
        { "branch_target_at_start", { 0x03, 0x99, 0x00, 0x03, 0x04, 0x05, 0x60, 0xac },
            { 0x03, 0x99, 0x00, 0x03, 0x11, 0x00, 0x03, 0xac } },
        { "handler_at_run_start", { 0x04, 0x05, 0x60, 0x06, 0x07, 0x68, 0x60, 0xac },
            { 0xfd, 0x07, 0x00, 0x00, 0x00, 0x0f, 0x60, 0xac }, { 0 } },
        { "handler_inside_run", { 0x04, 0x05, 0x60, 0x06, 0x07, 0x68, 0x60, 0xac },
            { 0x11, 0x00, 0x03, 0x11, 0x00, 0x0c, 0x60, 0xac }, { 3 } },
        // pos 1: tableswitch (pad 2) default -> 20, case 0 -> 21.
        { "tableswitch_target_splits",
            { 0x03, 0xaa, 0, 0, 0, 0, 0, 19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0x04, 0x05, 0x60, 0xac }, {} },
        // pos 1: lookupswitch (pad 2) default -> 20, one pair -> 20.
        { "lookupswitch_targets_before_run",
            { 0x03, 0xab, 0, 0, 0, 0, 0, 19, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 19, 0x04, 0x05, 0x60, 0xac },
            { 0x03, 0xab, 0, 0, 0, 0, 0, 19, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 19, 0x11, 0x00, 0x03, 0xac } },
        { "goto_w_target_splits", { 0xc8, 0x00, 0x00, 0x00, 0x06, 0x04, 0x05, 0x60, 0xac }, {} },
        // Unwalkable code is left alone entirely.
        { "negative_branch_target", { 0x04, 0x05, 0x60, 0xa7, 0xff, 0x00, 0xac }, {} },
        { "opcode_above_202", { 0x04, 0x05, 0x60, 0xcb, 0xac }, {} },
        { "private_opcode_in_input", { 0x04, 0x05, 0x60, 0xfe, 0xac }, {} },
        { "branch_operands_truncated", { 0x04, 0x05, 0x60, 0x99, 0x00 }, {} },
        { "run_of_255_bytes", repeated(128, 127), [] {
             Bytes b = repeated(128, 127);
             b[0] = 0xfd;
             b[1] = 255;
             b[2] = b[3] = b[4] = 0;
             b[5] = 128;
             return b;
         }() },
        { "run_of_257_bytes", repeated(129, 128), {} },
    };
    return cases;
}

TEST(ConstFold, RewritesRunsByteForByte)
{
    const ConstantPool pool = make_pool();
    for (const FoldCase& c : fold_cases()) {
        Code code = code_of(c.in, c.handlers);
        const Bytes unpatched = code.code;
        constfold::patch(code, unpatched, pool);
        const Bytes& want = c.out.empty() ? c.in : c.out;
        EXPECT_EQ(hex(code.code), hex(want)) << c.name;
        EXPECT_TRUE(code.fast_scans.empty()) << c.name;
        EXPECT_EQ(code.exception_table.size(), c.handlers.size()) << c.name;
    }
}

// The folded code must be as acceptable to the interpreter's one-time check
// as the code it came from: every run keeps its length, and no target lands
// inside a folded run.
TEST(ConstFold, FoldedCodePassesTheLoopsCheckWhereTheOriginalDid)
{
    const ConstantPool pool = make_pool();
    for (const FoldCase& c : fold_cases()) {
        Code code = code_of(c.in, c.handlers);
        const bool sound = !interp::check_code(code, pool.size());
        constfold::patch(code, c.in, pool);
        if (sound) {
            EXPECT_EQ(interp::check_code(code, pool.size()), std::nullopt) << c.name;
        }
    }
}

TEST(ConstFold, LeavesBytesTheScanPatcherChangedAlone)
{
    const ConstantPool pool = make_pool();
    // Two runs: [0,3) and [3,6); the scan patcher has changed byte 4.
    const Bytes unpatched = { 0x04, 0x05, 0x60, 0x06, 0x07, 0x68, 0xac };
    Code code = code_of({ 0x04, 0x05, 0x60, 0x06, 0xfe, 0x68, 0xac });
    constfold::patch(code, unpatched, pool);
    EXPECT_EQ(hex(code.code), hex({ 0x11, 0x00, 0x03, 0x06, 0xfe, 0x68, 0xac }));

    // Copies of different lengths are never folded.
    Code other = code_of({ 0x04, 0x05, 0x60, 0xac });
    constfold::patch(other, Bytes { 0x04, 0x05, 0x60 }, pool);
    EXPECT_EQ(hex(other.code), hex({ 0x04, 0x05, 0x60, 0xac }));
}

struct LenCase {
    const char* name;
    Bytes bytes;
    std::uint32_t position;
    std::optional<std::uint32_t> length;
};

TEST(ConstFold, InstructionLengths)
{
    const LenCase cases[] = {
        { "past_end", { 0x00 }, 1, std::nullopt },
        { "nop", { 0x00 }, 0, 1 },
        { "bipush", { 0x10, 1 }, 0, 2 },
        { "newarray", { 0xbc, 10 }, 0, 2 },
        { "ret", { 0xa9, 0 }, 0, 2 },
        { "sipush", { 0x11, 0, 1 }, 0, 3 },
        { "iinc", { 0x84, 0, 1 }, 0, 3 },
        { "jsr", { 0xa8, 0, 3 }, 0, 3 },
        { "invokestatic", { 0xb8, 0, 1 }, 0, 3 },
        { "ifnonnull", { 0xc7, 0, 3 }, 0, 3 },
        { "multianewarray", { 0xc5, 0, 1, 2 }, 0, 4 },
        { "invokeinterface", { 0xb9, 0, 1, 1, 0 }, 0, 5 },
        { "jsr_w", { 0xc9, 0, 0, 0, 5 }, 0, 5 },
        // Operands are not required to fit for fixed-length forms.
        { "truncated_goto", { 0xa7 }, 0, 3 },
        { "wide_iload", { 0xc4, 0x15, 0, 1 }, 0, 4 },
        { "wide_iinc", { 0xc4, 0x84, 0, 1, 0, 1 }, 0, 6 },
        { "wide_at_end", { 0xc4 }, 0, std::nullopt },
        { "breakpoint_202", { 0xca }, 0, 1 },
        { "203", { 0xcb }, 0, std::nullopt },
        { "private_251", { 0xfb, 3, 0 }, 0, std::nullopt },
        { "private_254", { 0xfe }, 0, std::nullopt },
        { "impdep_255", { 0xff }, 0, std::nullopt },
        // tableswitch at 1: pad 2, low 1, high 3: 1 + 2 + 12 + 12.
        { "tableswitch", { 0x00, 0xaa, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 3 }, 1, 27 },
        { "tableswitch_high_below_low", { 0xaa, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1 }, 0, std::nullopt },
        // The case table itself need not lie inside the bytes.
        { "tableswitch_table_outside", { 0xaa, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1 }, 0, 20 },
        { "tableswitch_header_truncated", { 0xaa, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0 }, 0, std::nullopt },
        // lookupswitch at 3: no padding, 2 pairs: 1 + 8 + 16.
        { "lookupswitch", { 0, 0, 0, 0xab, 0, 0, 0, 0, 0, 0, 0, 2 }, 3, 25 },
        // A negative pair count is an empty table, as the loop reads it.
        { "lookupswitch_negative_pairs", { 0xab, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff }, 0, 12 },
        { "lookupswitch_header_truncated", { 0xab, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 0, std::nullopt },
    };
    for (const LenCase& c : cases)
        EXPECT_EQ(constfold::insn_len(c.bytes, c.position), c.length) << c.name;
}

TEST(ConstFold, TargetsAreSortedUniqueAndKeepThosePastTheEnd)
{
    // 0: ifeq +9 (past the end); 3: goto -3 (0); 6: goto -6 (0); 9: nop
    const Bytes b = { 0x99, 0x00, 0x09, 0xa7, 0xff, 0xfd, 0xa7, 0xff, 0xfa, 0x00 };
    auto starts = constfold::insn_starts(b);
    ASSERT_TRUE(starts);
    const std::vector<ExceptionEntry> table = { { 0, 9, 9, 0 }, { 0, 9, 3, 0 } };
    auto t = constfold::targets(b, *starts, table);
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, (std::vector<std::uint32_t> { 0, 3, 9 }));

    const Bytes backwards = { 0x00, 0xa7, 0xff, 0xfe };
    auto s2 = constfold::insn_starts(backwards);
    ASSERT_TRUE(s2);
    EXPECT_FALSE(constfold::targets(backwards, *s2, {}));
}

} // namespace
} // namespace zrv
