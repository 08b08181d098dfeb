// vm/javase_reflect: the reflection natives: methods found by name and
// parameter types and invoked through the interpreter's call path, fields
// listed and read, primitive classes and array lengths.
#include "vm/javase_natives.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "vm/mod.h"
#include "vm/native_lang.h"

namespace zrv::javase {

using native::arg;
using native::null_pointer;
using native::throw_new;

Value get_field(Vm& vm, ObjId object, std::string_view name, std::string_view descriptor)
{
    const HeapObj& obj = vm.heap.get(object);
    if (obj.is_array())
        internal_fault("field access on array");
    return vm.heap.fields(obj)[vm.instance_slot(obj.class_index, name, descriptor)];
}

void set_field(Vm& vm, ObjId object, ClassIndex c, std::string_view name, std::string_view descriptor, Value value)
{
    HeapObj& obj = vm.heap.get(object);
    if (obj.is_array())
        internal_fault("field access on array");
    vm.heap.fields(obj).set(vm.instance_slot(c, name, descriptor), value);
}

namespace {

constexpr std::uint16_t ACC_PUBLIC = 0x0001;
constexpr std::uint16_t ACC_PRIVATE = 0x0002;
constexpr std::uint16_t MODIFIER_MASK = 0x0FFF;

NResult ret_ref(ObjId id) { return NResult::ret(Value::of_ref(id)); }

// The primitive letter of a class that stands for a primitive type.
std::optional<char> primitive_letter(Vm& vm, ClassIndex c)
{
    auto letter = primitive_code(vm.classes[c].name);
    if (letter && vm.primitive_class(*letter) == c)
        return letter;
    return std::nullopt;
}

// The descriptor text of one parameter class.
std::string type_descriptor(Vm& vm, ClassIndex c)
{
    if (auto letter = primitive_letter(vm, c))
        return std::string(1, *letter);
    const std::string& name = vm.classes[c].name;
    if (name.starts_with('['))
        return name;
    return "L" + name + ";";
}

// The references of an Object[] or Class[] argument; none for null or for
// anything that is not an array of references.
std::span<const ObjId> reference_elements(Vm& vm, ObjId array)
{
    if (is_null(array))
        return {};
    const HeapArray* data = vm.heap.array(array);
    if (!data || data->kind() != ArrayKind::Reference)
        return {};
    return { data->refs(), data->length() };
}

bool matches(const RtMethod& m, std::string_view name, std::string_view prefix)
{
    return m.name == name && !m.name.starts_with('<') && m.descriptor.size() > prefix.size()
        && m.descriptor.starts_with(prefix);
}

const RtMethod* find_in(const RtClass& k, std::string_view name, std::string_view prefix, bool public_only)
{
    for (const auto& m : k.methods)
        if (matches(*m, name, prefix) && (!public_only || (m->access_flags & ACC_PUBLIC)))
            return m.get();
    return nullptr;
}

// getMethod's order: public methods of the class and its superclasses, then
// the interfaces met walking up from the class, each searched once.
const RtMethod* find_public(Vm& vm, ClassIndex start, std::string_view name, std::string_view prefix)
{
    for (std::optional<ClassIndex> c = start; c; c = vm.classes[*c].super_class)
        if (const RtMethod* m = find_in(vm.classes[*c], name, prefix, true))
            return m;
    std::vector<ClassIndex> work { start };
    std::unordered_set<ClassIndex> seen;
    while (!work.empty()) {
        ClassIndex entry = work.back();
        work.pop_back();
        const std::vector<ClassIndex> interfaces = vm.classes[entry].interfaces;
        for (ClassIndex i : interfaces) {
            if (!seen.insert(i).second)
                continue;
            if (const RtMethod* m = find_in(vm.classes[i], name, prefix, false))
                return m;
            work.push_back(i);
        }
        if (auto super = vm.classes[entry].super_class)
            work.push_back(*super);
    }
    return nullptr;
}

char return_kind(std::string_view descriptor)
{
    auto close = descriptor.find(')');
    if (close == std::string_view::npos || close + 1 >= descriptor.size())
        return 'V';
    char c = descriptor[close + 1];
    return c == '[' ? 'L' : c;
}

NResult class_get_method(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    ObjId name_ref = arg(args, 1).reference();
    ObjId types = arg(args, 2).reference();
    bool public_only = arg(args, 3).as_int() != 0;
    if (is_null(self) || is_null(name_ref))
        return null_pointer(vm, ctx);
    std::string name = vm.string_value(name_ref);
    std::string prefix = "(";
    for (ObjId type : reference_elements(vm, types)) {
        if (is_null(type))
            return null_pointer(vm, ctx);
        prefix += type_descriptor(vm, vm.mirror_class(type));
    }
    prefix += ')';
    ClassIndex c = vm.mirror_class(self);
    const RtMethod* found = public_only ? find_public(vm, c, name, prefix) : find_in(vm.classes[c], name, prefix, false);
    if (!found)
        return ret_ref(NULL_OBJ);
    auto method_class = vm.load_class("java/lang/reflect/Method");
    if (!method_class)
        return throw_new(vm, ctx, "java/lang/NoClassDefFoundError", "java/lang/reflect/Method");
    const RtClass& declaring = vm.classes[found->class_index];
    auto at = std::find_if(declaring.methods.begin(), declaring.methods.end(),
        [found](const auto& m) { return m.get() == found; });
    std::int32_t slot = at == declaring.methods.end() ? 0 : std::int32_t(at - declaring.methods.begin());
    ObjId method = vm.new_object(*method_class);
    ClassIndex mc = *method_class;
    set_field(vm, method, mc, "clazz", "Ljava/lang/Class;", Value::of_ref(vm.mirror(found->class_index)));
    set_field(vm, method, mc, "slot", "I", Value::of_int(slot));
    set_field(vm, method, mc, "name", "Ljava/lang/String;", Value::of_ref(vm.new_string(found->name)));
    set_field(vm, method, mc, "modifiers", "I", Value::of_int(found->access_flags & MODIFIER_MASK));
    set_field(vm, method, mc, "retKind", "C", Value::of_int(return_kind(found->descriptor)));
    set_field(vm, method, mc, "descriptor", "Ljava/lang/String;", Value::of_ref(vm.new_string(found->descriptor)));
    return ret_ref(method);
}

NResult class_get_primitive(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId name = arg(args, 0).reference();
    if (is_null(name))
        return null_pointer(vm, ctx);
    auto letter = primitive_code(vm.string_value(name));
    auto c = letter ? vm.primitive_class(*letter) : std::nullopt;
    return ret_ref(c ? vm.mirror(*c) : NULL_OBJ);
}

NResult class_declared_fields(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    if (is_null(self))
        return null_pointer(vm, ctx);
    auto field_class = vm.load_class("java/lang/reflect/Field");
    auto array_class = field_class ? vm.load_class("[Ljava/lang/reflect/Field;") : field_class;
    if (!field_class || !array_class)
        return throw_new(vm, ctx, "java/lang/NoClassDefFoundError", "java/lang/reflect/Field");
    ClassIndex c = vm.mirror_class(self);
    const std::vector<RtField> fields = vm.classes[c].fields;
    ObjId array = vm.new_array(*array_class, std::uint32_t(fields.size()));
    vm.pinned.push_back(array);
    ObjId mirror = vm.mirror(c);
    ClassIndex fc = *field_class;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        ObjId field = vm.new_object(fc);
        set_field(vm, field, fc, "clazz", "Ljava/lang/Class;", Value::of_ref(mirror));
        set_field(vm, field, fc, "slot", "I", Value::of_int(std::int32_t(i)));
        set_field(vm, field, fc, "name", "Ljava/lang/String;", Value::of_ref(vm.new_string(fields[i].name)));
        set_field(vm, field, fc, "modifiers", "I", Value::of_int(fields[i].access_flags & MODIFIER_MASK));
        set_field(vm, field, fc, "descriptor", "Ljava/lang/String;",
            Value::of_ref(vm.new_string(fields[i].descriptor)));
        vm.heap.array_mut(array)->refs()[i] = field;
    }
    std::erase(vm.pinned, array);
    return ret_ref(array);
}

// --- Method.invoke ---

// The parameter types of a method descriptor, one descriptor text each.
std::vector<std::string_view> parameter_types(std::string_view descriptor)
{
    std::vector<std::string_view> types;
    std::size_t i = descriptor.find('(') + 1;
    while (i < descriptor.size() && descriptor[i] != ')') {
        std::size_t start = i;
        while (i < descriptor.size() && descriptor[i] == '[')
            ++i;
        if (i < descriptor.size() && descriptor[i] == 'L')
            i = std::min(descriptor.find(';', i), descriptor.size() - 1);
        ++i;
        types.push_back(descriptor.substr(start, i - start));
    }
    return types;
}

// The descriptor letter of a box class, or 0 for any other class.
char box_letter(std::string_view class_name)
{
    static constexpr std::pair<std::string_view, char> BOXES[] = {
        { "java/lang/Byte", 'B' }, { "java/lang/Short", 'S' }, { "java/lang/Character", 'C' },
        { "java/lang/Integer", 'I' }, { "java/lang/Long", 'J' }, { "java/lang/Float", 'F' },
        { "java/lang/Double", 'D' }, { "java/lang/Boolean", 'Z' },
    };
    for (auto [name, letter] : BOXES)
        if (name == class_name)
            return letter;
    return 0;
}

// Java's identity and widening primitive conversions (JLS 5.1.2), by the
// source letter: the letters each one may become.
bool widens(char from, char to)
{
    static constexpr std::pair<char, std::string_view> WIDENING[] = {
        { 'B', "BSIJFD" }, { 'S', "SIJFD" }, { 'C', "CIJFD" }, { 'I', "IJFD" },
        { 'J', "JFD" }, { 'F', "FD" }, { 'D', "D" }, { 'Z', "Z" },
    };
    for (auto [source, targets] : WIDENING)
        if (source == from)
            return targets.find(to) != std::string_view::npos;
    return false;
}

// A box's value as the parameter type wants it.
Value widened(Value v, char from, char to)
{
    switch (to) {
    case 'J': return from == 'J' ? v : Value::of_long(v.as_int());
    case 'F':
        if (from == 'F')
            return v;
        return Value::of_float(from == 'J' ? float(v.as_long()) : float(v.as_int()));
    case 'D':
        if (from == 'D')
            return v;
        if (from == 'F')
            return Value::of_double(double(v.as_float()));
        return Value::of_double(from == 'J' ? double(v.as_long()) : double(v.as_int()));
    default: return v;
    }
}

struct Converted {
    std::optional<Value> value;
    std::optional<std::string> failure; // the IllegalArgumentException message
};

Converted convert_argument(Vm& vm, ObjId argument, std::string_view type)
{
    if (type[0] == 'L' || type[0] == '[') {
        if (is_null(argument))
            return { Value::null_ref(), std::nullopt };
        std::string class_name(type[0] == 'L' ? type.substr(1, type.size() - 2) : type);
        auto c = vm.load_class(class_name);
        if (!c)
            return { std::nullopt, "no class " + class_name };
        if (!vm.is_assignable(vm.heap.get(argument).class_index, *c))
            return { std::nullopt, "argument type mismatch" };
        return { Value::of_ref(argument), std::nullopt };
    }
    if (is_null(argument))
        return { std::nullopt, "argument type mismatch" };
    const HeapObj& obj = vm.heap.get(argument);
    char from = obj.is_array() ? 0 : box_letter(vm.classes[obj.class_index].name);
    if (!from || !widens(from, type[0]))
        return { std::nullopt, "argument type mismatch" };
    Value v = get_field(vm, argument, "value", std::string_view(&from, 1));
    return { widened(v, from, type[0]), std::nullopt };
}

// Runs the class initialiser when needed; an answer to give back, or none
// when the class is ready.
std::optional<NResult> initialised(Vm& vm, Ctx& ctx, ClassIndex c)
{
    ObjId exception = NULL_OBJ;
    switch (vm.ensure_init(ctx.thread, ctx.frames, c, exception)) {
    case InitOutcome::Done: return std::nullopt;
    case InitOutcome::Failed: return NResult::thrown(exception);
    case InitOutcome::Pushed:
    case InitOutcome::Busy: break;
    }
    return NResult::reenter(); // an initialiser was pushed, or runs on another thread
}

NResult method_invoke(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    ObjId receiver = arg(args, 1).reference();
    ObjId arguments = arg(args, 2).reference();
    if (is_null(self))
        return null_pointer(vm, ctx);
    ObjId clazz = get_field(vm, self, "clazz", "Ljava/lang/Class;").reference();
    std::int32_t slot = get_field(vm, self, "slot", "I").as_int();
    if (is_null(clazz))
        return throw_new(vm, ctx, "java/lang/IllegalArgumentException", "bad method");
    ClassIndex declaring = vm.mirror_class(clazz);
    if (slot < 0 || std::size_t(slot) >= vm.classes[declaring].methods.size())
        return throw_new(vm, ctx, "java/lang/IllegalArgumentException", "bad method");
    RtMethod* method = vm.classes[declaring].methods[std::size_t(slot)].get();
    RtMethod* target = method;
    std::vector<Value> values;
    if (method->is_static()) {
        if (auto answer = initialised(vm, ctx, declaring))
            return std::move(*answer);
    } else {
        if (is_null(receiver))
            return null_pointer(vm, ctx);
        ClassIndex receiver_class = vm.heap.get(receiver).class_index;
        if (!vm.is_assignable(receiver_class, declaring))
            return throw_new(
                vm, ctx, "java/lang/IllegalArgumentException", "object is not an instance of declaring class");
        values.push_back(Value::of_ref(receiver));
        if (!(method->access_flags & ACC_PRIVATE))
            if (RtMethod* found = vm.find_virtual(receiver_class, method->nd))
                target = found;
    }
    const std::vector<std::string_view> types = parameter_types(target->descriptor);
    const std::span<const ObjId> given = reference_elements(vm, arguments);
    if (given.size() != types.size())
        return throw_new(vm, ctx, "java/lang/IllegalArgumentException", "wrong number of arguments");
    for (std::size_t i = 0; i < types.size(); ++i) {
        Converted c = convert_argument(vm, given[i], types[i]);
        if (!c.value)
            return throw_new(vm, ctx, "java/lang/IllegalArgumentException", *c.failure);
        values.push_back(*c.value);
    }
    if (target->is_abstract())
        return throw_new(vm, ctx, "java/lang/AbstractMethodError",
            vm.classes[target->class_index].dotted_name() + "." + target->name);
    if (target->is_native()) {
        NativeFn fn = vm.bind_native(*target);
        if (!fn)
            return throw_new(vm, ctx, "java/lang/UnsatisfiedLinkError",
                vm.classes[target->class_index].name + "." + target->name + target->descriptor);
        return fn(vm, ctx, values);
    }
    return NResult::call_method(target, std::move(values));
}

// --- Field.get ---

ClassIndex box_class_of(char letter, Vm& vm, std::string& name)
{
    static constexpr std::pair<char, std::string_view> BOXES[] = {
        { 'B', "java/lang/Byte" }, { 'C', "java/lang/Character" }, { 'D', "java/lang/Double" },
        { 'F', "java/lang/Float" }, { 'I', "java/lang/Integer" }, { 'J', "java/lang/Long" },
        { 'S', "java/lang/Short" }, { 'Z', "java/lang/Boolean" },
    };
    for (auto [l, box] : BOXES)
        if (l == letter) {
            name = box;
            auto c = vm.load_class(box);
            return c ? *c : 0;
        }
    return 0;
}

NResult field_get(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    ObjId object = arg(args, 1).reference();
    if (is_null(self))
        return null_pointer(vm, ctx);
    ObjId clazz = get_field(vm, self, "clazz", "Ljava/lang/Class;").reference();
    std::int32_t slot = get_field(vm, self, "slot", "I").as_int();
    if (is_null(clazz))
        return null_pointer(vm, ctx);
    ClassIndex c = vm.mirror_class(clazz);
    if (slot < 0 || std::size_t(slot) >= vm.classes[c].fields.size())
        return throw_new(vm, ctx, "java/lang/IllegalArgumentException", "bad field");
    const RtField field = vm.classes[c].fields[std::size_t(slot)];
    Value value;
    if (field.is_static()) {
        if (auto answer = initialised(vm, ctx, c))
            return std::move(*answer);
        value = vm.classes[c].statics[field.slot];
    } else {
        if (is_null(object))
            return null_pointer(vm, ctx);
        const HeapObj& obj = vm.heap.get(object);
        if (obj.is_array() || !vm.is_assignable(obj.class_index, c))
            return throw_new(vm, ctx, "java/lang/IllegalArgumentException",
                "Can not get field of " + vm.classes[c].dotted_name() + " on another object");
        value = vm.heap.fields(obj)[field.slot];
    }
    char letter = field.descriptor.empty() ? 'L' : field.descriptor[0];
    if (std::string_view("BCDFIJSZ").find(letter) == std::string_view::npos)
        return NResult::ret(value);
    std::string box_name;
    ClassIndex box = box_class_of(letter, vm, box_name);
    if (box == 0)
        return throw_new(vm, ctx, "java/lang/NoClassDefFoundError", box_name);
    ObjId boxed = vm.new_object(box);
    set_field(vm, boxed, box, "value", std::string_view(&letter, 1), value);
    return ret_ref(boxed);
}

NResult array_get_length(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId array = arg(args, 0).reference();
    if (is_null(array))
        return null_pointer(vm, ctx);
    const HeapArray* data = vm.heap.array(array);
    if (!data)
        return throw_new(vm, ctx, "java/lang/IllegalArgumentException", "Argument is not an array");
    return NResult::ret(Value::of_int(std::int32_t(data->length())));
}

} // namespace

std::vector<NativeEntry> reflection_natives()
{
    return {
        { "java/lang/Class.getMethod0(Ljava/lang/String;[Ljava/lang/Class;Z)Ljava/lang/reflect/Method;",
            class_get_method },
        { "java/lang/Class.getPrimitiveClass(Ljava/lang/String;)Ljava/lang/Class;", class_get_primitive },
        { "java/lang/Class.getDeclaredFields0()[Ljava/lang/reflect/Field;", class_declared_fields },
        { "java/lang/reflect/Method.invokeV(Ljava/lang/Object;[Ljava/lang/Object;)V", method_invoke },
        { "java/lang/reflect/Method.invokeI(Ljava/lang/Object;[Ljava/lang/Object;)I", method_invoke },
        { "java/lang/reflect/Method.invokeJ(Ljava/lang/Object;[Ljava/lang/Object;)J", method_invoke },
        { "java/lang/reflect/Method.invokeF(Ljava/lang/Object;[Ljava/lang/Object;)F", method_invoke },
        { "java/lang/reflect/Method.invokeD(Ljava/lang/Object;[Ljava/lang/Object;)D", method_invoke },
        { "java/lang/reflect/Method.invokeL(Ljava/lang/Object;[Ljava/lang/Object;)Ljava/lang/Object;",
            method_invoke },
        { "java/lang/reflect/Field.get(Ljava/lang/Object;)Ljava/lang/Object;", field_get },
        { "java/lang/reflect/Array.getLength(Ljava/lang/Object;)I", array_get_length },
    };
}

} // namespace zrv::javase
