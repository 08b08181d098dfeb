// vm/heap: array bodies, heap slots, allocation and identity hashes.
#include "vm/heap.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace zrv {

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
    default: return ArrayKind::Reference;
    }
}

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
    return ArrayData(zeroed_storage(size_t(length) * element_size(kind)), length, kind);
}

ArrayData::ArrayData(const ArrayData& other) : m_data(nullptr), m_length(other.m_length), m_kind(other.m_kind)
{
    size_t n = other.byte_size();
    if (n) {
        m_data = std::malloc(n);
        if (!m_data)
            throw std::bad_alloc();
        std::memcpy(m_data, other.m_data, n);
    }
}

ArrayData& ArrayData::operator=(const ArrayData& other)
{
    if (this != &other) {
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
        other.m_data = nullptr;
        other.m_length = 0;
    }
    return *this;
}

ArrayData::~ArrayData()
{
    std::free(m_data);
}

void ArrayData::index_fault(size_t index) const
{
    internal_fault("array index " + std::to_string(index) + " out of bounds for length " +
                   std::to_string(m_length));
}

Value ArrayData::get(size_t index) const
{
    if (index >= m_length) [[unlikely]]
        index_fault(index);
    switch (m_kind) {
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

void ArrayData::set(size_t index, Value value)
{
    if (index >= m_length) [[unlikely]]
        index_fault(index);
    bool ok = false;
    switch (m_kind) {
    case ArrayKind::Boolean:
    case ArrayKind::Byte:
        if ((ok = value.tag == Tag::Int))
            booleans()[index] = static_cast<uint8_t>(value.i);
        break;
    case ArrayKind::Char:
    case ArrayKind::Short:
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
                       std::string(array_kind_name(m_kind)));
}

// ---- HeapObj ----

HeapObj::HeapObj(uint32_t class_index, uint32_t hash, std::vector<Value> fields)
    : class_index(class_index), hash(hash), m_body(Body::Fields)
{
    new (&m_fields) std::vector<Value>(std::move(fields));
}

HeapObj::HeapObj(uint32_t class_index, uint32_t hash, ArrayData array)
    : class_index(class_index), hash(hash), m_body(Body::Array)
{
    new (&m_array) ArrayData(std::move(array));
}

HeapObj::HeapObj(HeapObj&& other) noexcept
    : class_index(other.class_index), hash(other.hash), m_body(other.m_body)
{
    if (m_body == Body::Fields)
        new (&m_fields) std::vector<Value>(std::move(other.m_fields));
    else if (m_body == Body::Array)
        new (&m_array) ArrayData(std::move(other.m_array));
    other.destroy_body();
}

HeapObj& HeapObj::operator=(HeapObj&& other) noexcept
{
    if (this != &other) {
        destroy_body();
        class_index = other.class_index;
        hash = other.hash;
        m_body = other.m_body;
        if (m_body == Body::Fields)
            new (&m_fields) std::vector<Value>(std::move(other.m_fields));
        else if (m_body == Body::Array)
            new (&m_array) ArrayData(std::move(other.m_array));
        other.destroy_body();
    }
    return *this;
}

void HeapObj::destroy_body()
{
    if (m_body == Body::Fields)
        m_fields.~vector();
    else if (m_body == Body::Array)
        m_array.~ArrayData();
    m_body = Body::Free;
}

uint64_t HeapObj::estimated_size() const
{
    switch (m_body) {
    case Body::Fields:
        return Heap::OBJECT_OVERHEAD + Heap::FIELD_SIZE * m_fields.size();
    case Body::Array:
        return Heap::OBJECT_OVERHEAD + m_array.byte_size();
    case Body::Free:
        break;
    }
    return 0;
}

void HeapObj::not_instance_fault() const
{
    internal_fault(m_body == Body::Array ? "expected an instance, got an array" : "dangling object reference");
}

// ---- Heap ----

uint32_t Heap::next_hash()
{
    uint32_t s = m_hash_state + 0x9E3779B9u;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    m_hash_state = s;
    return s & 0x7FFFFFFFu;
}

HeapObj& Heap::claim_slot(uint32_t& index)
{
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
        HeapObj& obj = slot_at(index);
        obj.destroy_body();  // a slot listed as free should be empty already
        return obj;
    }
    objid_from_index(m_slot_count);  // faults before the 2^32 - 1st slot
    if ((m_slot_count & PAGE_MASK) == 0)
        m_pages.push_back(std::make_unique<HeapObj[]>(PAGE_SIZE));
    index = static_cast<uint32_t>(m_slot_count++);
    return slot_at(index);
}

ObjId Heap::alloc(uint32_t class_index, std::vector<Value> fields)
{
    uint32_t hash = next_hash();
    uint32_t index = 0;
    HeapObj& slot = claim_slot(index);
    slot = HeapObj(class_index, hash, std::move(fields));
    m_live += 1;
    m_bytes += slot.estimated_size();
    return objid_from_index(index);
}

ObjId Heap::alloc(uint32_t class_index, ArrayData array)
{
    uint32_t hash = next_hash();
    uint32_t index = 0;
    HeapObj& slot = claim_slot(index);
    slot = HeapObj(class_index, hash, std::move(array));
    m_live += 1;
    m_bytes += slot.estimated_size();
    return objid_from_index(index);
}

ObjId Heap::clone_object(ObjId id)
{
    const HeapObj& src = get(id);
    if (const ArrayData* a = src.array())
        return alloc(src.class_index, ArrayData(*a));
    return alloc(src.class_index, std::vector<Value>(src.fields()));
}

void Heap::release_slot(size_t index)
{
    if (index >= m_slot_count)
        return;
    HeapObj& obj = slot_at(index);
    if (obj.is_free())
        return;
    m_live -= 1;
    m_bytes -= obj.estimated_size();
    obj.destroy_body();
    m_free.push_back(static_cast<uint32_t>(index));
}

void Heap::dangling_fault()
{
    internal_fault("dangling object reference");
}

void Heap::range_fault(ObjId id)
{
    internal_fault(is_null(id) ? "null object reference" : "object reference out of range: " + debug(id));
}

} // namespace zrv
