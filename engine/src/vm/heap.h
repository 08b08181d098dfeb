// vm/heap: the object heap of one virtual machine.
//
// Invariants:
// - An ObjId is a slot index + 1 and names the same slot for the object's whole
//   life. A slot holds the address of the object's one block (header, then
//   fields or elements) or, when free, of one shared block of the body Free,
//   whose shape matches no instance's or array's: a fast path that compares
//   the shape it expects needs no test of its own. Blocks never move, so a HeapObj&
//   stays valid across later allocations and is lost only when a collection
//   frees that slot.
// - The slot table is indexed by the raw ObjId, so slot i is entry i + 1 and
//   entry 0 (null) holds the Free block too: a fast path that has compared an
//   id with slot_count() needs no test of null either.
// - A slot is free or occupied. It becomes occupied in alloc() and free only
//   in release_slot(), which the non-moving mark-and-sweep collector calls for
//   each unmarked slot in increasing index order. The slot array only grows.
// - Freed slots are reused before the slot array grows, last freed first
//   (after a sweep that is the highest-numbered freed slot).
// - Every object gets an identity hash at birth from a generator whose state
//   moves only with the number of allocations, so hashes repeat run to run.
// - live counts occupied slots; bytes is the size estimate (48 per object plus
//   16 per instance field or the element bytes of an array) added at alloc and
//   subtracted at release.
//
// The heap knows classes only as opaque indices and does no Java checks: null,
// bounds and array store checks are the interpreter's and the natives'.
// Instance fields are kept as 8-byte payloads without tags; their kinds come
// from a FieldLayout shared by all instances of the same shape.
// Ownership: the heap owns every block; ObjIds are plain numbers. Thread: the
// one game thread that owns the Vm; nothing here locks.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vm/block_pool.h"
#include "vm/value.h"

namespace zrv {

enum class ArrayKind : uint8_t { Boolean, Byte, Char, Short, Int, Long, Float, Double, Reference };

// The array kind a descriptor letter selects: Z B C S I J F D, anything else
// (L, [) a reference array.
ArrayKind array_kind_of(char letter);
// Bytes per element: 1, 1, 2, 2, 4, 8, 4, 8, 4.
size_t element_size(ArrayKind kind);
// "boolean", "byte", ..., "double", "reference".
std::string_view array_kind_name(ArrayKind kind);

class ArrayData;
class HeapArray;

// Element access shared by a detached array body (ArrayData) and an array
// living in the heap (HeapArray): Self provides raw(), length() and kind().
template <class Self>
class ArrayElements {
public:
    size_t byte_size() const { return size_t(self().length()) * element_size(self().kind()); }

    // The element widened to a Value: boolean and byte sign-extended, char
    // zero-extended, short sign-extended, reference 0 as null. An index at or
    // beyond the length is an internal fault (callers check bounds first).
    Value get(size_t index) const;
    // Stores a Value whose variant matches the kind (Int for the five int-like
    // kinds, truncated to the element width); any other pairing is the fault
    // "array store type mismatch: <value> into <kind>".
    void set(size_t index, Value value);

    // Typed views of the raw storage; no kind check.
    uint8_t* booleans() { return static_cast<uint8_t*>(self().raw()); }
    int8_t* bytes() { return static_cast<int8_t*>(self().raw()); }
    uint16_t* chars() { return static_cast<uint16_t*>(self().raw()); }
    int16_t* shorts() { return static_cast<int16_t*>(self().raw()); }
    int32_t* ints() { return static_cast<int32_t*>(self().raw()); }
    int64_t* longs() { return static_cast<int64_t*>(self().raw()); }
    float* floats() { return static_cast<float*>(self().raw()); }
    double* doubles() { return static_cast<double*>(self().raw()); }
    ObjId* refs() { return static_cast<ObjId*>(self().raw()); }
    const uint8_t* booleans() const { return static_cast<const uint8_t*>(self().raw()); }
    const int8_t* bytes() const { return static_cast<const int8_t*>(self().raw()); }
    const uint16_t* chars() const { return static_cast<const uint16_t*>(self().raw()); }
    const int16_t* shorts() const { return static_cast<const int16_t*>(self().raw()); }
    const int32_t* ints() const { return static_cast<const int32_t*>(self().raw()); }
    const int64_t* longs() const { return static_cast<const int64_t*>(self().raw()); }
    const float* floats() const { return static_cast<const float*>(self().raw()); }
    const double* doubles() const { return static_cast<const double*>(self().raw()); }
    const ObjId* refs() const { return static_cast<const ObjId*>(self().raw()); }

private:
    Self& self() { return static_cast<Self&>(*this); }
    const Self& self() const { return static_cast<const Self&>(*this); }
};

// The elements of a Java array as one contiguous typed buffer, apart from
// any heap: what natives build before storing it and what snapshots keep.
// The length is fixed at creation. Copying yields an independent body with
// the same elements (reference elements are copied as ids, not followed).
class ArrayData : public ArrayElements<ArrayData> {
public:
    // A zero-filled body of the kind the letter selects.
    static ArrayData new_of(char letter, uint32_t length) { return of_kind(array_kind_of(letter), length); }
    static ArrayData of_kind(ArrayKind kind, uint32_t length);
    // A detached copy of an array in the heap.
    static ArrayData copy_of(const HeapArray& array);

    ArrayData(const ArrayData& other);
    ArrayData& operator=(const ArrayData& other);
    ArrayData(ArrayData&& other) noexcept
        : m_data(other.m_data), m_length(other.m_length), m_kind(other.m_kind)
    {
        other.m_data = nullptr;
        other.m_length = 0;
    }
    ArrayData& operator=(ArrayData&& other) noexcept;
    ~ArrayData();

    ArrayKind kind() const { return m_kind; }
    uint32_t length() const { return m_length; }
    // Raw element storage; the pointer stays valid for the life of the body.
    void* raw() { return m_data; }
    const void* raw() const { return m_data; }

private:
    // No default constructor, so that alloc(class, {}) means an instance
    // without fields.
    ArrayData(void* data, uint32_t length, ArrayKind kind) : m_data(data), m_length(length), m_kind(kind) {}

    void* m_data;  // malloc'd, null when empty
    uint32_t m_length;
    ArrayKind m_kind;
};

static_assert(sizeof(ArrayData) == 16);

enum class BlockBody : uint8_t { Fields, Array, Free };

// The bytes right after a block's header. Taken through an integer so that
// the compiler's object-size checks do not take the header for the whole
// block (it is only the start of one).
template <class T>
void* past_this(T* header)
{
    return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(header) + sizeof(T));
}
template <class T>
const void* past_this(const T* header)
{
    return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(header) + sizeof(T));
}

// The second header word of every heap block, seen as an array. Its elements
// follow it directly, so raw() needs no pointer of its own. For an instance
// the same word holds the index of its field layout instead of a length.
class HeapArray : public ArrayElements<HeapArray> {
public:
    ArrayKind kind() const { return m_kind; }
    uint32_t length() const { return m_count; }
    void* raw() { return past_this(this); }
    const void* raw() const { return past_this(this); }

private:
    friend class Heap;
    friend class HeapObj;
    constexpr HeapArray(BlockBody body, ArrayKind kind, uint32_t count) : m_body(body), m_kind(kind), m_count(count) {}

    BlockBody m_body;
    ArrayKind m_kind;        // arrays only
    uint16_t m_reserved = 0;
    uint32_t m_count;        // an array's length, an instance's layout index
};

static_assert(sizeof(HeapArray) == 8);

// The header of one heap block: an instance (its fields follow in 8-byte
// cells, slot by slot) or an array (its elements follow). Blocks are made and
// released only by the Heap and never move.
class HeapObj {
public:
    HeapObj(const HeapObj&) = delete;
    HeapObj& operator=(const HeapObj&) = delete;

    uint32_t class_index = 0;  // runtime class (for an array, its array class)
    uint32_t hash = 0;         // identity hash, bit 31 clear, fixed for life

    bool is_array() const { return m_shape.m_body == BlockBody::Array; }
    bool is_instance() const { return m_shape.m_body == BlockBody::Fields; }
    bool is_free() const { return m_shape.m_body == BlockBody::Free; }

    // The body and an array's element kind as one number, for the
    // interpreter's fast paths: equal to array_tag(kind) for exactly the
    // arrays of that kind.
    uint16_t body_tag() const
    {
        uint16_t tag;
        std::memcpy(&tag, &m_shape, sizeof tag);
        return tag;
    }
    static constexpr uint16_t array_tag(ArrayKind kind) { return uint16_t(uint16_t(BlockBody::Array) | uint16_t(kind) << 8); }
    // The array of a block whose body_tag() has shown it to be one.
    HeapArray& array_body() { return m_shape; }

    // The array, or null for an instance.
    HeapArray* array() { return is_array() ? &m_shape : nullptr; }
    const HeapArray* array() const { return is_array() ? &m_shape : nullptr; }

    // The header word that tells instance from array and names an
    // instance's layout, as one number: instances with equal keys have the
    // same fields, and no array has an instance's key. Never all ones.
    uint64_t shape_key() const
    {
        uint64_t key;
        std::memcpy(&key, &m_shape, sizeof key);
        return key;
    }

private:
    friend class Heap;
    friend class Fields;
    constexpr HeapObj(uint32_t class_index, uint32_t hash, HeapArray shape) : class_index(class_index), hash(hash), m_shape(shape) {}

    uint32_t layout() const { return m_shape.m_count; }
    unsigned char* cells() { return static_cast<unsigned char*>(past_this(this)); }
    const unsigned char* cells() const { return static_cast<const unsigned char*>(past_this(this)); }

    HeapArray m_shape;
};

static_assert(sizeof(HeapObj) == 16);
static_assert(std::endian::native == std::endian::little, "body_tag() reads the body before the kind");

// The kinds of an instance's fields, slot by slot, shared by every instance
// of the same shape, and the slots the collector follows.
struct FieldLayout {
    std::vector<Tag> tags;
    std::vector<uint32_t> ref_slots;
};

// An instance's fields seen as Values. Reads widen the slot's cell to a
// Value of the field's kind; writes must bring a Value of that kind (another
// is the fault "field store type mismatch"). A slot at or beyond size() is
// an internal fault. Valid while the object lives.
class Fields {
public:
    Fields(HeapObj& obj, const FieldLayout& layout) : m_obj(&obj), m_layout(&layout) {}

    size_t size() const { return m_layout->tags.size(); }
    // const, so that `fields[k] = v` (which would change a copy) does not
    // compile: writes go through set().
    const Value operator[](size_t slot) const
    {
        check_slot(slot);
        uint64_t payload;
        std::memcpy(&payload, m_obj->cells() + 8 * slot, 8);
        return Value::from_words(payload, m_layout->tags[slot]);
    }
    void set(size_t slot, Value value)
    {
        check_slot(slot);
        if (value.tag != m_layout->tags[slot]) [[unlikely]]
            store_fault(slot, value);
        std::memcpy(m_obj->cells() + 8 * slot, &value, 8);
    }
    std::vector<Value> to_vector() const;

private:
    void check_slot(size_t slot) const
    {
        if (slot >= size()) [[unlikely]]
            slot_fault(slot);
    }
    [[noreturn, gnu::cold, gnu::noinline]] void slot_fault(size_t slot) const;
    [[noreturn, gnu::cold, gnu::noinline]] void store_fault(size_t slot, Value value) const;

    HeapObj* m_obj;
    const FieldLayout* m_layout;
};

class Heap {
public:
    static constexpr uint64_t OBJECT_OVERHEAD = 48;
    static constexpr uint64_t FIELD_SIZE = 16;

    Heap() = default;
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;
    Heap(Heap&& other) noexcept;
    Heap& operator=(Heap&& other) noexcept;
    ~Heap();

    // Stores a new object. Never refuses for lack of budget: array budgets
    // are checked by the callers that create arrays. An instance's field
    // kinds are the variants of the values given.
    ObjId alloc(uint32_t class_index, const std::vector<Value>& fields);
    ObjId alloc(uint32_t class_index, const ArrayData& array);
    // The index of the layout whose kinds are those of `fields`, made once
    // per distinct sequence of kinds.
    uint32_t layout_of(std::span<const Value> fields);
    // A new instance of a layout from layout_of() with every field zero
    // (0, 0.0 or null).
    ObjId alloc_instance(uint32_t class_index, uint32_t layout);
    // A new zero-filled array.
    ObjId alloc_array(uint32_t class_index, ArrayKind kind, uint32_t length);

    // The object of an id. A free slot is the fault "dangling object
    // reference"; null or an id beyond the slots is a fault too.
    HeapObj& get(ObjId id)
    {
        HeapObj* obj = slot_unchecked(id);
        if (obj->is_free()) [[unlikely]]
            dangling_fault();
        return *obj;
    }
    // For the interpreter's fast paths, which compare a block's shape before
    // they use it and leave every other case to get(): the block of an id at
    // most slot_count() (the caller compares), the Free block for null and a
    // free slot. The table moves when it grows, so callers read it anew
    // through the heap each time rather than keep its address.
    HeapObj* block_of(ObjId id) const { return m_table[objid_raw(id)]; }
    // Whether an id is past every slot (null is not): the one range check the
    // fast paths make before block_of(). They cannot leave it out: release
    // builds trust operand kinds, so broken code can leave any number under a
    // reference's tag (an iadd over a reference keeps the tag), and such an
    // id would read past the table.
    bool past_slots(ObjId id) const { return objid_raw(id) > m_slot_count; }
    const HeapObj& get(ObjId id) const { return const_cast<Heap*>(this)->get(id); }

    // The fields of an instance; an array is the fault "expected an
    // instance, got an array".
    Fields fields(ObjId id) { return fields(get(id)); }
    Fields fields(HeapObj& obj)
    {
        if (!obj.is_instance()) [[unlikely]]
            not_instance_fault();
        return Fields(obj, *m_layouts[obj.layout()]);
    }
    Fields fields(const HeapObj& obj) const { return const_cast<Heap*>(this)->fields(const_cast<HeapObj&>(obj)); }
    Fields fields(ObjId id) const { return const_cast<Heap*>(this)->fields(id); }
    const FieldLayout& layout(const HeapObj& obj) const { return *m_layouts[obj.layout()]; }
    // The interpreter's field access, after its own instance and slot checks.
    static Value load_cell(const HeapObj& obj, size_t slot, Tag tag)
    {
        uint64_t payload;
        std::memcpy(&payload, obj.cells() + 8 * slot, 8);
        return Value::from_words(payload, tag);
    }
    static void store_cell(HeapObj& obj, size_t slot, const Value& value)
    {
        std::memcpy(obj.cells() + 8 * slot, &value, 8);
    }

    // The array of an id, or null when the object is an instance.
    const HeapArray* array(ObjId id) const { return get(id).array(); }
    HeapArray* array_mut(ObjId id) { return get(id).array(); }

    // 48 + 16 per field, or 48 + the element bytes.
    uint64_t estimated_size(const HeapObj& obj) const;

    // The shallow copy behind Object.clone(): same class, a copy of the body
    // (field values one by one, array elements as ids), stored with alloc()
    // so it has its own identity hash and counts towards live and bytes.
    ObjId clone_object(ObjId id);

    uint64_t live() const { return m_live; }
    uint64_t bytes() const { return m_bytes; }
    uint32_t hash_state() const { return m_hash_state; }

    // --- For the collector ---
    // Number of slots ever created (free or occupied).
    size_t slot_count() const { return m_slot_count; }
    // The object in the slot at an index below slot_count(), null when free.
    HeapObj* slot_at(size_t index) const
    {
        HeapObj* obj = m_table[index + 1];
        return obj->is_free() ? nullptr : obj;
    }
    // Empties an occupied slot, discards its block, lists it on the free
    // list and takes it out of live and bytes. A free slot is left alone.
    void release_slot(size_t index);
    const std::vector<uint32_t>& free_list() const { return m_free; }

    // Marks everything reachable from the roots (ids that name no object are
    // skipped) and frees every other occupied slot, in increasing index
    // order; live and bytes are exact afterwards. Answers the slots freed.
    size_t collect(std::span<const ObjId> roots);
    // How many places refer to target: root entries plus the reference
    // fields and elements of every object reachable from the roots, each
    // object scanned once.
    uint64_t count_refs(std::span<const ObjId> roots, ObjId target) const;
    // Poisoning (stress runs): slots freed by collect() stay free, and so
    // fault on use, until POISON_QUARANTINE later frees have pushed them out.
    static constexpr size_t POISON_QUARANTINE = size_t(1) << 16;
    void set_poison(bool on) { m_poison = on; }

private:
    HeapObj* slot_unchecked(ObjId id) const
    {
        uint32_t index = objid_index(id);  // null wraps to 2^32 - 1
        if (index >= m_slot_count) [[unlikely]]
            range_fault(id);
        return m_table[objid_raw(id)];
    }
    size_t block_size(const HeapObj& obj) const;
    uint32_t next_hash();
    ObjId place(HeapObj* block);
    void grow_slots();
    HeapObj* new_block(size_t body_bytes, uint32_t class_index, HeapArray shape);
    void push_children(const HeapObj& obj, std::vector<ObjId>& out) const;
    void release_all();
    [[noreturn, gnu::cold, gnu::noinline]] static void dangling_fault();
    [[noreturn, gnu::cold, gnu::noinline]] static void not_instance_fault();
    [[noreturn, gnu::cold, gnu::noinline]] static void range_fault(ObjId id);

    // What every free slot and null's entry point at.
    static const HeapObj FREE_BLOCK;
    static HeapObj* free_block() { return const_cast<HeapObj*>(&FREE_BLOCK); }
    // The table of a heap that has made no slot yet: null's entry alone.
    static HeapObj* const EMPTY_TABLE[1];
    static HeapObj** empty_table() { return const_cast<HeapObj**>(EMPTY_TABLE); }

    // One flat table, so that a lookup is one load: entry raw id, so slot i
    // is entry i + 1. It grows in place or is moved by the kernel's page
    // tables (mremap), never copied, so growing costs no second table's
    // memory at once. Entries past the slots are zero until used.
    HeapObj** m_table = empty_table();
    size_t m_table_entries = 1;
    size_t m_slot_count = 0;
    BlockPool m_pool;
    std::vector<uint32_t> m_free;
    std::deque<uint32_t> m_quarantine;  // poisoned free slots, oldest first
    std::vector<std::unique_ptr<FieldLayout>> m_layouts;  // apart: Fields views keep pointers
    std::unordered_map<std::string, uint32_t> m_layout_index;  // kinds as bytes
    bool m_poison = false;
    uint64_t m_live = 0;
    uint64_t m_bytes = 0;
    uint32_t m_hash_state = 0;
};

// The hash of every VM table keyed by an ObjId or a plain 32/64-bit number:
// the key zero-extended to 64 bits times 0x9E3779B97F4A7C15 (mod 2^64).
struct IdHasher {
    size_t operator()(uint64_t key) const { return size_t(key * 0x9E3779B97F4A7C15ull); }
    size_t operator()(uint32_t key) const { return (*this)(uint64_t(key)); }
    size_t operator()(int64_t key) const { return (*this)(uint64_t(key)); }
    size_t operator()(int32_t key) const { return (*this)(uint64_t(uint32_t(key))); }
    size_t operator()(ObjId id) const { return (*this)(uint64_t(objid_raw(id))); }
};

} // namespace zrv
