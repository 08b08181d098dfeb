// fastscan tests: which loop shapes are recorded, the exact records and
// patched bytes, and the shapes that must be left alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "vm/constfold.h"
#include "vm/fastscan.h"
#include "vm/interp.h"
#include "vm/tests/rewrite_support.h"

namespace zrv {
namespace {

using test::code_of;
using test::hex;
using Bytes = std::vector<std::uint8_t>;

// javac's `for (int i = 0; i < a.length; i++) if (a[i] != null && a[i].id
// == k) return i; return -1;` with a in local 0, k in 1, i in 2.
const Bytes FOR_NULL_CHECK = {
    0x03, 0x3d,                   //  0: iconst_0; istore_2
    0x1c, 0x2a, 0xbe, 0xa2, 0x00, 0x1b, //  2: iload_2; aload_0; arraylength; if_icmpge 32
    0x2a, 0x1c, 0x32,             //  8: aload_0; iload_2; aaload
    0xc6, 0x00, 0x0f,             // 11: ifnull 26
    0x2a, 0x1c, 0x32,             // 14: aload_0; iload_2; aaload
    0xb4, 0x00, 0x07,             // 17: getfield #7
    0x1b, 0xa0, 0x00, 0x05,       // 20: iload_1; if_icmpne 26
    0x1c, 0xac,                   // 24: iload_2; ireturn
    0x84, 0x02, 0x01,             // 26: iinc 2 1
    0xa7, 0xff, 0xe5,             // 29: goto 2
    0x02, 0xac,                   // 32: iconst_m1; ireturn
};

// The same loop without the null test.
const Bytes FOR_PLAIN = {
    0x03, 0x3d,                   //  0: iconst_0; istore_2
    0x1c, 0x2a, 0xbe, 0xa2, 0x00, 0x15, //  2: iload_2; aload_0; arraylength; if_icmpge 26
    0x2a, 0x1c, 0x32,             //  8: aload_0; iload_2; aaload
    0xb4, 0x00, 0x07,             // 11: getfield #7
    0x1b, 0xa0, 0x00, 0x05,       // 14: iload_1; if_icmpne 20
    0x1c, 0xac,                   // 18: iload_2; ireturn
    0x84, 0x02, 0x01,             // 20: iinc 2 1
    0xa7, 0xff, 0xeb,             // 23: goto 2
    0x02, 0xac,                   // 26: iconst_m1; ireturn
};

// do-while: the test after the body, with i in local 3 and k in local 2.
const Bytes DO_WHILE = {
    0x1b, 0x3e,                   //  0: iload_1; istore_3
    0x2a, 0x1d, 0x32,             //  2: aload_0; iload_3; aaload
    0xb4, 0x00, 0x07,             //  5: getfield #7
    0x1c, 0xa0, 0x00, 0x05,       //  8: iload_2; if_icmpne 14
    0x1d, 0xac,                   // 12: iload_3; ireturn
    0x84, 0x03, 0x01,             // 14: iinc 3 1
    0x1d, 0x2a, 0xbe, 0xa1, 0xff, 0xee, // 17: iload_3; aload_0; arraylength; if_icmplt 2
    0x02, 0xac,                   // 23: iconst_m1; ireturn
};

// The plain loop with the two-byte load forms: a in 5, i in 6, k in 7.
const Bytes FOR_WIDE_LOCALS = {
    0x03, 0x36, 0x06,             //  0: iconst_0; istore 6
    0x15, 0x06, 0x19, 0x05, 0xbe, 0xa2, 0x00, 0x1c, //  3: iload 6; aload 5; arraylength; if_icmpge 36
    0x19, 0x05, 0x15, 0x06, 0x32, // 11: aload 5; iload 6; aaload
    0xb4, 0x00, 0x09,             // 16: getfield #9
    0x15, 0x07, 0xa0, 0x00, 0x09, // 19: iload 7; if_icmpne 30
    0x15, 0x06, 0xac,             // 24: iload 6; ireturn
    0x00, 0x00,                   // 27: nop; nop (never reached)
    0x00,                         // 29: nop
    0x84, 0x06, 0x01,             // 30: iinc 6 1
    0xa7, 0xff, 0xe2,             // 33: goto 3
    0x02, 0xac,                   // 36: iconst_m1; ireturn
};

Bytes with(Bytes b, std::size_t at, std::uint8_t value)
{
    b[at] = value;
    return b;
}

struct ScanCase {
    const char* name;
    Bytes in;
    std::optional<FastScan> record; // none: nothing patched
};

FastScan record(std::uint32_t start, std::uint32_t found, std::uint32_t exit, std::uint16_t array,
    std::uint16_t index, std::uint16_t value, std::uint16_t field, std::uint8_t replaced, std::uint8_t null_check)
{
    return FastScan { start, found, exit, array, index, value, field, replaced, null_check };
}

const std::vector<ScanCase>& scan_cases()
{
    static const std::vector<ScanCase> cases = {
        { "for_with_null_check", FOR_NULL_CHECK, record(8, 24, 32, 0, 2, 1, 7, 0x2a, 1) },
        { "for_without_null_check", FOR_PLAIN, record(8, 18, 26, 0, 2, 1, 7, 0x2a, 0) },
        { "do_while", DO_WHILE, record(2, 12, 23, 0, 3, 2, 7, 0x2a, 0) },
        { "two_byte_locals", FOR_WIDE_LOCALS, record(11, 24, 36, 5, 6, 7, 9, 0x19, 0) },
        // The index local equals the array local: iload_0 for iload_2
        // everywhere in the body.
        { "index_is_array", with(with(with(FOR_PLAIN, 9, 0x1a), 2, 0x1a), 18, 0x1a), std::nullopt },
        // The key local equals the index local.
        { "key_is_index", with(FOR_PLAIN, 14, 0x1c), std::nullopt },
        { "step_of_two", with(FOR_PLAIN, 22, 0x02), std::nullopt },
        { "step_of_other_local", with(FOR_PLAIN, 21, 0x01), std::nullopt },
        // The null test skips to somewhere other than the step.
        { "null_test_elsewhere", with(FOR_NULL_CHECK, 13, 0x0d), std::nullopt },
        // The body loads another array than the test.
        { "other_array_in_test", with(FOR_PLAIN, 3, 0x2b), std::nullopt },
        { "test_not_at_loop", with(FOR_PLAIN, 5, 0xa1), std::nullopt },
        { "compares_with_if_icmpeq", with(FOR_PLAIN, 15, 0x9f), std::nullopt },
        { "goto_elsewhere", with(FOR_PLAIN, 25, 0xec), std::nullopt },
        { "truncated", Bytes(FOR_PLAIN.begin(), FOR_PLAIN.begin() + 22), std::nullopt },
        { "unknown_opcode_elsewhere", with(FOR_PLAIN, 26, 0xcb), std::nullopt },
    };
    return cases;
}

TEST(FastScan, RecordsAndPatchesExactlyTheScanLoops)
{
    for (const ScanCase& c : scan_cases()) {
        Code code = code_of(c.in);
        fastscan::patch(code);
        if (!c.record) {
            EXPECT_EQ(hex(code.code), hex(c.in)) << c.name;
            EXPECT_TRUE(code.fast_scans.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(code.fast_scans.size(), 1u) << c.name;
        EXPECT_EQ(code.fast_scans[0], *c.record) << c.name;
        // Only the body's first byte changes.
        Bytes want = c.in;
        want[c.record->start] = 0xfe;
        EXPECT_EQ(hex(code.code), hex(want)) << c.name;
    }
}

TEST(FastScan, PatchedCodeStillPassesTheLoopsCheckAndFoldingLeavesItAlone)
{
    ConstantPool pool;
    pool.append(Constant {});
    for (const ScanCase& c : scan_cases()) {
        Code code = code_of(c.in);
        const bool sound = !interp::check_code(code, 64);
        fastscan::patch(code);
        const Bytes scanned = code.code;
        constfold::patch(code, c.in, pool);
        EXPECT_EQ(hex(code.code), hex(scanned)) << c.name;
        if (sound) {
            EXPECT_EQ(interp::check_code(code, 64), std::nullopt) << c.name;
        }
    }
}

TEST(FastScan, FindsEveryLoopOfAMethodInOrder)
{
    // Two copies of the plain loop one after the other: the second's
    // offsets are relative, so the same bytes work at 28.
    Bytes two = FOR_PLAIN;
    two.pop_back(); // drop the ireturn; iconst_m1 is followed by pop
    two.push_back(0x57);
    two.insert(two.end(), FOR_PLAIN.begin(), FOR_PLAIN.end());
    Code code = code_of(two);
    fastscan::patch(code);
    ASSERT_EQ(code.fast_scans.size(), 2u);
    EXPECT_EQ(code.fast_scans[0].start, 8u);
    EXPECT_EQ(code.fast_scans[1].start, 36u);
    EXPECT_EQ(code.fast_scans[1].exit, 54u);
    EXPECT_EQ(code.code[8], 0xfe);
    EXPECT_EQ(code.code[36], 0xfe);
}

TEST(FastScan, ConditionMatchesTheLoopTestOnly)
{
    // iload_2; aload_0; arraylength; if_icmpge +27 at 2
    EXPECT_EQ(fastscan::cond(FOR_NULL_CHECK, 2, 0, 2, 0xa2).value_or(fastscan::CondMatch {}).target, 32u);
    EXPECT_EQ(fastscan::cond(FOR_NULL_CHECK, 2, 0, 2, 0xa2).value_or(fastscan::CondMatch {}).next, 8u);
    EXPECT_FALSE(fastscan::cond(FOR_NULL_CHECK, 2, 0, 2, 0xa1));  // other branch
    EXPECT_FALSE(fastscan::cond(FOR_NULL_CHECK, 2, 1, 2, 0xa2));  // other array
    EXPECT_FALSE(fastscan::cond(FOR_NULL_CHECK, 2, 0, 3, 0xa2));  // other index
    const Bytes cut = { 0x1c, 0x2a, 0xbe, 0xa2, 0x00 };
    EXPECT_FALSE(fastscan::cond(cut, 0, 0, 2, 0xa2)); // runs past the end
    // A target below 0.
    const Bytes back = { 0x1c, 0x2a, 0xbe, 0xa2, 0xff, 0x00 };
    EXPECT_FALSE(fastscan::cond(back, 0, 0, 2, 0xa2));
}

} // namespace
} // namespace zrv
