// vm/memo: method result memoisation: the load-time analysis, the lookups
// and stores of the interpreter, and the snapshots that guard them.
#include "vm/memo.h"

#include <algorithm>
#include <cstring>

#include "common/fault.h"
#include "vm/constfold.h"
#include "vm/interp.h"
#include "vm/mod.h"

namespace zrv {

namespace {

constexpr std::uint16_t ACC_PRIVATE = 0x0002;
constexpr std::uint16_t ACC_STATIC = 0x0008;
constexpr std::uint16_t ACC_SYNCHRONIZED = 0x0020;
constexpr std::uint16_t ACC_NATIVE = 0x0100;
constexpr std::uint16_t ACC_ABSTRACT = 0x0400;

// Bytes a lookup may copy into fresh snapshots, counted as 8 per element
// whatever the element type.
constexpr std::uint64_t SNAPSHOT_BUDGET = 4194304;

constexpr std::string_view PRIMITIVES = "BCDFIJSZ";

// True for a one-letter descriptor such as "I"; is_primitive_array accepts exactly one dimension
// of one, so "[I" passes while "[[I" and "[Ljava/lang/String;" fail on length.
bool is_primitive(std::string_view descriptor)
{
    return descriptor.size() == 1 && PRIMITIVES.find(descriptor[0]) != std::string_view::npos;
}

bool is_primitive_array(std::string_view descriptor)
{
    return descriptor.size() == 2 && descriptor[0] == '[' && PRIMITIVES.find(descriptor[1]) != std::string_view::npos;
}

// The letter of the array store that writes elements of this array type:
// a boolean array is written by bastore, like a byte array.
char store_letter(std::string_view array_descriptor)
{
    return array_descriptor[1] == 'Z' ? 'B' : array_descriptor[1];
}

// Reads a big-endian operand: bytes 0x01 0x2C give 300. There is no bounds check, so the caller
// must know that at + 1 lies inside the code. Branch offsets come back unsigned and need a cast to
// int16_t, as lazy_guard does: 0xFFFD becomes -3.
std::uint16_t read_u2(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

bool is_system_class(std::string_view name)
{
    return name.starts_with("java/") || name.starts_with("javax/") || name.starts_with("zrv/");
}

// The member reference at a pool index when its entry has the given tag.
std::optional<MemberRef> member_of(const ConstantPool& pool, std::uint32_t index, ConstantTag tag)
{
    auto entry = pool.get(index);
    if (!entry || (*entry)->tag != tag)
        return std::nullopt;
    auto ref = pool.member_ref(index);
    if (!ref)
        return std::nullopt;
    return *ref;
}

// A static or special call may name its target through either kind of entry, so the class form is
// tried first and the interface form second.
std::optional<MemberRef> method_of(const ConstantPool& pool, std::uint32_t index)
{
    if (auto m = member_of(pool, index, ConstantTag::Methodref))
        return m;
    return member_of(pool, index, ConstantTag::InterfaceMethodref);
}

const RtField* find_static(std::span<const RtField> fields, std::string_view name, std::string_view descriptor)
{
    for (const RtField& f : fields)
        if (f.is_static() && f.name == name && f.descriptor == descriptor)
            return &f;
    return nullptr;
}

// The statics a method reads, as the analysis gathers them.
struct Reads {
    std::vector<const RtField*> fields;
    std::vector<std::uint32_t> guards;

    // Returns the position of the field, adding it only on first sight. Comparing pointers is
    // enough because they all point into the one field span given to analyze. The positions become
    // the shared index of MemoPlan's statics and sealed and of the snapshots, so the order must
    // not change once a guard has recorded one.
    std::uint32_t add(const RtField* field)
    {
        auto it = std::find(fields.begin(), fields.end(), field);
        if (it != fields.end())
            return static_cast<std::uint32_t>(it - fields.begin());
        fields.push_back(field);
        return static_cast<std::uint32_t>(fields.size() - 1);
    }
};

// A ()V method of the own class that returns at once when its static
// primitive array is already set: `getstatic F; ifnonnull <return>` or
// `getstatic F; ifnull +4; return`. Answers F.
const RtField* lazy_guard(const ClassFile& cf, std::span<const RtField> fields, std::string_view own,
    std::string_view name)
{
    const MemberInfo* m = cf.find_method(name, "()V");
    if (!m || !(m->access_flags & ACC_STATIC) || (m->access_flags & (ACC_SYNCHRONIZED | ACC_NATIVE | ACC_ABSTRACT)))
        return nullptr;
    // Seven bytes is the shortest accepted shape: getstatic (3), the branch (3) and a return (1).
    // It also makes the fixed reads up to b[6] below valid.
    if (!m->code || m->code->code.size() < 7)
        return nullptr;
    const std::vector<std::uint8_t>& b = m->code->code;
    if (b[0] != op_getstatic)
        return nullptr;
    auto ref = member_of(cf.constant_pool, read_u2(b, 1), ConstantTag::Fieldref);
    if (!ref || ref->class_name != own || !is_primitive_array(ref->descriptor))
        return nullptr;
    const RtField* field = find_static(fields, ref->name, ref->descriptor);
    if (!field)
        return nullptr;
    // Branch offsets count from the branch opcode, which sits at 3. For ifnonnull with offset 10
    // the target is 13, and that byte must be a return. For ifnull, offset 4 leads to 7, just past
    // the return at 6, so a set array falls through into that return. Only this quick path is
    // examined; the rest of the method may do anything, which is why memo_store insists that the
    // array was already set.
    const auto offset = static_cast<std::int16_t>(read_u2(b, 4));
    if (b[3] == op_ifnonnull) {
        const std::int64_t target = 3 + std::int64_t(offset);
        if (target < 0 || std::uint64_t(target) >= b.size() || b[std::size_t(target)] != op_return)
            return nullptr;
        return field;
    }
    if (b[3] == op_ifnull && offset == 4 && b[6] == op_return)
        return field;
    return nullptr;
}

// Stack effect of the instructions that may stand between a getstatic of a
// sealed array and the instruction consuming it.
struct Effect {
    int pops = 0;
    int pushes = 0;
};

// Counts are in stack slots, so a long or double element takes two. An instruction that is not
// listed, dup or a store to a local for example, gives nullopt and makes consumed_in_place refuse.
// That is what keeps a copy of the array reference from going unnoticed, so an addition here must
// not duplicate or move entries below its own operands.
std::optional<Effect> walk_effect(std::uint8_t op)
{
    if ((op >= op_iconst_m1 && op <= op_iconst_5) || op == op_bipush || op == op_sipush || op == op_ldc ||
        op == op_ldc_w)
        return Effect { 0, 1 };
    if (op == op_iload || op == op_fload || op == op_aload || (op >= op_iload_0 && op <= op_iload_3) ||
        (op >= op_fload_0 && op <= op_fload_3) || (op >= op_aload_0 && op <= op_aload_3))
        return Effect { 0, 1 };
    switch (op) {
    case op_iaload: case op_faload: case op_aaload: case op_baload: case op_caload: case op_saload:
    case op_iadd: case op_isub: case op_imul: case op_idiv: case op_irem:
    case op_ishl: case op_ishr: case op_iushr: case op_iand: case op_ior: case op_ixor:
        return Effect { 2, 1 };
    case op_laload: case op_daload:
        return Effect { 2, 2 };
    case op_ineg: case op_i2b: case op_i2c: case op_i2s: case op_arraylength:
        return Effect { 1, 1 };
    case op_iinc:
        return Effect { 0, 0 };
    case op_ifnull: case op_ifnonnull:
        return Effect { 1, 0 };
    default:
        return std::nullopt;
    }
}

// From the instruction after a getstatic of the field (index `k` into
// `starts`), whether its value is consumed by an element load, arraylength,
// ifnull or ifnonnull.
bool consumed_in_place(const ConstantPool& pool, std::span<const std::uint8_t> b,
    std::span<const std::uint32_t> starts, std::size_t k)
{
    // Worked example: for `getstatic F; iload_0; iconst_1; iadd; iaload` the depth goes 0, 1, 2,
    // 1. The iaload then pops 2 with only 1 entry above F, so it reaches F, and with depth 1 the
    // entry above is the index and F is the array.
    int depth = 0; // entries above the field's value
    for (std::size_t j = k + 1; j < starts.size(); ++j) {
        const std::uint32_t q = starts[j];
        const std::uint8_t op = b[q];
        std::optional<Effect> effect;
        if (op == op_getstatic) {
            if (std::size_t(q) + 3 > b.size())
                return false;
            auto ref = member_of(pool, read_u2(b, q + 1), ConstantTag::Fieldref);
            // A long or double static would push two slots, while the effect below accounts for
            // one.
            if (!ref || ref->descriptor == "J" || ref->descriptor == "D")
                return false;
            effect = Effect { 0, 1 };
        } else {
            effect = walk_effect(op);
        }
        if (!effect)
            return false;
        // The first instruction to pop more than lies above the field's value is the one that
        // consumes it, so the answer is decided here. Anything but a read of an element, the
        // length or nullness could let the reference escape or be written through.
        if (effect->pops > depth) {
            const bool element_load = op >= op_iaload && op <= op_saload;
            if (element_load && depth == 1)
                return true;
            if ((op == op_arraylength || op == op_ifnull || op == op_ifnonnull) && depth == 0)
                return true;
            return false;
        }
        // This branch tests some other value while the field's value is still on the stack. The
        // walk follows only straight-line code and cannot vouch for both paths, so it gives up.
        if (op == op_ifnull || op == op_ifnonnull)
            return false;
        depth += effect->pushes - effect->pops;
    }
    return false;
}

// Floats and doubles are compared by bits: a NaN matches the same NaN, which == would deny, and
// 0.0 does not match -0.0, which == would accept although a method can tell them apart. References
// match only when both are null, since memo_lookup stores a non-null one as Contents instead.
bool scalar_matches(const Value& snap, const Value& now)
{
    if (snap.tag != now.tag)
        return false;
    switch (snap.tag) {
    case Tag::Int: return snap.i == now.i;
    case Tag::Long: return snap.j == now.j;
    case Tag::Float: return std::memcmp(&snap.f, &now.f, sizeof(float)) == 0;
    case Tag::Double: return std::memcmp(&snap.d, &now.d, sizeof(double)) == 0;
    case Tag::Ref: return is_null(snap.ref) && is_null(now.ref);
    default: return false;
    }
}

} // namespace

// ------------------------------------------------------------------ cache

MemoCache::Read::Read(const MemoCache& cache) : m_cache(cache)
{
    // The counter is positive while readers exist, -1 while a writer does and 0 when free. Readers
    // may overlap; a writer needs the cache to itself, and a clash is an internal fault instead of
    // a wait. Code holding a borrow must therefore not call anything that takes a conflicting one
    // on the same cache.
    if (m_cache.m_borrows < 0)
        internal_fault("memo cache already borrowed");
    ++m_cache.m_borrows;
}

MemoCache::Read::~Read() { --m_cache.m_borrows; }

MemoCache::Write::Write(MemoCache& cache) : m_cache(cache)
{
    if (m_cache.m_borrows != 0)
        internal_fault("memo cache already borrowed");
    m_cache.m_borrows = -1;
}

MemoCache::Write::~Write() { m_cache.m_borrows = 0; }

std::vector<ObjId> MemoPlan::roots() const
{
    std::vector<ObjId> out;
    roots(out);
    return out;
}

// Reports what the cache refers to: the result objects, and arrays held as Same. The latter are
// compared by id alone, so if such an array were freed and its id handed out again, memo_matches
// would accept a different array. Contents snapshots own a copy and Scalar ones hold no live
// reference, so neither adds a root. Takes a read borrow and so faults if called while memo_store
// is writing this cache.
void MemoPlan::roots(std::vector<ObjId>& out) const
{
    auto state = cache.read();
    for (const auto& [key, id] : state->results)
        out.push_back(id);
    if (state->snapshots)
        for (const Snap& s : *state->snapshots)
            if (const auto* same = std::get_if<Snap::Same>(&s.state))
                out.push_back(same->id);
}

// ------------------------------------------------------------------ analysis

namespace memo {

bool is_lib_throwable(std::string_view name)
{
    return name.size() >= 10 && name.starts_with("java/lang/") && (name.ends_with("Exception") || name.ends_with("Error"));
}

// Checks each getstatic of the field in the class's own code and fails on the first whose value is
// not consumed on the spot. Code that cannot be split into instructions also fails, because a read
// might hide in it. For a private field this covers the ordinary bytecode reads; references made
// elsewhere, such as by the code that created the array, are left to the reference count in
// memo_store.
bool stays_in_class(const ClassFile& cf, std::string_view field_name, std::string_view field_descriptor)
{
    auto own = cf.name();
    if (!own)
        return false;
    const ConstantPool& pool = cf.constant_pool;
    for (const MemberInfo& m : cf.methods) {
        if (!m.code)
            continue;
        std::span<const std::uint8_t> b = m.code->code;
        auto starts = constfold::insn_starts(b);
        if (!starts)
            return false;
        for (std::size_t k = 0; k < starts->size(); ++k) {
            const std::uint32_t p = (*starts)[k];
            if (b[p] != op_getstatic || std::size_t(p) + 3 > b.size())
                continue;
            auto ref = member_of(pool, read_u2(b, p + 1), ConstantTag::Fieldref);
            if (!ref || ref->class_name != *own || ref->name != field_name || ref->descriptor != field_descriptor)
                continue;
            if (!consumed_in_place(pool, b, *starts, k))
                return false;
        }
    }
    return true;
}

// Decides from bytecode alone whether a call's result depends on nothing but its arguments and
// some statics of its own class. It works as an allow-list: an instruction that is not explicitly
// accepted makes it return null, and the method then has no plan. Calls are limited to a few
// constructors and lazy_guard methods, while field writes and instance field reads are refused.
std::unique_ptr<MemoPlan> analyze(const ClassFile& cf, std::span<const RtField> fields, const MemberInfo& method,
    std::string_view, std::string_view descriptor)
{
    // A hit skips the call altogether, so a synchronized method would lose its locking. Native and
    // abstract ones have no bytecode to judge.
    if (!(method.access_flags & ACC_STATIC) || (method.access_flags & (ACC_SYNCHRONIZED | ACC_NATIVE | ACC_ABSTRACT)))
        return nullptr;
    if (!env_switches().memoise)
        return nullptr;

    constexpr std::string_view RESULT = ")Ljava/lang/String;";
    if (!descriptor.starts_with('(') || !descriptor.ends_with(RESULT))
        return nullptr;
    // What remains between the parentheses: "(IC)Ljava/lang/String;" has 22 characters, of which 1
    // and 19 are cut, leaving "IC". Each accepted letter is one parameter held as an int, so at
    // most two of them fit the 64-bit key built by memo_lookup.
    const std::string_view params = descriptor.substr(1, descriptor.size() - 1 - RESULT.size());
    if (params.size() > 2 || params.find_first_not_of("BCISZ") != std::string_view::npos)
        return nullptr;

    if (!method.code)
        return nullptr;
    auto own_name = cf.name();
    if (!own_name || is_system_class(*own_name))
        return nullptr;
    const std::string_view own = *own_name;
    const ConstantPool& pool = cf.constant_pool;
    std::span<const std::uint8_t> b = method.code->code;
    auto starts = constfold::insn_starts(b);
    if (!starts)
        return nullptr;

    Reads reads;
    std::string stored_letters; // element letters the method's own array stores write
    for (std::uint32_t p : *starts) {
        const std::uint8_t op = b[p];
        // An instruction whose operands run past the end cannot be judged.
        if (std::size_t(p) + *constfold::insn_len(b, p) > b.size())
            return nullptr;
        // Stores to primitive arrays are only noted here, because a getstatic further on may still
        // reveal a static array of the same element type. The check after the loop compares the
        // two.
        switch (op) {
        case op_iastore: stored_letters += 'I'; continue;
        case op_lastore: stored_letters += 'J'; continue;
        case op_fastore: stored_letters += 'F'; continue;
        case op_dastore: stored_letters += 'D'; continue;
        case op_bastore: stored_letters += 'B'; continue;
        case op_castore: stored_letters += 'C'; continue;
        case op_sastore: stored_letters += 'S'; continue;
        default: break;
        }
        // The gaps in these ranges matter: 18 to 20 are the ldc family, judged by constant kind
        // below, while 50 (aaload) and 83 (aastore) fall to the default and refuse the method, as
        // do jsr and ret at 168 and 169.
        if (op <= 17 || (op >= 21 && op <= 49) || (op >= 51 && op <= 82) || (op >= 84 && op <= 167) ||
            op == op_tableswitch || op == op_lookupswitch || op == op_areturn || op == op_newarray ||
            op == op_arraylength || op == op_athrow || op == op_ifnull || op == op_ifnonnull || op == op_goto_w)
            continue;
        switch (op) {
        case op_ldc:
        case op_ldc_w:
        case op_ldc2_w: {
            const std::uint32_t index = op == op_ldc ? b[p + 1] : read_u2(b, p + 1);
            auto entry = pool.get(index);
            if (!entry)
                return nullptr;
            const ConstantTag tag = (*entry)->tag;
            const bool ok = op == op_ldc2_w
                ? (tag == ConstantTag::Long || tag == ConstantTag::Double)
                : (tag == ConstantTag::Integer || tag == ConstantTag::Float || tag == ConstantTag::String);
            if (!ok)
                return nullptr;
            break;
        }
        case op_getstatic: {
            auto ref = member_of(pool, read_u2(b, p + 1), ConstantTag::Fieldref);
            // Slots are later looked up in the statics of a single class, so a field named through
            // another class cannot be tracked.
            if (!ref || ref->class_name != own)
                return nullptr;
            if (!is_primitive(ref->descriptor) && !is_primitive_array(ref->descriptor))
                return nullptr;
            const RtField* field = find_static(fields, ref->name, ref->descriptor);
            if (!field)
                return nullptr;
            reads.add(field);
            break;
        }
        case op_new: {
            auto name = pool.class_name(read_u2(b, p + 1));
            if (!name || (*name != "java/lang/String" && !is_lib_throwable(*name)))
                return nullptr;
            break;
        }
        case op_invokespecial: {
            auto ref = method_of(pool, read_u2(b, p + 1));
            if (!ref || ref->name != "<init>")
                return nullptr;
            // Only these constructors are let through. Both String forms take a char array and
            // copy it, so later writes to that array do not alter a cached result.
            const bool string_init =
                ref->class_name == "java/lang/String" && (ref->descriptor == "([CII)V" || ref->descriptor == "([C)V");
            const bool throwable_init = is_lib_throwable(ref->class_name) &&
                (ref->descriptor == "()V" || ref->descriptor == "(Ljava/lang/String;)V");
            if (!string_init && !throwable_init)
                return nullptr;
            break;
        }
        case op_invokestatic: {
            auto ref = method_of(pool, read_u2(b, p + 1));
            if (!ref || ref->class_name != own || ref->descriptor != "()V")
                return nullptr;
            const RtField* guard = lazy_guard(cf, fields, own, ref->name);
            if (!guard)
                return nullptr;
            // The guarded array counts as a read even if the method never loads it itself, so that
            // it gets a snapshot. Its position is recorded once, however often the guard is
            // called.
            const std::uint32_t position = reads.add(guard);
            if (std::find(reads.guards.begin(), reads.guards.end(), position) == reads.guards.end())
                reads.guards.push_back(position);
            break;
        }
        default:
            return nullptr;
        }
    }

    // A method that writes into an array of the element type of a static
    // array it reads might be writing into that very array.
    for (const RtField* f : reads.fields)
        if (is_primitive_array(f->descriptor) && stored_letters.find(store_letter(f->descriptor)) != std::string::npos)
            return nullptr;

    auto plan = std::make_unique<MemoPlan>();
    plan->arg_count = static_cast<std::uint8_t>(params.size());
    plan->guards = std::move(reads.guards);
    for (const RtField* f : reads.fields) {
        plan->statics.push_back(static_cast<std::uint32_t>(f->slot));
        // Sealed only makes a field a candidate for comparison by identity; memo_store still has
        // to find that nothing else refers to the array.
        plan->sealed.push_back((f->access_flags & ACC_PRIVATE) && is_primitive_array(f->descriptor) &&
            stays_in_class(cf, f->name, f->descriptor));
    }
    return plan;
}

} // namespace memo

// ------------------------------------------------------------------ run time

bool Vm::memo_matches(ClassIndex c, const MemoPlan& plan, std::span<const Snap> snaps) const
{
    const RtClass& cls = classes[c];
    const std::size_t n = std::min(plan.statics.size(), snaps.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t slot = plan.statics[i];
        if (slot >= cls.statics.size())
            internal_fault("memo static slot out of range");
        const Value& now = cls.statics[slot];
        const bool ok = std::visit(
            [&](const auto& s) {
                using S = std::decay_t<decltype(s)>;
                if constexpr (std::is_same_v<S, Snap::Scalar>) {
                    return scalar_matches(s.value, now);
                } else if constexpr (std::is_same_v<S, Snap::Contents>) {
                    if (!now.is_ref() || is_null(now.ref))
                        return false;
                    const HeapArray* array = heap.get(now.ref).array();
                    return array && memo::same_array(s.array, *array);
                } else {
                    return now.is_ref() && !is_null(now.ref) && now.ref == s.id;
                }
            },
            snaps[i].state);
        if (!ok)
            return false;
    }
    return true;
}

// Has three outcomes. On a hit the call is already carried out on the caller's frame. On a miss
// the returned pending entry must go to memo_store with the result: Reuse if the stored snapshots
// still hold, Fresh if new ones were taken. With neither a hit nor a pending entry, the result
// cannot be stored. Fresh snapshots are taken before the call runs, so that memo_store can detect
// what the call changed.
MemoLookup Vm::memo_lookup(Frame& caller, ClassIndex c, MemoPlan& plan)
{
    const std::uint32_t n = plan.arg_count;
    if (caller.sp < n)
        internal_fault("operand stack underflow");
    std::span<const Value> args = caller.live_stack().last(n);
    std::uint64_t key = 0;
    // Each argument fills its own 32 bits, so different arguments give different keys: (1, 2)
    // gives 1 + 2 * 2^32 = 8589934593. The cast to uint32_t keeps a negative first argument from
    // sign-extending over the second: -1 occupies just the low half as 0xFFFFFFFF.
    for (std::uint32_t k = 0; k < n; ++k)
        key |= std::uint64_t(static_cast<std::uint32_t>(args[k].as_int())) << (32 * k);

    {
        auto cache = plan.cache.read();
        if (cache->snapshots && memo_matches(c, plan, *cache->snapshots)) {
            auto hit = cache->results.find(key);
            if (hit != cache->results.end()) {
                // Does what the call and its return would have done: the arguments go, the result
                // is pushed and pc moves past the 3-byte instruction. The caller gets the same
                // String object each time.
                caller.truncate_stack(caller.sp - n);
                caller.push(Value::of_ref(hit->second));
                caller.pc += 3; // invokestatic
                return { true, nullptr };
            }
            return { false, MemoPendingPtr(new MemoPending { MemoPending::Reuse { cache->generation, key } }) };
        }
    }

    const RtClass& cls = classes[c];
    std::vector<Snap> snaps;
    snaps.reserve(plan.statics.size());
    std::uint64_t copied = 0;
    for (std::uint32_t slot : plan.statics) {
        if (slot >= cls.statics.size())
            internal_fault("memo static slot out of range");
        const Value v = cls.statics[slot];
        if (v.is_ref() && !is_null(v.ref)) {
            const HeapArray* array = heap.get(v.ref).array();
            if (!array || array->kind() == ArrayKind::Reference)
                return { false, nullptr };
            // Charged before copying, so an array that breaks the budget is not copied. The total
            // runs over all statics: 524288 elements together come to exactly 4194304 and pass,
            // one more is refused.
            copied += 8 * std::uint64_t(array->length());
            if (copied > SNAPSHOT_BUDGET)
                return { false, nullptr };
            snaps.push_back(Snap { Snap::Contents { ArrayData::copy_of(*array) } });
        } else {
            snaps.push_back(Snap { Snap::Scalar { v } });
        }
    }
    return { false, MemoPendingPtr(new MemoPending { MemoPending::Fresh { std::move(snaps), key } }) };
}

// Completes a miss once the call has returned. A result is kept only if the statics still match
// what they were at lookup, and a null result is dropped. The write borrow lasts to the end of the
// function.
void Vm::memo_store(std::span<const Frame> frames, ClassIndex c, MemoPlan& plan, MemoPending&& pending, Value result)
{
    if (!result.is_ref() || is_null(result.ref))
        return;
    auto cache = plan.cache.write();

    if (auto* reuse = std::get_if<MemoPending::Reuse>(&pending.entry)) {
        // The generation moves on whenever the snapshots are replaced, for instance by a nested
        // call of the same method, and the key then belongs to an older set. The statics are
        // compared again because the call may have changed them. A full cache keeps its entries
        // and takes no more until the snapshots change.
        if (reuse->generation != cache->generation || !cache->snapshots ||
            !memo_matches(c, plan, *cache->snapshots) || cache->results.size() >= MemoCache::MAX_RESULTS)
            return;
        cache->results.emplace(reuse->key, result.ref);
        return;
    }

    auto& fresh = std::get<MemoPending::Fresh>(pending.entry);
    // The call itself changed a static it read.
    if (!memo_matches(c, plan, fresh.snaps))
        return;
    // A guarded array that was not yet set when the call began: the call
    // initialised it, so its result was made under other statics.
    for (std::uint32_t g : plan.guards)
        if (g >= fresh.snaps.size() || !std::holds_alternative<Snap::Contents>(fresh.snaps[g].state))
            return;
    // A sealed array that nothing but its static field refers to can only
    // change through that field, so its identity stands for its contents.
    std::optional<std::vector<ObjId>> all_roots;
    const RtClass& cls = classes[c];
    for (std::size_t i = 0; i < fresh.snaps.size() && i < plan.statics.size(); ++i) {
        if (i >= plan.sealed.size() || !plan.sealed[i] || !std::holds_alternative<Snap::Contents>(fresh.snaps[i].state))
            continue;
        // The slot needs no range check here, since memo_matches above has already tested it.
        const Value now = cls.statics[plan.statics[i]];
        if (!now.is_ref() || is_null(now.ref))
            continue;
        // Gathered at most once, and only if some sealed array needs it. The write borrow is still
        // held, so this must not reach MemoPlan::roots for this plan, which would fault.
        if (!all_roots)
            all_roots = roots(frames, MemoRoots::Left);
        // The static field itself accounts for the one reference. A second, say from a local
        // variable or another object, would allow writes that an identity check misses, so the
        // copied contents stay in use.
        if (heap.count_refs(*all_roots, now.ref) == 1)
            fresh.snaps[i].state = Snap::Same { now.ref };
    }
    // The plan holds one set of snapshots at a time. Older results were made under other statics
    // and must go along with them, and the new generation makes any Reuse entry still pending from
    // before be dropped.
    cache->generation += 1;
    cache->snapshots = std::move(fresh.snaps);
    cache->results.clear();
    cache->results.emplace(fresh.key, result.ref);
}

} // namespace zrv
