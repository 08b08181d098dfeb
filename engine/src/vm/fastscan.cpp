// vm/fastscan: the load-time patcher for linear scan loops over object arrays.
#include "vm/fastscan.h"

#include <algorithm>
#include <vector>

#include "vm/constfold.h"
#include "vm/interp.h"

namespace zrv::fastscan {

namespace {

// A cursor over the bytes that fails (and stays failed) on any read past
// the end.
struct Reader {
    std::span<const std::uint8_t> bytes;
    std::uint32_t pos = 0;
    bool ok = true;

    std::uint8_t u1()
    {
        // After a failure each read gives 0, which is also a valid byte. Where 0 could pass for a
        // match, the caller has to look at ok as well.
        if (!ok || pos >= bytes.size()) {
            ok = false;
            return 0;
        }
        return bytes[pos++];
    }
    bool expect(std::uint8_t op) { return u1() == op && ok; }
    // A local load of the given family: the two-byte form or _0.._3.
    std::optional<std::uint16_t> load(std::uint8_t two_byte, std::uint8_t short_0)
    {
        const std::uint8_t op = u1();
        if (!ok)
            return std::nullopt;
        if (op == two_byte) {
            const std::uint8_t local = u1();
            if (!ok)
                return std::nullopt;
            return local;
        }
        // The short forms are four consecutive opcodes, so op_aload_0 + 2 means local 2.
        if (op >= short_0 && op <= short_0 + 3)
            return std::uint16_t(op - short_0);
        return std::nullopt;
    }
    std::optional<std::uint16_t> aload() { return load(op_aload, op_aload_0); }
    std::optional<std::uint16_t> iload() { return load(op_iload, op_iload_0); }
    // A branch with a signed 16-bit offset; answers its target.
    std::optional<std::uint32_t> branch(std::uint8_t op)
    {
        // Offsets count from the branch opcode itself, so its position is kept before reading on:
        // at 20, the bytes FF F6 mean -10 and give target 10. A target past the end is not refused
        // here; reading from it fails later.
        const std::uint32_t at = pos;
        if (!expect(op))
            return std::nullopt;
        const std::uint8_t hi = u1();
        const std::uint8_t lo = u1();
        if (!ok)
            return std::nullopt;
        const std::int64_t target = std::int64_t(at) + static_cast<std::int16_t>((hi << 8) | lo);
        if (target < 0)
            return std::nullopt;
        return static_cast<std::uint32_t>(target);
    }
    std::optional<std::uint16_t> u2()
    {
        const std::uint8_t hi = u1();
        const std::uint8_t lo = u1();
        if (!ok)
            return std::nullopt;
        return std::uint16_t((hi << 8) | lo);
    }
};

} // namespace

std::optional<CondMatch> cond(std::span<const std::uint8_t> bytes, std::uint32_t q, std::uint16_t array_local,
    std::uint16_t index_local, std::uint8_t branch)
{
    Reader r { bytes, q };
    // An empty optional is unequal to each local number, so a failed load ends the match here too.
    if (r.iload() != index_local || r.aload() != array_local || !r.expect(op_arraylength))
        return std::nullopt;
    auto target = r.branch(branch);
    if (!target)
        return std::nullopt;
    return CondMatch { *target, r.pos };
}

// Reads the body from s, follows the mismatch branch to the step and then tries the two loop
// forms. It changes no bytes; the result is complete or there is none.
std::optional<FastScan> match_at(std::span<const std::uint8_t> bytes, std::span<const std::uint32_t> starts,
    std::uint32_t s)
{
    Reader r { bytes, s };
    auto a = r.aload();
    if (!a)
        return std::nullopt;
    auto i = r.iload();
    if (!i || *i == *a || !r.expect(op_aaload))
        return std::nullopt;

    FastScan scan;
    scan.start = s;
    scan.array_local = *a;
    scan.index_local = *i;
    // patch overwrites this byte, so the opcode is kept here for running the loop's own bytecode.
    scan.replaced_opcode = bytes[s];

    std::optional<std::uint32_t> null_target;
    // With a null check, the element is loaded a second time from the same locals, and a null must
    // go to the same place as a mismatch.
    if (r.ok && r.pos < bytes.size() && bytes[r.pos] == op_ifnull) {
        null_target = r.branch(op_ifnull);
        if (!null_target || r.aload() != *a || r.iload() != *i || !r.expect(op_aaload))
            return std::nullopt;
        scan.null_check = 1;
    }
    if (!r.expect(op_getfield))
        return std::nullopt;
    auto field = r.u2();
    if (!field)
        return std::nullopt;
    scan.field_ref = *field;
    auto v = r.iload();
    // The key must not be the index, which changes on each pass, while the search compares with
    // one fixed value.
    if (!v || *v == *i)
        return std::nullopt;
    scan.value_local = *v;
    auto t = r.branch(op_if_icmpne);
    if (!t || (null_target && *null_target != *t))
        return std::nullopt;
    // if_icmpne falls through when the values are equal, so the position after it is where a hit
    // continues.
    scan.found = r.pos;

    // The step: exactly iinc I, 1.
    Reader step { bytes, *t };
    // ok is tested after each operand because a failed read gives 0, which would otherwise pass
    // for local 0. The instruction takes three bytes, hence *t + 3 below.
    if (!step.expect(op_iinc) || step.u1() != *i || !step.ok || step.u1() != 1 || !step.ok)
        return std::nullopt;

    // Bottom-test form: the branch must lead back to s, and the loop ends by falling through.
    if (auto bottom = cond(bytes, *t + 3, *a, *i, op_if_icmplt); bottom && bottom->target == s) {
        scan.exit = bottom->next;
    } else {
        Reader jump { bytes, *t + 3 };
        auto g = jump.branch(op_goto);
        if (!g)
            return std::nullopt;
        // Top-test form: the roles are swapped, so falling through must reach s and the branch
        // target is the exit.
        auto top = cond(bytes, *g, *a, *i, op_if_icmpge);
        if (!top || top->next != s)
            return std::nullopt;
        scan.exit = top->target;
    }

    // Matching bytes could lie inside another instruction's operands. Execution may only continue
    // at a true instruction start, so all three positions are looked up in the sorted starts.
    for (std::uint32_t p : { scan.found, scan.exit, *t })
        if (!std::binary_search(starts.begin(), starts.end(), p))
            return std::nullopt;
    return scan;
}

void patch(Code& code)
{
    auto starts = constfold::insn_starts(code.code);
    if (!starts)
        return;
    std::vector<FastScan> found;
    for (std::uint32_t s : *starts) {
        const std::uint8_t op = code.code[s];
        if (op != op_aload && (op < op_aload_0 || op > op_aload_3))
            continue;
        if (auto scan = match_at(code.code, *starts, s))
            found.push_back(*scan);
    }
    // Written only after all matches are collected, so that each loop is matched against unpatched
    // bytes.
    for (const FastScan& scan : found)
        code.code[scan.start] = op_zrv_scan;
    code.fast_scans = std::move(found);
}

} // namespace zrv::fastscan
