// vm/class: defining runtime classes from class files, array and primitive
// classes, and the descriptor helpers.
#include "vm/class.h"

#include <algorithm>

#include "classfile/classfile.h"
#include "vm/constfold.h"
#include "vm/fastscan.h"
#include "vm/memo.h"
#include "vm/mod.h"

namespace zrv {

// Turns binary class names into entries of Vm::classes and maps descriptors to the codes the
// interpreter uses. Vm::load_class answers from class_ids or hands the name to define_array_class
// or define_class, which call load_class again for the classes they depend on. The three share
// `classes`, `class_ids` and the `loading` stack, so a dependency is appended before the class
// that needs it. A class enters the tables as the last step of its definition: a failure returns a
// LoadError and leaves no entry for that name, though dependencies already loaded stay.
RtMethod::RtMethod() = default;
RtMethod::RtMethod(RtMethod&&) noexcept = default;
RtMethod& RtMethod::operator=(RtMethod&&) noexcept = default;
// Defined out of line, like the constructors, because class.h only forward-declares MemoPlan and
// destroying the unique_ptr `memo` needs the complete type.
RtMethod::~RtMethod() = default;

std::string LoadError::debug() const
{
    std::string out = kind == NotFound ? "NotFound(\"" : "Format(\"";
    for (char c : text) {
        // Escaping keeps the quoted text unambiguous: a"b comes out as a\"b.
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += "\")";
    return out;
}

std::string RtClass::dotted_name() const
{
    std::string out = name;
    std::replace(out.begin(), out.end(), '/', '.');
    return out;
}

std::optional<char> primitive_code(std::string_view type_name)
{
    static constexpr std::pair<std::string_view, char> NAMES[] = {
        { "byte", 'B' }, { "char", 'C' }, { "double", 'D' }, { "float", 'F' }, { "int", 'I' },
        { "long", 'J' }, { "short", 'S' }, { "boolean", 'Z' }, { "void", 'V' },
    };
    for (auto [name, code] : NAMES)
        if (name == type_name)
            return code;
    return std::nullopt;
}

// The inverse of primitive_code. An unknown letter gives an empty view, which primitive_class
// takes as "no such type".
static std::string_view primitive_name(char letter)
{
    switch (letter) {
    case 'B': return "byte";
    case 'C': return "char";
    case 'D': return "double";
    case 'F': return "float";
    case 'I': return "int";
    case 'J': return "long";
    case 'S': return "short";
    case 'V': return "void";
    case 'Z': return "boolean";
    default: return {};
    }
}

// Gives one code per parameter, not per JVM local slot: (IJ[B)V gives I, J, L, with the long
// counted once. An empty result can mean either no parameters or a descriptor that did not parse;
// the caller cannot tell which.
std::vector<std::uint8_t> param_codes(std::string_view method_descriptor)
{
    auto parsed = classfile::parse_method_descriptor(method_descriptor);
    if (!parsed)
        return {};
    std::vector<std::uint8_t> codes;
    codes.reserve(parsed->params.size());
    for (const FieldType& p : parsed->params) {
        switch (p.kind) {
        case FieldType::Kind::Long: codes.push_back('J'); break;
        case FieldType::Kind::Float: codes.push_back('F'); break;
        case FieldType::Kind::Double: codes.push_back('D'); break;
        case FieldType::Kind::Object:
        case FieldType::Kind::Array: codes.push_back('L'); break;
        // byte, char, short, int and boolean all end here, since they share the int
        // representation.
        default: codes.push_back('I'); break;
        }
    }
    return codes;
}

RetKind ret_kind(std::string_view method_descriptor)
{
    // Only the text after the last ')' counts: for (I)J that is "J", hence Long. Without a ')' the
    // whole string is read as a type, and an empty rest answers Int.
    auto close = method_descriptor.rfind(')');
    std::string_view rest = close == std::string_view::npos ? method_descriptor : method_descriptor.substr(close + 1);
    if (rest.empty())
        return RetKind::Int;
    switch (rest.front()) {
    case 'V': return RetKind::Void;
    case 'J': return RetKind::Long;
    case 'F': return RetKind::Float;
    case 'D': return RetKind::Double;
    case 'L':
    case '[': return RetKind::Ref;
    default: return RetKind::Int;
    }
}

std::optional<Value> number_constant(const Constant& constant)
{
    switch (constant.tag) {
    case ConstantTag::Integer: return Value::of_int(constant.integer);
    case ConstantTag::Float: return Value::of_float(constant.float_value);
    case ConstantTag::Long: return Value::of_long(constant.long_value);
    case ConstantTag::Double: return Value::of_double(constant.double_value);
    default: return std::nullopt;
    }
}

namespace {

LoadError format_error(std::string_view name, const ClassFormatError& error)
{
    return LoadError { LoadError::Format, std::string(name) + ": " + error.message };
}

// The static value a ConstantValue attribute gives, when its constant is of the
// kind the field's descriptor needs (JVMS 4.7.2); anything else keeps the
// default, and String constants are stored at class initialisation.
std::optional<Value> constant_value(const ConstantPool& pool, std::uint16_t index, std::string_view descriptor)
{
    auto found = pool.get(index);
    // The emptiness test also guards the descriptor.front() calls below, which need at least one
    // character.
    if (!found || descriptor.empty())
        return std::nullopt;
    const Constant* constant = *found;
    switch (constant->tag) {
    case ConstantTag::Integer:
        if (std::string_view("BCISZ").find(descriptor.front()) != std::string_view::npos)
            return Value::of_int(constant->integer);
        break;
    case ConstantTag::Float:
        if (descriptor.front() == 'F')
            return Value::of_float(constant->float_value);
        break;
    case ConstantTag::Long:
        if (descriptor.front() == 'J')
            return Value::of_long(constant->long_value);
        break;
    case ConstantTag::Double:
        if (descriptor.front() == 'D')
            return Value::of_double(constant->double_value);
        break;
    default:
        break;
    }
    return std::nullopt;
}

// Pops the innermost entry of the loading stack whatever the outcome.
struct LoadingEntry {
    std::vector<std::string>& loading;
    ~LoadingEntry() { loading.pop_back(); }
};

// How deep definitions may nest: more than this many names on the loading
// stack is reported as a circularity.
constexpr std::size_t MAX_LOADING = 64;

} // namespace

// Looks up only and never triggers a load. Array classes are found by their descriptor-like name,
// such as [I.
std::optional<ClassIndex> Vm::find_class(std::string_view name) const
{
    auto it = class_ids.find(name);
    if (it == class_ids.end())
        return std::nullopt;
    return it->second;
}

Expected<ClassIndex, LoadError> Vm::load_class(std::string_view name)
{
    if (auto it = class_ids.find(name); it != class_ids.end())
        return it->second;
    // A class is registered only once it is complete, so a name met again while still on the stack
    // depends on itself, as when A names A as its superclass. The size test also stops long chains
    // without a cycle: at 64 names one more is admitted, at 65 the next is refused.
    if (loading.size() > MAX_LOADING || std::find(loading.begin(), loading.end(), name) != loading.end())
        return unexpected(LoadError { LoadError::Format, "class circularity: " + std::string(name) });

    loading.emplace_back(name);
    LoadingEntry entry { loading };
    const std::string& own_name = loading.back();
    // Nested loads push onto `loading` and may reallocate it, so the definition gets its own copy
    // of the name instead of a reference into the stack.
    if (!own_name.empty() && own_name.front() == '[')
        return define_array_class(std::string(own_name));
    return define_class(std::string(own_name));
}

Expected<ClassIndex, LoadError> Vm::define_class(const std::string& name)
{
    auto bytes = class_path.read_class(name);
    if (!bytes)
        return unexpected(LoadError { LoadError::NotFound, name });
    auto parsed = classfile::parse(*bytes);
    if (!parsed)
        return unexpected(format_error(name, parsed.error()));
    auto class_file = std::make_shared<const ClassFile>(std::move(parsed).value());
    const ClassFile& cf = *class_file;
    const ConstantPool& pool = cf.constant_pool;

    auto own = cf.name();
    if (!own)
        return unexpected(format_error(name, own.error()));
    // Insisting on the requested name keeps the class_ids key, RtClass::name and the class file's
    // own name in agreement.
    if (*own != name)
        return unexpected(LoadError { LoadError::NotFound, name + " (file defines " + std::string(*own) + ")" });

    // Built as a local and moved into the table at the end, because the superclass and interface
    // loads below append to `classes` themselves.
    RtClass c;
    c.name = name;
    c.access_flags = cf.access_flags;

    auto super_name = cf.super_name();
    if (!super_name)
        return unexpected(format_error(name, super_name.error()));
    // A file that names no superclass, as for java/lang/Object, leaves super_class unset, and its
    // instance slots start at 0.
    if (*super_name) {
        auto super = load_class(**super_name);
        // The error passes through unchanged, so its text names the dependency that failed rather
        // than this class.
        if (!super)
            return unexpected(std::move(super).error());
        c.super_class = *super;
    }
    auto interface_names = cf.interface_names();
    if (!interface_names)
        return unexpected(format_error(name, interface_names.error()));
    for (std::string_view iface : *interface_names) {
        auto loaded = load_class(iface);
        if (!loaded)
            return unexpected(std::move(loaded).error());
        c.interfaces.push_back(*loaded);
    }

    // Field layout: an instance continues its superclass's slots; statics
    // count from 0 in each class.
    if (c.super_class)
        c.instance_defaults = classes[*c.super_class].instance_defaults;
    c.fields.reserve(cf.fields.size());
    for (const MemberInfo& f : cf.fields) {
        auto nt = cf.member_name(f);
        if (!nt)
            return unexpected(format_error(name, nt.error()));
        Value initial = Value::default_for(nt->descriptor);
        RtField field { std::string(nt->name), std::string(nt->descriptor), 0, f.access_flags };
        if (field.is_static()) {
            if (f.constant_value)
                if (auto v = constant_value(pool, *f.constant_value, nt->descriptor))
                    initial = *v;
            // The slot is the size before the push. With three inherited instance slots, the first
            // instance field declared here gets slot 3, while the first static gets slot 0.
            field.slot = c.statics.size();
            c.statics.push_back(initial);
        } else {
            field.slot = c.instance_defaults.size();
            c.instance_defaults.push_back(initial);
        }
        // Must precede the push, as the current size is the new field's position. emplace keeps
        // the first entry if a name and descriptor occur twice.
        c.field_ids.emplace(nd(nt->name, nt->descriptor), static_cast<std::uint32_t>(c.fields.size()));
        c.fields.push_back(std::move(field));
    }

    // Taken only after the last load_class call of this definition. Any earlier, a dependency
    // could have claimed the same position; from here on nothing is appended before this class is.
    c.index = static_cast<ClassIndex>(classes.size());

    c.methods.reserve(cf.methods.size());
    for (const MemberInfo& m : cf.methods) {
        auto nt = cf.member_name(m);
        if (!nt)
            return unexpected(format_error(name, nt.error()));
        // Held by shared_ptr so that the method's address survives growth of `methods` and the
        // move of the class into the table; the caches keep raw RtMethod pointers.
        auto method = std::make_shared<RtMethod>();
        method->name = std::string(nt->name);
        method->descriptor = std::string(nt->descriptor);
        method->nd = nd(nt->name, nt->descriptor);
        if (m.code) {
            // Each method runs its own rewritten copy; the class file keeps
            // the code as read.
            auto code = std::make_shared<Code>(*m.code);
            // Copied before fastscan::patch may rewrite the bytes, so that constfold::patch
            // receives the code as read alongside the possibly rewritten code.
            std::vector<std::uint8_t> unpatched = code->code;
            if (scan_loops)
                fastscan::patch(*code);
            if (fold_constants)
                constfold::patch(*code, unpatched, pool);
            method->code = std::move(code);
        }
        method->param_codes = param_codes(nt->descriptor);
        method->wide_params = std::ranges::any_of(method->param_codes, [](std::uint8_t p) { return p == 'J' || p == 'D'; });
        method->ret_kind = ret_kind(nt->descriptor);
        // Needs the field loop to have finished, since it is given c.fields. It works from the
        // class file's member `m`, not from the rewritten copy in method->code.
        method->memo = memo::analyze(cf, c.fields, m, nt->name, nt->descriptor);
        method->class_index = c.index;
        method->access_flags = m.access_flags;
        c.method_ids.emplace(method->nd, static_cast<std::uint32_t>(c.methods.size()));
        c.methods.push_back(std::move(method));
    }

    // An unreadable source-file entry leaves source_file unset and does not fail the load.
    if (cf.source_file)
        if (auto text = pool.utf8(*cf.source_file))
            c.source_file = std::string(*text);

    // Snapshot of the statics with their ConstantValue numbers filled in, taken before any Java
    // code of the class can change them.
    c.static_initial = c.statics;
    c.cp_slots.assign(pool.size(), CpSlot {});
    c.init.state = ClassInit::Pending;
    c.class_file = std::move(class_file);

    // Read before `c` is moved from.
    ClassIndex index = c.index;
    classes.push_back(std::move(c));
    class_ids.emplace(name, index);
    return index;
}

Expected<ClassIndex, LoadError> Vm::define_array_class(const std::string& name)
{
    ArrayInfo info;
    // A bare "[" yields '\0' here and ends in the error branch, as does [V, because void has no
    // arrays.
    char second = name.size() >= 2 ? name[1] : '\0';
    if (std::string_view("BCDFIJSZ").find(second) != std::string_view::npos && second != '\0') {
        if (name.size() != 2)
            return unexpected(LoadError { LoadError::Format, "bad array class " + name });
        info.element = second;
    } else if (second == 'L') {
        if (name.size() <= 2 || name.back() != ';')
            return unexpected(LoadError { LoadError::Format, name });
        // Strips the leading "[L" and the final ';': [Ljava/lang/String; has 19 characters, so 16
        // are taken from position 2, giving java/lang/String. The element code stays at its
        // default L.
        auto component = load_class(std::string_view(name).substr(2, name.size() - 3));
        if (!component)
            return unexpected(std::move(component).error());
        info.component = *component;
    } else if (second == '[') {
        auto component = load_class(std::string_view(name).substr(1));
        if (!component)
            return unexpected(std::move(component).error());
        info.component = *component;
    } else {
        return unexpected(LoadError { LoadError::Format, "bad array class " + name });
    }

    auto object = load_class("java/lang/Object");
    if (!object)
        return unexpected(std::move(object).error());
    RtClass c;
    c.super_class = *object;
    // Unlike java/lang/Object above, an interface that fails to load is left out and the array
    // class is still defined.
    for (std::string_view iface : { "java/lang/Cloneable", "java/io/Serializable" })
        if (auto loaded = load_class(iface))
            c.interfaces.push_back(*loaded);
    c.name = name;
    // Public, final and abstract: 0x0001, 0x0010 and 0x0400.
    c.access_flags = 0x0411;
    c.init.state = ClassInit::Done;
    c.array = info;
    // Follows the component, Object and interface loads, each of which may have appended classes.
    c.index = static_cast<ClassIndex>(classes.size());

    ClassIndex index = c.index;
    classes.push_back(std::move(c));
    class_ids.emplace(name, index);
    return index;
}

// Creates the class on first request and returns the same index afterwards. It bypasses
// load_class, so it reads no class file and sets no superclass.
std::optional<ClassIndex> Vm::primitive_class(char letter)
{
    std::string_view type_name = primitive_name(letter);
    if (type_name.empty())
        return std::nullopt;
    // U+0001 in front keeps the key apart from every real class name.
    std::string key = "\x01" + std::string(type_name);
    if (auto it = class_ids.find(key); it != class_ids.end())
        return it->second;
    RtClass c;
    // The name is the plain type name, such as int, and differs from the key here, so
    // find_class("int") does not reach this class.
    c.name = std::string(type_name);
    c.access_flags = 0x0411;
    c.init.state = ClassInit::Done;
    c.index = static_cast<ClassIndex>(classes.size());
    ClassIndex index = c.index;
    classes.push_back(std::move(c));
    class_ids.emplace(std::move(key), index);
    return index;
}

} // namespace zrv
