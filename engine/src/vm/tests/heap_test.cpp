// vm/heap tests: values, array bodies, allocation, identity hashes, id reuse
// and the size estimate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "vm/heap.h"
#include "vm/value.h"

using namespace zrv;

namespace {

// Runs `f` and returns the internal-fault text it throws ("" if none).
template <typename F>
std::string fault_of(F&& f)
{
    // Only InternalFault is caught, so any other exception leaves the helper and fails the test
    // that called it. Since "" stands for no fault, tests that don't care about the wording just
    // compare the result with "" for inequality.
    try {
        f();
    } catch (const InternalFault& fault) {
        return fault.what();
    }
    return "";
}

TEST(Value, ZeroFilledValuesAreIntZero)
{
    // The three elements are value-initialised, never assigned. They must come out as Int 0 and
    // not as Top or a null reference, because equality looks at the kind as well as the bits.
    std::vector<Value> zeroed(3);
    for (const Value& v : zeroed)
        EXPECT_EQ(v, Value::of_int(0));
}

TEST(Value, DebugForms)
{
    struct Row {
        Value value;
        const char* text;
    };
    const Row rows[] = {
        {Value::of_int(5), "Int(5)"},
        {Value::of_int(INT32_MIN), "Int(-2147483648)"},
        {Value::of_long(-1), "Long(-1)"},
        {Value::of_float(1.5f), "Float(1.5)"},
        {Value::of_double(0.1), "Double(0.1)"},
        {Value::of_ref(ObjId{3}), "Ref(ObjId(3))"},
        {Value::null_ref(), "Ref(null)"},
        {Value::of_ret_addr(12), "RetAddr(12)"},
        {Value::top(), "Top"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.value.debug(), row.text);
    EXPECT_EQ(debug(ObjId{42}), "ObjId(42)");
}

TEST(Value, AccessorsOfTheWrongVariantFault)
{
    struct Row {
        const char* name;
        // A plain function pointer is enough because the row lambdas capture nothing; each one
        // builds its own value and returns the fault text.
        std::string (*run)();
        const char* text;
    };
    const Row rows[] = {
        {"int_of_long", [] { return fault_of([] { (void)Value::of_long(5).as_int(); }); },
         "expected int, got Long(5)"},
        {"long_of_top", [] { return fault_of([] { (void)Value::top().as_long(); }); }, "expected long, got Top"},
        {"float_of_double", [] { return fault_of([] { (void)Value::of_double(2).as_float(); }); },
         "expected float, got Double(2)"},
        {"double_of_ref", [] { return fault_of([] { (void)Value::of_ref(ObjId{3}).as_double(); }); },
         "expected double, got Ref(ObjId(3))"},
        {"reference_of_int", [] { return fault_of([] { (void)Value::of_int(3).reference(); }); },
         "expected reference, got Int(3)"},
        // A return address is not an int even though both are 32 bits.
        {"int_of_ret_addr", [] { return fault_of([] { (void)Value::of_ret_addr(7).as_int(); }); },
         "expected int, got RetAddr(7)"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.run(), row.text) << row.name;

    // The matching accessor hands the value back unchanged, also at the extremes. A null reference
    // is still a reference: reference() returns NULL_OBJ without a fault, so callers have to test
    // for null themselves.
    EXPECT_EQ(Value::of_int(-7).as_int(), -7);
    EXPECT_EQ(Value::of_long(INT64_MIN).as_long(), INT64_MIN);
    EXPECT_EQ(Value::null_ref().reference(), NULL_OBJ);
    EXPECT_EQ(Value::of_ref(ObjId{9}).reference(), ObjId{9});
}

TEST(Value, DefaultForDescriptor)
{
    struct Row {
        const char* descriptor;
        Value expected;
    };
    // The empty descriptor is accepted like an unknown one and gives int zero; neither faults.
    // Array and class descriptors both give the null reference.
    const Row rows[] = {
        {"Z", Value::of_int(0)},  {"B", Value::of_int(0)},
        {"C", Value::of_int(0)},  {"S", Value::of_int(0)},
        {"I", Value::of_int(0)},  {"", Value::of_int(0)},
        {"V", Value::of_int(0)},  // anything unknown is an int zero
        {"J", Value::of_long(0)}, {"F", Value::of_float(0.0f)},
        {"D", Value::of_double(0.0)}, {"[I", Value::null_ref()},
        {"Ljava/lang/String;", Value::null_ref()},
    };
    // The descriptor is quoted in the failure message so that the empty row can be recognised.
    for (const Row& row : rows)
        EXPECT_EQ(Value::default_for(row.descriptor), row.expected) << '"' << row.descriptor << '"';
}

TEST(Value, EqualityComparesFloatsByBits)
{
    // Numeric comparison would give the opposite answer in both double cases: NaN is unequal to
    // itself, while 0.0 equals -0.0. By bits, two identical NaNs match and the two zeros differ in
    // the sign bit.
    EXPECT_EQ(Value::of_double(std::nan("")), Value::of_double(std::nan("")));
    EXPECT_FALSE(Value::of_double(0.0) == Value::of_double(-0.0));
    // The kind takes part in equality, so an int zero never passes for a null reference.
    EXPECT_FALSE(Value::of_int(0) == Value::null_ref());
}

TEST(ArrayData, StoresTruncateAndLoadsWiden)
{
    struct Row {
        const char* name;
        char letter;
        Value stored;
        Value loaded;
    };
    // Worked rows: 300 is 0x12C, whose low byte 0x2C reads back as 44. 0xFF in a byte is -1 after
    // sign extension. -1 in a char is 0xFFFF and widens to 65535. 0x18000 in a short keeps 0x8000,
    // which is -32768.
    const Row rows[] = {
        {"byte_keeps_low_8_bits", 'B', Value::of_int(300), Value::of_int(44)},
        {"byte_sign_extends", 'B', Value::of_int(0xFF), Value::of_int(-1)},
        {"boolean_one", 'Z', Value::of_int(1), Value::of_int(1)},
        {"char_zero_extends", 'C', Value::of_int(-1), Value::of_int(65535)},
        {"short_sign_extends", 'S', Value::of_int(-1), Value::of_int(-1)},
        {"short_keeps_low_16_bits", 'S', Value::of_int(0x18000), Value::of_int(-32768)},
        {"int", 'I', Value::of_int(INT32_MIN), Value::of_int(INT32_MIN)},
        {"long", 'J', Value::of_long(INT64_MIN + 1), Value::of_long(INT64_MIN + 1)},
        {"float", 'F', Value::of_float(-2.5f), Value::of_float(-2.5f)},
        {"double", 'D', Value::of_double(1e300), Value::of_double(1e300)},
        {"object_ref", 'L', Value::of_ref(ObjId{5}), Value::of_ref(ObjId{5})},
        {"array_ref_null", '[', Value::null_ref(), Value::null_ref()},
    };
    for (const Row& row : rows) {
        // Three elements with the store in the middle, so that a write of the wrong width or
        // offset would show up in element 0 or element 2.
        ArrayData a = ArrayData::new_of(row.letter, 3);
        a.set(1, row.stored);
        EXPECT_EQ(a.get(1), row.loaded) << row.name;
        // Neighbours untouched: the store wrote exactly one element's width.
        Value zero = ArrayData::new_of(row.letter, 1).get(0);
        EXPECT_EQ(a.get(0), zero) << row.name;
        EXPECT_EQ(a.get(2), zero) << row.name;
    }
}

TEST(ArrayData, NewArraysAreZeroFilledWithTheLetterKind)
{
    struct Row {
        char letter;
        ArrayKind kind;
        Value zero;
    };
    // Both 'L' and '[' map to the one Reference kind; the array body does not record which letter
    // it was made from.
    const Row rows[] = {
        {'Z', ArrayKind::Boolean, Value::of_int(0)},   {'B', ArrayKind::Byte, Value::of_int(0)},
        {'C', ArrayKind::Char, Value::of_int(0)},      {'S', ArrayKind::Short, Value::of_int(0)},
        {'I', ArrayKind::Int, Value::of_int(0)},       {'J', ArrayKind::Long, Value::of_long(0)},
        {'F', ArrayKind::Float, Value::of_float(0)},   {'D', ArrayKind::Double, Value::of_double(0)},
        {'L', ArrayKind::Reference, Value::null_ref()}, {'[', ArrayKind::Reference, Value::null_ref()},
    };
    for (const Row& row : rows) {
        ArrayData a = ArrayData::new_of(row.letter, 1000);
        EXPECT_EQ(a.kind(), row.kind) << row.letter;
        EXPECT_EQ(a.length(), 1000u);
        // byte_size() counts the elements alone, without the per-object overhead that the heap
        // adds to its own estimate.
        EXPECT_EQ(a.byte_size(), 1000 * element_size(row.kind));
        // Steps of 97 sample eleven elements from 0 to 970, enough to notice a body that was only
        // partly cleared.
        for (uint32_t k = 0; k < a.length(); k += 97)
            ASSERT_EQ(a.get(k), row.zero) << row.letter;
    }
    // A zero-length array is valid and has no valid index, so even index 0 faults.
    ArrayData empty = ArrayData::new_of('I', 0);
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_NE(fault_of([&] { (void)empty.get(0); }), "");
}

TEST(ArrayData, MismatchedStoresAndBadIndicesFault)
{
    ArrayData ints = ArrayData::new_of('I', 2);
    ArrayData refs = ArrayData::new_of('L', 2);
    ArrayData bytes = ArrayData::new_of('B', 2);
    ArrayData doubles = ArrayData::new_of('D', 2);
    // Stores need the exact kind for the element: a long is not narrowed to int, a float is not
    // widened to double, and Int(0) is not taken as null by a reference array.
    EXPECT_EQ(fault_of([&] { ints.set(0, Value::of_long(1)); }), "array store type mismatch: Long(1) into int");
    EXPECT_EQ(fault_of([&] { refs.set(0, Value::of_int(0)); }),
              "array store type mismatch: Int(0) into reference");
    EXPECT_EQ(fault_of([&] { bytes.set(0, Value::null_ref()); }),
              "array store type mismatch: Ref(null) into byte");
    EXPECT_EQ(fault_of([&] { doubles.set(0, Value::of_float(1)); }),
              "array store type mismatch: Float(1) into double");
    // The index equal to the length is the first bad one. The stored value has the right kind
    // here, so only the bounds check can fault.
    EXPECT_EQ(fault_of([&] { ints.set(2, Value::of_int(1)); }), "array index 2 out of bounds for length 2");
    EXPECT_EQ(fault_of([&] { (void)ints.get(5); }), "array index 5 out of bounds for length 2");
}

TEST(ArrayData, CopiesAreIndependent)
{
    ArrayData a = ArrayData::new_of('C', 4);
    a.chars()[2] = 'x';
    // Copy construction here and copy assignment below must each duplicate the elements. If the
    // buffer were shared, the 'y' written through b would also appear in a.
    ArrayData b = a;
    b.chars()[2] = 'y';
    EXPECT_EQ(a.get(2), Value::of_int('x'));
    EXPECT_EQ(b.get(2), Value::of_int('y'));
    a = b;
    EXPECT_EQ(a.get(2), Value::of_int('y'));
    // After the assignment the contents are equal, yet the two arrays must still sit in separate
    // buffers.
    EXPECT_NE(a.raw(), b.raw());
}

TEST(Heap, FirstIdentityHashesAreFixedWhateverTheKinds)
{
    Heap heap;
    ObjId a = heap.alloc(1, std::vector<Value>{});
    ObjId b = heap.alloc(2, ArrayData::new_of('I', 10));
    ObjId c = heap.clone_object(b);
    // These numbers pin both the starting state of a new heap and the order of the sequence. An
    // instance, an array and a clone each take exactly one step, so an extra or missing draw in
    // any of those paths changes the values.
    EXPECT_EQ(heap.get(a).hash, 1359758873u);
    EXPECT_EQ(heap.get(b).hash, 261079630u);
    EXPECT_EQ(heap.get(c).hash, 45129124u);
    // Bit 31 stays clear over a long run, and the state only moves forward.
    for (int k = 0; k < 10000; ++k)
        ASSERT_EQ(heap.get(heap.alloc(0, {})).hash >> 31, 0u);
}

TEST(Heap, IdsAreSlotIndexPlusOneAndFreedSlotsAreReusedLastFirst)
{
    Heap heap;
    for (uint32_t k = 1; k <= 10; ++k)
        EXPECT_EQ(heap.alloc(0, {}), ObjId{k});
    // A sweep frees in increasing slot order.
    heap.release_slot(3);
    heap.release_slot(7);
    EXPECT_EQ(heap.live(), 8u);
    EXPECT_EQ(heap.alloc(0, {}), ObjId{8});
    EXPECT_EQ(heap.alloc(0, {}), ObjId{4});
    EXPECT_EQ(heap.alloc(0, {}), ObjId{11});
    EXPECT_EQ(heap.slot_count(), 11u);
    EXPECT_EQ(heap.live(), 11u);
    // Releasing a free slot changes nothing.
    heap.release_slot(3);
    heap.release_slot(3);
    // The second release must not add the slot again. A slot listed twice would be handed to two
    // objects at once, and live() would drop below the true count of 10.
    EXPECT_EQ(heap.free_list().size(), 1u);
    EXPECT_EQ(heap.live(), 10u);
}

TEST(Heap, SizeEstimate)
{
    struct Row {
        const char* name;
        uint64_t added;
        ObjId (*make)(Heap&);
    };
    // Each object costs 48 plus its payload. A field counts 16, so three fields give 48 + 3 * 16 =
    // 96. Array elements count their own width with no rounding: ten ints give 48 + 40 = 88, five
    // booleans 48 + 5 = 53. A reference element takes 4 bytes, so two give 56.
    const Row rows[] = {
        {"instance_without_fields", 48, [](Heap& h) { return h.alloc(0, {}); }},
        {"instance_with_three_fields", 96, [](Heap& h) { return h.alloc(0, std::vector<Value>(3)); }},
        {"int_array_of_10", 88, [](Heap& h) { return h.alloc(0, ArrayData::new_of('I', 10)); }},
        {"long_array_of_0", 48, [](Heap& h) { return h.alloc(0, ArrayData::new_of('J', 0)); }},
        {"boolean_array_of_5", 53, [](Heap& h) { return h.alloc(0, ArrayData::new_of('Z', 5)); }},
        {"char_array_of_3", 54, [](Heap& h) { return h.alloc(0, ArrayData::new_of('C', 3)); }},
        {"reference_array_of_2", 56, [](Heap& h) { return h.alloc(0, ArrayData::new_of('[', 2)); }},
        {"double_array_of_2", 64, [](Heap& h) { return h.alloc(0, ArrayData::new_of('D', 2)); }},
    };
    Heap heap;
    uint64_t total = 0;
    std::vector<ObjId> ids;
    for (const Row& row : rows) {
        // Measuring the difference around each allocation keeps a row independent of the rows
        // before it.
        uint64_t before = heap.bytes();
        ids.push_back(row.make(heap));
        EXPECT_EQ(heap.bytes() - before, row.added) << row.name;
        total += row.added;
    }
    EXPECT_EQ(heap.live(), std::size(rows));
    // Freeing takes exactly what allocation added.
    for (size_t k = 0; k < ids.size(); ++k) {
        // ids and rows run in parallel, so rows[k].added is the size of the object freed here.
        // Checking after each release, not just at the end, shows which kind is miscounted.
        heap.release_slot(objid_index(ids[k]));
        total -= rows[k].added;
        EXPECT_EQ(heap.bytes(), total) << rows[k].name;
    }
    EXPECT_EQ(heap.live(), 0u);
}

TEST(Heap, BadIdsFault)
{
    Heap heap;
    ObjId inst = heap.alloc(3, std::vector<Value>(2));
    ObjId arr = heap.alloc(4, ArrayData::new_of('B', 2));
    // nullptr from array() means a live instance and nothing else; a freed id faults instead, as
    // checked below.
    EXPECT_EQ(heap.array(inst), nullptr);  // an instance is not an array, and that is no fault
    ASSERT_NE(heap.array(arr), nullptr);
    EXPECT_EQ(heap.array_mut(arr)->length(), 2u);
    // The two lookups are not symmetric: fields() on an array is a fault, while array() on an
    // instance is an ordinary answer.
    EXPECT_EQ(fault_of([&] { (void)heap.fields(arr); }), "expected an instance, got an array");

    heap.release_slot(objid_index(inst));
    EXPECT_EQ(fault_of([&] { (void)heap.get(inst); }), "dangling object reference");
    EXPECT_EQ(fault_of([&] { (void)heap.array(inst); }), "dangling object reference");
    // The heap has handed out only ObjId 1 and ObjId 2, so ObjId 3 names no slot at all, unlike
    // the freed one above.
    EXPECT_NE(fault_of([&] { (void)heap.get(ObjId{3}); }), "");
    EXPECT_NE(fault_of([&] { (void)heap.get(NULL_OBJ); }), "");
    // An id is the index plus one and has to fit in 32 bits. Index 0xFFFFFFFF would need
    // 0x100000000 and is refused, while 0xFFFFFFFE gives 0xFFFFFFFF, the largest id.
    EXPECT_EQ(fault_of([] { (void)objid_from_index(0xFFFFFFFFull); }), "heap index overflow");
    EXPECT_EQ(objid_from_index(0xFFFFFFFEull), ObjId{0xFFFFFFFFu});
}

TEST(Heap, ObjectsStayInPlaceWhileTheHeapGrows)
{
    // Natives hold a HeapObj& or an element pointer while they allocate
    // more objects; neither may move (ASan reports it if one does).
    Heap heap;
    ObjId first = heap.alloc(7, std::vector<Value>{Value::of_int(1)});
    ObjId arr = heap.alloc(8, ArrayData::new_of('I', 4));
    // Both the reference and the element pointer are taken before the allocations below, so they
    // go stale if growth relocates an object or its elements.
    HeapObj& obj = heap.get(first);
    int32_t* elements = heap.array_mut(arr)->ints();
    for (int k = 0; k < 5000; ++k)
        (void)heap.alloc(0, std::vector<Value>(1));
    // The writes go through the old reference and pointer, the reads below look the objects up
    // again by id. Both routes must reach the same memory.
    heap.fields(obj).set(0, Value::of_int(99));
    elements[3] = 5;
    EXPECT_EQ(heap.fields(first)[0], Value::of_int(99));
    EXPECT_EQ(heap.array(arr)->get(3), Value::of_int(5));
    EXPECT_EQ(&heap.get(first), &obj);
}

TEST(Heap, FastPathLookupFindsTheFreeBlockForNullAndFreedSlots)
{
    // The interpreter's fast paths check an id with past_slots() alone, read
    // its block with block_of() and leave whatever finds the Free block to
    // get(): null and a freed slot, in a new heap, across every growth of
    // the table and after a move. Every id past the slots is refused before
    // the table is read.
    auto expect_unnamed = [](Heap& heap, const char* when) {
        // Null counts as being within the slots, so past_slots() does not stop it; it is the Free
        // block that marks it as naming no object.
        EXPECT_FALSE(heap.past_slots(NULL_OBJ)) << when;
        EXPECT_TRUE(heap.block_of(NULL_OBJ)->is_free()) << when;
        // With n slots the valid ids are 1 to n, so n + 1 is the first one past the end. In a new
        // heap that is already ObjId 1.
        const uint32_t past = static_cast<uint32_t>(heap.slot_count()) + 1;
        for (uint32_t raw : { past, past + 1, 0x7FFFFFFFu, 0xFFFFFFFFu }) {
            EXPECT_TRUE(heap.past_slots(ObjId{raw})) << when << ": ObjId(" << raw << ")";
            EXPECT_EQ(fault_of([&] { (void)heap.get(ObjId{raw}); }), "object reference out of range: ObjId(" + std::to_string(raw) + ")");
        }
    };
    Heap heap;
    expect_unnamed(heap, "new heap");
    std::vector<ObjId> ids;
    for (int k = 0; k < 5000; ++k) {
        ids.push_back(heap.alloc(1, ArrayData::new_of('I', 1)));
        // k & (k + 1) is zero when k + 1 is a power of two, as for k = 0, 1, 3 and 7. The heap
        // then holds exactly k + 1 objects.
        if ((k & (k + 1)) == 0 || k == 1022 || k == 1023) {  // around each doubling
            expect_unnamed(heap, "growing");
            // The oldest, a middle and the newest id must all resolve to the same address by the
            // fast path and by get(), so entries made before a growth have to survive it.
            for (ObjId id : { ids.front(), ids[ids.size() / 2], ids.back() }) {
                ASSERT_FALSE(heap.past_slots(id));
                ASSERT_EQ(heap.block_of(id), &heap.get(id));
            }
        }
    }
    heap.release_slot(objid_index(ids[7]));
    // ids[7] is still within the slot range after its release, so past_slots() would let it
    // through. Its entry has to point to the Free block for the fast path to notice.
    EXPECT_TRUE(heap.block_of(ids[7])->is_free());
    Heap moved = std::move(heap);
    expect_unnamed(moved, "moved to");
    EXPECT_EQ(moved.block_of(ids[8]), &moved.get(ids[8]));
    // The moved-from heap must still answer lookups: null finds a Free block and ids past its slot
    // count are refused.
    expect_unnamed(heap, "moved from");
}
TEST(Heap, CloneIsAShallowIndependentCopy)
{
    Heap heap;
    ArrayData chars = ArrayData::new_of('C', 3);
    chars.set(0, Value::of_int('a'));
    chars.set(2, Value::of_int(0xFFFF));
    // The array body is moved into the heap; chars is not used again after this.
    ObjId src = heap.alloc(5, std::move(chars));
    uint64_t bytes_before = heap.bytes();
    ObjId copy = heap.clone_object(src);
    EXPECT_NE(copy, src);
    // The identity hash belongs to the object and not to its contents, so the clone draws its own
    // while it keeps the class index.
    EXPECT_NE(heap.get(copy).hash, heap.get(src).hash);
    EXPECT_EQ(heap.get(copy).class_index, 5u);
    // A clone is charged like a fresh allocation: 48 for the object and 3 chars of 2 bytes each.
    EXPECT_EQ(heap.bytes() - bytes_before, 48u + 6u);
    EXPECT_EQ(heap.live(), 2u);
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(heap.array(copy)->get(k), heap.array(src)->get(k));
    heap.array_mut(copy)->set(0, Value::of_int('z'));
    EXPECT_EQ(heap.array(src)->get(0), Value::of_int('a'));

    // Instance fields are copied one by one; a reference is copied, not followed.
    ObjId target = heap.alloc(1, {});
    ObjId inst = heap.alloc(6, std::vector<Value>{Value::of_ref(target), Value::of_long(7)});
    ObjId inst_copy = heap.clone_object(inst);
    EXPECT_EQ(heap.fields(inst_copy).to_vector(), heap.fields(inst).to_vector());
    heap.fields(inst_copy).set(1, Value::of_long(8));
    EXPECT_EQ(heap.fields(inst)[1], Value::of_long(7));
    // The five are src, copy, target, inst and inst_copy. Following the reference during the clone
    // would have made a sixth.
    EXPECT_EQ(heap.live(), 5u);
}

TEST(Heap, FieldsKeepTheirKindsWithoutTags)
{
    // Two shapes under one class index: each instance reads back the kinds
    // it was made with, and a store of another kind is refused.
    Heap heap;
    // ObjId 9 names no object in this heap; field stores check the kind, not whether the target
    // exists. The -0.0f entry shows that the bits survive, since equality would tell it from 0.0f.
    const std::vector<Value> mixed {Value::of_int(-3), Value::of_long(INT64_MIN), Value::of_float(-0.0f),
                                    Value::of_double(0.1), Value::of_ref(ObjId{9}), Value::null_ref()};
    ObjId a = heap.alloc(1, mixed);
    ObjId b = heap.alloc(1, std::vector<Value>{Value::of_double(2.5)});
    EXPECT_EQ(heap.fields(a).to_vector(), mixed);
    EXPECT_EQ(heap.fields(b)[0], Value::of_double(2.5));
    // Slot 4 was created holding a reference, so it refuses an int. The kinds come from the
    // instance's layout, not from the value being stored.
    EXPECT_EQ(fault_of([&] { heap.fields(a).set(4, Value::of_int(9)); }),
              "field store type mismatch: Int(9) into slot 4");
    EXPECT_EQ(fault_of([&] { (void)heap.fields(b)[1]; }), "field slot 1 beyond the object's 1 fields");
    // A layout depends on the kinds and their order: the same list gives the same number, a
    // different list gives a different one.
    EXPECT_EQ(heap.layout_of(mixed), heap.layout_of(heap.fields(a).to_vector()));
    EXPECT_NE(heap.layout_of(mixed), heap.layout_of(heap.fields(b).to_vector()));

    // A reused block starts zeroed: new instances and arrays read as zero
    // after dirty ones of the same size were freed.
    const uint32_t pair = heap.layout_of(std::vector<Value>{Value::of_int(0), Value::of_int(0)});
    std::vector<ObjId> dirty;
    for (int k = 0; k < 100; ++k) {
        // Non-zero values go into both fields, and -1 into the last array element, so that
        // leftovers would be visible after reuse.
        dirty.push_back(heap.alloc(2, std::vector<Value>{Value::of_int(k + 1), Value::of_int(-1)}));
        dirty.push_back(heap.alloc(3, ArrayData::new_of('J', 3)));
        heap.array_mut(dirty.back())->set(2, Value::of_long(-1));
    }
    for (ObjId id : dirty)
        heap.release_slot(objid_index(id));
    for (int k = 0; k < 100; ++k) {
        // alloc_instance() receives a layout and no field values, so nothing but the heap itself
        // can have zeroed these fields.
        ObjId p = heap.alloc_instance(2, pair);
        ObjId l = heap.alloc_array(3, ArrayKind::Long, 3);
        ASSERT_EQ(heap.fields(p)[0], Value::of_int(0));
        ASSERT_EQ(heap.fields(p)[1], Value::of_int(0));
        ASSERT_EQ(heap.array(l)->get(2), Value::of_long(0));
    }
    // a and b hold two slots and the dirty objects took 200 more. The 200 new objects must fit
    // into the freed ones without adding a slot.
    EXPECT_EQ(heap.slot_count(), 202u);  // every freed slot was reused
}

TEST(Heap, LargeAndSmallBlocksAreBothReleased)
{
    // Arrays past the pooled sizes come from the system allocator; the
    // collector and the heap's end must give both kinds back (the leak
    // checker of the sanitizer build sees it otherwise).
    Heap heap;
    // The payloads are 80,000 bytes, 1 byte and 400,000 bytes, so the collection frees one large
    // and one small block while another large block survives.
    ObjId big = heap.alloc_array(0, ArrayKind::Double, 10000);
    heap.array_mut(big)->set(9999, Value::of_double(1.0));
    ObjId small = heap.alloc_array(0, ArrayKind::Byte, 1);
    ObjId kept = heap.alloc_array(0, ArrayKind::Int, 100000);
    // The argument lists the roots and the result is the number of objects freed: big and small
    // are reachable from nothing, kept is the root itself.
    EXPECT_EQ(heap.collect(std::vector<ObjId>{kept}), 2u);
    EXPECT_EQ(fault_of([&] { (void)heap.get(big); }), "dangling object reference");
    EXPECT_EQ(fault_of([&] { (void)heap.get(small); }), "dangling object reference");
    // Both heaps are destroyed at the end of the test, so the move must hand over ownership of the
    // blocks completely; otherwise kept would be released twice.
    Heap moved = std::move(heap);
    EXPECT_EQ(moved.array(kept)->length(), 100000u);
    EXPECT_EQ(moved.live(), 1u);
}

TEST(IdHasher, MultipliesTheZeroExtendedKey)
{
    const uint64_t k = 0x9E3779B97F4A7C15ull;
    IdHasher h;
    EXPECT_EQ(h(uint64_t(1)), size_t(k));
    EXPECT_EQ(h(ObjId{2}), size_t(2 * k));
    // -1 becomes 0xFFFFFFFF before the multiplication. Sign extension would give 2^64 - 1 and a
    // different product.
    EXPECT_EQ(h(int32_t(-1)), size_t(0xFFFFFFFFull * k));  // zero-, not sign-extended
    // The product wraps modulo 2^64. As k is odd, multiplying 2^63 by it leaves just the top bit
    // set.
    EXPECT_EQ(h(uint64_t(1) << 63), size_t(uint64_t(1) << 63));
    // The hasher also has to work as the hash parameter of a standard map keyed by ObjId.
    std::unordered_map<ObjId, int, IdHasher> table{{ObjId{1}, 1}, {ObjId{2}, 2}};
    EXPECT_EQ(table.at(ObjId{2}), 2);
}

} // namespace
