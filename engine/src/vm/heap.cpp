// vm/heap: array bodies, object blocks, heap slots, allocation and identity
// hashes.
#include "vm/heap.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace zrv {

// Stores the interpreter's arrays and objects and hands out the ids that name them. Array contents
// live either in a standalone ArrayData or in a heap block, and both share the same checked
// element access. An allocation takes a block from the pool, writes its header, fills in known
// contents and only then places it in the slot table, which yields the ObjId. Releasing a slot
// reverses this and queues its index for reuse. Table entry 0 belongs to null, so slot i sits at
// entry i + 1. Blocks never move, though the table may.
ArrayKind array_kind_of(char letter)
{
    switch (letter) {
    case 'Z': return ArrayKind::Boolean;
    case 'B': return ArrayKind::Byte;
    case 'C': return ArrayKind::Char;
    case 'S': return ArrayKind::Short;
    case 'I': return ArrayKind::Int;
    case 'J': return ArrayKind::Long;
    case 'F': return ArrayKind::Float;
    case 'D': return ArrayKind::Double;
    // Any other letter, 'L' and '[' included, means the elements are object references.
    default: return ArrayKind::Reference;
    }
}

// References take 4 bytes because an array stores ObjIds, not host pointers.
size_t element_size(ArrayKind kind)
{
    switch (kind) {
    case ArrayKind::Boolean:
    case ArrayKind::Byte:
        return 1;
    case ArrayKind::Char:
    case ArrayKind::Short:
        return 2;
    case ArrayKind::Int:
    case ArrayKind::Float:
    case ArrayKind::Reference:
        return 4;
    case ArrayKind::Long:
    case ArrayKind::Double:
        return 8;
    }
    // Reached only by a value that is none of the enumerators; the switch has no default.
    return 4;
}

std::string_view array_kind_name(ArrayKind kind)
{
    switch (kind) {
    case ArrayKind::Boolean: return "boolean";
    case ArrayKind::Byte: return "byte";
    case ArrayKind::Char: return "char";
    case ArrayKind::Short: return "short";
    case ArrayKind::Int: return "int";
    case ArrayKind::Long: return "long";
    case ArrayKind::Float: return "float";
    case ArrayKind::Double: return "double";
    case ArrayKind::Reference: return "reference";
    }
    return "unknown";
}

// ---- ArrayData ----

namespace {

// Zero-filled element storage; calloc lets large arrays come from fresh
// zero pages. Running out of memory is fatal for the engine operation.
void* zeroed_storage(size_t bytes)
{
    // An empty array has null storage. Asking calloc for 0 bytes may also give null, which the
    // check below would take for exhaustion.
    if (bytes == 0)
        return nullptr;
    void* p = std::calloc(bytes, 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

} // namespace

ArrayData ArrayData::of_kind(ArrayKind kind, uint32_t length)
{
    // Widening the length first keeps the product from wrapping in 32 bits: 2^29 longs need 2^32
    // bytes, which would come out as 0.
    return ArrayData(zeroed_storage(size_t(length) * element_size(kind)), length, kind);
}

ArrayData ArrayData::copy_of(const HeapArray& array)
{
    ArrayData copy = of_kind(array.kind(), array.length());
    if (size_t n = copy.byte_size())
        std::memcpy(copy.raw(), array.raw(), n);
    return copy;
}

ArrayData::ArrayData(const ArrayData& other) : m_data(nullptr), m_length(other.m_length), m_kind(other.m_kind)
{
    size_t n = other.byte_size();
    if (n) {
        // Every byte is overwritten by the copy, so zeroed storage would be wasted work.
        m_data = std::malloc(n);
        if (!m_data)
            throw std::bad_alloc();
        std::memcpy(m_data, other.m_data, n);
    }
}

ArrayData& ArrayData::operator=(const ArrayData& other)
{
    if (this != &other) {
        // Copying into a temporary first means that a bad_alloc leaves this array's old contents
        // untouched.
        ArrayData copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ArrayData& ArrayData::operator=(ArrayData&& other) noexcept
{
    if (this != &other) {
        std::free(m_data);
        m_data = other.m_data;
        m_length = other.m_length;
        m_kind = other.m_kind;
        // The source must forget the storage, or both destructors would free it. It stays usable
        // as an empty array of its old kind.
        other.m_data = nullptr;
        other.m_length = 0;
    }
    return *this;
}

ArrayData::~ArrayData()
{
    std::free(m_data);
}

// ---- ArrayElements ----

namespace {

[[noreturn, gnu::cold, gnu::noinline]] void index_fault(size_t index, uint32_t length)
{
    internal_fault("array index " + std::to_string(index) + " out of bounds for length " + std::to_string(length));
}

} // namespace

template <class Self>
Value ArrayElements<Self>::get(size_t index) const
{
    if (index >= self().length()) [[unlikely]]
        index_fault(index, self().length());
    switch (self().kind()) {
    case ArrayKind::Boolean:
    case ArrayKind::Byte:
        return Value::of_int(bytes()[index]);
    case ArrayKind::Char:
        return Value::of_int(chars()[index]);
    case ArrayKind::Short:
        return Value::of_int(shorts()[index]);
    case ArrayKind::Int:
        return Value::of_int(ints()[index]);
    case ArrayKind::Long:
        return Value::of_long(longs()[index]);
    case ArrayKind::Float:
        return Value::of_float(floats()[index]);
    case ArrayKind::Double:
        return Value::of_double(doubles()[index]);
    case ArrayKind::Reference:
        return Value::of_ref(refs()[index]);
    }
    return Value::top();
}

template <class Self>
void ArrayElements<Self>::set(size_t index, Value value)
{
    if (index >= self().length()) [[unlikely]]
        index_fault(index, self().length());
    // Stays false unless the value's tag fits the element kind, so a mismatch faults below without
    // having written anything.
    bool ok = false;
    switch (self().kind()) {
    case ArrayKind::Boolean:
    case ArrayKind::Byte:
        // Boolean and byte arrays share one-byte storage, and only the low 8 bits of the int are
        // kept: 300 is stored as 44.
        if ((ok = value.tag == Tag::Int))
            booleans()[index] = static_cast<uint8_t>(value.i);
        break;
    case ArrayKind::Char:
    case ArrayKind::Short:
        // Likewise the low 16 bits: 70000 is stored as 4464.
        if ((ok = value.tag == Tag::Int))
            chars()[index] = static_cast<uint16_t>(value.i);
        break;
    case ArrayKind::Int:
        if ((ok = value.tag == Tag::Int))
            ints()[index] = value.i;
        break;
    case ArrayKind::Long:
        if ((ok = value.tag == Tag::Long))
            longs()[index] = value.j;
        break;
    case ArrayKind::Float:
        if ((ok = value.tag == Tag::Float))
            floats()[index] = value.f;
        break;
    case ArrayKind::Double:
        if ((ok = value.tag == Tag::Double))
            doubles()[index] = value.d;
        break;
    case ArrayKind::Reference:
        if ((ok = value.tag == Tag::Ref))
            refs()[index] = value.ref;
        break;
    }
    if (!ok) [[unlikely]]
        internal_fault("array store type mismatch: " + value.debug() + " into " +
                       std::string(array_kind_name(self().kind())));
}

// The member templates are defined in this source file, so the two users of the mixin are
// instantiated here for other files to link against.
template class ArrayElements<ArrayData>;
template class ArrayElements<HeapArray>;

// ---- Fields ----

std::vector<Value> Fields::to_vector() const
{
    std::vector<Value> out;
    out.reserve(size());
    for (size_t i = 0; i < size(); ++i)
        out.push_back((*this)[i]);
    return out;
}

void Fields::slot_fault(size_t slot) const
{
    internal_fault("field slot " + std::to_string(slot) + " beyond the object's " + std::to_string(size()) + " fields");
}

void Fields::store_fault(size_t slot, Value value) const
{
    internal_fault("field store type mismatch: " + value.debug() + " into slot " + std::to_string(slot));
}

// ---- Heap ----

constinit const HeapObj Heap::FREE_BLOCK(UINT32_MAX, 0, HeapArray(BlockBody::Free, ArrayKind::Int, UINT32_MAX));
// A heap without slots points at this shared one-entry table, so null's entry exists before
// anything is allocated. It must never be written: place() grows the table before its first store
// because 0 + 1 equals the entry count of 1.
constinit HeapObj* const Heap::EMPTY_TABLE[1] = { const_cast<HeapObj*>(&FREE_BLOCK) };

Heap::Heap(Heap&& other) noexcept
{
    *this = std::move(other);
}

Heap& Heap::operator=(Heap&& other) noexcept
{
    if (this != &other) {
        // Must come before the members are replaced: it sizes the old blocks with the old layouts
        // and gives them back to the old pool.
        release_all();
        m_pool = std::move(other.m_pool);
        // The three exchanges leave the source as an empty heap on the shared table, so its
        // destructor finds no blocks to release and nothing to unmap.
        m_table = std::exchange(other.m_table, empty_table());
        m_table_entries = std::exchange(other.m_table_entries, 1);
        m_slot_count = std::exchange(other.m_slot_count, 0);
        m_free = std::move(other.m_free);
        m_quarantine = std::move(other.m_quarantine);
        m_layouts = std::move(other.m_layouts);
        m_layout_index = std::move(other.m_layout_index);
        m_poison = other.m_poison;
        m_live = std::exchange(other.m_live, 0);
        m_bytes = std::exchange(other.m_bytes, 0);
        m_hash_state = other.m_hash_state;
        // A moved-from container need not be empty. A leftover free index would make place() on
        // the source write outside its one-entry table.
        other.m_free.clear();
        other.m_quarantine.clear();
        other.m_layouts.clear();
        other.m_layout_index.clear();
    }
    return *this;
}

Heap::~Heap()
{
    release_all();
}

// Leaves the free list, quarantine, layouts and counters alone, since the assignment overwrites
// them and the destructor drops them.
void Heap::release_all()
{
    // Pooled blocks go with their chunks; only the large ones are apart.
    for (size_t i = 0; i < m_slot_count; ++i)
        if (HeapObj* obj = slot_at(i); obj && block_size(*obj) > BlockPool::MAX_POOLED)
            m_pool.give_back(obj, block_size(*obj));
    // The shared empty table was not mapped, so it must not be unmapped.
    if (m_table != empty_table())
        munmap(m_table, m_table_entries * sizeof(HeapObj*));
    m_table = empty_table();
    m_table_entries = 1;
    m_slot_count = 0;
}

void Heap::grow_slots()
{
    // Entries go 1024, 2048, 4096 and so on; with null's entry taken out, the first table holds
    // 1023 objects.
    constexpr size_t FIRST_ENTRIES = 1024;
    const bool first = m_table == empty_table();
    const size_t entries = first ? FIRST_ENTRIES : 2 * m_table_entries;
    // mremap may move the table, so a pointer or reference to an entry does not survive this call,
    // while the blocks themselves stay put.
    void* table = first
        ? mmap(nullptr, entries * sizeof(HeapObj*), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
        : mremap(m_table, m_table_entries * sizeof(HeapObj*), entries * sizeof(HeapObj*), MREMAP_MAYMOVE);
    // The members are updated only after this check, so a failed growth leaves the old table in
    // use.
    if (table == MAP_FAILED)
        throw std::bad_alloc();
    m_table = static_cast<HeapObj**>(table);
    m_table[0] = free_block();  // null's entry
    m_table_entries = entries;
}

uint32_t Heap::next_hash()
{
    // The three shifts below map 0 to 0; adding a constant first keeps the sequence from sticking
    // there.
    uint32_t s = m_hash_state + 0x9E3779B9u;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    m_hash_state = s;
    // Clearing the top bit keeps the hash non-negative as a Java int; the state keeps all 32 bits.
    return s & 0x7FFFFFFFu;
}

// Must agree with the size new_block() asked the pool for, because give_back() is told this one.
// Array bodies round up to 8 bytes, so 13 bytes count as 16; an instance has one 8-byte cell per
// field.
size_t Heap::block_size(const HeapObj& obj) const
{
    if (const HeapArray* a = obj.array())
        return sizeof(HeapObj) + ((a->byte_size() + 7) & ~size_t(7));
    return sizeof(HeapObj) + 8 * m_layouts[obj.layout()]->tags.size();
}

// Accounting size, without the rounding of block_size(). It depends only on the object's shape, so
// release_slot() subtracts exactly what place() added.
uint64_t Heap::estimated_size(const HeapObj& obj) const
{
    if (const HeapArray* a = obj.array())
        return OBJECT_OVERHEAD + a->byte_size();
    return OBJECT_OVERHEAD + FIELD_SIZE * m_layouts[obj.layout()]->tags.size();
}

// Writes the header only; alloc_instance() and alloc_array() store nothing in the body, so those
// objects start with whatever contents the pool's block has. Each block draws a new hash, clones
// included.
HeapObj* Heap::new_block(size_t body_bytes, uint32_t class_index, HeapArray shape)
{
    void* block = m_pool.take(sizeof(HeapObj) + body_bytes);
    return new (block) HeapObj(class_index, next_hash(), shape);
}

ObjId Heap::place(HeapObj* block)
{
    uint32_t index;
    if (!m_free.empty()) {
        // The most recently freed slot is reused first.
        index = m_free.back();
        m_free.pop_back();
    } else {
        objid_from_index(m_slot_count);  // faults before the 2^32 - 1st slot
        // Entry 0 is null's, so the table is full at one object fewer than its entries: 1023 in
        // 1024. Growing before the count goes up keeps the count right if growth throws.
        if (m_slot_count + 1 == m_table_entries)
            grow_slots();
        index = static_cast<uint32_t>(m_slot_count++);
    }
    m_table[index + 1] = block;
    m_live += 1;
    m_bytes += estimated_size(*block);
    return objid_from_index(index);
}

uint32_t Heap::layout_of(std::span<const Value> fields)
{
    // The key is one byte per field tag, so classes whose fields have the same tags in the same
    // order share a layout.
    std::string key(fields.size(), '\0');
    for (size_t i = 0; i < fields.size(); ++i)
        key[i] = static_cast<char>(fields[i].tag);
    // The size before insertion is the index the new layout gets below. For tags Int, Ref, Long,
    // ref_slots becomes {1}, the only cell the collector then follows.
    auto [it, inserted] = m_layout_index.try_emplace(std::move(key), static_cast<uint32_t>(m_layouts.size()));
    if (inserted) {
        FieldLayout& layout = *m_layouts.emplace_back(std::make_unique<FieldLayout>());
        for (size_t i = 0; i < fields.size(); ++i) {
            layout.tags.push_back(fields[i].tag);
            if (fields[i].tag == Tag::Ref)
                layout.ref_slots.push_back(static_cast<uint32_t>(i));
        }
    }
    return it->second;
}

ObjId Heap::alloc_instance(uint32_t class_index, uint32_t layout)
{
    const size_t n = m_layouts[layout]->tags.size();
    return place(new_block(8 * n, class_index, HeapArray(BlockBody::Fields, ArrayKind::Int, layout)));
}

ObjId Heap::alloc(uint32_t class_index, const std::vector<Value>& fields)
{
    const uint32_t layout = layout_of(fields);
    HeapObj* obj = new_block(8 * fields.size(), class_index, HeapArray(BlockBody::Fields, ArrayKind::Int, layout));
    for (size_t i = 0; i < fields.size(); ++i)
        store_cell(*obj, i, fields[i]);
    return place(obj);
}

ObjId Heap::alloc_array(uint32_t class_index, ArrayKind kind, uint32_t length)
{
    const size_t bytes = size_t(length) * element_size(kind);
    return place(new_block((bytes + 7) & ~size_t(7), class_index, HeapArray(BlockBody::Array, kind, length)));
}

ObjId Heap::alloc(uint32_t class_index, const ArrayData& array)
{
    const size_t bytes = array.byte_size();
    HeapObj* obj = new_block((bytes + 7) & ~size_t(7), class_index, HeapArray(BlockBody::Array, array.kind(), array.length()));
    // An empty ArrayData has null storage, which must not be passed to memcpy.
    if (bytes)
        std::memcpy(obj->array()->raw(), array.raw(), bytes);
    return place(obj);
}

ObjId Heap::clone_object(ObjId id)
{
    const HeapObj& src = get(id);
    const size_t size = block_size(src);
    HeapObj* copy = new_block(size - sizeof(HeapObj), src.class_index, src.m_shape);
    // Copies cells or elements alike, references as ids, so the clone is shallow.
    std::memcpy(copy->cells(), src.cells(), size - sizeof(HeapObj));
    return place(copy);
}

void Heap::release_slot(size_t index)
{
    if (index >= m_slot_count)
        return;
    HeapObj*& slot = m_table[index + 1];
    // A second release of the same slot does nothing; otherwise its index would be on the free
    // list twice and two objects would share an id.
    if (slot->is_free())
        return;
    m_live -= 1;
    // Both sizes are read from the block's header, so they are taken before the block goes back to
    // the pool.
    m_bytes -= estimated_size(*slot);
    m_pool.give_back(slot, block_size(*slot));
    slot = free_block();
    // Appending matters: Heap::collect, when poisoning, takes the last entries of the list as the
    // slots it just freed.
    m_free.push_back(static_cast<uint32_t>(index));
}

void Heap::dangling_fault()
{
    internal_fault("dangling object reference");
}

void Heap::not_instance_fault()
{
    internal_fault("expected an instance, got an array");
}

void Heap::range_fault(ObjId id)
{
    internal_fault(is_null(id) ? "null object reference" : "object reference out of range: " + debug(id));
}

} // namespace zrv
