// vm/strings: host data to Java objects and back: strings, interned strings,
// mirrors, object and array creation, member probing, properties, console and
// game resources. Nothing here runs Java code, initialises a class or
// collects.
#include <algorithm>
#include <cstring>
#include <utility>

#include "vm/mod.h"
#include "vm/text.h"

namespace zrv {

// An instance layout is derived from instance_defaults the first time a class is instantiated and
// then cached in heap_layout, so later instances of that class skip the work. NO_LAYOUT marks a
// class that has not been instantiated yet.
ObjId Vm::new_object(ClassIndex c)
{
    RtClass& k = classes[c];
    if (k.heap_layout == RtClass::NO_LAYOUT) [[unlikely]]
        k.heap_layout = heap.layout_of(k.instance_defaults);
    return heap.alloc_instance(c, k.heap_layout);
}

void Vm::charge_native(std::uint64_t bytes) const
{
    // Clamping heap.bytes() to heap_limit keeps the unsigned subtraction from wrapping once usage
    // passes the limit. With a limit of 1000 and 900 in use, a request for 100 passes and 101
    // throws; with 1200 in use the remainder is 0 and a request for 1 throws. This is a check
    // alone: nothing is reserved.
    if (natives_capped && bytes > heap_limit - std::min(heap_limit, heap.bytes()))
        throw HeapExhausted {};
}

ObjId Vm::new_array(ClassIndex array_class, std::uint32_t length)
{
    const RtClass& c = classes[array_class];
    if (!c.array)
        internal_fault("not an array class");
    // The length is widened before the multiplication. In 32 bits, 0x20000000 elements of 8 bytes
    // would come to 0 and slip under the limit.
    charge_native(Heap::OBJECT_OVERHEAD + std::uint64_t(length) * element_size(array_kind_of(c.array->element)));
    return heap.alloc_array(array_class, array_kind_of(c.array->element), length);
}

ObjId Vm::new_byte_array(std::span<const std::uint8_t> bytes)
{
    charge_native(Heap::OBJECT_OVERHEAD + bytes.size());
    ObjId array = heap.alloc_array(known_classes.byte_array, ArrayKind::Byte, text::checked_length(bytes.size()));
    // An empty span may hold a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(heap.array_mut(array)->raw(), bytes.data(), bytes.size());
    return array;
}

ObjId Vm::new_string(std::string_view utf8)
{
    return new_string_utf16(text::utf8_to_utf16(utf8));
}

ObjId Vm::new_string_utf16(std::u16string units)
{
    // Both objects, the char array and the String pointing at it, are charged before either is
    // allocated: five units cost two overheads plus 10 bytes. Until the value field is set, the
    // array is known only to a local variable, so this relies on new_object not collecting.
    charge_native(2 * Heap::OBJECT_OVERHEAD + units.size() * 2);
    ObjId chars = heap.alloc_array(known_classes.char_array, ArrayKind::Char, text::checked_length(units.size()));
    if (!units.empty())
        std::memcpy(heap.array_mut(chars)->raw(), units.data(), units.size() * sizeof(char16_t));
    ObjId string = new_object(known_classes.string);
    heap.fields(string).set(known_slots.string_value, Value::of_ref(chars));
    return string;
}

ObjId Vm::intern(std::u16string units)
{
    if (auto it = interned.find(units); it != interned.end())
        return it->second;
    // The units are copied here because they are still needed as the map key below. The entry is
    // added after the allocation succeeds, so a throw leaves no key without a string.
    ObjId string = new_string_utf16(units);
    interned.emplace(std::move(units), string);
    return string;
}

// The result is a view into the heap's char array, not a copy, so it must not outlive that array.
// A String whose value is null or not a char array reads as empty, while an object that is not a
// String faults in fields_of.
std::span<const std::uint16_t> Vm::string_utf16(ObjId string) const
{
    Value value = fields_of(string, known_classes.string)[known_slots.string_value];
    if (!value.is_ref() || is_null(value.ref))
        return {};
    const HeapArray* chars = heap.array(value.ref);
    if (!chars || chars->kind() != ArrayKind::Char)
        return {};
    return { chars->chars(), chars->length() };
}

std::string Vm::string_value(ObjId string) const
{
    return text::utf16_to_utf8(string_utf16(string));
}

// The mirror is made on first request and remembered in the class, so repeated calls give the same
// object. Its vmClass field holds the class index, which mirror_class reads back.
ObjId Vm::mirror(ClassIndex c)
{
    if (!is_null(classes[c].mirror))
        return classes[c].mirror;
    ObjId m = new_object(known_classes.class_);
    heap.fields(m).set(known_slots.class_vm_class, Value::of_int(static_cast<std::int32_t>(c)));
    classes[c].mirror = m;
    return m;
}

ClassIndex Vm::mirror_class(ObjId m) const
{
    // vmClass is a plain field that bytecode can overwrite.
    Value index = fields_of(m, known_classes.class_)[known_slots.class_vm_class];
    if (index.as_int() < 0 || static_cast<std::size_t>(index.i) >= classes.size()) [[unlikely]]
        internal_fault("expected a class index, got " + index.debug());
    return static_cast<ClassIndex>(index.i);
}

// Accepts instances of c and of its subclasses. The instance test comes first, so an object that
// is not an instance faults even where its class would be assignable to c.
Fields Vm::fields_of(ObjId obj, ClassIndex c) const
{
    const HeapObj& o = heap.get(obj);
    if (!o.is_instance() || !is_assignable(o.class_index, c)) [[unlikely]]
        internal_fault("expected " + classes[c].dotted_name() + ", got " + classes[o.class_index].dotted_name());
    return heap.fields(o);
}

ObjId Vm::clone_object(ObjId id)
{
    charge_native(heap.estimated_size(heap.get(id)));
    return heap.clone_object(id);
}

// A class that fails to load is reported as an error, whereas a loaded class without the member
// gives false.
Expected<bool, std::string> Vm::has_member(std::string_view class_name, std::string_view name,
    std::string_view descriptor, bool is_field)
{
    auto c = load_class(class_name);
    if (!c)
        return unexpected(c.error().debug());
    MemberId id = nd(name, descriptor);
    return is_field ? find_field(*c, id).has_value() : find_method(*c, id) != nullptr;
}

void Vm::set_property(std::string key, std::string value)
{
    properties.insert_or_assign(std::move(key), std::move(value));
}

std::string Vm::take_console()
{
    std::vector<std::uint8_t> taken;
    // Swapping with an empty vector drains the console, so the next call returns just what was
    // written since.
    taken.swap(console);
    return text::sanitize_utf8({ reinterpret_cast<const char*>(taken.data()), taken.size() });
}

std::optional<std::vector<std::uint8_t>> Vm::resource(std::string_view path) const
{
    return class_path.read_resource(path);
}

} // namespace zrv
