// vm/bytecode: the opcode tables, Java's exact arithmetic and conversions, and
// the one-time soundness check of a method's code (see interp.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "classfile/classfile.h"
#include "vm/class.h"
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
    // The class-file format's own limit (JVMS 4.7.3); the loop's run
    // lengths are counted in 16 bits.
    if (n > 0xFFFF)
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
        case op_zrv_cmp_short:
        case op_zrv_iload_xaload:
        case op_zrv_iload_0_xaload:
        case op_zrv_iload_1_xaload:
        case op_zrv_iload_2_xaload:
        case op_zrv_iload_3_xaload:
        case op_zrv_cmp_load_equal:
        case op_zrv_cmp_load_lt:
        case op_zrv_cmp_load_ge:
        case op_zrv_cmp_load_gt:
        case op_zrv_cmp_load_le:
        case op_zrv_cmp_load_n_equal:
        case op_zrv_cmp_load_n_lt:
        case op_zrv_cmp_load_n_ge:
        case op_zrv_cmp_load_n_gt:
        case op_zrv_cmp_load_n_le:
        case op_zrv_cmp_const:
        case op_zrv_cmp_iconst:
        case op_zrv_ldc_op:
        case op_zrv_ldc_w_op:
        case op_zrv_load_xastore:
        case op_zrv_const_xastore:
        case op_zrv_mul_add:
        case op_zrv_aload0_dup:
        case op_zrv_store_wide_load:
        case op_zrv_store_wide_load_n:
        case op_zrv_iload_iload:
        case op_zrv_iload_iload_n:
        case op_zrv_bipush_int_op:
        case op_zrv_sipush_int_op:
        case op_zrv_iload_int_op:
        case op_zrv_ldc_number:
        case op_zrv_ldc_w_number:
        case op_zrv_store_load:
        case op_zrv_store_load_n:
        case op_zrv_iinc_goto:
        case op_zrv_real_load_op:
        case op_zrv_load_load:
        case op_zrv_load_load_n:
        case op_zrv_aload0_getfield:
        case op_zrv_goto:
        case op_zrv_getfield:
        case op_zrv_putfield:
        case op_zrv_getstatic:
        case op_zrv_getstatic_load:
        case op_zrv_getstatic_element:
        case op_zrv_putstatic:
        case op_zrv_invokevirtual:
        case op_zrv_invokeinterface:
        case op_zrv_invokestatic:
        case op_zrv_invokespecial: {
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

// ---------------------------------------------------------------- run planning

namespace {

// An instruction's effect on the operand stack, counted in entries (a long
// or double is one): the most entries it reads or takes below the depth it
// starts at, the least and the most its net change, and whether it ends its
// run. Calls count nothing here: they check their arguments themselves, and
// what they return is pushed into the run that follows.
struct StackEffect {
    int takes = 0;
    int net_low = 0;
    int net_high = 0;
    bool ends_run = false;
};

constexpr StackEffect flows(int takes, int net) { return { takes, net, net, false }; }
constexpr StackEffect ends(int takes, int net) { return { takes, net, net, true }; }

// Whole ranges of opcodes with one effect, in opcode order.
struct RangeEffect {
    std::uint8_t first;
    std::uint8_t last;
    StackEffect effect;
};
constexpr RangeEffect RANGE_EFFECTS[] = {
    { op_aconst_null, op_aload_3, flows(0, 1) }, // constants and loads
    { op_iaload, op_saload, flows(2, -1) },
    { op_istore, op_astore_3, flows(1, -1) },
    { op_iastore, op_sastore, flows(3, -3) },
    { op_iadd, op_drem, flows(2, -1) },
    { op_ineg, op_dneg, flows(1, 0) },
    { op_ishl, op_lxor, flows(2, -1) },
    { op_i2l, op_i2s, flows(1, 0) },
    { op_lcmp, op_dcmpg, flows(2, -1) },
    { op_ifeq, op_ifle, ends(1, -1) },
    { op_if_icmpeq, op_if_acmpne, ends(2, -2) },
    { op_ireturn, op_areturn, ends(1, -1) },
};

StackEffect stack_effect(const Code& code, std::size_t p)
{
    const std::uint8_t op = code.code[p];
    for (const RangeEffect& range : RANGE_EFFECTS)
        if (op >= range.first && op <= range.last)
            return range.effect;
    switch (op) {
    case op_nop: case op_iinc:
        return flows(0, 0);
    case op_pop:
        return flows(1, -1);
    // The category forms move one or two entries by the values' kinds at run
    // time, and the bound counts both ways. Counted within longer runs, that
    // doubt adds up over every such form until the run no longer fits
    // max_stack and goes careful as a whole: each ends its run instead, and
    // the next run's bound is exact again. Where the planner knows the kinds
    // (category_effects below) the form gets its exact effect and goes on.
    case op_pop2:
        return { 2, -2, -1, true };
    case op_dup:
        return flows(1, 1);
    case op_dup_x1:
        return flows(2, 1);
    case op_dup_x2:
        return flows(3, 1);
    case op_dup2:
        return { 2, 1, 2, true };
    case op_dup2_x1:
        return { 3, 1, 2, true };
    case op_dup2_x2:
        return { 4, 1, 2, true };
    case op_swap:
        return flows(2, 0);
    case op_goto: case op_goto_w: case op_ret: case op_return:
        return ends(0, 0);
    case op_jsr: case op_jsr_w:
        return ends(0, 1);
    case op_tableswitch: case op_lookupswitch: case op_ifnull: case op_ifnonnull: case op_athrow:
        return ends(1, -1);
    case op_getstatic: case op_zrv_getstatic: case op_zrv_getstatic_load: case op_zrv_getstatic_element:
    case op_new: case op_zrv_ldc_number: case op_zrv_ldc_w_number:
        return flows(0, 1);
    case op_putstatic: case op_zrv_putstatic: case op_monitorenter: case op_monitorexit:
        return flows(1, -1);
    case op_getfield: case op_zrv_getfield: case op_newarray: case op_anewarray: case op_arraylength:
    case op_checkcast: case op_instanceof:
        return flows(1, 0);
    case op_putfield: case op_zrv_putfield:
        return flows(2, -2);
    case op_multianewarray: {
        const int dimensions = code.code[p + 3];
        return flows(dimensions, 1 - dimensions);
    }
    case op_wide: {
        const std::uint8_t inner = code.code[p + 1];
        if (inner >= op_iload && inner <= op_aload)
            return flows(0, 1);
        if (inner >= op_istore && inner <= op_astore)
            return flows(1, -1);
        return inner == op_ret ? ends(0, 0) : flows(0, 0);
    }
    case op_zrv_const16: case op_zrv_const32:
        return flows(0, 1);
    case op_zrv_scan: // the fallback pushes the array
        return { 0, 0, 1, true };
    default: // calls, and the codes that raise VerifyError
        return ends(0, 0);
    }
}

// Where the instruction after the one at p starts, as check_code walks the
// code (a folded constant skips the code it replaced).
std::size_t next_instruction(const Code& code, std::size_t p)
{
    const std::uint8_t op = code.code[p];
    switch (op) {
    case op_tableswitch: {
        const std::size_t at = (p + 4) & ~std::size_t(3);
        const std::int64_t low = read_s4(code.code, at + 4), high = read_s4(code.code, at + 8);
        return at + 12 + std::size_t(high - low + 1) * 4;
    }
    case op_lookupswitch: {
        const std::size_t at = (p + 4) & ~std::size_t(3);
        const std::int64_t pairs = read_s4(code.code, at + 4);
        return at + 8 + std::size_t(pairs > 0 ? pairs : 0) * 8;
    }
    case op_wide:
        return p + (code.code[p + 1] == op_iinc ? 6 : 4);
    case op_zrv_const16: case op_zrv_const32:
        return p + code.code[p + 1];
    case op_zrv_scan:
        for (const FastScan& s : code.fast_scans)
            if (s.start == p)
                return p + (s.replaced_opcode == op_aload ? 2 : 1);
        return p + 1;
    default:
        return p + (opcode_known(op) ? opcode_length(op) : 1);
    }
}

// Where the branch at p goes, for the branches with one target (if*, goto,
// jsr and their wide and private forms); nothing for every other
// instruction.
std::optional<std::int64_t> branch_target(const Code& code, std::size_t p)
{
    const std::uint8_t op = code.code[p];
    if ((op >= op_ifeq && op <= op_jsr) || op == op_ifnull || op == op_ifnonnull || op == op_zrv_goto)
        return std::int64_t(p) + static_cast<std::int16_t>(read_u2(code.code, p + 1));
    if (op == op_goto_w || op == op_jsr_w)
        return std::int64_t(p) + read_s4(code.code, p + 1);
    return std::nullopt;
}

// Where control reaches an instruction other than from the one before it:
// branch, jsr and switch targets, the return points of jsr (ret goes back
// there), the places a scan loop's native run ends, and handlers.
std::vector<std::uint8_t> jump_targets(const Code& code, const std::vector<std::uint32_t>& starts)
{
    const std::vector<std::uint8_t>& b = code.code;
    const std::size_t n = b.size();
    std::vector<std::uint8_t> reached(n, 0);
    auto mark = [&](std::int64_t at) {
        if (at >= 0 && std::uint64_t(at) < n)
            reached[std::size_t(at)] = 1;
    };
    for (const std::uint32_t p : starts) {
        const std::uint8_t op = b[p];
        const std::int64_t here = p;
        if (const auto target = branch_target(code, p)) {
            mark(*target);
        } else if (op == op_tableswitch || op == op_lookupswitch) {
            const std::size_t at = (p + 4) & ~std::size_t(3);
            mark(here + read_s4(b, at));
            if (op == op_tableswitch) {
                const std::int64_t count = std::int64_t(read_s4(b, at + 8)) - read_s4(b, at + 4) + 1;
                for (std::int64_t k = 0; k < count; ++k)
                    mark(here + read_s4(b, at + 12 + std::size_t(k) * 4));
            } else {
                const std::int64_t pairs = read_s4(b, at + 4);
                for (std::int64_t k = 0; k < pairs; ++k)
                    mark(here + read_s4(b, at + 8 + std::size_t(k) * 8 + 4));
            }
        } else if (op == op_zrv_scan) {
            for (const FastScan& s : code.fast_scans)
                if (s.start == p) {
                    mark(s.found);
                    mark(s.exit);
                }
        }
        if (op == op_jsr || op == op_jsr_w)
            mark(std::int64_t(next_instruction(code, p)));
    }
    for (const ExceptionEntry& e : code.exception_table)
        mark(e.handler_pc);
    return reached;
}

// What the planner can be sure of about an operand stack entry: that it
// holds a long or double (Wide), that it does not (Narrow), or nothing.
enum class Category : std::uint8_t { Unknown, Narrow, Wide };

// The kind that the loop's own handler of `op` writes into the entry it
// pushes, whatever its operands and locals hold (code is not verified, so a
// local or an array may hold another kind than the opcode names). Not the
// int, long, float and double operations that write the payload alone
// (their entry keeps the deeper operand's tag), nor the array loads (an
// array of another kind answers its element as its own kind has it), nor
// what copies an entry (aload, wide loads) or reads the constant pool.
Category fixed_kind(std::uint8_t op)
{
    if ((op >= op_iload_0 && op <= op_iload_3) || (op >= op_fload_0 && op <= op_fload_3))
        return Category::Narrow;
    if ((op >= op_lload_0 && op <= op_lload_3) || (op >= op_dload_0 && op <= op_dload_3))
        return Category::Wide;
    switch (op) {
    case op_aconst_null: case op_iconst_m1: case op_iconst_0: case op_iconst_1: case op_iconst_2:
    case op_iconst_3: case op_iconst_4: case op_iconst_5: case op_fconst_0: case op_fconst_1: case op_fconst_2:
    case op_bipush: case op_sipush: case op_iload: case op_fload:
    case op_zrv_const16: case op_zrv_const32:
    case op_idiv: case op_irem: case op_fneg:
    case op_i2f: case op_l2i: case op_l2f: case op_f2i: case op_d2i: case op_d2f: case op_i2b: case op_i2c: case op_i2s:
    case op_lcmp: case op_fcmpl: case op_fcmpg: case op_dcmpl: case op_dcmpg:
    case op_arraylength:
        return Category::Narrow;
    case op_lconst_0: case op_lconst_1: case op_dconst_0: case op_dconst_1: case op_lload: case op_dload:
    case op_ldiv: case op_lrem: case op_dneg:
    case op_i2l: case op_i2d: case op_l2d: case op_f2l: case op_f2d: case op_d2l:
        return Category::Wide;
    default:
        return Category::Unknown;
    }
}

// The operations whose handler writes the result's payload into the deeper
// operand's entry (or the operand's own), which so keeps its tag.
bool keeps_deeper_entry(std::uint8_t op)
{
    switch (op) {
    case op_idiv: case op_ldiv: case op_irem: case op_lrem: // push a new entry
        return false;
    default:
        return (op >= op_iadd && op <= op_lneg) || (op >= op_ishl && op <= op_lxor);
    }
}

// The kinds of the operand stack's top entries along one straight line of
// code, as far as the planner knows them; deeper entries are unknown.
class KindTracker {
public:
    void forget() { entries_.clear(); }
    // The entry `depth` below the top (0 is the top).
    Category at(int depth) const
    {
        return std::size_t(depth) < entries_.size() ? entries_[entries_.size() - 1 - std::size_t(depth)]
                                                    : Category::Unknown;
    }
    void pop(int count)
    {
        entries_.resize(entries_.size() - std::min(entries_.size(), std::size_t(count)));
    }
    void push(Category kind) { entries_.push_back(kind); }
    // Takes the top `take` entries and pushes them again in `order`
    // (indexes into the taken ones, deepest first).
    void shuffle(int take, const std::vector<std::uint8_t>& order)
    {
        std::array<Category, 4> taken {};
        for (int k = 0; k < take; ++k)
            taken[std::size_t(k)] = at(take - 1 - k);
        pop(take);
        for (const std::uint8_t k : order)
            push(taken[k]);
    }

private:
    std::vector<Category> entries_; // deepest first
};

// A shuffle of entries whose form the planner knows.
struct Shuffle {
    int take;
    std::vector<std::uint8_t> order;
};

// The form the handler of a stack shuffle takes by the kinds of the entries
// it looks at, or none when one of those is unknown.
std::optional<Shuffle> shuffle_form(std::uint8_t op, const KindTracker& stack)
{
    auto wide = [&](int depth) -> std::optional<bool> {
        const Category kind = stack.at(depth);
        if (kind == Category::Unknown)
            return std::nullopt;
        return kind == Category::Wide;
    };
    switch (op) {
    case op_dup:
        return Shuffle { 1, { 0, 0 } };
    case op_dup_x1:
        return Shuffle { 2, { 1, 0, 1 } };
    case op_swap:
        return Shuffle { 2, { 1, 0 } };
    case op_dup_x2: {
        const auto b = wide(1);
        if (!b)
            return std::nullopt;
        return *b ? Shuffle { 2, { 1, 0, 1 } } : Shuffle { 3, { 2, 0, 1, 2 } };
    }
    case op_pop2: {
        const auto a = wide(0);
        if (!a)
            return std::nullopt;
        return *a ? Shuffle { 1, {} } : Shuffle { 2, {} };
    }
    case op_dup2: {
        const auto a = wide(0);
        if (!a)
            return std::nullopt;
        return *a ? Shuffle { 1, { 0, 0 } } : Shuffle { 2, { 0, 1, 0, 1 } };
    }
    case op_dup2_x1: {
        const auto a = wide(0);
        if (!a)
            return std::nullopt;
        return *a ? Shuffle { 2, { 1, 0, 1 } } : Shuffle { 3, { 1, 2, 0, 1, 2 } };
    }
    case op_dup2_x2: {
        const auto a = wide(0);
        if (!a)
            return std::nullopt;
        const auto under = wide(*a ? 1 : 2); // the entry the handler looks at next
        if (!under)
            return std::nullopt;
        if (*a)
            return *under ? Shuffle { 2, { 1, 0, 1 } } : Shuffle { 3, { 2, 0, 1, 2 } };
        return *under ? Shuffle { 3, { 1, 2, 0, 1, 2 } } : Shuffle { 4, { 2, 3, 0, 1, 2, 3 } };
    }
    default:
        return std::nullopt;
    }
}

bool is_category_form(std::uint8_t op)
{
    return op == op_pop2 || op == op_dup2 || op == op_dup2_x1 || op == op_dup2_x2;
}

// The compare-and-branch form of iload, a second int operand and an
// if_icmp in a row, or 0. With an int load as the second operand (two-byte
// or one-byte) the forms are numbered by the if_icmp's condition, except
// that if_icmpeq and if_icmpne, seldom a loop's test, share one form that
// reads which from the if_icmp; a constant second operand (bipush, sipush,
// an iconst), seldom in the hottest tests, has one form for every
// condition, which reads it from the if_icmp (and so leaves opcodes for the
// getstatic forms).
std::uint8_t compare_form(std::uint8_t first, std::uint8_t second, std::uint8_t third)
{
    if (first != op_iload || third < op_if_icmpeq || third > op_if_icmple)
        return 0;
    const int condition = third <= op_if_icmpne ? 0 : third - op_if_icmpne;
    if (second == op_iload)
        return std::uint8_t(op_zrv_cmp_load_equal + condition);
    if (second >= op_iload_0 && second <= op_iload_3)
        return std::uint8_t(op_zrv_cmp_load_n_equal + condition);
    if (second == op_bipush)
        return op_zrv_cmp_const;
    if (second == op_sipush)
        return op_zrv_cmp_short;
    if (second >= op_iconst_m1 && second <= op_iconst_5)
        return op_zrv_cmp_iconst;
    return 0;
}
static_assert(op_zrv_cmp_load_le - op_zrv_cmp_load_equal == op_if_icmple - op_if_icmpne);
static_assert(op_zrv_cmp_load_n_equal == op_zrv_cmp_load_le + 1 && op_zrv_cmp_load_n_le - op_zrv_cmp_load_n_equal == 4);

// The pair of an int load and the array element load after it that takes
// the value as its index, or 0.
std::uint8_t element_form(std::uint8_t first, std::uint8_t second)
{
    if (second < op_iaload || second > op_saload)
        return 0;
    if (first == op_iload)
        return op_zrv_iload_xaload;
    if (first >= op_iload_0 && first <= op_iload_3)
        return std::uint8_t(op_zrv_iload_0_xaload + (first - op_iload_0));
    return 0;
}
static_assert(op_zrv_iload_3_xaload - op_zrv_iload_0_xaload == op_iload_3 - op_iload_0);

// The pair of an int or float load and the array store after it that takes
// the value (int into an int, byte, char or short array, float into a float
// array), or 0.
std::uint8_t store_form(std::uint8_t first, std::uint8_t second)
{
    const bool int_store = second == op_iastore || (second >= op_bastore && second <= op_sastore);
    if ((first == op_iload && int_store) || (first == op_fload && second == op_fastore))
        return op_zrv_load_xastore;
    return 0;
}

// The form of an array in a local, an index in a local, a small constant
// and the int, byte, char or short store of the constant (flags[i] = true,
// grid[i] = 0), or 0; only with the two-byte loads, whose local numbers the
// form reads where they are.
std::uint8_t constant_store_form(std::uint8_t first, std::uint8_t second, std::uint8_t third, std::uint8_t fourth)
{
    const bool int_store = fourth == op_iastore || (fourth >= op_bastore && fourth <= op_sastore);
    if (first == op_aload && second == op_iload && third >= op_iconst_m1 && third <= op_iconst_5 && int_store)
        return op_zrv_const_xastore;
    return 0;
}

// The pair of a float or double multiply and the add or subtract of its kind
// after it, which takes the product as its second operand (c + a * b), or
// 0. The pair rounds the product before the sum, as the two instructions do.
std::uint8_t product_form(std::uint8_t first, std::uint8_t second)
{
    if ((first == op_fmul && (second == op_fadd || second == op_fsub)) ||
        (first == op_dmul && (second == op_dadd || second == op_dsub)))
        return op_zrv_mul_add;
    return 0;
}

// The int operations a constant or an int load pairs with: those that
// cannot throw, so that the pair never leaves the loop.
bool takes_int_operand(std::uint8_t op)
{
    switch (op) {
    case op_iadd: case op_isub: case op_imul: case op_iand: case op_ior: case op_ixor:
    case op_ishl: case op_ishr: case op_iushr:
        return true;
    default:
        return false;
    }
}

// Whether a float or double load pairs with the real operation after it:
// only one of its own kind, since the one pair opcode serves both and the
// operation's opcode alone says which (the real operations never throw, so
// the pair never leaves the loop).
bool takes_real_operand(std::uint8_t load, std::uint8_t op)
{
    switch (op) {
    case op_fadd: case op_fsub: case op_fmul: case op_fdiv: case op_frem:
        return load == op_fload;
    case op_dadd: case op_dsub: case op_dmul: case op_ddiv: case op_drem:
        return load == op_dload;
    default:
        return false;
    }
}

// Whether the number constant `k` is the second operand the operation after
// its ldc takes: an operation of the constant's own kind that cannot throw
// with it (a long division or remainder only by a constant other than 0),
// so that the pair never leaves the loop.
bool takes_constant(const CpSlot& k, std::uint8_t op)
{
    switch (k.tag) {
    case Tag::Int:
        return takes_int_operand(op);
    case Tag::Float:
        return op == op_fadd || op == op_fsub || op == op_fmul || op == op_fdiv;
    case Tag::Long:
        switch (op) {
        case op_ladd: case op_lsub: case op_lmul: case op_land: case op_lor: case op_lxor:
            return true;
        case op_ldiv: case op_lrem:
            return k.bits != 0;
        default:
            return false;
        }
    case Tag::Double:
        return op == op_dadd || op == op_dsub || op == op_dmul || op == op_ddiv;
    default:
        return false;
    }
}

// Puts the number constant at `index` of the class file's pool into its
// slot, as the first run of an ldc of it does; any other entry leaves the
// slot as it is.
void take_number(CpSlot& slot, const ConstantPool& numbers, std::uint32_t index)
{
    if (const auto constant = numbers.get(index))
        if (const auto number = number_constant(**constant))
            slot = CpSlot::of_constant(*number);
}

// The pair of an ldc, ldc_w or ldc2_w of a number constant and the
// operation after it that takes the number as its second operand, or 0.
// The number must be in its slot: the pair reads it there, and the ldc run
// alone (a careful step) is its quickened form, which does too; a number of
// `numbers` (the class file's pool) is put there now, as the ldc's first run
// would put it. ldc and ldc_w take the int and float constants, ldc2_w the
// long and double ones, as for the instructions alone.
std::uint8_t constant_form(const std::vector<std::uint8_t>& b, std::uint32_t p, std::uint8_t second,
    std::span<CpSlot> pool, const ConstantPool* numbers)
{
    const std::uint8_t first = b[p];
    if (first != op_ldc && first != op_ldc_w && first != op_ldc2_w)
        return 0;
    const std::uint32_t index = first == op_ldc ? b[p + 1] : read_u2(b, p + 1);
    if (index >= pool.size())
        return 0;
    if (numbers && pool[index].kind != CpSlot::Constant)
        take_number(pool[index], *numbers, index);
    if (pool[index].kind != CpSlot::Constant)
        return 0;
    const CpSlot& k = pool[index];
    const bool wide = k.tag == Tag::Long || k.tag == Tag::Double;
    if (wide != (first == op_ldc2_w) || !takes_constant(k, second))
        return 0;
    return first == op_ldc ? op_zrv_ldc_op : op_zrv_ldc_w_op;
}

// The pair form that two instructions in a row make, or 0 (fuse_pairs).
std::uint8_t pair_form(std::uint8_t first, std::uint8_t second)
{
    auto two_byte_load = [](std::uint8_t op) { return op >= op_iload && op <= op_aload; };
    auto one_byte_load = [](std::uint8_t op) { return op >= op_iload_0 && op <= op_aload_3; };
    auto two_byte_store = [](std::uint8_t op) { return op >= op_istore && op <= op_astore; };
    auto wide_store = [](std::uint8_t op) { return op == op_lstore || op == op_dstore; };
    if (first == op_iload && second == op_iload)
        return op_zrv_iload_iload;
    if (first == op_iload && second >= op_iload_0 && second <= op_iload_3)
        return op_zrv_iload_iload_n;
    if (two_byte_load(first) && two_byte_load(second))
        return op_zrv_load_load;
    if (two_byte_load(first) && one_byte_load(second))
        return op_zrv_load_load_n;
    if (two_byte_store(first) && two_byte_load(second))
        return wide_store(first) ? op_zrv_store_wide_load : op_zrv_store_load;
    if (two_byte_store(first) && one_byte_load(second))
        return wide_store(first) ? op_zrv_store_wide_load_n : op_zrv_store_load_n;
    if (first == op_bipush && takes_int_operand(second))
        return op_zrv_bipush_int_op;
    if (first == op_sipush && takes_int_operand(second))
        return op_zrv_sipush_int_op;
    if (first == op_iload && takes_int_operand(second))
        return op_zrv_iload_int_op;
    if (takes_real_operand(first, second))
        return op_zrv_real_load_op;
    if (first == op_aload_0 && second == op_getfield)
        return op_zrv_aload0_getfield;
    if (first == op_aload_0 && second == op_dup)
        return op_zrv_aload0_dup; // this.x += ...
    if (first == op_iinc && second == op_zrv_goto)
        return op_zrv_iinc_goto; // a goto the run goes on through, never one that ends it
    return 0;
}

// The pair forms that push a local's entry as it is, tag included, where
// the typed load alone would write its own kind.
bool copies_entries(std::uint8_t pair)
{
    switch (pair) {
    case op_zrv_load_load: case op_zrv_load_load_n: case op_zrv_store_load: case op_zrv_store_load_n:
    case op_zrv_store_wide_load: case op_zrv_store_wide_load_n:
        return true;
    default:
        return false;
    }
}

// Each instruction's effect on the stack, with the category forms' made
// exact where the kinds they look at are known: along each straight line of
// code (from wherever control comes in other than from the instruction
// before) the entries' kinds are followed from the instructions whose
// handlers fix them (fixed_kind) through the handlers that keep them. A load
// that may run inside a pair copying its local's entry (fuse_pairs) fixes
// nothing. A dup2_x2 whose second look is unknown still gets its exact net
// change.
std::vector<StackEffect> category_effects(const Code& code, const std::vector<std::uint32_t>& starts)
{
    const std::vector<std::uint8_t>& b = code.code;
    const std::vector<std::uint8_t> reached = jump_targets(code, starts);
    auto copied = [&](std::size_t k) {
        return (k > 0 && copies_entries(pair_form(b[starts[k - 1]], b[starts[k]]))) ||
            (k + 1 < starts.size() && copies_entries(pair_form(b[starts[k]], b[starts[k + 1]])));
    };
    std::vector<StackEffect> effects(b.size());
    KindTracker stack;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::uint32_t p = starts[k];
        const std::uint8_t op = b[p];
        StackEffect& e = effects[p];
        e = stack_effect(code, p);
        if (reached[p])
            stack.forget();
        if (const std::optional<Shuffle> form = shuffle_form(op, stack)) {
            e = flows(form->take, int(form->order.size()) - form->take);
            stack.shuffle(form->take, form->order);
        } else if (op == op_dup2_x2 && stack.at(0) != Category::Unknown) {
            // The top's kind alone gives the net change; the entry under it
            // decides only how deep the form reads.
            e = stack.at(0) == Category::Wide ? flows(3, 1) : flows(4, 2);
            stack.forget();
        } else if (const Category kind = fixed_kind(op); kind != Category::Unknown) {
            stack.pop(e.takes);
            stack.push(copied(k) ? Category::Unknown : kind);
        } else if (keeps_deeper_entry(op)) {
            stack.pop(e.takes - 1);
        } else if (e.ends_run || e.net_low != e.net_high || is_category_form(op) || op == op_dup_x2) {
            stack.forget();
        } else {
            stack.pop(e.takes);
            for (int pushed = 0; pushed < e.takes + e.net_low; ++pushed)
                stack.push(Category::Unknown);
        }
    }
    return effects;
}

// Marks the pairs of instructions the loop runs in one dispatch when their
// run was charged (two loads, a store and a load, aload_0 and getfield or
// dup, iinc
// and a goto inside a run, bipush, sipush or iload and the int operation
// that takes the value, fload or dload and the real operation of its kind,
// an int load and the array element load that takes it as its index, an
// int or float load and the array store that takes the value, fmul or dmul
// and the add or subtract of its kind that takes the product, an ldc of a
// number in the constant pool `pool` and the operation taking it), and
// the int compare-and-branch triples (iload, then iload, a one-byte iload,
// bipush or sipush, then if_icmp, which go before pairs): the first one's
// opcode becomes the pair's, its operands and the instructions after it stay
// as they are (a branch to them, and the careful one-by-one path, still find
// them). Pairs do not overlap.
// Loads never leave the loop, and the getfield after aload_0 and the
// element load or store after its index or value run on their own whenever
// the pair's fast path does not hold, so an exception is always raised at the instruction
// that causes it.
void fuse_pairs(std::vector<std::uint8_t>& b, const std::vector<std::uint32_t>& starts, std::span<CpSlot> pool,
    const ConstantPool* numbers)
{
    // Triples first: one often starts where a store and a load would pair
    // (x = ...; then the loop's test on x), and it saves more.
    std::vector<std::uint8_t> taken(starts.size(), 0);
    // A constant stored into an array element takes four instructions, the
    // first two of which would pair otherwise.
    for (std::size_t k = 0; k + 3 < starts.size(); ++k) {
        std::uint8_t& first = b[starts[k]];
        if (const std::uint8_t store =
                constant_store_form(first, b[starts[k + 1]], b[starts[k + 2]], b[starts[k + 3]])) {
            first = store;
            taken[k] = taken[k + 1] = taken[k + 2] = taken[k + 3] = 1;
            k += 3;
        }
    }
    for (std::size_t k = 0; k + 2 < starts.size(); ++k) {
        if (taken[k] || taken[k + 1] || taken[k + 2])
            continue;
        std::uint8_t& first = b[starts[k]];
        if (const std::uint8_t compare = compare_form(first, b[starts[k + 1]], b[starts[k + 2]])) {
            first = compare;
            taken[k] = taken[k + 1] = taken[k + 2] = 1;
            k += 2;
        }
    }
    // Then an index load and its element load, a value load and the array
    // store taking it, a multiply and the add taking the product: the array
    // reference (or the first operand) is often a local, whose load would
    // pair with the index load (or the value) instead and leave it to go
    // through the stack.
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        if (taken[k] || taken[k + 1])
            continue;
        std::uint8_t& first = b[starts[k]];
        const std::uint8_t second = b[starts[k + 1]];
        if (const std::uint8_t element = element_form(first, second) | store_form(first, second) |
                product_form(first, second)) {
            first = element;
            taken[k] = taken[k + 1] = 1;
            ++k;
        }
    }
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        if (taken[k] || taken[k + 1])
            continue;
        std::uint8_t& first = b[starts[k]];
        if (const std::uint8_t pair =
                pair_form(first, b[starts[k + 1]]) | constant_form(b, starts[k], b[starts[k + 1]], pool, numbers)) {
            first = pair;
            ++k;
        }
    }
}

// The bounds of the run from one instruction: how many instructions it
// charges, and the most entries it can take from below its start's depth
// (fall) and leave above it (rise).
struct Exact {
    std::uint32_t length = 0;
    int rise = 0;
    int fall = 0;
};

// Where a branch that ends its run can go on: its target, and the next
// instruction for a conditional one. Only these edges go on unchecked
// (Vm::run_frames: the loop's EDGE); every other run end starts its next
// run with the full check.
int edge_targets(const Code& code, std::uint32_t p, std::uint32_t next_start, std::uint32_t (&out)[2])
{
    const std::uint8_t op = code.code[p];
    const std::int64_t here = p;
    if ((op >= op_ifeq && op <= op_if_acmpne) || op == op_ifnull || op == op_ifnonnull) {
        out[0] = std::uint32_t(here + static_cast<std::int16_t>(read_u2(code.code, p + 1)));
        out[1] = next_start;
        return 2;
    }
    if (op == op_goto) {
        out[0] = std::uint32_t(here + static_cast<std::int16_t>(read_u2(code.code, p + 1)));
        return 1;
    }
    if (op == op_goto_w) {
        out[0] = std::uint32_t(here + read_s4(code.code, p + 1));
        return 1;
    }
    return 0;
}

// Widens the stack bounds of every run that ends at a branch to cover the
// runs it can go on into, and so on round every loop, until they no longer
// grow: a charged run that has passed its start's check then proves the
// next run's bounds too, and the loop's branches check only the budget.
// A successor that is never charged adds nothing (it starts careful
// anyway). False when a bound would pass `widest` of a run that is charged
// (code whose stack grows round a loop): the method then runs careful.
bool cover_edges(const Code& code, const std::vector<std::uint32_t>& starts, const std::vector<std::uint32_t>& next,
    const std::vector<StackEffect>& effects, const std::vector<std::uint8_t>& charged, std::vector<Exact>& exact)
{
    constexpr std::uint32_t NONE = UINT32_MAX;
    const std::size_t n = code.code.size();
    const int widest = std::min<int>(0xFF, code.max_stack);
    // Where each branch goes on, and who reads each instruction's bounds:
    // the one before it in a run and the branches that go on into it.
    std::vector<std::array<std::uint32_t, 2>> goes_on(n, { NONE, NONE });
    std::vector<std::vector<std::uint32_t>> readers(n);
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::uint32_t p = starts[k];
        if (next[p] != NONE) {
            readers[next[p]].push_back(p);
            continue;
        }
        std::uint32_t to[2] = { NONE, NONE };
        const int count = edge_targets(code, p, k + 1 < starts.size() ? starts[k + 1] : NONE, to);
        for (int t = 0; t < count; ++t) {
            goes_on[p][std::size_t(t)] = to[t];
            if (to[t] != NONE)
                readers[to[t]].push_back(p);
        }
    }
    std::vector<std::uint32_t> work(starts.begin(), starts.end());
    std::vector<std::uint8_t> queued(n, 0);
    for (const std::uint32_t p : starts)
        queued[p] = 1;
    while (!work.empty()) {
        const std::uint32_t p = work.back();
        work.pop_back();
        queued[p] = 0;
        const StackEffect& e = effects[p];
        Exact& x = exact[p];
        int fall = x.fall, rise = x.rise;
        auto cover = [&](std::uint32_t s) {
            fall = std::max(fall, exact[s].fall - e.net_low);
            rise = std::max(rise, e.net_high + exact[s].rise);
        };
        if (next[p] != NONE) {
            cover(next[p]);
        } else {
            for (const std::uint32_t s : goes_on[p])
                if (s != NONE && charged[s])
                    cover(s);
        }
        if (fall == x.fall && rise == x.rise)
            continue;
        x.fall = fall;
        x.rise = rise;
        if (charged[p] && fall + rise > widest)
            return false;
        for (const std::uint32_t r : readers[p])
            if (!queued[r]) {
                queued[r] = 1;
                work.push_back(r);
            }
    }
    return true;
}

} // namespace

std::vector<RunInfo> plan_runs(Code& code, std::span<CpSlot> pool, const ConstantPool* numbers)
{
    const std::size_t n = code.code.size();
    std::vector<std::uint32_t> starts;
    for (std::size_t p = 0; p < n; p = next_instruction(code, p))
        starts.push_back(std::uint32_t(p));
    const std::vector<StackEffect> effects = category_effects(code, starts);

    // Where each instruction's run goes on: the next instruction, the
    // target of a goto, or nowhere (NONE) for an instruction that ends it.
    constexpr std::uint32_t NONE = UINT32_MAX;
    std::vector<std::uint32_t> next(n, NONE);
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::uint32_t p = starts[k];
        const std::uint8_t op = code.code[p];
        if (op == op_goto || op == op_zrv_goto)
            next[p] = std::uint32_t(std::int64_t(p) + static_cast<std::int16_t>(read_u2(code.code, p + 1)));
        else if (!effects[p].ends_run && k + 1 < starts.size())
            next[p] = starts[k + 1];
    }

    // Each instruction's run is its own effect followed by the run where it
    // goes on. Walks follow those links until a planned instruction or a run
    // end. A walk that comes back to itself went round a loop that only
    // gotos close (instructions go on forwards otherwise): the last goto of
    // the loop then ends its run instead, and the walk starts again.
    std::vector<Exact> exact(n);
    std::vector<std::uint8_t> state(n, 0); // 0 not seen, 1 on this walk, 2 planned
    std::vector<std::uint32_t> walk;
    auto is_goto = [&](std::uint32_t p) { return code.code[p] == op_goto || code.code[p] == op_zrv_goto; };
    for (std::size_t k = starts.size(); k-- > 0;) {
        for (;;) {
            for (std::uint32_t p = starts[k]; state[p] == 0;) {
                state[p] = 1;
                walk.push_back(p);
                if (next[p] == NONE)
                    break;
                p = next[p];
            }
            if (walk.empty() || next[walk.back()] == NONE || state[next[walk.back()]] != 1)
                break;
            // The loop is the walk's tail, and it holds a goto: the walk's
            // last goto is in it.
            std::size_t w = walk.size() - 1;
            while (!is_goto(walk[w]))
                --w;
            next[walk[w]] = NONE;
            for (const std::uint32_t p : walk)
                state[p] = 0;
            walk.clear();
        }
        for (std::size_t w = walk.size(); w-- > 0;) {
            const std::uint32_t p = walk[w];
            const StackEffect& e = effects[p];
            const Exact after = next[p] == NONE ? Exact {} : exact[next[p]];
            exact[p] = Exact { after.length + 1, std::max(0, e.net_high + after.rise),
                std::max(e.takes, after.fall - e.net_low) };
            state[p] = 2;
        }
        walk.clear();
    }

    const int widest = std::min<int>(0xFF, code.max_stack);
    std::vector<std::uint8_t> charged(n, 0);
    for (const std::uint32_t p : starts)
        charged[p] = exact[p].length < RUN_ALWAYS_CAREFUL && exact[p].fall + exact[p].rise <= widest;
    const bool covered = cover_edges(code, starts, next, effects, charged, exact);
    std::vector<RunInfo> runs(n);
    for (const std::uint32_t p : starts) {
        const Exact& x = exact[p];
        if (covered && charged[p])
            runs[p] = RunInfo { std::uint16_t(x.length), std::uint8_t(x.fall), std::uint8_t(x.fall + x.rise) };
        else
            runs[p] = RunInfo { RUN_ALWAYS_CAREFUL, 0, 0 };
        // The loop goes through such a goto without starting a new run.
        if (code.code[p] == op_goto && next[p] != NONE)
            code.code[p] = op_zrv_goto;
    }
    fuse_pairs(code.code, starts, pool, numbers);
    return runs;
}

// ---------------------------------------------------------------- leaves

std::uint32_t leaf_charge(const Code& code, const std::vector<RunInfo>& runs, bool pending,
    std::span<const QuickSite> sites, const RtMethod* self, NestedLeaves* nested)
{
    const std::size_t n = code.code.size();
    if (n == 0 || runs.size() != n || runs[0].length == RUN_ALWAYS_CAREFUL || runs[0].fall != 0)
        return 0;
    bool unquickened = false;
    // Pair forms are walked as the instructions they start (their length is
    // the first one's), so a compare form's branch is met at its if_icmp.
    for (std::size_t p = 0; p < n; p = next_instruction(code, p)) {
        const std::uint8_t op = code.code[p];
        if (op >= op_ireturn && op <= op_return)
            continue;
        switch (op) {
        case op_getfield: case op_putfield: case op_getstatic: case op_putstatic:
        case op_ldc: case op_ldc_w: case op_ldc2_w: case op_invokestatic: case op_invokespecial:
            unquickened = true;
            continue;
        case op_zrv_invokestatic: case op_zrv_invokespecial: {
            // A call of a leaf runs nested in this body; one of anything
            // else (or of itself, which would never settle) is worth a frame.
            const std::size_t at = std::size_t(code.code[p + 1] << 8) | code.code[p + 2];
            const RtMethod* const called = at >= sites.size() ? nullptr
                : op == op_zrv_invokestatic                    ? sites[at].method
                                                               : sites[at].target;
            if (!called || called == self)
                return 0;
            const RtMethod::PlainCall& callee = called->plain_call;
            if (callee.leaf_charge == 0 || callee.leaf_frames + 1 > LEAF_NEST_DEPTH)
                return 0;
            unquickened |= callee.leaf_charge == LEAF_PENDING;
            if (nested) {
                nested->frames = std::max(nested->frames, callee.leaf_frames + 1);
                nested->slots = std::max(nested->slots, callee.leaf_slots);
                nested->entries = std::max(nested->entries, callee.leaf_entries);
            }
            continue;
        }
        }
        if (!leaf_runs(op))
            return 0;
        if (const auto target = branch_target(code, p); target && *target <= std::int64_t(p))
            return 0; // a loop: worth its frame
    }
    return unquickened ? (pending ? LEAF_PENDING : 0) : runs[0].length;
}

} // namespace zrv::interp
