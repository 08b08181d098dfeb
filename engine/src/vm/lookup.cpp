// vm/lookup: member lookup over the class table, assignability, and the
// resolution of field and method references into the constant-pool cache.
//
// The interface walks remember which classes they have searched: searching a
// class is a pure function of the class table, so a class that gave no answer
// once gives none again, and skipping it changes no result. Without that an
// interface diamond of depth n would be searched 2^n times.
#include <algorithm>

#include "classfile/classfile.h"
#include "vm/mod.h"

namespace zrv {

namespace {

// Classes already searched by one lookup. Hierarchies are shallow, so a
// linear scan beats hashing.
struct Visited {
    std::vector<ClassIndex> seen;

    // True the first time a class is offered.
    bool first(ClassIndex c)
    {
        if (std::find(seen.begin(), seen.end(), c) != seen.end())
            return false;
        seen.push_back(c);
        return true;
    }
};

std::optional<FieldPos> field_in(const std::deque<RtClass>& classes, ClassIndex start, MemberId id, Visited& visited)
{
    // The class, its superinterfaces (each with its own chains), then the
    // superclass, and so on upward.
    for (std::optional<ClassIndex> c = start; c; c = classes[*c].super_class) {
        if (!visited.first(*c))
            return std::nullopt;
        const RtClass& k = classes[*c];
        if (auto it = k.field_ids.find(id); it != k.field_ids.end())
            return FieldPos { *c, it->second };
        for (ClassIndex iface : k.interfaces)
            if (auto found = field_in(classes, iface, id, visited))
                return found;
    }
    return std::nullopt;
}

RtMethod* interface_method_in(const std::deque<RtClass>& classes, ClassIndex start, MemberId id, Visited& visited)
{
    for (std::optional<ClassIndex> c = start; c; c = classes[*c].super_class) {
        for (ClassIndex iface : classes[*c].interfaces) {
            if (!visited.first(iface))
                continue;
            const RtClass& i = classes[iface];
            if (auto it = i.method_ids.find(id); it != i.method_ids.end())
                return i.methods[it->second].get();
            if (RtMethod* found = interface_method_in(classes, iface, id, visited))
                return found;
        }
    }
    return nullptr;
}

// Every interface a class and its superclasses implement, each once.
void all_interfaces(const std::deque<RtClass>& classes, ClassIndex start, Visited& visited)
{
    for (std::optional<ClassIndex> c = start; c; c = classes[*c].super_class)
        for (ClassIndex iface : classes[*c].interfaces)
            if (visited.first(iface))
                all_interfaces(classes, iface, visited);
}

bool implements_in(const std::deque<RtClass>& classes, ClassIndex target, ClassIndex start, Visited& visited)
{
    for (std::optional<ClassIndex> c = start; c; c = classes[*c].super_class) {
        if (*c == target)
            return true;
        if (!visited.first(*c))
            return false;
        for (ClassIndex iface : classes[*c].interfaces)
            if (implements_in(classes, target, iface, visited))
                return true;
    }
    return false;
}

} // namespace

std::optional<FieldPos> Vm::find_field(ClassIndex c, MemberId id) const
{
    Visited visited;
    return field_in(classes, c, id, visited);
}

RtMethod* Vm::find_method(ClassIndex c, MemberId id) const
{
    for (std::optional<ClassIndex> k = c; k; k = classes[*k].super_class) {
        const RtClass& cls = classes[*k];
        if (auto it = cls.method_ids.find(id); it != cls.method_ids.end())
            return cls.methods[it->second].get();
    }
    return find_interface_method(c, id);
}

RtMethod* Vm::find_interface_method(ClassIndex c, MemberId id) const
{
    Visited visited;
    return interface_method_in(classes, c, id, visited);
}

RtMethod* Vm::find_virtual(ClassIndex r, MemberId id)
{
    RtClass& receiver = classes[r];
    if (auto it = receiver.vcache.find(id); it != receiver.vcache.end())
        return it->second;
    RtMethod* target = nullptr;
    for (std::optional<ClassIndex> k = r; k; k = classes[*k].super_class) {
        const RtClass& cls = classes[*k];
        auto it = cls.method_ids.find(id);
        if (it == cls.method_ids.end())
            continue;
        RtMethod* m = cls.methods[it->second].get();
        if (!m->is_static() && !m->is_abstract()) {
            target = m;
            break;
        }
    }
    if (!target && !receiver.is_interface())
        target = default_method(r, id);
    receiver.vcache.emplace(id, target);
    return target;
}

// A class of version 52 may inherit a method body from an interface: the
// one maximally specific interface declaration (none of the other
// declarations comes from a subinterface of its interface) that is not
// abstract. Two unrelated bodies, or an abstract redeclaration in a
// subinterface, select nothing, which the caller reports as
// AbstractMethodError.
RtMethod* Vm::default_method(ClassIndex r, MemberId id) const
{
    constexpr std::uint16_t ACC_PRIVATE = 0x0002;
    Visited interfaces;
    all_interfaces(classes, r, interfaces);
    std::vector<RtMethod*> declared;
    for (ClassIndex iface : interfaces.seen) {
        const RtClass& i = classes[iface];
        auto it = i.method_ids.find(id);
        if (it == i.method_ids.end())
            continue;
        RtMethod* m = i.methods[it->second].get();
        if (!m->is_static() && !(m->access_flags & ACC_PRIVATE))
            declared.push_back(m);
    }
    RtMethod* chosen = nullptr;
    for (RtMethod* m : declared) {
        bool overridden = std::any_of(declared.begin(), declared.end(), [&](RtMethod* other) {
            return other != m && other->class_index != m->class_index && implements(m->class_index, other->class_index);
        });
        if (overridden || m->is_abstract())
            continue;
        if (chosen)
            return nullptr;
        chosen = m;
    }
    return chosen;
}

std::size_t Vm::instance_slot(ClassIndex c, std::string_view name, std::string_view descriptor)
{
    auto found = find_field(c, nd(name, descriptor));
    if (!found)
        internal_fault("missing field " + std::string(name) + " " + std::string(descriptor));
    return classes[found->owner].fields[found->position].slot;
}

bool Vm::implements(ClassIndex target, ClassIndex c) const
{
    Visited visited;
    return implements_in(classes, target, c, visited);
}

bool Vm::is_assignable(ClassIndex from, ClassIndex to) const
{
    ClassIndex s = from;
    ClassIndex t = to;
    for (;;) {
        if (s == t)
            return true;
        const RtClass& sc = classes[s];
        const RtClass& tc = classes[t];
        if (sc.array && tc.array) {
            if (sc.array->element != 'L')
                return tc.array->element == sc.array->element;
            if (tc.array->element != 'L' || !sc.array->component || !tc.array->component)
                return false;
            s = *sc.array->component;
            t = *tc.array->component;
            continue;
        }
        if (tc.is_interface())
            return implements(t, s);
        for (std::optional<ClassIndex> k = sc.super_class; k; k = classes[*k].super_class)
            if (*k == t)
                return true;
        return false;
    }
}

Expected<ResolvedField, ObjId> Vm::resolve_field_slow(std::vector<Frame>& frames, ClassIndex c, std::uint16_t k)
{
    std::shared_ptr<const ClassFile> cf = classes[c].class_file;
    if (!cf)
        internal_fault("constant pool read of a class that has no class file");
    auto ref = cf->constant_pool.member_ref(k);
    if (!ref)
        return unexpected(make_exception(frames, "java/lang/ClassFormatError", ref.error().message));
    auto named = load_class(ref->class_name);
    if (!named)
        return unexpected(load_error(frames, named.error()));
    auto found = find_field(*named, nd(ref->name, ref->descriptor));
    if (!found) {
        std::string message = classes[*named].dotted_name() + "." + std::string(ref->name);
        return unexpected(make_exception(frames, "java/lang/NoSuchFieldError", message));
    }
    const RtField& field = classes[found->owner].fields[found->position];
    ResolvedField resolved { field.slot, found->owner, field.is_static() };
    classes[c].cp_slots[k] = CpSlot::of_field(resolved.is_static, resolved.owner, resolved.slot);
    return resolved;
}

Expected<RtMethod*, ObjId> Vm::resolve_method_slow(std::vector<Frame>& frames, ClassIndex c, std::uint16_t k)
{
    std::shared_ptr<const ClassFile> cf = classes[c].class_file;
    if (!cf)
        internal_fault("constant pool read of a class that has no class file");
    auto ref = cf->constant_pool.member_ref(k);
    if (!ref)
        return unexpected(make_exception(frames, "java/lang/ClassFormatError", ref.error().message));
    auto named = load_class(ref->class_name);
    if (!named)
        return unexpected(load_error(frames, named.error()));
    RtMethod* method = find_method(*named, nd(ref->name, ref->descriptor));
    if (!method) {
        std::string message = classes[*named].dotted_name() + "." + std::string(ref->name) + std::string(ref->descriptor);
        return unexpected(make_exception(frames, "java/lang/NoSuchMethodError", message));
    }
    classes[c].cp_slots[k] = CpSlot::of_method(method);
    return method;
}

} // namespace zrv
