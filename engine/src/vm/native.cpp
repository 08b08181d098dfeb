// vm/native: the core native table, the merged native map and binding.
//
// Natives whose function does not exist yet are registered under their key
// with a function that raises the internal fault "native not built: <key>",
// so a missing function is loud and names itself, while the key set (and
// Vm::missing_natives) already matches the class library.
#include "vm/native.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>

#include "vm/javase.h"
#include "vm/midp/midp.h"
#include "vm/mod.h"
#include "vm/native_collections.h"
#include "vm/native_lang.h"
#include "vm/native_thread.h"

namespace zrv {

namespace {

template <std::size_t N>
struct KeyText {
    char text[N];
    constexpr KeyText(const char (&s)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = s[i];
    }
};

template <KeyText K>
NResult not_built(Vm&, Ctx&, std::span<const Value>)
{
    internal_fault(std::string("native not built: ") + K.text);
}

#define ZRV_NOT_BUILT(key) NativeEntry { key, &not_built<KeyText(key)> }

// --- argument helpers: a missing or wrong-kind argument is a broken caller ---

using native::arg;
using native::null_pointer;
using native::throw_new;

// Java booleans travel as ints in this VM, so the predicates below answer through here with
// exactly 1 or 0.
NResult ret_bool(bool b)
{
    return NResult::ret(Value::of_int(b ? 1 : 0));
}

// Passing NULL_OBJ is how a native returns Java null; it is an ordinary return and raises nothing.
NResult ret_ref(ObjId id)
{
    return NResult::ret(Value::of_ref(id));
}

// --- java/lang/Object ---

NResult object_get_class(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    if (is_null(self))
        return null_pointer(vm, ctx);
    // The mirror is the java/lang/Class object that stands for a class index. The Class natives
    // further down go the other way with mirror_class.
    return ret_ref(vm.mirror(vm.heap.get(self).class_index));
}

// The hash is read from the object's heap entry instead of being computed from its contents, so
// changing a field does not change it. system_identity_hash reads the same value, which keeps the
// two in agreement for classes that do not override hashCode.
NResult object_hash_code(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    if (is_null(self))
        return null_pointer(vm, ctx);
    return NResult::ret(Value::of_int(static_cast<std::int32_t>(vm.heap.get(self).hash)));
}

// Arrays can be cloned whatever Cloneable says; any other object needs a class assignable to
// java/lang/Cloneable. If Cloneable itself is not found, the flag stays false and only arrays
// pass.
NResult object_clone(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    if (is_null(self))
        return null_pointer(vm, ctx);
    const HeapObj& obj = vm.heap.get(self);
    // The index is kept by value because the exception message at the end names the class through
    // it.
    ClassIndex c = obj.class_index;
    bool cloneable = false;
    if (auto cloneable_class = vm.find_class("java/lang/Cloneable"))
        cloneable = vm.is_assignable(c, *cloneable_class);
    if (obj.is_array() || cloneable) {
        // Collect first when a copy would pass the limit: a loop of clones
        // whose copies are dropped must not run out.
        if (!vm.array_budget(ctx.frames, vm.heap.estimated_size(obj)))
            return throw_new(vm, ctx, "java/lang/OutOfMemoryError");
        // The copy is made from the object's id, not from the reference taken before the budget
        // check, which may have run a collection in between.
        return ret_ref(vm.clone_object(self));
    }
    return throw_new(vm, ctx, "java/lang/CloneNotSupportedException", vm.classes[c].dotted_name());
}

// --- java/lang/Class (the receiver is a mirror) ---

NResult class_get_name(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    if (is_null(self))
        return null_pointer(vm, ctx);
    // Both the message of a failed clone and this name come from dotted_name, so Java code sees
    // dots where the VM's own class names have slashes.
    return ret_ref(vm.new_string(vm.classes[vm.mirror_class(self)].dotted_name()));
}

// Loads the named class, makes sure it is initialised and returns its mirror. The call may be made
// several times for one Java call, because it gives up with reenter() while initialisation is
// unfinished, so the work before that point has to be harmless to repeat.
NResult class_for_name(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId name = arg(args, 0).reference();
    if (is_null(name))
        return null_pointer(vm, ctx);
    // The name is kept as the caller wrote it for the exception message, while a copy with slashes
    // is used for loading: "java.util.Vector" is looked up as "java/util/Vector".
    std::string given = vm.string_value(name);
    std::string binary = given;
    std::replace(binary.begin(), binary.end(), '.', '/');
    auto c = vm.load_class(binary);
    if (!c)
        return throw_new(vm, ctx, "java/lang/ClassNotFoundException", given);
    ObjId exception = NULL_OBJ;
    // Done is the one outcome with a mirror to return. Failed hands on the exception that
    // ensure_init stored in its last argument; the other two outcomes leave the switch and ask for
    // another try.
    switch (vm.ensure_init(ctx.thread, ctx.frames, *c, exception)) {
    case InitOutcome::Done: return ret_ref(vm.mirror(*c));
    case InitOutcome::Failed: return NResult::thrown(exception);
    case InitOutcome::Pushed:
    case InitOutcome::Busy: break;
    }
    return NResult::reenter(); // an initialiser was pushed, or runs on another thread
}

// A null object is an instance of nothing and gives false, but a null receiver still throws, so
// the receiver is tested first.
NResult class_is_instance(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    ObjId obj = arg(args, 1).reference();
    if (is_null(self))
        return null_pointer(vm, ctx);
    if (is_null(obj))
        return ret_bool(false);
    // is_assignable takes the source class first and the target second, so the object's class goes
    // before the class the mirror stands for.
    return ret_bool(vm.is_assignable(vm.heap.get(obj).class_index, vm.mirror_class(self)));
}

NResult class_is_assignable_from(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    ObjId other = arg(args, 1).reference();
    if (is_null(self) || is_null(other))
        return null_pointer(vm, ctx);
    // The operands are swapped against the Java call: a.isAssignableFrom(b) asks whether b can be
    // assigned to a, so the argument's class goes first.
    return ret_bool(vm.is_assignable(vm.mirror_class(other), vm.mirror_class(self)));
}

NResult class_is_interface(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    if (is_null(self))
        return null_pointer(vm, ctx);
    return ret_bool(vm.classes[vm.mirror_class(self)].is_interface());
}

NResult class_is_array(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    if (is_null(self))
        return null_pointer(vm, ctx);
    // A class describes an array exactly when its array member holds a value; the component and
    // superclass natives and arraycopy depend on the same rule.
    return ret_bool(vm.classes[vm.mirror_class(self)].array.has_value());
}

// Answers in three steps: null for a class that is no array, the mirror of the component class
// when there is one, and otherwise the primitive class for the element letter. For int[] there is
// no component class, so the letter 'I' picks the mirror.
NResult class_component_type(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    if (is_null(self))
        return null_pointer(vm, ctx);
    const RtClass& c = vm.classes[vm.mirror_class(self)];
    if (!c.array)
        return ret_ref(NULL_OBJ);
    if (c.array->component)
        return ret_ref(vm.mirror(*c.array->component));
    // Reached only when the component is not a class of its own. If no primitive class is known
    // for the letter, the answer is null, not an exception.
    char element = c.array->element;
    auto primitive = vm.primitive_class(element);
    return ret_ref(primitive ? vm.mirror(*primitive) : NULL_OBJ);
}

NResult class_superclass(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    if (is_null(self))
        return null_pointer(vm, ctx);
    const RtClass& c = vm.classes[vm.mirror_class(self)];
    // Class files name java/lang/Object as the superclass of an interface, while Java code expects
    // null there, so interfaces are tested before super_class is used. A class without a
    // superclass also gives null.
    if (c.is_interface() || !c.super_class)
        return ret_ref(NULL_OBJ);
    return ret_ref(vm.mirror(*c.super_class));
}

// Unlike the other Class natives, this one throws nothing itself: a null name and a resource that
// cannot be found both come back as null, and the Java caller has to tell them apart if it cares.
// The name is the first argument, with no receiver before it.
NResult class_resource_bytes(Vm& vm, Ctx&, std::span<const Value> args)
{
    ObjId name = arg(args, 0).reference();
    if (is_null(name))
        return ret_ref(NULL_OBJ);
    auto bytes = vm.resource(vm.string_value(name));
    return ret_ref(bytes ? vm.new_byte_array(*bytes) : NULL_OBJ);
}

// --- java/lang/String: on the char array in place, allocating nothing ---

// The receiver of a String native; null only when a reflective caller
// passes it.
ObjId string_receiver(std::span<const Value> args)
{
    return arg(args, 0).reference();
}

NResult string_length(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = string_receiver(args);
    if (is_null(self))
        return null_pointer(vm, ctx);
    // Counts UTF-16 units, so a character outside the basic plane counts as two, as Java requires.
    return NResult::ret(Value::of_int(static_cast<std::int32_t>(vm.string_utf16(self).size())));
}

NResult string_char_at(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = string_receiver(args);
    std::int32_t index = arg(args, 1).as_int();
    if (is_null(self))
        return null_pointer(vm, ctx);
    auto units = vm.string_utf16(self);
    // The negative test must come before the cast: -1 turned into a size_t would be a huge number,
    // and the message should still show the index as it was given.
    if (index < 0 || static_cast<std::size_t>(index) >= units.size())
        return throw_new(vm, ctx, "java/lang/StringIndexOutOfBoundsException",
            "String index out of range: " + std::to_string(index));
    return NResult::ret(Value::of_int(units[static_cast<std::size_t>(index)]));
}

// The tests go from cheap to dear: null, the same object, a different class, and only then the
// units. The class test also has to come before string_utf16, which is meant for strings.
NResult string_equals(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = string_receiver(args);
    ObjId other = arg(args, 1).reference();
    if (is_null(self))
        return null_pointer(vm, ctx);
    if (is_null(other))
        return ret_bool(false);
    if (other == self)
        return ret_bool(true);
    if (vm.heap.get(other).class_index != vm.known_classes.string)
        return ret_bool(false);
    auto a = vm.string_utf16(self);
    auto b = vm.string_utf16(other);
    // The form of std::equal with four iterators compares lengths as well, so a string that is a
    // prefix of the other does not count as equal.
    return ret_bool(std::equal(a.begin(), a.end(), b.begin(), b.end()));
}

NResult string_hash_code(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = string_receiver(args);
    if (is_null(self))
        return null_pointer(vm, ctx);
    // Java's int arithmetic wraps around, and unsigned arithmetic does so by definition in C++,
    // where signed overflow is undefined. For "Ab" the steps are 31 * 0 + 65 = 65 and 31 * 65 + 98
    // = 2113. The hash used by hashtable_find has to give the same numbers.
    std::uint32_t h = 0;
    for (std::uint16_t unit : vm.string_utf16(self))
        h = 31 * h + unit;
    return NResult::ret(Value::of_int(static_cast<std::int32_t>(h)));
}

// The shared search behind both indexOf(int) forms. It reports every failure as -1, a null
// receiver included, since it has no Ctx with which to throw.
std::int32_t index_of_char(Vm& vm, ObjId self, std::int32_t ch, std::int32_t from)
{
    // A unit has 16 bits, so a value outside 0 to 0xFFFF can match no single unit and the scan is
    // skipped.
    if (is_null(self) || ch < 0 || ch > 0xFFFF)
        return -1;
    auto units = vm.string_utf16(self);
    // A negative start counts as 0. A start at or past the end needs no test of its own, because
    // the loop then never runs and -1 is returned.
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < units.size(); ++i)
        if (units[i] == ch)
            return static_cast<std::int32_t>(i);
    return -1;
}

NResult string_index_of_char(Vm& vm, Ctx&, std::span<const Value> args)
{
    return NResult::ret(Value::of_int(
        index_of_char(vm, string_receiver(args), arg(args, 1).as_int(), arg(args, 2).as_int())));
}

NResult string_index_of(Vm& vm, Ctx&, std::span<const Value> args)
{
    // The form without a start position is the same search from 0; the argument list has no third
    // entry to read.
    return NResult::ret(Value::of_int(index_of_char(vm, string_receiver(args), arg(args, 1).as_int(), 0)));
}

NResult string_last_index_of_char(Vm& vm, Ctx&, std::span<const Value> args)
{
    ObjId self = string_receiver(args);
    std::int32_t ch = arg(args, 1).as_int();
    std::int32_t from = arg(args, 2).as_int();
    // A negative start leaves nothing to search when going backwards, so it gives -1 here, whereas
    // the forward search raises it to 0.
    if (is_null(self) || ch < 0 || ch > 0xFFFF || from < 0)
        return NResult::ret(Value::of_int(-1));
    auto units = vm.string_utf16(self);
    // Needed before the loop below: with no units, size() - 1 would wrap to the largest size_t and
    // the scan would read outside the string.
    if (units.empty())
        return NResult::ret(Value::of_int(-1));
    // The start is one past the first unit to look at, because the condition lowers i before the
    // body runs. With 3 units and from = 10, min(10, 2) + 1 gives 3, and the body sees 2, 1 and 0.
    // Written this way, the unsigned counter also stops correctly after index 0.
    for (std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(from), units.size() - 1) + 1; i-- > 0;)
        if (units[i] == ch)
            return NResult::ret(Value::of_int(static_cast<std::int32_t>(i)));
    return NResult::ret(Value::of_int(-1));
}

NResult string_intern(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = string_receiver(args);
    if (is_null(self))
        return null_pointer(vm, ctx);
    auto units = vm.string_utf16(self);
    // The map key is its own copy of the units, so it does not point into the Java array.
    std::u16string key(units.begin(), units.end());
    // emplace leaves an existing entry alone, so the first string interned with given contents
    // stays the one returned for all equal strings. A caller gets its own object back only when
    // nothing equal was there before.
    auto [it, inserted] = vm.interned.emplace(std::move(key), self);
    return ret_ref(it->second);
}

// --- java/lang/Float, java/lang/Double: every NaN reads as the canonical one ---

Value float_to_bits(const Value* args)
{
    // NaN has many bit patterns, and this folds them into 0x7FC00000. All other values keep their
    // exact bits, so -0.0f gives 0x80000000 and stays distinct from 0.0f, and 1.0f gives
    // 0x3F800000.
    float f = args[0].as_float();
    return Value::of_int(std::isnan(f) ? 0x7FC00000 : std::bit_cast<std::int32_t>(f));
}

Value float_from_bits(const Value* args)
{
    // The bits are taken over unchanged by the cast; folding of NaN patterns happens only in the
    // other direction, in float_to_bits.
    return Value::of_float(std::bit_cast<float>(args[0].as_int()));
}

Value double_to_bits(const Value* args)
{
    // The same folding as in float_to_bits at double width, with 0x7FF8000000000000 as the single
    // NaN pattern.
    double d = args[0].as_double();
    return Value::of_long(std::isnan(d) ? 0x7FF8000000000000 : std::bit_cast<std::int64_t>(d));
}

Value double_from_bits(const Value* args)
{
    return Value::of_double(std::bit_cast<double>(args[0].as_long()));
}

// --- java/lang/Throwable ---

NResult throwable_fill(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId self = arg(args, 0).reference();
    if (is_null(self))
        return null_pointer(vm, ctx);
    std::optional<ClassIndex> throwable = vm.find_class("java/lang/Throwable");
    if (!throwable)
        internal_fault("java/lang/Throwable is not loaded");
    (void)vm.fields_of(self, *throwable);
    // The trace is captured before the object's fields are looked up for the store, so no view of
    // the fields is held across the capture. The result goes into the slot known as
    // throwable_backtrace.
    ObjId stack = vm.capture_stack(ctx.frames, self);
    vm.heap.fields(self).set(vm.known_slots.throwable_backtrace, Value::of_ref(stack));
    // Returns the receiver, because the Java method is declared to return the Throwable.
    return ret_ref(self);
}

// --- java/lang/reflect/Array ---

NResult array_new_array(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId component = arg(args, 0).reference();
    std::int32_t length = arg(args, 1).as_int();
    if (is_null(component))
        return null_pointer(vm, ctx);
    // The array class is found by building its name from the component's name and loading it: int
    // gives "[I", "[I" gives "[[I", and java/lang/String gives "[Ljava/lang/String;".
    ClassIndex c = vm.mirror_class(component);
    const std::string& name = vm.classes[c].name;
    std::string array_name;
    auto letter = primitive_code(name);
    // The name alone is not enough, because an ordinary class could carry a primitive's name. The
    // letter is used only if the primitive class registered for it is this very class.
    if (letter && vm.primitive_class(*letter) == c) {
        // There are no arrays of void, so its letter is refused before it can end up in a class
        // name.
        if (*letter == 'V')
            return throw_new(vm, ctx, "java/lang/IllegalArgumentException", "void");
        array_name = std::string("[") + *letter;
    } else if (name.starts_with('[')) {
        // The component is already an array and its name is a complete descriptor, so one more
        // bracket is enough, without the L and the semicolon.
        array_name = "[" + name;
    } else {
        array_name = "[L" + name + ";";
    }
    auto array_class = vm.load_class(array_name);
    if (!array_class)
        return throw_new(vm, ctx, "java/lang/IllegalArgumentException", array_name);
    // The same heap limit as the array instructions: a reflective
    // allocation of 2^31 - 1 longs is an OutOfMemoryError, never a failed
    // host allocation. Array.newInstance refuses a negative length before
    // it calls here.
    const std::uint32_t elements = static_cast<std::uint32_t>(std::max(length, 0));
    // Worked out in 64 bits: 2147483647 elements of 8 bytes are about 16 GiB, which would wrap in
    // 32 bits and slip under the limit.
    const std::uint64_t bytes = std::uint64_t(elements) * element_size(array_kind_of(vm.classes[*array_class].array->element));
    if (!vm.array_budget(ctx.frames, Heap::OBJECT_OVERHEAD + bytes))
        return throw_new(vm, ctx, "java/lang/OutOfMemoryError");
    return ret_ref(vm.new_array(*array_class, elements));
}

// --- java/lang/System, java/lang/Runtime ---

// A test clock (Vm::clock) stands for the wall clock too, so that timers
// built on currentTimeMillis step with the deadlines of sleep and wait.
NResult system_millis(Vm& vm, Ctx&, std::span<const Value>)
{
    // Only the wall clock is replaced by a test clock here. duration_cast then drops the part
    // below a millisecond.
    auto since_epoch = vm.clock ? vm.clock().time_since_epoch() : std::chrono::system_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    // A clock set before its epoch reads as 0, so Java code never gets a negative time.
    return NResult::ret(Value::of_long(ms < 0 ? 0 : static_cast<std::int64_t>(ms)));
}

NResult system_nanos(Vm& vm, Ctx&, std::span<const Value>)
{
    // Measured from the start of this Vm on the steady clock, so the values do not jump when the
    // system time is set. They are only good for differences and have no relation to
    // currentTimeMillis.
    auto elapsed = std::chrono::steady_clock::now() - vm.started_at;
    return NResult::ret(Value::of_long(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()));
}

NResult system_identity_hash(Vm& vm, Ctx&, std::span<const Value> args)
{
    // Null is a valid argument here and hashes to 0, where object_hash_code throws for a null
    // receiver.
    ObjId obj = arg(args, 0).reference();
    if (is_null(obj))
        return NResult::ret(Value::of_int(0));
    return NResult::ret(Value::of_int(static_cast<std::int32_t>(vm.heap.get(obj).hash)));
}

NResult system_get_property(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId key = arg(args, 0).reference();
    if (is_null(key))
        return null_pointer(vm, ctx);
    // An unknown property gives null, and only a null key throws.
    auto it = vm.properties.find(vm.string_value(key));
    if (it == vm.properties.end())
        return ret_ref(NULL_OBJ);
    return ret_ref(vm.new_string(it->second));
}

NResult system_arraycopy(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    // Positions and length are widened to 64 bits so that the sums in the range check cannot
    // overflow: 2147483647 + 1 stays positive and is found to be too large, where 32 bits would
    // wrap to a negative number and pass.
    ObjId src = arg(args, 0).reference();
    std::int64_t src_pos = arg(args, 1).as_int();
    ObjId dst = arg(args, 2).reference();
    std::int64_t dst_pos = arg(args, 3).as_int();
    std::int64_t length = arg(args, 4).as_int();
    if (is_null(src) || is_null(dst))
        return null_pointer(vm, ctx);
    HeapArray* s = vm.heap.array_mut(src);
    HeapArray* d = vm.heap.array_mut(dst);
    // A null pointer from array_mut means that the object is no array. That and two different
    // element kinds are the same error; the later steps rely on both arrays having one kind and so
    // one element width.
    if (!s || !d || s->kind() != d->kind())
        return throw_new(vm, ctx, "java/lang/ArrayStoreException", "arraycopy: type mismatch");
    if (src_pos < 0 || dst_pos < 0 || length < 0 || src_pos + length > s->length() || dst_pos + length > d->length())
        return throw_new(vm, ctx, "java/lang/ArrayIndexOutOfBoundsException",
            "arraycopy: last source index out of bounds");
    // An empty copy returns only after the checks above, so null arrays, mismatched kinds and bad
    // positions throw even with length 0.
    if (length == 0)
        return NResult::ret();

    // If the source component type fits the target's, every element fits and no scan is needed.
    // Otherwise, as when copying from Object[] to String[], each element in the range is checked
    // by its own class; null elements fit any type.
    if (s->kind() == ArrayKind::Reference) {
        const RtClass& sc = vm.classes[vm.heap.get(src).class_index];
        const RtClass& dc = vm.classes[vm.heap.get(dst).class_index];
        if (sc.array && dc.array && sc.array->component && dc.array->component &&
            !vm.is_assignable(*sc.array->component, *dc.array->component)) {
            ClassIndex target = *dc.array->component;
            const ObjId* elements = s->refs() + src_pos;
            for (std::int64_t i = 0; i < length; ++i)
                if (!is_null(elements[i]) && !vm.is_assignable(vm.heap.get(elements[i]).class_index, target))
                    return throw_new(vm, ctx, "java/lang/ArrayStoreException");
        }
    }
    // memmove: a copy within one array behaves as if through a buffer.
    std::size_t width = element_size(s->kind());
    // Positions count elements while raw() is addressed in bytes, so both are multiplied by the
    // width: position 3 in an array of 4-byte elements is byte offset 12.
    std::memmove(static_cast<std::uint8_t*>(d->raw()) + dst_pos * width,
        static_cast<const std::uint8_t*>(s->raw()) + src_pos * width, static_cast<std::size_t>(length) * width);
    return NResult::ret();
}

// The reported heap is a fixed 32 MiB of which live objects seem to take 64
// bytes each, never leaving less than 2 MiB free.
constexpr std::int64_t REPORTED_TOTAL = 32 << 20;
// The cap takes effect at 491520 live objects, since 491520 * 64 is exactly 30 MiB.
constexpr std::int64_t REPORTED_USE_CAP = 30 << 20;

NResult runtime_total(Vm&, Ctx&, std::span<const Value>)
{
    return NResult::ret(Value::of_long(REPORTED_TOTAL));
}

NResult runtime_free(Vm& vm, Ctx&, std::span<const Value>)
{
    // With 100000 live objects, 6400000 bytes count as used and 33554432 - 6400000 = 27154432 are
    // reported as free. The cap keeps the difference positive, so the answer never goes below zero
    // however many objects live.
    std::uint64_t used = std::min<std::uint64_t>(vm.heap.live() * 64, REPORTED_USE_CAP);
    return NResult::ret(Value::of_long(REPORTED_TOTAL - static_cast<std::int64_t>(used)));
}

// Collects only when 100 ms have passed since the last collection; the
// caller's frames are out of the thread table, so they go in as extra roots.
NResult runtime_gc(Vm& vm, Ctx& ctx, std::span<const Value>)
{
    (void)vm.gc_requested(ctx.frames);
    return NResult::ret();
}

NResult runtime_exit(Vm& vm, Ctx&, std::span<const Value> args)
{
    // The status is argument 1 because the Runtime receiver is argument 0. It is stored before the
    // halt is returned, so it is already in place when the machine stops.
    vm.exit_status = arg(args, 1).as_int();
    return NResult::halt();
}

// --- zrv/vm/Console: both standard streams write into the one buffer ---

constexpr std::size_t CONSOLE_MAX = 1 << 20;
// Half of the maximum is kept, so that after a trim another 512 KiB can be written before the next
// one. Cutting back only to the maximum would move the whole buffer on nearly every write once it
// was full.
constexpr std::size_t CONSOLE_KEEP = 512 << 10;

// Drops the oldest output and keeps the last CONSOLE_KEEP bytes. A buffer of exactly 1048576 bytes
// is left alone; one byte more and it shrinks to 524288. Both write natives must call this after
// appending, as nothing else here bounds the buffer.
void trim_console(std::vector<std::uint8_t>& console)
{
    if (console.size() > CONSOLE_MAX)
        console.erase(console.begin(), console.end() - CONSOLE_KEEP);
}

NResult console_write_byte(Vm& vm, Ctx&, std::span<const Value> args)
{
    // Only the low 8 bits are written, as OutputStream.write(int) specifies: 0x141 is written as
    // 0x41.
    vm.console.push_back(static_cast<std::uint8_t>(arg(args, 1).as_int()));
    trim_console(vm.console);
    return NResult::ret();
}

NResult console_write_bytes(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    ObjId bytes = arg(args, 1).reference();
    std::int32_t off = arg(args, 2).as_int();
    std::int32_t len = arg(args, 3).as_int();
    if (is_null(bytes))
        return null_pointer(vm, ctx);
    const HeapArray* data = vm.heap.array(bytes);
    // The sum is formed in 64 bits, so a large off and len cannot wrap past the length test. An
    // object that is not a byte array is refused with the same exception as a bad range, before
    // its bytes are touched.
    if (off < 0 || len < 0 || !data || data->kind() != ArrayKind::Byte ||
        static_cast<std::int64_t>(off) + len > data->length())
        return throw_new(vm, ctx, "java/lang/IndexOutOfBoundsException");
    const auto* begin = reinterpret_cast<const std::uint8_t*>(data->bytes()) + off;
    // The whole range is appended before trimming, so for a short time the buffer can be larger
    // than CONSOLE_MAX by the size of this write.
    vm.console.insert(vm.console.end(), begin, begin + len);
    trim_console(vm.console);
    return NResult::ret();
}

// --- java/lang/Math ---

template <double (*F)(double)>
Value math1(const Value* args)
{
    // The function is a template argument, so each instantiation is a separate function with the
    // PureNativeFn shape. It reads args without a length check; pure_call has to do that first.
    return Value::of_double(F(args[0].as_double()));
}

template <double (*F)(double, double)>
Value math2(const Value* args)
{
    return Value::of_double(F(args[0].as_double(), args[1].as_double()));
}

// Plain functions are needed because the std names are overloaded and one of them could not be
// named as a template argument without a cast. The results, NaN for input outside the domain
// included, are those of the host's math library.
double c_sin(double x) { return std::sin(x); }
double c_cos(double x) { return std::cos(x); }
double c_tan(double x) { return std::tan(x); }
double c_asin(double x) { return std::asin(x); }
double c_acos(double x) { return std::acos(x); }
double c_atan(double x) { return std::atan(x); }
double c_sqrt(double x) { return std::sqrt(x); }
double c_exp(double x) { return std::exp(x); }
double c_log(double x) { return std::log(x); }
double c_floor(double x) { return std::floor(x); }
double c_ceil(double x) { return std::ceil(x); }
// The default rounding mode rounds to nearest with ties to even.
double c_rint(double x) { return std::nearbyint(x); }
double c_atan2(double y, double x) { return std::atan2(y, x); }
double c_pow(double a, double b) { return std::pow(a, b); }

// The general form of a pure native, for every path that goes through a
// NativeFn (invoke_slow, reflection).
template <PureNativeFn P, std::size_t N>
NResult pure_call(Vm&, Ctx&, std::span<const Value> args)
{
    // The pure functions index their arguments directly, so this check is what keeps them from
    // reading past the span when the call comes through reflection or invoke_slow. N must
    // therefore be at least the number of arguments that P reads.
    if (args.size() < N)
        internal_fault("missing native argument " + std::to_string(args.size()));
    return NResult::ret(P(args.data()));
}

// The natives that only compute their answer from their arguments: they
// never throw, park, allocate or look at the machine, so the loop may call
// them in place of an invoke. Found by their general form, so a later table
// binding the same key to another native is never taken for one of them.
struct PureNativeEntry {
    // Compared by address with the function a method was bound to, so it must be the same
    // instantiation of pure_call that CORE_TABLE lists.
    NativeFn general;
    PureNativeFn pure;
};
// A native listed here also needs its CORE_TABLE entry written as pure_call of the same function
// and count, otherwise bind_native finds no match and the method simply keeps the general path.
const PureNativeEntry PURE_TABLE[] = {
    { pure_call<float_to_bits, 1>, float_to_bits },
    { pure_call<float_from_bits, 1>, float_from_bits },
    { pure_call<double_to_bits, 1>, double_to_bits },
    { pure_call<double_from_bits, 1>, double_from_bits },
    { pure_call<math1<c_sin>, 1>, math1<c_sin> },
    { pure_call<math1<c_cos>, 1>, math1<c_cos> },
    { pure_call<math1<c_tan>, 1>, math1<c_tan> },
    { pure_call<math1<c_asin>, 1>, math1<c_asin> },
    { pure_call<math1<c_acos>, 1>, math1<c_acos> },
    { pure_call<math1<c_atan>, 1>, math1<c_atan> },
    { pure_call<math1<c_sqrt>, 1>, math1<c_sqrt> },
    { pure_call<math1<c_exp>, 1>, math1<c_exp> },
    { pure_call<math1<c_log>, 1>, math1<c_log> },
    { pure_call<math1<c_floor>, 1>, math1<c_floor> },
    { pure_call<math1<c_ceil>, 1>, math1<c_ceil> },
    { pure_call<math1<c_rint>, 1>, math1<c_rint> },
    { pure_call<math2<c_atan2>, 2>, math2<c_atan2> },
    { pure_call<math2<c_pow>, 2>, math2<c_pow> },
};

// --- small inline natives ---

NResult thread_yield(Vm&, Ctx&, std::span<const Value>)
{
    // The thread's turn is given up through the returned result; nothing is changed in the Vm
    // here.
    return NResult::yield();
}

NResult char_for_digit(Vm&, Ctx&, std::span<const Value> args)
{
    std::int32_t digit = arg(args, 0).as_int();
    std::int32_t radix = arg(args, 1).as_int();
    std::int32_t c = 0;
    // A digit or radix out of range gives the character 0, not an exception. In radix 16, digit 7
    // gives '7' and digit 11 gives 'a' + 1, which is 'b'.
    if (radix >= 2 && radix <= 36 && digit >= 0 && digit < radix)
        c = digit < 10 ? '0' + digit : 'a' + digit - 10;
    return NResult::ret(Value::of_int(c));
}

// The stored order carries no meaning for lookup; it fixes insertion order.
const NativeEntry CORE_TABLE[] = {
    { "java/lang/Object.getClass()Ljava/lang/Class;", object_get_class },
    { "java/lang/Object.hashCode()I", object_hash_code },
    { "java/lang/Object.clone()Ljava/lang/Object;", object_clone },
    { "java/lang/Object.notify()V", native::object_notify },
    { "java/lang/Object.notifyAll()V", native::object_notify_all },
    { "java/lang/Object.wait(J)V", native::object_wait },

    { "java/lang/Class.getName()Ljava/lang/String;", class_get_name },
    { "java/lang/Class.forName(Ljava/lang/String;)Ljava/lang/Class;", class_for_name },
    { "java/lang/Class.newInstance()Ljava/lang/Object;", native::class_new_instance },
    { "java/lang/Class.isInstance(Ljava/lang/Object;)Z", class_is_instance },
    { "java/lang/Class.isAssignableFrom(Ljava/lang/Class;)Z", class_is_assignable_from },
    { "java/lang/Class.isInterface()Z", class_is_interface },
    { "java/lang/Class.isArray()Z", class_is_array },
    { "java/lang/Class.getComponentType()Ljava/lang/Class;", class_component_type },
    { "java/lang/Class.getSuperclass()Ljava/lang/Class;", class_superclass },
    { "java/lang/Class.getResourceBytes(Ljava/lang/String;)[B", class_resource_bytes },

    { "java/lang/String.length()I", string_length },
    { "java/lang/String.charAt(I)C", string_char_at },
    { "java/lang/String.equals(Ljava/lang/Object;)Z", string_equals },
    { "java/lang/String.hashCode()I", string_hash_code },
    { "java/lang/String.indexOf(I)I", string_index_of },
    { "java/lang/String.intern()Ljava/lang/String;", string_intern },
    { "java/lang/String.indexOf(II)I", string_index_of_char },
    { "java/lang/String.lastIndexOf(II)I", string_last_index_of_char },
    { "java/lang/String.indexOf(Ljava/lang/String;I)I", native::string_index_of_str },
    { "java/lang/String.lastIndexOf(Ljava/lang/String;I)I", native::string_last_index_of_str },
    { "java/lang/String.toLowerCase()Ljava/lang/String;", native::string_to_lower },
    { "java/lang/String.toUpperCase()Ljava/lang/String;", native::string_to_upper },
    { "java/lang/String.decode([BIILjava/lang/String;)[C", native::string_decode },
    { "java/lang/String.encode([CLjava/lang/String;)[B", native::string_encode },

    { "java/lang/Character.toLowerCase(C)C", native::char_to_lower },
    { "java/lang/Character.toUpperCase(C)C", native::char_to_upper },
    { "java/lang/Character.isLetter(C)Z", native::char_is_letter },
    { "java/lang/Character.forDigit(II)C", char_for_digit },

    { "java/lang/Throwable.fillInStackTrace()Ljava/lang/Throwable;", throwable_fill },

    { "java/lang/System.currentTimeMillis()J", system_millis },
    { "java/lang/System.nanoTime()J", system_nanos },
    { "java/lang/System.arraycopy(Ljava/lang/Object;ILjava/lang/Object;II)V", system_arraycopy },
    { "java/lang/System.identityHashCode(Ljava/lang/Object;)I", system_identity_hash },
    { "java/lang/System.getProperty(Ljava/lang/String;)Ljava/lang/String;", system_get_property },

    { "java/lang/Runtime.freeMemory()J", runtime_free },
    { "java/lang/Runtime.totalMemory()J", runtime_total },
    { "java/lang/Runtime.gc()V", runtime_gc },
    { "java/lang/Runtime.exit0(I)V", runtime_exit },

    { "java/lang/Float.floatToIntBits(F)I", pure_call<float_to_bits, 1> },
    { "java/lang/Float.intBitsToFloat(I)F", pure_call<float_from_bits, 1> },
    { "java/lang/Float.toString(F)Ljava/lang/String;", native::float_to_string },
    { "java/lang/Double.doubleToLongBits(D)J", pure_call<double_to_bits, 1> },
    { "java/lang/Double.longBitsToDouble(J)D", pure_call<double_from_bits, 1> },
    { "java/lang/Double.toString(D)Ljava/lang/String;", native::double_to_string },
    { "java/lang/Double.parse(Ljava/lang/String;)D", native::double_parse },
    { "java/lang/Long.toString(JI)Ljava/lang/String;", native::long_to_string },

    { "java/lang/Math.sin(D)D", pure_call<math1<c_sin>, 1> },
    { "java/lang/Math.cos(D)D", pure_call<math1<c_cos>, 1> },
    { "java/lang/Math.tan(D)D", pure_call<math1<c_tan>, 1> },
    { "java/lang/Math.asin(D)D", pure_call<math1<c_asin>, 1> },
    { "java/lang/Math.acos(D)D", pure_call<math1<c_acos>, 1> },
    { "java/lang/Math.atan(D)D", pure_call<math1<c_atan>, 1> },
    { "java/lang/Math.sqrt(D)D", pure_call<math1<c_sqrt>, 1> },
    { "java/lang/Math.exp(D)D", pure_call<math1<c_exp>, 1> },
    { "java/lang/Math.log(D)D", pure_call<math1<c_log>, 1> },
    { "java/lang/Math.floor(D)D", pure_call<math1<c_floor>, 1> },
    { "java/lang/Math.ceil(D)D", pure_call<math1<c_ceil>, 1> },
    { "java/lang/Math.rint(D)D", pure_call<math1<c_rint>, 1> },
    { "java/lang/Math.atan2(DD)D", pure_call<math2<c_atan2>, 2> },
    { "java/lang/Math.pow(DD)D", pure_call<math2<c_pow>, 2> },

    { "java/lang/Thread.start0()V", native::thread_start },
    { "java/lang/Thread.currentThread()Ljava/lang/Thread;", native::thread_current },
    { "java/lang/Thread.yield()V", thread_yield },
    { "java/lang/Thread.sleep(J)V", native::thread_sleep },
    { "java/lang/Thread.isAlive()Z", native::thread_is_alive },
    { "java/lang/Thread.join(J)V", native::thread_join },
    { "java/lang/Thread.interrupt()V", native::thread_interrupt },
    { "java/lang/Thread.isInterrupted()Z", native::thread_is_interrupted },
    { "java/lang/Thread.interrupted()Z", native::thread_interrupted },
    { "java/lang/Thread.activeCount()I", native::thread_active_count },
    { "java/lang/Thread.liveThreads()[Ljava/lang/Thread;", native::thread_live_threads },
    { "java/lang/Thread.state0()I", native::thread_state0 },
    { "java/lang/Thread.currentStack()[Ljava/lang/String;", native::thread_current_stack },

    { "java/lang/reflect/Array.newArray(Ljava/lang/Class;I)Ljava/lang/Object;", array_new_array },

    { "java/util/Vector.elementAt(I)Ljava/lang/Object;", native::vector_element_at },
    { "java/util/Hashtable.find(Ljava/lang/Object;)Ljava/util/Hashtable$Entry;", native::hashtable_find },
    { "java/util/HashtableEnumeration.hasMoreElements()Z", native::hashtable_enum_has_more },

    { "zrv/vm/Console.write(I)V", console_write_byte },
    { "zrv/vm/Console.write([BII)V", console_write_bytes },
};

// Adding or removing an entry means changing this number as well, so a line lost by accident stops
// the build.
static_assert(std::size(CORE_TABLE) == 85);

} // namespace

// The span points at the static table, so it stays valid for the whole run and the caller owns
// nothing.
std::span<const NativeEntry> native::core_table()
{
    return CORE_TABLE;
}

// Builds a fresh map on each call, so a change to one map does not reach another. The keys are
// copied into strings, and a key listed twice would leave its last function in place.
NativeMap native::registry()
{
    NativeMap map;
    map.reserve(std::size(CORE_TABLE));
    for (const NativeEntry& e : CORE_TABLE)
        map.insert_or_assign(std::string(e.key), e.fn);
    return map;
}

NativeMap build_native_map()
{
    // The order of the loops decides which binding wins: a key in midp::natives() replaces the
    // core one, and javase::natives() replaces both. Swapping them would change which function
    // runs for shared keys.
    NativeMap map = native::registry();
    for (const NativeEntry& e : midp::natives())
        map.insert_or_assign(std::string(e.key), e.fn);
    for (const NativeEntry& e : javase::natives())
        map.insert_or_assign(std::string(e.key), e.fn);
    return map;
}

// Has to produce the spelling used in the tables to the letter, for instance
// "java/lang/Math.sin(D)D": the class name with slashes, a dot, then name and descriptor without a
// space. The class is the one that declares the method, not that of the receiver.
std::string Vm::native_key(const RtMethod& method) const
{
    return classes[method.class_index].name + "." + method.name + method.descriptor;
}

// Looks the method up in the map once and remembers the result in the method itself. A null return
// means that no table has the key; nothing is stored then, so a later call searches again.
NativeFn Vm::bind_native(RtMethod& method)
{
    // From the first successful binding on, the map is not asked again, so an entry replaced in it
    // later has no effect on this method.
    if (method.native)
        return method.native;
    auto it = natives.find(native_key(method));
    if (it == natives.end())
        return nullptr;
    // Stored before the search below, which compares against it. If another table has replaced
    // Math.sin, the stored function matches no general form and pure_native is not set. An
    // instance method has a receiver and a synchronized one a monitor, neither of which the pure
    // form handles, so both keep the general path.
    method.native = it->second;
    // The loop writes a pure native's answer where its first argument was,
    // so one taking none (no such native is listed) would push past the
    // stack the run was checked for.
    if (method.is_static() && !method.is_synchronized() && !method.param_codes.empty())
        for (const PureNativeEntry& entry : PURE_TABLE)
            if (entry.general == method.native)
                method.pure_native = entry.pure;
    return method.native;
}

} // namespace zrv
