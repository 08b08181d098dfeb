// vm/constfold: load-time folding of straight-line int constant computations.
#include "vm/constfold.h"

#include <algorithm>

#include "vm/interp.h"

namespace zrv::constfold {

namespace {

// Big-endian, joined in unsigned arithmetic so the top byte can be shifted into the sign bit: FF
// FF FF FE gives -2. The caller must have checked that four bytes exist.
std::int32_t read_s4(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::int32_t>((std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) |
        (std::uint32_t(b[at + 2]) << 8) | std::uint32_t(b[at + 3]));
}

// The cast to 16 bits restores the sign, so FF FE gives -2. The caller guarantees both bytes.
std::int16_t read_s2(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::int16_t>((std::uint16_t(b[at]) << 8) | b[at + 1]);
}

// One entry of the abstract operand stack.
struct Item {
    std::uint32_t start = 0; // first instruction that contributed to it
    std::int32_t value = 0;
    std::uint32_t count = 0; // instructions folded into it; 1 for a plain push
};

// A run to rewrite.
struct Candidate {
    std::uint32_t start = 0;
    // Counted in bytes, unlike Item::count, which counts instructions.
    std::uint32_t length = 0;
    std::int32_t value = 0;
};

// Java's int arithmetic: 32-bit wrapping, shift distances masked to 5 bits.
// None for a division by zero, which must still throw when it runs.
std::optional<std::int32_t> fold_binary(std::uint8_t op, std::int32_t a, std::int32_t b)
{
    // Unsigned copies make overflow wrap instead of being undefined: 2147483647 + 1 gives
    // -2147483648.
    const auto ua = static_cast<std::uint32_t>(a);
    const auto ub = static_cast<std::uint32_t>(b);
    switch (op) {
    case op_iadd: return static_cast<std::int32_t>(ua + ub);
    case op_isub: return static_cast<std::int32_t>(ua - ub);
    case op_imul: return static_cast<std::int32_t>(ua * ub);
    case op_iand: return a & b;
    case op_ior: return a | b;
    case op_ixor: return a ^ b;
    // Masking keeps the C++ shift defined and matches Java: a distance of 33 shifts by 1.
    case op_ishl: return static_cast<std::int32_t>(ua << (ub & 31));
    case op_ishr: return a >> (ub & 31);
    case op_iushr: return static_cast<std::int32_t>(ua >> (ub & 31));
    case op_idiv:
        if (b == 0)
            return std::nullopt;
        // Goes through interp's helper because plain C++ division of the smallest int by -1 is
        // undefined.
        return interp::idiv(a, b);
    case op_irem:
        if (b == 0)
            return std::nullopt;
        return interp::irem(a, b);
    default: return std::nullopt;
    }
}

// Must list the same opcodes as the cases of fold_binary. One missing here is never folded, and
// one missing there just ends the run.
bool is_binary(std::uint8_t op)
{
    switch (op) {
    case op_iadd: case op_isub: case op_imul: case op_iand: case op_ior: case op_ixor:
    case op_ishl: case op_ishr: case op_iushr: case op_idiv: case op_irem:
        return true;
    default:
        return false;
    }
}

// Writes the low width bytes of v, highest first. With width 2, -200 (0xFFFFFF38) is stored as FF
// 38. The caller makes sure the bytes exist.
void put_be(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int width)
{
    for (int k = 0; k < width; ++k)
        b[at + std::size_t(k)] = static_cast<std::uint8_t>(v >> (8 * (width - 1 - k)));
}

} // namespace

// The result may reach past the end of bytes, since only the parts needed to compute the length
// are bounds-checked. Callers that read operands must check the fit themselves.
std::optional<std::uint32_t> insn_len(std::span<const std::uint8_t> bytes, std::uint32_t position)
{
    const std::size_t n = bytes.size();
    const std::size_t p = position;
    if (p >= n)
        return std::nullopt;
    const std::uint8_t op = bytes[p];
    switch (op) {
    case op_bipush: case op_ldc: case op_iload: case op_lload: case op_fload: case op_dload: case op_aload:
    case op_istore: case op_lstore: case op_fstore: case op_dstore: case op_astore: case op_ret:
    case op_newarray:
        return 2;
    case op_sipush: case op_ldc_w: case op_ldc2_w: case op_iinc:
    case op_getstatic: case op_putstatic: case op_getfield: case op_putfield:
    case op_invokevirtual: case op_invokespecial: case op_invokestatic:
    case op_new: case op_anewarray: case op_checkcast: case op_instanceof: case op_ifnull: case op_ifnonnull:
        return 3;
    case op_multianewarray:
        return 4;
    case op_invokeinterface: case op_invokedynamic: case op_goto_w: case op_jsr_w:
        return 5;
    case op_wide:
        if (p + 1 >= n)
            return std::nullopt;
        // wide iinc holds the prefix, the opcode, a two-byte index and a two-byte constant, 6 in
        // all. The other wide forms have no constant, so 4.
        return bytes[p + 1] == op_iinc ? 6 : 4;
    case op_tableswitch:
    case op_lookupswitch: {
        // Switch operands start at the next multiple of four, counted from the start of the code.
        // For p = 5 the padding is 2 and the header begins at 8.
        const std::size_t pad = 3 - (p % 4);
        const std::size_t header = p + 1 + pad;
        // tableswitch has default, low and high; lookupswitch has default and the pair count.
        const std::size_t header_size = op == op_tableswitch ? 12 : 8;
        if (header + header_size > n)
            return std::nullopt;
        std::uint64_t length = 0;
        if (op == op_tableswitch) {
            // Widened to 64 bits because high - low + 1 can exceed the int range.
            const std::int64_t low = read_s4(bytes, header + 4);
            const std::int64_t high = read_s4(bytes, header + 8);
            if (high < low)
                return std::nullopt;
            // For p = 5, low 0 and high 2 this is 1 + 2 + 12 + 12 = 27, so the next instruction is
            // at 32.
            length = 1 + pad + 12 + 4 * std::uint64_t(high - low + 1);
        } else {
            // A negative pair count is an empty table: the switch always
            // takes its default, as the loop and the code check read it.
            const std::int32_t pairs = std::max<std::int32_t>(read_s4(bytes, header + 4), 0);
            length = 1 + pad + 8 + 8 * std::uint64_t(pairs);
        }
        // A table this long cannot lie inside any method; it ends the walk
        // just as an undeterminable length does.
        if (length > 0xFFFFFFFFu)
            return std::nullopt;
        return static_cast<std::uint32_t>(length);
    }
    default:
        // The conditional branches, goto and jsr are contiguous opcodes with a two-byte offset.
        // ifnull and ifnonnull lie outside this range and are listed above.
        if (op >= op_ifeq && op <= op_jsr)
            return 3;
        // Longer instructions were all taken above, so what is left up to 202 is a lone opcode
        // byte.
        if (op <= 202)
            return 1;
        return std::nullopt;
    }
}

std::optional<std::vector<std::uint32_t>> insn_starts(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint32_t> starts;
    // 64 bits wide, so adding the length of a huge final switch cannot wrap around and restart the
    // walk.
    std::uint64_t p = 0;
    while (p < bytes.size()) {
        auto len = insn_len(bytes, static_cast<std::uint32_t>(p));
        if (!len || *len == 0)
            return std::nullopt;
        starts.push_back(static_cast<std::uint32_t>(p));
        p += *len;
    }
    return starts;
}

// starts must come from insn_starts over the same bytes, because the switch headers are read below
// without a bounds check. Targets are not checked to fall on an instruction.
std::optional<std::vector<std::uint32_t>> targets(std::span<const std::uint8_t> bytes,
    std::span<const std::uint32_t> starts, std::span<const ExceptionEntry> exception_table)
{
    const std::size_t n = bytes.size();
    std::vector<std::uint32_t> out;
    for (const ExceptionEntry& e : exception_table)
        out.push_back(e.handler_pc);
    auto add = [&](std::int64_t target) {
        if (target < 0 || target > 0xFFFFFFFFll)
            return false;
        out.push_back(static_cast<std::uint32_t>(target));
        return true;
    };
    for (std::uint32_t p : starts) {
        const std::uint8_t op = bytes[p];
        if ((op >= op_ifeq && op <= op_jsr) || op == op_ifnull || op == op_ifnonnull) {
            // Offsets count from the branch opcode itself: a goto at 10 with offset -4 reaches 6.
            if (std::size_t(p) + 3 > n || !add(std::int64_t(p) + read_s2(bytes, p + 1)))
                return std::nullopt;
        } else if (op == op_goto_w || op == op_jsr_w) {
            if (std::size_t(p) + 5 > n || !add(std::int64_t(p) + read_s4(bytes, p + 1)))
                return std::nullopt;
        } else if (op == op_tableswitch || op == op_lookupswitch) {
            // insn_len has checked the header; the table itself may not fit.
            const std::size_t header = p + 1 + (3 - (p % 4));
            if (!add(std::int64_t(p) + read_s4(bytes, header)))
                return std::nullopt;
            if (op == op_tableswitch) {
                const std::int64_t count =
                    std::int64_t(read_s4(bytes, header + 8)) - read_s4(bytes, header + 4) + 1;
                // Compares the count with the entries that fit in the remaining bytes, dividing
                // rather than multiplying so the test cannot overflow. Every read in the loop
                // below is then in bounds.
                if (std::uint64_t(count) > (n - header - 12) / 4)
                    return std::nullopt;
                for (std::int64_t k = 0; k < count; ++k)
                    if (!add(std::int64_t(p) + read_s4(bytes, header + 12 + std::size_t(k) * 4)))
                        return std::nullopt;
            } else {
                const std::int64_t pairs = read_s4(bytes, header + 4);
                if (std::uint64_t(pairs) > (n - header - 8) / 8)
                    return std::nullopt;
                // Each pair is a four-byte key followed by a four-byte offset; the extra 4 skips
                // the key.
                for (std::int64_t k = 0; k < pairs; ++k)
                    if (!add(std::int64_t(p) + read_s4(bytes, header + 8 + std::size_t(k) * 8 + 4)))
                        return std::nullopt;
            }
        }
    }
    // patch looks positions up with binary_search, which needs this order.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Simulates the int constants on the operand stack over the unpatched bytes, collects foldable
// runs, and only then writes to code.code. Every early return leaves the method as it was, which
// is still correct, just unfolded.
void patch(Code& code, std::span<const std::uint8_t> unpatched, const ConstantPool& pool)
{
    // Both byte sequences are indexed with the same positions, so they must be equally long.
    if (unpatched.size() != code.code.size())
        return;
    const std::size_t n = unpatched.size();
    auto starts = insn_starts(unpatched);
    if (!starts)
        return;
    auto jump_targets = targets(unpatched, *starts, code.exception_table);
    if (!jump_targets)
        return;

    // Holds only the constants pushed since the last flush. Empty means nothing is known, not that
    // the real stack is empty.
    std::vector<Item> stack;
    std::vector<Candidate> candidates;
    // Ends all pending runs at end. Items are contiguous, since any instruction that neither
    // pushes nor folds causes a flush, so each item's bytes stop where the next one starts. A
    // single push is dropped because there is nothing to gain from it.
    auto flush = [&](std::uint32_t end) {
        for (std::size_t k = 0; k < stack.size(); ++k) {
            const std::uint32_t run_end = k + 1 < stack.size() ? stack[k + 1].start : end;
            if (stack[k].count >= 2)
                candidates.push_back({ stack[k].start, run_end - stack[k].start, stack[k].value });
        }
        stack.clear();
    };
    // ldc also loads strings, floats and classes; any tag but Integer gives none, and the
    // instruction then ends the run.
    auto int_constant = [&](std::uint32_t index) -> std::optional<std::int32_t> {
        auto entry = pool.get(index);
        if (!entry || (*entry)->tag != ConstantTag::Integer)
            return std::nullopt;
        return (*entry)->integer;
    };

    for (std::uint32_t p : *starts) {
        // Flushing first keeps a jump from landing inside a rewritten run. A new run may still
        // start exactly at the target.
        if (std::binary_search(jump_targets->begin(), jump_targets->end(), p))
            flush(p);
        const std::uint8_t op = unpatched[p];
        // The last instruction's operands may run past the end; such an
        // instruction folds nothing.
        const bool whole = std::size_t(p) + *insn_len(unpatched, p) <= n;
        std::optional<std::int32_t> pushed;
        if (op >= op_iconst_m1 && op <= op_iconst_5)
            pushed = std::int32_t(op) - op_iconst_0;
        else if (op == op_bipush && whole)
            pushed = static_cast<std::int8_t>(unpatched[p + 1]);
        else if (op == op_sipush && whole)
            pushed = read_s2(unpatched, p + 1);
        else if (op == op_ldc && whole)
            pushed = int_constant(unpatched[p + 1]);
        else if (op == op_ldc_w && whole)
            pushed = int_constant((std::uint32_t(unpatched[p + 1]) << 8) | unpatched[p + 2]);
        if (pushed) {
            // For bipush 10, bipush 20, imul, iconst_5, iadd the stack goes 10; 10, 20; 200; 200,
            // 5; 205. The final item starts at the first push with count 5 and spans 7 bytes.
            stack.push_back({ p, *pushed, 1 });
            continue;
        }
        if (is_binary(op) && stack.size() >= 2) {
            // The top of the stack is the right-hand operand, which matters for subtraction,
            // division and shifts.
            const Item b = stack[stack.size() - 1];
            const Item a = stack[stack.size() - 2];
            // A division by zero is not folded and falls through to the flush, leaving the
            // instruction in place to throw.
            if (auto r = fold_binary(op, a.value, b.value)) {
                stack.pop_back();
                stack.back() = { a.start, *r, a.count + b.count + 1 };
                continue;
            }
        } else if ((op == op_ineg || op == op_i2b || op == op_i2c || op == op_i2s) && !stack.empty()) {
            Item& top = stack.back();
            const auto u = static_cast<std::uint32_t>(top.value);
            // The narrowing follows Java: 200 becomes -56 under i2b, -1 becomes 65535 under i2c,
            // and 40000 becomes -25536 under i2s. Negating the smallest int gives itself.
            switch (op) {
            case op_ineg: top.value = static_cast<std::int32_t>(0u - u); break;
            case op_i2b: top.value = static_cast<std::int8_t>(u & 0xFF); break;
            case op_i2c: top.value = static_cast<std::int32_t>(u & 0xFFFF); break;
            default: top.value = static_cast<std::int16_t>(u & 0xFFFF); break;
            }
            top.count += 1;
            continue;
        }
        // Any other instruction ends the run just before itself. It finds the same values on the
        // stack, pushed by the rewritten code.
        flush(p);
    }
    flush(static_cast<std::uint32_t>(n));

    for (const Candidate& c : candidates) {
        // The length is stored in a single byte.
        if (c.length >= 256)
            continue;
        // Compares the whole run, so one byte changed by an earlier patch is enough to leave it
        // alone.
        if (!std::equal(unpatched.begin() + c.start, unpatched.begin() + c.start + c.length,
                code.code.begin() + c.start))
            continue;
        const auto v = static_cast<std::uint32_t>(c.value);
        std::vector<std::uint8_t>& b = code.code;
        // Opcode, length and four value bytes need 6. The 7-byte run for 205 becomes the opcode,
        // 7, 00 00 00 CD; its last byte stays and is jumped over.
        if (c.length >= 6) {
            b[c.start] = op_zrv_const32;
            b[c.start + 1] = static_cast<std::uint8_t>(c.length);
            put_be(b, c.start + 2, v, 4);
        } else if (c.value >= -32768 && c.value <= 32767 && c.length >= 4) {
            // Runs of 4 or 5 bytes have room for a 16-bit value only; wider values stay unfolded.
            // bipush 100, bipush 100, imul becomes the opcode, 5, 27 10 for 10000, with one old
            // byte left over.
            b[c.start] = op_zrv_const16;
            b[c.start + 1] = static_cast<std::uint8_t>(c.length);
            put_be(b, c.start + 2, v, 2);
        } else if (c.value >= -32768 && c.value <= 32767 && c.length == 3) {
            // Exactly an sipush's size: the plain instruction, which the run
            // planner pairs with the operation after it like any other.
            b[c.start] = op_sipush;
            // iconst_2, iconst_3, iadd becomes a push of 00 05. Two-byte runs match no branch and
            // are left unchanged.
            put_be(b, c.start + 1, v, 2);
        }
    }
}

} // namespace zrv::constfold
