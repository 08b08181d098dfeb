// vm/bytecode: the opcode tables, Java's exact arithmetic and conversions, and
// the one-time soundness check of a method's code (see interp.h).
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "classfile/classfile.h"
#include "vm/interp.h"

namespace zrv::interp {

namespace {

struct OpInfo {
    std::string_view name;
    std::uint32_t length = 0;
    bool known = false;
};

constexpr std::array<OpInfo, 256> make_op_table()
{
    std::array<OpInfo, 256> table {};
#define OP(name, code, length, meaning) table[code] = OpInfo { #name, length, true };
#include "vm/opcodes.def"
    return table;
}

constexpr std::array<OpInfo, 256> OP_TABLE = make_op_table();

} // namespace

std::string_view opcode_name(std::uint8_t opcode) { return OP_TABLE[opcode].name; }
std::uint32_t opcode_length(std::uint8_t opcode) { return OP_TABLE[opcode].length; }
bool opcode_known(std::uint8_t opcode) { return OP_TABLE[opcode].known; }

// ---------------------------------------------------------------- code check

namespace {

std::int32_t read_s4(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::int32_t>((std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) |
        (std::uint32_t(b[at + 2]) << 8) | std::uint32_t(b[at + 3]));
}

std::uint16_t read_u2(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

std::string at_text(std::size_t pc)
{
    return " at " + std::to_string(pc);
}

bool is_load_or_store(std::uint8_t op)
{
    return (op >= op_iload && op <= op_aload) || (op >= op_istore && op <= op_astore);
}

} // namespace

std::optional<std::string> check_code(const Code& code, std::size_t pool_size)
{
    const std::vector<std::uint8_t>& b = code.code;
    const std::size_t n = b.size();
    const std::size_t max_locals = code.max_locals;
    if (n == 0)
        return "empty code";
    if (n > 0xFFFFFFF0u)
        return "code too long";

    std::vector<std::uint8_t> start(n, 0);
    std::vector<std::int64_t> targets;
    auto local_ok = [&](std::size_t index) { return index < max_locals; };

    std::size_t p = 0;
    while (p < n) {
        start[p] = 1;
        const std::uint8_t op = b[p];
        std::size_t len = opcode_length(op);
        std::size_t next = 0;
        bool falls = true;
        std::optional<std::size_t> local;
        std::optional<std::size_t> pool_index;

        switch (op) {
        case op_tableswitch:
        case op_lookupswitch: {
            std::size_t at = (p + 4) & ~std::size_t(3);
            if (at + 8 > n)
                return "switch runs past the end" + at_text(p);
            std::int32_t def = read_s4(b, at);
            targets.push_back(std::int64_t(p) + def);
            if (op == op_tableswitch) {
                if (at + 12 > n)
                    return "switch runs past the end" + at_text(p);
                std::int64_t low = read_s4(b, at + 4), high = read_s4(b, at + 8);
                if (high < low)
                    return "tableswitch high below low" + at_text(p);
                std::int64_t count = high - low + 1;
                if (std::uint64_t(count) > (n - at - 12) / 4)
                    return "switch runs past the end" + at_text(p);
                for (std::int64_t k = 0; k < count; ++k)
                    targets.push_back(std::int64_t(p) + read_s4(b, at + 12 + std::size_t(k) * 4));
                len = at + 12 + std::size_t(count) * 4 - p;
            } else {
                std::int64_t pairs = read_s4(b, at + 4);
                if (pairs < 0)
                    pairs = 0;
                if (std::uint64_t(pairs) > (n - at - 8) / 8)
                    return "switch runs past the end" + at_text(p);
                for (std::int64_t k = 0; k < pairs; ++k)
                    targets.push_back(std::int64_t(p) + read_s4(b, at + 8 + std::size_t(k) * 8 + 4));
                len = at + 8 + std::size_t(pairs) * 8 - p;
            }
            falls = false;
            break;
        }
        case op_wide: {
            if (p + 1 >= n)
                return "wide runs past the end" + at_text(p);
            std::uint8_t inner = b[p + 1];
            if (is_load_or_store(inner) || inner == op_ret)
                len = 4;
            else if (inner == op_iinc)
                len = 6;
            else
                return "bad wide opcode" + at_text(p);
            if (p + len > n)
                return "instruction runs past the end" + at_text(p);
            local = read_u2(b, p + 2);
            if (inner == op_ret)
                falls = false;
            break;
        }
        case op_zrv_const8:
        case op_zrv_const16:
        case op_zrv_const32: {
            if (p + len > n)
                return "instruction runs past the end" + at_text(p);
            std::size_t skip = b[p + 1];
            if (skip < len || p + skip > n)
                return "bad folded-constant length" + at_text(p);
            next = p + skip;
            break;
        }
        case op_zrv_scan: {
            const FastScan* scan = nullptr;
            for (const FastScan& s : code.fast_scans)
                if (s.start == p)
                    scan = &s;
            if (!scan) {
                // Raises VerifyError when it runs; nothing follows it.
                len = 1;
                falls = false;
                break;
            }
            len = scan->replaced_opcode == op_aload ? 2 : 1;
            if (!local_ok(scan->array_local) || !local_ok(scan->index_local) || !local_ok(scan->value_local))
                return "scan loop local out of range" + at_text(p);
            if (scan->field_ref >= pool_size)
                return "constant index out of range" + at_text(p);
            targets.push_back(scan->found);
            targets.push_back(scan->exit);
            break;
        }
        case op_zrv_getfield:
        case op_zrv_putfield:
        case op_zrv_getstatic:
        case op_zrv_putstatic:
        case op_zrv_invokevirtual:
        case op_zrv_invokeinterface: {
            // Only the loop writes these, naming a quick site it has made
            // for the method; in a class file they would name none.
            static const char* hex = "0123456789abcdef";
            return std::string("reserved opcode 0x") + hex[op >> 4] + hex[op & 15] + at_text(p);
        }
        default:
            if (!opcode_known(op)) {
                // Unknown opcodes raise VerifyError when they run.
                len = 1;
                falls = false;
                break;
            }
            break;
        }

        if (p + len > n)
            return "instruction runs past the end" + at_text(p);

        switch (op) {
        case op_ldc:
            pool_index = b[p + 1];
            break;
        case op_ldc_w: case op_ldc2_w:
        case op_getstatic: case op_putstatic: case op_getfield: case op_putfield:
        case op_invokevirtual: case op_invokespecial: case op_invokestatic: case op_invokeinterface:
        case op_new: case op_anewarray: case op_checkcast: case op_instanceof:
            pool_index = read_u2(b, p + 1);
            break;
        case op_multianewarray:
            pool_index = read_u2(b, p + 1);
            if (b[p + 3] == 0)
                return "multianewarray without dimensions" + at_text(p);
            break;
        case op_iload: case op_lload: case op_fload: case op_dload: case op_aload:
        case op_istore: case op_lstore: case op_fstore: case op_dstore: case op_astore:
        case op_iinc:
            local = b[p + 1];
            break;
        case op_ret:
            local = b[p + 1];
            falls = false;
            break;
        case op_ifeq: case op_ifne: case op_iflt: case op_ifge: case op_ifgt: case op_ifle:
        case op_if_icmpeq: case op_if_icmpne: case op_if_icmplt: case op_if_icmpge:
        case op_if_icmpgt: case op_if_icmple: case op_if_acmpeq: case op_if_acmpne:
        case op_ifnull: case op_ifnonnull: case op_jsr:
            targets.push_back(std::int64_t(p) + static_cast<std::int16_t>(read_u2(b, p + 1)));
            break;
        case op_goto:
            targets.push_back(std::int64_t(p) + static_cast<std::int16_t>(read_u2(b, p + 1)));
            falls = false;
            break;
        case op_goto_w:
            targets.push_back(std::int64_t(p) + read_s4(b, p + 1));
            falls = false;
            break;
        case op_jsr_w:
            targets.push_back(std::int64_t(p) + read_s4(b, p + 1));
            break;
        case op_ireturn: case op_lreturn: case op_freturn: case op_dreturn: case op_areturn:
        case op_return: case op_athrow: case op_invokedynamic:
            falls = false;
            break;
        default:
            if (op >= op_iload_0 && op <= op_aload_3)
                local = (op - op_iload_0) % 4;
            else if (op >= op_istore_0 && op <= op_astore_3)
                local = (op - op_istore_0) % 4;
            break;
        }
        if (local && !local_ok(*local))
            return "local " + std::to_string(*local) + " out of range" + at_text(p);
        if (pool_index && *pool_index >= pool_size)
            return "constant index " + std::to_string(*pool_index) + " out of range" + at_text(p);

        if (next == 0)
            next = p + len;
        if (falls && next >= n)
            return "code falls off its end" + at_text(p);
        p = next;
    }

    for (std::int64_t t : targets)
        if (t < 0 || std::uint64_t(t) >= n || !start[std::size_t(t)])
            return "branch target " + std::to_string(t) + " is not an instruction";
    for (const ExceptionEntry& e : code.exception_table) {
        if (e.start_pc >= e.end_pc)
            continue; // never applies
        if (e.handler_pc >= n || !start[e.handler_pc])
            return "handler " + std::to_string(e.handler_pc) + " is not an instruction";
    }
    return std::nullopt;
}

} // namespace zrv::interp
