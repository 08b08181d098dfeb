// vm/native_collections: the java.util fast paths (see the header).
#include "vm/native_collections.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/fault.h"
#include "vm/heap.h"
#include "vm/mod.h"
#include "vm/native_lang.h"

namespace zrv::native {
namespace {

// A field by its known slot; an object too short for the slot is a broken
// invariant (the natives are bound only to the classes that declare them).
const Value field(const Fields& fields, std::size_t slot)
{
    if (slot >= fields.size()) [[unlikely]]
        internal_fault("known field slot " + std::to_string(slot) + " beyond the object's fields");
    return fields[slot];
}

// Must agree with String.hashCode, that is with string_hash_code in the core table, because the
// result is compared with hashes stored in the table's entries. A difference would make existing
// keys look absent.
std::int32_t string_hash(const Vm& vm, ObjId s)
{
    std::uint32_t h = 0;
    for (std::uint16_t unit : vm.string_utf16(s))
        h = 31 * h + unit;
    return static_cast<std::int32_t>(h);
}

// Equal hashes do not prove equal strings: "Aa" and "BB" both hash to 2112, since 31 * 65 + 97 =
// 31 * 66 + 66. The sizes are compared first, which also keeps the three-iterator std::equal from
// running past y.
bool same_units(const Vm& vm, ObjId a, ObjId b)
{
    auto x = vm.string_utf16(a);
    auto y = vm.string_utf16(b);
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin());
}

// The Java lookup in the native's place, on the calling thread.
NResult find_slow(Vm& vm, Ctx& ctx, ObjId self, ObjId key)
{
    ClassIndex receiver_class = vm.heap.get(self).class_index;
    // The search starts at the receiver's own class, so it works for a subclass of Hashtable too.
    RtMethod* slow = vm.find_method(receiver_class, vm.nd("findSlow", "(Ljava/lang/Object;)Ljava/util/Hashtable$Entry;"));
    if (!slow)
        return throw_new(vm, ctx, "java/lang/NoSuchMethodError", "Hashtable.findSlow");
    return NResult::call_method(slow, { Value::of_ref(self), Value::of_ref(key) });
}

} // namespace

// The upper bound is checked against the element count first, then the index against the backing
// array. Index 5 with 3 elements gives the message "5 >= 3"; a negative index passes the first
// test and is refused by the last one, with only the number as its message.
NResult vector_element_at(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    std::int32_t index = arg(args, 1).as_int();
    if (is_null(self))
        return null_pointer(vm, ctx);
    const Fields fields = vm.heap.fields(self);
    std::int32_t count = field(fields, vm.known_slots.vector_element_count).as_int();
    if (index >= count)
        return throw_new(vm, ctx, "java/lang/ArrayIndexOutOfBoundsException",
            std::to_string(index) + " >= " + std::to_string(count));
    ObjId data = field(fields, vm.known_slots.vector_element_data).reference();
    if (is_null(data))
        return null_pointer(vm, ctx);
    const HeapArray* elements = vm.heap.array(data);
    // The negative test must stand before the cast to unsigned. The length is tested although the
    // count was, because the two live in different objects and the array could be shorter than the
    // count says.
    if (elements && elements->kind() == ArrayKind::Reference && index >= 0
        && static_cast<std::uint32_t>(index) < elements->length())
        return NResult::ret(Value::of_ref(elements->refs()[index]));
    return throw_new(vm, ctx, "java/lang/ArrayIndexOutOfBoundsException", std::to_string(index));
}

// Answers the lookup directly only when String and Integer keys are involved, whose hash and
// equality are known without running Java code. Anything else goes to find_slow, which must give
// the same answer, so either path may be taken at any point before a result is returned.
NResult hashtable_find(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    ObjId key = arg(args, 1).reference();
    if (is_null(self) || is_null(key))
        return null_pointer(vm, ctx);

    const KnownSlots& slots = vm.known_slots;
    const ClassIndex string_class = vm.known_classes.string;
    const ClassIndex integer_class = vm.known_classes.integer;
    const HeapObj& key_obj = vm.heap.get(key);
    const ClassIndex key_class = key_obj.class_index;
    std::int32_t hash;
    if (key_class == string_class)
        hash = string_hash(vm, key);
    else if (key_class == integer_class)
        hash = field(vm.heap.fields(key_obj), slots.integer_value).as_int();
    else
        return find_slow(vm, ctx, self, key);

    ObjId table = field(vm.heap.fields(self), slots.hashtable_table).reference();
    if (is_null(table))
        return find_slow(vm, ctx, self, key);
    const HeapArray* buckets = vm.heap.array(table);
    if (!buckets || buckets->kind() != ArrayKind::Reference || buckets->length() == 0)
        return find_slow(vm, ctx, self, key);

    // Clearing the sign bit keeps the remainder in range for negative hashes: -1 becomes
    // 2147483647, which in 11 buckets gives bucket 1. Entries must have been placed by the same
    // rule, or the lookup walks the wrong chain.
    std::uint32_t bucket = static_cast<std::uint32_t>(hash & 0x7FFFFFFF) % buckets->length();
    for (ObjId e = buckets->refs()[bucket]; !is_null(e);) {
        const Fields entry = vm.heap.fields(e);
        // The full hash is compared first, so entries that merely share the bucket are passed over
        // without looking at their keys.
        if (field(entry, slots.entry_hash).as_int() == hash) {
            ObjId entry_key = field(entry, slots.entry_key).reference();
            if (is_null(entry_key))
                return find_slow(vm, ctx, self, key);
            ClassIndex entry_class = vm.heap.get(entry_key).class_index;
            // A key of another class with the same hash may have an equals of its own, which only
            // Java code can run, so the whole lookup starts over there.
            if (entry_class != string_class && entry_class != integer_class)
                return find_slow(vm, ctx, self, key);
            // Equal hashes of two Integers mean equal values.
            if (entry_class == key_class
                && (key_class == integer_class || entry_key == key || same_units(vm, entry_key, key)))
                return NResult::ret(Value::of_ref(e));
        }
        e = field(entry, slots.entry_next).reference();
    }
    // The end of the chain was reached without a match, and null tells the caller that the key is
    // absent.
    return NResult::ret(Value::null_ref());
}

// Looks ahead for the next entry and stores what it finds in the enumeration. Once an entry is
// stored, further calls return 1 at once and move nothing, so asking repeatedly skips no element.
NResult hashtable_enum_has_more(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    if (is_null(self))
        return null_pointer(vm, ctx);
    const KnownSlots& slots = vm.known_slots;
    Fields fields = vm.heap.fields(self);
    if (!is_null(field(fields, slots.enumeration_entry).reference()))
        return NResult::ret(Value::of_int(1));
    ObjId table = field(fields, slots.enumeration_table).reference();
    if (is_null(table))
        return null_pointer(vm, ctx);
    const HeapArray* buckets = vm.heap.array(table);
    if (!buckets || buckets->kind() != ArrayKind::Reference)
        return NResult::ret(Value::of_int(0));
    std::int32_t index = field(fields, slots.enumeration_index).as_int();
    ObjId found = NULL_OBJ;
    // Walks from the highest bucket down, with the index always one above the next bucket to look
    // at. From 5, with bucket 4 empty and bucket 3 in use, it stops at 3, and a later scan goes on
    // with bucket 2.
    while (index > 0 && is_null(found)) {
        --index;
        // An index beyond the array is passed over instead of read, and the walk goes on downwards
        // into the valid range.
        if (static_cast<std::uint32_t>(index) < buckets->length())
            found = buckets->refs()[index];
    }
    // Saved even when nothing was found: the index is then 0, or already was, so the next call
    // ends without scanning again.
    fields.set(slots.enumeration_index, Value::of_int(index));
    fields.set(slots.enumeration_entry, Value::of_ref(found));
    return NResult::ret(Value::of_int(is_null(found) ? 0 : 1));
}

} // namespace zrv::native
