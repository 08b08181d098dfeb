// vm/heap: the object heap of one virtual machine.
//
// Invariants:
// - An ObjId is a slot index + 1 and names the same slot for the object's whole
//   life. Objects never move: slots live in fixed pages, so a HeapObj& stays
//   valid across later allocations and is lost only when a collection frees
//   that slot. Element storage of an ArrayData never moves either.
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
// Ownership: the heap owns every body; ObjIds are plain numbers. Thread: the
// one game thread that owns the Vm; nothing here locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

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

// The elements of a Java array as one contiguous typed buffer. The length is
// fixed at creation. Copying yields an independent body with the same
// elements (reference elements are copied as ids, not followed).
class ArrayData {
public:
    // A zero-filled body of the kind the letter selects.
    static ArrayData new_of(char letter, uint32_t length) { return of_kind(array_kind_of(letter), length); }
    static ArrayData of_kind(ArrayKind kind, uint32_t length);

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
    size_t byte_size() const { return size_t(m_length) * element_size(m_kind); }

    // The element widened to a Value: boolean and byte sign-extended, char
    // zero-extended, short sign-extended, reference 0 as null. An index at or
    // beyond the length is an internal fault (callers check bounds first).
    Value get(size_t index) const;
    // Stores a Value whose variant matches the kind (Int for the five int-like
    // kinds, truncated to the element width); any other pairing is the fault
    // "array store type mismatch: <value> into <kind>".
    void set(size_t index, Value value);

    // Raw element storage for the interpreter and System.arraycopy. No kind
    // check; the pointer stays valid for the life of the body.
    void* raw() { return m_data; }
    const void* raw() const { return m_data; }
    uint8_t* booleans() { return static_cast<uint8_t*>(m_data); }
    int8_t* bytes() { return static_cast<int8_t*>(m_data); }
    uint16_t* chars() { return static_cast<uint16_t*>(m_data); }
    int16_t* shorts() { return static_cast<int16_t*>(m_data); }
    int32_t* ints() { return static_cast<int32_t*>(m_data); }
    int64_t* longs() { return static_cast<int64_t*>(m_data); }
    float* floats() { return static_cast<float*>(m_data); }
    double* doubles() { return static_cast<double*>(m_data); }
    ObjId* refs() { return static_cast<ObjId*>(m_data); }
    const uint8_t* booleans() const { return static_cast<const uint8_t*>(m_data); }
    const int8_t* bytes() const { return static_cast<const int8_t*>(m_data); }
    const uint16_t* chars() const { return static_cast<const uint16_t*>(m_data); }
    const int16_t* shorts() const { return static_cast<const int16_t*>(m_data); }
    const int32_t* ints() const { return static_cast<const int32_t*>(m_data); }
    const int64_t* longs() const { return static_cast<const int64_t*>(m_data); }
    const float* floats() const { return static_cast<const float*>(m_data); }
    const double* doubles() const { return static_cast<const double*>(m_data); }
    const ObjId* refs() const { return static_cast<const ObjId*>(m_data); }

private:
    // No default constructor, so that alloc(class, {}) means an instance
    // without fields.
    ArrayData(void* data, uint32_t length, ArrayKind kind) : m_data(data), m_length(length), m_kind(kind) {}
    [[noreturn, gnu::cold, gnu::noinline]] void index_fault(size_t index) const;

    void* m_data;  // malloc'd, null when empty
    uint32_t m_length;
    ArrayKind m_kind;
};

static_assert(sizeof(ArrayData) == 16);

// One heap slot: free, or an object (instance fields) or an array.
class HeapObj {
public:
    HeapObj() {}  // a free slot
    HeapObj(uint32_t class_index, uint32_t hash, std::vector<Value> fields);
    HeapObj(uint32_t class_index, uint32_t hash, ArrayData array);
    HeapObj(const HeapObj&) = delete;
    HeapObj& operator=(const HeapObj&) = delete;
    HeapObj(HeapObj&& other) noexcept;
    HeapObj& operator=(HeapObj&& other) noexcept;
    ~HeapObj() { destroy_body(); }

    uint32_t class_index = 0;  // runtime class (for an array, its array class)
    uint32_t hash = 0;         // identity hash, bit 31 clear, fixed for life

    bool is_free() const { return m_body == Body::Free; }
    bool is_array() const { return m_body == Body::Array; }
    bool is_instance() const { return m_body == Body::Fields; }

    // Instance field values in slot order. An array or free slot is an
    // internal fault.
    std::vector<Value>& fields()
    {
        if (m_body != Body::Fields) [[unlikely]]
            not_instance_fault();
        return m_fields;
    }
    const std::vector<Value>& fields() const
    {
        if (m_body != Body::Fields) [[unlikely]]
            not_instance_fault();
        return m_fields;
    }
    // The array body, or null for an instance.
    ArrayData* array() { return m_body == Body::Array ? &m_array : nullptr; }
    const ArrayData* array() const { return m_body == Body::Array ? &m_array : nullptr; }

    // 48 + 16 per field, or 48 + the element bytes.
    uint64_t estimated_size() const;

private:
    friend class Heap;
    enum class Body : uint8_t { Free, Fields, Array };

    void destroy_body();
    [[noreturn, gnu::cold, gnu::noinline]] void not_instance_fault() const;

    Body m_body = Body::Free;
    union {
        std::vector<Value> m_fields;
        ArrayData m_array;
    };
};

class Heap {
public:
    static constexpr uint64_t OBJECT_OVERHEAD = 48;
    static constexpr uint64_t FIELD_SIZE = 16;

    Heap() = default;
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;
    Heap(Heap&&) = default;
    Heap& operator=(Heap&&) = default;

    // Stores a new object. Never refuses for lack of budget: array budgets
    // are checked by the callers that create arrays.
    ObjId alloc(uint32_t class_index, std::vector<Value> fields);
    ObjId alloc(uint32_t class_index, ArrayData array);

    // The object of an id. A free slot is the fault "dangling object
    // reference"; null or an id beyond the slots is a fault too.
    HeapObj& get(ObjId id)
    {
        HeapObj& obj = slot_unchecked(id);
        if (obj.is_free()) [[unlikely]]
            dangling_fault();
        return obj;
    }
    const HeapObj& get(ObjId id) const { return const_cast<Heap*>(this)->get(id); }

    // The array body of an id, or null when the object is an instance.
    const ArrayData* array(ObjId id) const { return get(id).array(); }
    ArrayData* array_mut(ObjId id) { return get(id).array(); }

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
    // The slot at an index below slot_count(), free or not.
    HeapObj& slot_at(size_t index) { return m_pages[index >> PAGE_SHIFT][index & PAGE_MASK]; }
    const HeapObj& slot_at(size_t index) const { return m_pages[index >> PAGE_SHIFT][index & PAGE_MASK]; }
    // Empties an occupied slot, discards its body, lists it on the free list
    // and takes it out of live and bytes. A free slot is left alone.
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
    static constexpr size_t PAGE_SHIFT = 10;
    static constexpr size_t PAGE_SIZE = size_t(1) << PAGE_SHIFT;
    static constexpr size_t PAGE_MASK = PAGE_SIZE - 1;

    HeapObj& slot_unchecked(ObjId id)
    {
        uint32_t index = objid_index(id);  // null wraps to 2^32 - 1
        if (index >= m_slot_count) [[unlikely]]
            range_fault(id);
        return m_pages[index >> PAGE_SHIFT][index & PAGE_MASK];
    }
    uint32_t next_hash();
    HeapObj& claim_slot(uint32_t& index);
    [[noreturn, gnu::cold, gnu::noinline]] static void dangling_fault();
    [[noreturn, gnu::cold, gnu::noinline]] static void range_fault(ObjId id);

    std::vector<std::unique_ptr<HeapObj[]>> m_pages;
    size_t m_slot_count = 0;
    std::vector<uint32_t> m_free;
    std::deque<uint32_t> m_quarantine;  // poisoned free slots, oldest first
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
