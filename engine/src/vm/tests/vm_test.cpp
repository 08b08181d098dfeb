// vm tests: building the machine (VM-known classes and slots, properties,
// native map), strings, mirrors and the console, starting main and the
// scheduling step.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <numbers>

#include "tests/support/class_builder.h"
#include "vm/interp.h"
#include "vm/tests/vm_fixture.h"

namespace zrv {
namespace {

using test::ClassBuilder;
using test::must_load;

// Checks a machine straight after creation: the classes and field slots that the VM reaches from
// C++ must be resolved before any Java code runs.
TEST(VmCreate, KnowsItsClassesAndSlots)
{
    auto vm = test::make_vm();
    EXPECT_GE(vm->classes.size(), 13u);
    EXPECT_TRUE(vm->threads.empty());
    // With no threads there is nothing to schedule or wait for, so a slice reports Idle at once.
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Idle);

    const KnownClasses& k = vm->known_classes;
    EXPECT_EQ(vm->classes[k.string].name, "java/lang/String");
    EXPECT_EQ(vm->classes[k.class_].name, "java/lang/Class");
    EXPECT_EQ(vm->classes[k.thread].name, "java/lang/Thread");
    EXPECT_EQ(vm->classes[k.char_array].name, "[C");
    EXPECT_EQ(vm->classes[k.byte_array].name, "[B");
    EXPECT_EQ(vm->classes[k.string_array].name, "[Ljava/lang/String;");
    EXPECT_EQ(vm->classes[k.integer].name, "java/lang/Integer");
    for (const char* name : { "java/lang/Object", "java/lang/Throwable", "java/util/Vector", "java/util/Hashtable",
             "java/util/Hashtable$Entry", "java/util/HashtableEnumeration" })
        EXPECT_TRUE(vm->find_class(name)) << name;
    // Creation may load classes but must not initialise them, as an initialiser is Java code and
    // needs a thread to run on. Entries without a class file are passed over.
    for (const RtClass& c : vm->classes) {
        if (c.class_file) {
            EXPECT_EQ(c.init.state, ClassInit::Pending) << c.name << ": no Java code has run";
        }
    }

    // Each kept slot is the field's real position in a new object.
    auto slot_of = [&](const char* cls, const char* name, const char* desc) {
        // The class must already be loaded, because the result of find_class is dereferenced
        // without a check.
        return vm->instance_slot(*vm->find_class(cls), name, desc);
    };
    const KnownSlots& s = vm->known_slots;
    EXPECT_EQ(s.string_value, slot_of("java/lang/String", "value", "[C"));
    EXPECT_EQ(s.thread_daemon, slot_of("java/lang/Thread", "daemon", "Z"));
    EXPECT_EQ(s.throwable_backtrace, slot_of("java/lang/Throwable", "backtrace", "Ljava/lang/Object;"));
    EXPECT_EQ(s.enumeration_entry,
        slot_of("java/util/HashtableEnumeration", "entry", "Ljava/util/Hashtable$Entry;"));
    // instance_defaults has one value for each field slot of a new object, so a slot at or past
    // its size would lie outside the object.
    EXPECT_LT(s.thread_target, vm->classes[k.thread].instance_defaults.size());
}

TEST(VmCreate, DefaultProperties)
{
    auto vm = test::make_vm();
    TextMap<std::string> expected {
        { "microedition.configuration", "CLDC-1.1" },
        { "microedition.profiles", "MIDP-2.0" },
        { "microedition.encoding", "UTF-8" },
        { "microedition.locale", "vi-VN" },
        { "microedition.platform", "Vantorelle" },
        { "file.encoding", "UTF-8" },
        { "line.separator", "\n" },
    };
    EXPECT_EQ(vm->properties, expected);
    // Setting a known key replaces its value and a new key adds an entry: seven defaults and one
    // addition make eight.
    vm->set_property("microedition.locale", "en-US");
    vm->set_property("zrv.device.id", "abc");
    EXPECT_EQ(vm->properties.at("microedition.locale"), "en-US");
    EXPECT_EQ(vm->properties.size(), 8u);
}

// nd gives each pair of name and descriptor a number, the next free one on first use and the same
// one afterwards. Method and field lookups compare these numbers, so an id must not change once
// given.
TEST(VmCreate, MemberIdsAreConsecutiveAndStable)
{
    auto vm = test::make_vm();
    MemberId first = vm->nd("someNewName", "()V");
    // A new id equals the table's size before the insertion, so afterwards it is the size less
    // one.
    EXPECT_EQ(first, vm->member_ids.size() - 1);
    EXPECT_EQ(vm->nd("otherNewName", "()V"), first + 1);
    EXPECT_EQ(vm->nd("someNewName", "()V"), first);
    EXPECT_EQ(vm->member_ids.count("someNewName;()V"), 1u);
    // The descriptor is part of the key, which keeps overloads of one name apart.
    EXPECT_NE(vm->nd("someNewName", "(I)V"), first);
}

// The detail is the second member of the error and follows the kind's wording. A timeout carries
// no detail and prints its word alone.
TEST(VmError, Texts)
{
    EXPECT_EQ((VmError { VmError::Load, "NotFound(\"a/B\")" }.text()), "load error: NotFound(\"a/B\")");
    EXPECT_EQ((VmError { VmError::NoMain, "Foo" }.text()), "no main method: Foo");
    EXPECT_EQ((VmError { VmError::Uncaught, "java.lang.Error" }.text()), "uncaught exception: java.lang.Error");
    EXPECT_EQ((VmError { VmError::Timeout, {} }.text()), "timeout");
}

TEST(VmLoad, FailuresInWords)
{
    // The broken class does not stop the machine from being built; its bytes are parsed only when
    // load asks for it.
    auto vm = test::make_vm({ { "bad/X.class", test::bytes_of("nope") } });
    EXPECT_TRUE(vm->load("java/lang/Object"));
    auto missing = vm->load("no/Such");
    ASSERT_FALSE(missing);
    // load reports a missing class in a sentence for the user, while load_class gives the NotFound
    // form that other tests here compare.
    EXPECT_EQ(missing.error(), "thiếu lớp no/Such");
    auto broken = vm->load("bad/X");
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error(), "lỗi định dạng: bad/X: bad magic (not a class file)");
}

TEST(Strings, RoundTripsAndReplacement)
{
    auto vm = test::make_vm();
    // Even the empty string owns a real char[] of length 0, so code that reads the value slot
    // finds an array and not null.
    ObjId empty = vm->new_string("");
    ObjId chars = vm->heap.fields(empty)[vm->known_slots.string_value].reference();
    ASSERT_NE(vm->heap.array(chars), nullptr);
    EXPECT_EQ(vm->heap.array(chars)->length(), 0u);
    EXPECT_EQ(vm->string_value(empty), "");

    // The four UTF-8 bytes are U+1F600, which is above 0xFFFF and becomes a surrogate pair.
    // 0x1F600 less 0x10000 is 0xF600; its upper ten bits give 0xD83D and its lower ten 0xDE00.
    ObjId emoji = vm->new_string("a\xF0\x9F\x98\x80");
    auto units = vm->string_utf16(emoji);
    EXPECT_EQ(std::vector<std::uint16_t>(units.begin(), units.end()), (std::vector<std::uint16_t> { 'a', 0xD83D, 0xDE00 }));
    EXPECT_EQ(vm->string_value(emoji), "a\xF0\x9F\x98\x80");

    // Half a surrogate pair has no UTF-8 form, so it is read back as U+FFFD, the bytes EF BF BD.
    ObjId lone = vm->new_string_utf16(u"x\xD800y");
    EXPECT_EQ(vm->string_value(lone), "x\xEF\xBF\xBDy");
    // 0xC3 opens a two-byte sequence but "(" cannot continue it. Only the broken byte is replaced,
    // and the "(" after it survives.
    ObjId bad_utf8 = vm->new_string("a\xC3(b");
    EXPECT_EQ(vm->string_value(bad_utf8), "a\xEF\xBF\xBD(b");

    // A value that is null or not a char[] reads as empty.
    ObjId odd = vm->new_string("abc");
    vm->heap.fields(odd).set(vm->known_slots.string_value, Value::of_ref(vm->new_byte_array({})));
    EXPECT_TRUE(vm->string_utf16(odd).empty());
    vm->heap.fields(odd).set(vm->known_slots.string_value, Value::null_ref());
    EXPECT_EQ(vm->string_value(odd), "");
}

// Interning returns one object for equal text, which Java code relies on when it compares literals
// with ==. new_string_utf16 makes a separate object even when the same text is interned already.
TEST(Strings, InterningAndIdentity)
{
    auto vm = test::make_vm();
    ObjId a = vm->intern(u"hello");
    EXPECT_EQ(vm->intern(u"hello"), a);
    EXPECT_NE(vm->intern(u"hellp"), a);
    ObjId fresh1 = vm->new_string_utf16(u"hello");
    ObjId fresh2 = vm->new_string_utf16(u"hello");
    EXPECT_NE(fresh1, fresh2);
    EXPECT_NE(fresh1, a);
    EXPECT_EQ(vm->string_value(a), "hello");
}

// A class has one Class object, made on request and remembered in the class entry, so comparing
// two Class references in Java compares the classes.
TEST(Mirrors, OnePerClass)
{
    auto vm = test::make_vm();
    ClassIndex int_array = must_load(*vm, "[I");
    // Primitive types have class entries and mirrors of their own, separate from those of their
    // array types.
    ClassIndex int_class = *vm->primitive_class('I');
    ObjId m = vm->mirror(int_array);
    EXPECT_EQ(vm->mirror(int_array), m);
    EXPECT_EQ(vm->mirror_class(m), int_array);
    EXPECT_EQ(vm->classes[int_array].mirror, m);
    ObjId p = vm->mirror(int_class);
    EXPECT_NE(p, m);
    EXPECT_EQ(vm->mirror_class(p), int_class);
    EXPECT_EQ(vm->heap.get(m).class_index, vm->known_classes.class_);

    // Fields are not access-checked: a game can write any number into a
    // Class object's vmClass, and the natives index the class table by it.
    ObjId forged = vm->new_object(vm->known_classes.class_);
    // The table's size is the first index past its end, and -1 would turn into a huge number if
    // used unsigned. Both must be refused before the table is indexed.
    for (std::int32_t index : { static_cast<std::int32_t>(vm->classes.size()), -1 }) {
        vm->heap.fields(forged).set(vm->known_slots.class_vm_class, Value::of_int(index));
        EXPECT_THROW(vm->mirror_class(forged), InternalFault) << index;
    }
}

TEST(Objects, CreationAndCopies)
{
    auto vm = test::make_fixture_vm();
    ClassIndex sub = must_load(*vm, "fx/SubLayout");
    ObjId o = vm->new_object(sub);
    // A new object starts as a copy of its class's default values, one for each field slot,
    // inherited ones included.
    EXPECT_EQ(vm->heap.fields(o).to_vector(), vm->classes[sub].instance_defaults);

    ObjId bytes = vm->new_byte_array(std::vector<std::uint8_t> { 1, 200, 3 });
    const HeapArray* data = vm->heap.array(bytes);
    ASSERT_NE(data, nullptr);
    // Java bytes are signed, so the stored 200 reads back as 200 - 256 = -56.
    EXPECT_EQ(data->get(1), Value::of_int(-56));
    EXPECT_EQ(vm->heap.get(bytes).class_index, vm->known_classes.byte_array);

    ObjId longs = vm->new_array(must_load(*vm, "[J"), 4);
    EXPECT_EQ(vm->heap.array(longs)->kind(), ArrayKind::Long);
    EXPECT_EQ(vm->heap.array(longs)->length(), 4u);
    // new_array takes the array class itself, not the component class, so an ordinary class is a
    // fault.
    EXPECT_THROW(vm->new_array(sub, 1), InternalFault);

    ObjId copy = vm->clone_object(bytes);
    EXPECT_NE(copy, bytes);
    // Writing to the copy and reading the source shows that the elements are not shared. The
    // identity hash must differ too, as the clone is a new object.
    vm->heap.array_mut(copy)->set(0, Value::of_int(9));
    EXPECT_EQ(vm->heap.array(bytes)->get(0), Value::of_int(1));
    EXPECT_NE(vm->heap.get(copy).hash, vm->heap.get(bytes).hash);
}

// The console collects raw bytes and turns them into text only when taken, so a character may
// arrive in several writes but must be complete by the time of the take.
TEST(Console, TakesWholeTextAndReplacesBrokenBytes)
{
    auto vm = test::make_vm();
    auto write = [&](std::string_view bytes) { vm->console.insert(vm->console.end(), bytes.begin(), bytes.end()); };

    write("a\xC3");
    write("\xA9!");
    EXPECT_EQ(vm->take_console(), "a\xC3\xA9!") << "both halves of é were in before the take";
    EXPECT_EQ(vm->take_console(), "");

    write("b\xC3");
    // A lead byte with nothing after it cannot wait for the next take. It becomes U+FFFD now, and
    // its other half, arriving later, becomes a second one.
    EXPECT_EQ(vm->take_console(), "b\xEF\xBF\xBD");
    write("\xA9");
    EXPECT_EQ(vm->take_console(), "\xEF\xBF\xBD");
    EXPECT_EQ(vm->console.capacity(), 0u) << "the storage is released";
}

TEST(Members, HasMemberAndResources)
{
    auto vm = test::make_vm({ { "res/a.png", test::bytes_of("png") }, { "Main.class", test::bytes_of("x") } });
    EXPECT_EQ(vm->has_member("java/lang/String", "length", "()I", false).value(), true);
    EXPECT_EQ(vm->has_member("java/lang/String", "length", "()I", true).value(), false);
    EXPECT_EQ(vm->has_member("java/lang/String", "hashCode", "()I", false).value(), true);
    // An unknown class is an error and not a plain "no", so callers can tell a missing member from
    // a missing class.
    auto missing = vm->has_member("no/Such", "x", "I", true);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "NotFound(\"no/Such\")");

    // A leading slash makes no difference to the lookup.
    EXPECT_EQ(vm->resource("/res/a.png"), test::bytes_of("png"));
    EXPECT_EQ(vm->resource("res/a.png"), test::bytes_of("png"));
    // The class file is in the same set of game files, but it is not handed out as a resource.
    EXPECT_FALSE(vm->resource("Main.class"));
}

TEST(Natives, MapBindingAndKeys)
{
    auto vm = test::make_vm();
    for (const NativeEntry& e : native::core_table())
        EXPECT_EQ(vm->natives.at(std::string(e.key)), e.fn) << e.key;
    // Adding a native to the core table or removing one means changing this count as well.
    EXPECT_EQ(native::core_table().size(), 85u);
    // A key is the slashed class name, a dot, the method name and the descriptor, without spaces.
    // A key written in another way never matches.
    EXPECT_TRUE(vm->natives.count("java/lang/Object.wait(J)V"));
    EXPECT_FALSE(vm->natives.count("java.lang.Object.wait(J)V"));
    EXPECT_FALSE(vm->natives.count("java/lang/Object.wait (J)V"));

    ClassIndex object = *vm->find_class("java/lang/Object");
    RtMethod* hash = vm->find_method(object, vm->nd("hashCode", "()I"));
    ASSERT_NE(hash, nullptr);
    EXPECT_EQ(vm->native_key(*hash), "java/lang/Object.hashCode()I");
    // bind_native looks the method up by its key and stores the function in the method, so later
    // calls need no search.
    NativeFn fn = vm->bind_native(*hash);
    EXPECT_EQ(fn, vm->natives.at("java/lang/Object.hashCode()I"));
    EXPECT_EQ(hash->native, fn);

    // Every native the library declares has a binding, apart from those of
    // the device services and the Java SE additions.
    for (const std::string& key : vm->missing_natives())
        EXPECT_TRUE(key.starts_with("zrv/vm/") || key.starts_with("javax/") || key.starts_with("java/lang/reflect/") ||
                    key.starts_with("java/lang/Class.get"))
            << key << " belongs to the core table";
}

// A failed lookup must not be remembered in the method, or a native registered after the first
// call would never be found.
TEST(Natives, UnboundNativeIsLookedUpAgainEveryTime)
{
    ClassBuilder g("n/Holder");
    g.method(ClassBuilder::NATIVE | ClassBuilder::STATIC, "nothing", "()V");
    auto vm = test::make_vm({ { "n/Holder.class", g.bytes() } });
    RtMethod& m = *vm->classes[must_load(*vm, "n/Holder")].methods[0];
    EXPECT_EQ(vm->native_key(m), "n/Holder.nothing()V");
    EXPECT_EQ(vm->bind_native(m), nullptr);
    EXPECT_EQ(m.native, nullptr);
    // A binding that appears later is found by the next call.
    NativeFn yield = vm->natives.at("java/lang/Thread.yield()V");
    vm->natives.emplace("n/Holder.nothing()V", yield);
    // The same method that failed above now binds, with nothing reset in between.
    EXPECT_EQ(vm->bind_native(m), yield);
}

// Only a static, unsynchronized method bound to one of the pure natives
// themselves is answered in place by the loop; a key bound to another
// native keeps the general call.
TEST(Natives, PureFormFollowsTheBoundNative)
{
    ClassBuilder g("n/Pure");
    g.method(ClassBuilder::NATIVE | ClassBuilder::STATIC, "root", "(D)D");
    // All three root methods get the same sqrt function, so only their flags can make the
    // difference. A synchronized method has a monitor to enter, and an instance method has its
    // receiver as the first argument where sqrt expects the number.
    g.method(ClassBuilder::NATIVE | ClassBuilder::STATIC | ClassBuilder::SYNCHRONIZED, "lockedRoot", "(D)D");
    g.method(ClassBuilder::NATIVE, "ownRoot", "(D)D");
    g.method(ClassBuilder::NATIVE | ClassBuilder::STATIC, "pause", "()V");
    auto vm = test::make_vm({ { "n/Pure.class", g.bytes() } });
    const NativeFn sqrt = vm->natives.at("java/lang/Math.sqrt(D)D");
    for (const char* key : { "n/Pure.root(D)D", "n/Pure.lockedRoot(D)D", "n/Pure.ownRoot(D)D" })
        vm->natives.emplace(key, sqrt);
    // yield hands control back to the scheduler instead of returning a value, so it cannot be
    // answered in place.
    vm->natives.emplace("n/Pure.pause()V", vm->natives.at("java/lang/Thread.yield()V"));
    auto& methods = vm->classes[must_load(*vm, "n/Pure")].methods;
    // The pure form is filled in by binding, so each method has to be bound before pure_native is
    // looked at.
    for (auto& m : methods)
        ASSERT_NE(vm->bind_native(*m), nullptr) << m->name;
    ASSERT_NE(methods[0]->pure_native, nullptr);
    // A pure native gets just a pointer to its arguments, with no machine or context: the square
    // root of 6.25 is 2.5.
    const Value x = Value::of_double(6.25);
    EXPECT_EQ(methods[0]->pure_native(&x).as_double(), 2.5);
    EXPECT_EQ(methods[1]->pure_native, nullptr);
    EXPECT_EQ(methods[2]->pure_native, nullptr);
    EXPECT_EQ(methods[3]->pure_native, nullptr);

    ClassIndex math = must_load(*vm, "java/lang/Math");
    RtMethod* pow = vm->find_method(math, vm->nd("pow", "(DD)D"));
    ASSERT_NE(pow, nullptr);
    vm->bind_native(*pow);
    ASSERT_NE(pow->pure_native, nullptr);
    const Value args[] = { Value::of_double(2.0), Value::of_double(10.0) };
    EXPECT_EQ(pow->pure_native(args).as_double(), 1024.0);
}

TEST(Natives, InlineMathAndDigits)
{
    auto vm = test::make_vm();
    std::vector<Frame> frames;
    // The natives are called straight from C++, so an empty frame list stands for the caller's
    // stack.
    Ctx ctx { frames, 0 };
    auto call = [&](const char* key, std::vector<Value> args) {
        NResult r = vm->natives.at(key)(*vm, ctx, args);
        EXPECT_EQ(r.kind, NResult::Kind::Return) << key;
        return r.value;
    };
    auto d = [](double x) { return Value::of_double(x); };
    auto i = [](std::int32_t x) { return Value::of_int(x); };

    EXPECT_EQ(call("java/lang/Math.atan2(DD)D", { d(1.0), d(0.0) }).d, std::numbers::pi / 2);
    // rint rounds a half to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. Rounding halves
    // away from zero would give 3 for the first.
    EXPECT_EQ(call("java/lang/Math.rint(D)D", { d(2.5) }).d, 2.0);
    EXPECT_EQ(call("java/lang/Math.rint(D)D", { d(3.5) }).d, 4.0);
    EXPECT_EQ(call("java/lang/Math.rint(D)D", { d(-2.5) }).d, -2.0);
    EXPECT_TRUE(std::isnan(call("java/lang/Math.sqrt(D)D", { d(-1.0) }).d));
    EXPECT_EQ(call("java/lang/Math.pow(DD)D", { d(2.0), d(10.0) }).d, 1024.0);
    // floor goes towards minus infinity and ceil towards plus infinity. For -1.5 that is -2 and
    // -1, where cutting off the fraction would give -1 for both.
    EXPECT_EQ(call("java/lang/Math.floor(D)D", { d(-1.5) }).d, -2.0);
    EXPECT_EQ(call("java/lang/Math.ceil(D)D", { d(-1.5) }).d, -1.0);

    struct Digit {
        std::int32_t digit, radix, expected;
    };
    // The second row holds the refused inputs, which give character 0 instead of an exception: a
    // digit equal to its radix, a negative digit, and radixes outside 2 to 36.
    const Digit digits[] = {
        { 11, 16, 'b' }, { 9, 10, '9' }, { 35, 36, 'z' }, { 0, 2, '0' },
        { 10, 10, 0 }, { -1, 10, 0 }, { 5, 37, 0 }, { 1, 1, 0 },
    };
    for (const Digit& g : digits)
        EXPECT_EQ(call("java/lang/Character.forDigit(II)C", { i(g.digit), i(g.radix) }), i(g.expected))
            << g.digit << " in radix " << g.radix;

    // Every NaN reads back as the canonical one; the other direction keeps
    // the bits.
    Value nan_float = call("java/lang/Float.intBitsToFloat(I)F", { i(0x7F800001) });
    // The bits are compared, not the value, because a NaN is unequal even to itself.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(nan_float.f), 0x7F800001u);
    EXPECT_EQ(call("java/lang/Float.floatToIntBits(F)I", { nan_float }), i(0x7FC00000));
    // Negative zero has only the sign bit set, which as an int is INT32_MIN. Comparing the floats
    // would not tell it from 0.0.
    EXPECT_EQ(call("java/lang/Float.floatToIntBits(F)I", { Value::of_float(-0.0f) }), i(INT32_MIN));
    Value nan_double = call("java/lang/Double.longBitsToDouble(J)D", { Value::of_long(0x7FF0000000000001) });
    EXPECT_TRUE(std::isnan(nan_double.d));
    EXPECT_EQ(call("java/lang/Double.doubleToLongBits(D)J", { nan_double }), Value::of_long(0x7FF8000000000000));
    EXPECT_EQ(call("java/lang/Double.doubleToLongBits(D)J", { d(1.0) }), Value::of_long(0x3FF0000000000000));

    // Called without the helper above, which insists on a Return result.
    NResult y = vm->natives.at("java/lang/Thread.yield()V")(*vm, ctx, {});
    EXPECT_EQ(y.kind, NResult::Kind::Yield);
}

TEST(Natives, ClassByNameAndReflectiveArrays)
{
    auto vm = test::make_fixture_vm();
    std::vector<Frame> frames;
    Ctx ctx { frames, 0 };
    // Hands back the whole result, as some of the calls below are meant to throw.
    auto call = [&](const char* key, std::vector<Value> args) {
        return vm->natives.at(key)(*vm, ctx, args);
    };
    auto str = [&](const char* text) { return Value::of_ref(vm->new_string(text)); };
    const char* for_name = "java/lang/Class.forName(Ljava/lang/String;)Ljava/lang/Class;";

    NResult dotted = call(for_name, { str("java.util.Vector") });
    NResult slashed = call(for_name, { str("java/util/Vector") });
    ASSERT_EQ(dotted.kind, NResult::Kind::Return);
    // Dots and slashes lead to the same class, and so to the same mirror.
    EXPECT_EQ(dotted.value, slashed.value);
    EXPECT_EQ(dotted.value.ref, vm->mirror(*vm->find_class("java/util/Vector")));
    // Loading alone leaves the class uninitialised. This is the state before forName, which must
    // initialise the class before it returns.
    EXPECT_EQ(vm->classes[must_load(*vm, "fx/Returns")].init.state, ClassInit::Pending);
    NResult returns = call(for_name, { str("fx.Returns") });
    ASSERT_EQ(returns.kind, NResult::Kind::Return);
    EXPECT_EQ(vm->classes[vm->mirror_class(returns.value.ref)].init.state, ClassInit::Done) << "initialised";
    NResult missing = call(for_name, { str("no.Such") });
    ASSERT_EQ(missing.kind, NResult::Kind::Throw);
    // The Java exception is returned as an object in the result, and its message keeps the dotted
    // name the caller passed in.
    EXPECT_EQ(test::class_of(*vm, missing.exception), "java/lang/ClassNotFoundException");
    EXPECT_EQ(test::exception_message(*vm, missing.exception), "no.Such");

    const char* new_array = "java/lang/reflect/Array.newArray(Ljava/lang/Class;I)Ljava/lang/Object;";
    auto mirror = [&](ClassIndex c) { return Value::of_ref(vm->mirror(c)); };
    struct Case {
        ClassIndex component;
        std::int32_t length;
        const char* array_class;
        std::uint32_t expected_length;
    };
    const Case cases[] = {
        { *vm->primitive_class('I'), 3, "[I", 3 },
        { must_load(*vm, "[I"), 2, "[[I", 2 },
        { must_load(*vm, "java/lang/String"), -4, "[Ljava/lang/String;", 0 }, // negative counts as 0
    };
    for (const Case& c : cases) {
        NResult r = call(new_array, { mirror(c.component), Value::of_int(c.length) });
        ASSERT_EQ(r.kind, NResult::Kind::Return) << c.array_class;
        EXPECT_EQ(test::class_of(*vm, r.value.ref), c.array_class);
        EXPECT_EQ(vm->heap.array(r.value.ref)->length(), c.expected_length);
    }
    // void has a mirror like the other primitives, but there is no array of it, so the native has
    // to refuse it by name.
    NResult void_array = call(new_array, { mirror(*vm->primitive_class('V')), Value::of_int(1) });
    ASSERT_EQ(void_array.kind, NResult::Kind::Throw);
    EXPECT_EQ(test::class_of(*vm, void_array.exception), "java/lang/IllegalArgumentException");
    EXPECT_EQ(test::exception_message(*vm, void_array.exception), "void");
}

TEST(Natives, RuntimeMemoryFigures)
{
    auto vm = test::make_vm();
    std::vector<Frame> frames;
    Ctx ctx { frames, 0 };
    ObjId runtime = vm->new_object(*vm->find_class("java/lang/Object"));
    std::vector<Value> self { Value::of_ref(runtime) };
    auto free_memory = [&] { return vm->natives.at("java/lang/Runtime.freeMemory()J")(*vm, ctx, self).value.j; };
    EXPECT_EQ(vm->natives.at("java/lang/Runtime.totalMemory()J")(*vm, ctx, self).value.j, 33554432);
    // Free memory is an estimate that charges 64 bytes for each live object. With 1000 objects it
    // would be 33554432 - 64000 = 33490432.
    EXPECT_EQ(free_memory(), 33554432 - 64 * static_cast<std::int64_t>(vm->heap.live()));
    // 500000 objects at 64 bytes would leave 1554432, which is below the floor, so the figure
    // stays at 2097152, or 2 MiB.
    while (vm->heap.live() < 500000)
        (void)vm->new_byte_array({});
    EXPECT_EQ(free_memory(), 2097152);
}

// --- starting main and the scheduling step ---

TEST(StartMain, ErrorsNameTheClass)
{
    // The class name may be given with dots or slashes. The "no main" error repeats the caller's
    // spelling, while the load error shows the slashed form that was searched for.
    auto vm = test::make_fixture_vm();
    std::vector<std::string> none;
    auto no_main = vm->start_main("fx.NoMain", none);
    ASSERT_FALSE(no_main);
    EXPECT_EQ(no_main.error().text(), "no main method: fx.NoMain");
    auto instance = vm->start_main("fx/InstanceMain", none);
    ASSERT_FALSE(instance);
    EXPECT_EQ(instance.error().text(), "no main method: fx/InstanceMain");
    auto missing = vm->start_main("a.b.C", none);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().text(), "load error: NotFound(\"a/b/C\")");
    // A failed start must leave no half-made thread behind, or the next slice would try to run it.
    EXPECT_TRUE(vm->threads.empty());
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Idle);
}

TEST(StartMain, MainRunsOnAThreadNamedMain)
{
    auto vm = test::make_fixture_vm();
    std::vector<std::string> args { "first", "second" };
    ASSERT_TRUE(vm->start_main("fx.CountsArgs", args));
    ASSERT_EQ(vm->threads.size(), 1u);
    const JThread& t = vm->threads[0];
    EXPECT_EQ(t.state.kind, ThreadState::Runnable);
    EXPECT_FALSE(t.daemon);
    ObjId name = vm->heap.fields(t.object)[vm->known_slots.thread_name].reference();
    EXPECT_EQ(vm->string_value(name), "main");
    // The Thread object stores its index plus one, so index 0 is kept as 1 and a plain 0 can mean
    // that it has no VM thread.
    EXPECT_EQ(vm->heap.fields(t.object)[vm->known_slots.thread_vm_thread], Value::of_int(1));

    EXPECT_TRUE(vm->run_to_completion(std::chrono::seconds(5)));
    ClassIndex c = *vm->find_class("fx/CountsArgs");
    // The program leaves the argument count in its first static and the first argument in its
    // second.
    EXPECT_EQ(vm->classes[c].statics[0], Value::of_int(2));
    EXPECT_EQ(vm->string_value(vm->classes[c].statics[1].reference()), "first");
    // The entry of a finished thread stays in the table, marked Terminated, and does not count as
    // work.
    EXPECT_EQ(vm->threads[0].state.kind, ThreadState::Terminated);
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Idle);
}

TEST(RunSlice, EndlessLoopTimesOut)
{
    auto vm = test::make_fixture_vm();
    ASSERT_TRUE(vm->start_main("fx.Spins", {}));
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Ran);
    std::uint64_t after_one = vm->executed_instructions;
    EXPECT_GT(after_one, 0u);
    // The first slice may stop short of the budget, so only its upper bound is checked. The second
    // has to spend the budget exactly.
    EXPECT_LE(after_one, Vm::SLICE_BUDGET);
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Ran);
    EXPECT_EQ(vm->executed_instructions, after_one + Vm::SLICE_BUDGET) << "a spinning thread spends whole budgets";

    auto start = std::chrono::steady_clock::now();
    auto result = vm->run_to_completion(std::chrono::milliseconds(200));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), "timeout");
    // The timeout must not fire early either: the full 200 ms have to pass before the run gives
    // up.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST(RunSlice, FailingInitialiserEndsMainWithTheUncaughtReport)
{
    auto vm = test::make_fixture_vm();
    ASSERT_TRUE(vm->start_main("fx.BadInit", {}));
    auto result = vm->run_to_completion(std::chrono::seconds(5));
    ASSERT_FALSE(result);
    // Only the start of the text is compared, which leaves room for anything reported after the
    // cause.
    const std::string prefix = "uncaught exception: java.lang.ExceptionInInitializerError: java.lang.RuntimeException: x";
    EXPECT_EQ(result.error().text().substr(0, prefix.size()), prefix) << result.error().text();
    std::string console = vm->take_console();
    // The failure is seen twice: as the error of the run, and as the report on the console, where
    // a player of the game would find it.
    EXPECT_NE(console.find("Exception in thread \"main\" java.lang.ExceptionInInitializerError"), std::string::npos)
        << console;
    EXPECT_FALSE(vm->main_failure) << "taken by run_to_completion";
}

TEST(RunSlice, JavaProgramUsesTheCoreNatives)
{
    auto vm = test::make_fixture_vm();
    ASSERT_TRUE(vm->start_main("fx.UsesNatives", {}));
    auto result = vm->run_to_completion(std::chrono::seconds(5));
    ASSERT_TRUE(result) << result.error().text() << "\n" << vm->take_console();
    const RtClass& c = vm->classes[*vm->find_class("fx/UsesNatives")];
    // Finds a static array by name and descriptor. The lookup gives the field's position in the
    // class, whose slot then indexes the statics; the two numbers need not be equal.
    auto array = [&](const char* name, const char* desc) {
        auto f = vm->find_field(c.index, vm->nd(name, desc));
        return vm->heap.array(c.statics[c.fields[f->position].slot].reference());
    };
    const HeapArray* ints = array("ints", "[I");
    std::vector<std::int32_t> got(ints->ints(), ints->ints() + 14);
    std::int32_t hash = 0;
    // Java's string hash, h = 31 * h + c, computed unsigned because signed overflow is undefined
    // in C++. "abcab" goes through 97, 3105, 96354 and 2987071 to 92599299.
    for (char ch : std::string("abcab"))
        hash = static_cast<std::int32_t>(31u * static_cast<std::uint32_t>(hash) + static_cast<std::uint32_t>(ch));
    std::vector<std::int32_t> expected { 5, 'b', 1, 4, 3, hash, 1, 0, 0, 1, -1, 0, -1, 1 };
    EXPECT_EQ(got, expected);
    auto as_vector = [](const HeapArray* a) { return std::vector<std::int32_t>(a->ints(), a->ints() + a->length()); };
    // {1, 2, 3, 4} becomes {1, 1, 2, 3} when its first three elements move up one place in the
    // same array. A plain forward loop would overwrite its own source and leave {1, 1, 1, 1}.
    EXPECT_EQ(as_vector(array("copied", "[I")), (std::vector<std::int32_t> { 1, 1, 2, 3 }));
    EXPECT_EQ(as_vector(array("shifted", "[I")), (std::vector<std::int32_t> { 2, 3, 4, 4 }));
    const HeapArray* messages = array("messages", "[Ljava/lang/String;");
    std::vector<std::string> texts;
    for (std::uint32_t i = 0; i < messages->length(); ++i)
        texts.push_back(vm->string_value(messages->refs()[i]));
    EXPECT_EQ(texts, (std::vector<std::string> { "String index out of range: 5", "arraycopy: type mismatch",
                         "arraycopy: last source index out of bounds", "none" }));
}

// Bytecode is not verified, so a broken class can hand a native an object
// of another class where the descriptor names a String, a Class, a Thread or
// a Throwable. Reading or writing that class's fields by the VM's known slots
// would then run past the object's own fields; the game must end with an
// internal fault instead.
TEST(RunSlice, NativesRefuseObjectsOfAnotherClass)
{
    struct Case {
        // invokespecial runs the named method without looking it up by the object's class, so the
        // native is reached with a receiver that does not have it.
        std::uint8_t invoke; // invokespecial on the object, or invokestatic with it
        const char* owner;
        const char* name;
        const char* desc;
        const char* receiver;
    };
    // The owner's native expects one of its own objects, or a String for getProperty, and gets the
    // receiver class instead. The athrow case needs no method, and its "V" only says that no
    // result is left to pop.
    const Case cases[] = {
        { 0xB7, "java/lang/String", "length", "()I", "java/lang/Object" },
        { 0xB8, "java/lang/System", "getProperty", "(Ljava/lang/String;)Ljava/lang/String;", "java/lang/Object" },
        { 0xB7, "java/lang/Class", "getName", "()Ljava/lang/String;", "java/lang/Object" },
        { 0xB7, "java/lang/Thread", "isAlive", "()Z", "java/lang/Object" },
        // A Runnable has a run() to start, but no Thread fields to record it in.
        { 0xB7, "java/lang/Thread", "start0", "()V", "w/Job" },
        { 0xB7, "java/lang/Throwable", "fillInStackTrace", "()Ljava/lang/Throwable;", "java/lang/Object" },
        // athrow of a plain object: the uncaught report reads Throwable's fields.
        { 0xBF, "", "", "V", "java/lang/Object" },
    };
    for (const Case& c : cases) {
        ClassBuilder job("w/Job");
        job.implements("java/lang/Runnable");
        // The constructor is aload_0, invokespecial Object.<init>, return. w/Job needs one because
        // main creates the object with new.
        job.method(ClassBuilder::PUBLIC, "<init>", "()V",
            { 0x2A, 0xB7, ClassBuilder::hi(job.method_ref("java/lang/Object", "<init>", "()V")),
                ClassBuilder::lo(job.method_ref("java/lang/Object", "<init>", "()V")), 0xB1 },
            1, 1);
        job.method(ClassBuilder::PUBLIC, "run", "()V");
        ClassBuilder main("w/Main");
        std::uint16_t cls = main.class_ref(c.receiver);
        std::uint16_t init = main.method_ref(c.receiver, "<init>", "()V");
        // new, dup, invokespecial <init>: the constructor uses up one reference and the other
        // stays on the stack for the instruction under test.
        std::vector<std::uint8_t> code { 0xBB, ClassBuilder::hi(cls), ClassBuilder::lo(cls), 0x59, 0xB7,
            ClassBuilder::hi(init), ClassBuilder::lo(init), c.invoke };
        // athrow is a single byte; both invokes are followed by a two-byte constant pool index.
        if (c.invoke != 0xBF) {
            std::uint16_t target = main.method_ref(c.owner, c.name, c.desc);
            code.insert(code.end(), { ClassBuilder::hi(target), ClassBuilder::lo(target) });
        }
        // A descriptor ending in V returns nothing. Otherwise the result is popped so that main
        // returns with an empty stack.
        if (std::string_view(c.desc).back() != 'V')
            code.push_back(0x57); // pop
        code.push_back(0xB1);
        main.method(ClassBuilder::PUBLIC | ClassBuilder::STATIC, "main", "([Ljava/lang/String;)V", code, 2, 1);
        auto vm = test::make_vm({ { "w/Main.class", main.bytes() }, { "w/Job.class", job.bytes() } });
        ASSERT_TRUE(vm->start_main("w.Main", {})) << c.owner << "." << c.name;
        try {
            (void)vm->run_to_completion(std::chrono::seconds(5));
            ADD_FAILURE() << c.owner << "." << c.name << " ran on a " << c.receiver;
        } catch (const InternalFault& fault) {
            // find gives 0 only when the message begins with "expected ", so a fault raised for
            // some other reason does not pass.
            EXPECT_EQ(std::string(fault.what()).find("expected "), 0u) << fault.what();
        }
    }
}

TEST(RunSlice, OperandsOfTheWrongKindEndInAnInternalFault)
{
    // Code the structural check lets through but whose operands are of the
    // wrong kind. Release builds trust the check and may run it to an end;
    // debug and sanitizer builds must report the machine's internal fault,
    // never abort the process.
    const std::vector<std::uint8_t> cases[] = {
        { 0x01, 0x04, 0x60, 0x57, 0xB1 }, // aconst_null; iconst_1; iadd; pop; return
        { 0x08, 0xC2, 0xB1 }, // iconst_5; monitorenter; return
        { 0x08, 0xBF }, // iconst_5; athrow
    };
    for (const auto& code : cases) {
        ClassBuilder main("w/Main");
        main.method(ClassBuilder::PUBLIC | ClassBuilder::STATIC, "main", "([Ljava/lang/String;)V", code, 2, 1);
        auto vm = test::make_vm({ { "w/Main.class", main.bytes() } });
        ASSERT_TRUE(vm->start_main("w.Main", {}));
        // Adds the bytes of the current case to a failure message, as the cases have no names.
        SCOPED_TRACE(testing::PrintToString(code));
        try {
            (void)vm->run_to_completion(std::chrono::seconds(5));
#ifndef NDEBUG
            // Finishing normally is a failure only where the checks are compiled in; a release
            // build may get here.
            ADD_FAILURE() << "ran without a fault";
#endif
        } catch (const InternalFault& fault) {
#ifndef NDEBUG
            EXPECT_EQ(std::string(fault.what()).find("expected "), 0u) << fault.what();
#endif
        }
    }
}

TEST(RunSlice, LookupswitchWithANegativePairCountTakesItsDefault)
{
    ClassBuilder main("w/Main");
    std::uint16_t exit = main.method_ref("java/lang/System", "exit", "(I)V");
    // iconst_5; lookupswitch (two pad bytes, default +12, npairs -1);
    // return; iconst_3; invokestatic System.exit; return
    std::vector<std::uint8_t> code { 0x08, 0xAB, 0, 0, 0, 0, 0, 12, 0xFF, 0xFF, 0xFF, 0xFF, 0xB1, 0x06, 0xB8,
        ClassBuilder::hi(exit), ClassBuilder::lo(exit), 0xB1 };
    main.method(ClassBuilder::PUBLIC | ClassBuilder::STATIC, "main", "([Ljava/lang/String;)V", code, 1, 1);
    auto vm = test::make_vm({ { "w/Main.class", main.bytes() } });
    ASSERT_TRUE(vm->start_main("w.Main", {}));
    auto result = vm->run_to_completion(std::chrono::seconds(5));
    ASSERT_TRUE(result) << result.error().text();
    // Falling through to the return at offset 12 would end main with no exit status.
    EXPECT_EQ(vm->exit_status, 3) << "the default branch ran";
}

TEST(RunSlice, CodeWhoseStackGrowsRoundALoopRunsToItsEnd)
{
    // Unverified code that leaves one entry more each time round a loop,
    // then adds them up round a second loop: no run's bounds can cover the
    // next time round, so the loop's branches must not go on unchecked.
    ClassBuilder main("w/Main");
    std::uint16_t exit = main.method_ref("java/lang/System", "exit", "(I)V");
    // The first loop leaves a 5 on the stack each time until local 1 reaches 100. The second does
    // 99 additions while it counts local 1 back to 1, and what remains is 100 * 5 = 500.
    std::vector<std::uint8_t> code {
        0x03, 0x3C, // iconst_0; istore_1
        0x84, 0x01, 0x01, 0x08, 0x1B, 0x10, 100, 0xA1, 0xFF, 0xF9, // iinc 1 1; iconst_5; iload_1; bipush 100; if_icmplt -7
        0x60, 0x84, 0x01, 0xFF, 0x1B, 0x04, 0xA3, 0xFF, 0xFA, // iadd; iinc 1 -1; iload_1; iconst_1; if_icmpgt -6
        0xB8, ClassBuilder::hi(exit), ClassBuilder::lo(exit), 0xB1, // invokestatic System.exit; return
    };
    // The method declares a stack of 2 entries, yet the first loop needs up to 102: a hundred
    // fives and the two operands of the compare.
    main.method(ClassBuilder::PUBLIC | ClassBuilder::STATIC, "main", "([Ljava/lang/String;)V", code, 2, 2);
    auto vm = test::make_vm({ { "w/Main.class", main.bytes() } });
    ASSERT_TRUE(vm->start_main("w.Main", {}));
    auto result = vm->run_to_completion(std::chrono::seconds(5));
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(vm->exit_status, 500) << "a hundred fives";
}

TEST(RunSlice, HugeFramesRecursingEndInStackOverflowWithinTheSlotBudget)
{
    // r() has 65535 locals and 65535 stack entries and calls itself; main
    // catches the StackOverflowError and exits with the depth reached. The
    // depth limit alone would let 1500 such frames take gigabytes.
    ClassBuilder main("w/Main");
    main.field(ClassBuilder::STATIC, "depth", "I");
    const std::uint16_t depth = main.field_ref("w/Main", "depth", "I");
    const std::uint16_t r = main.method_ref("w/Main", "r", "()V");
    const std::uint16_t exit = main.method_ref("java/lang/System", "exit", "(I)V");
    const std::uint16_t overflow = main.class_ref("java/lang/StackOverflowError");
    auto hi = ClassBuilder::hi, lo = ClassBuilder::lo;
    // r adds one to depth before it calls itself, so the counter includes each frame that was
    // really entered. The two large numbers are its stack and locals.
    main.method(ClassBuilder::STATIC, "r", "()V",
        { 0xB2, hi(depth), lo(depth), 0x04, 0x60, 0xB3, hi(depth), lo(depth), 0xB8, hi(r), lo(r), 0xB1 }, 65535,
        65535);
    // The call at offsets 0 to 2 is covered by the handler at 4, which pops the error and exits
    // with depth. The return at 3 would be reached only if the recursion ended normally.
    main.method(ClassBuilder::PUBLIC | ClassBuilder::STATIC, "main", "([Ljava/lang/String;)V",
        { 0xB8, hi(r), lo(r), 0xB1, 0x57, 0xB2, hi(depth), lo(depth), 0xB8, hi(exit), lo(exit), 0xB1 }, 2, 1,
        { { 0, 3, 4, overflow } });
    auto vm = test::make_vm({ { "w/Main.class", main.bytes() } });
    ASSERT_TRUE(vm->start_main("w.Main", {}));
    auto result = vm->run_to_completion(std::chrono::seconds(20));
    ASSERT_TRUE(result) << result.error().text();
    // Without this check the reads below would use an empty optional if main had returned without
    // calling exit.
    ASSERT_TRUE(vm->exit_status.has_value());
    EXPECT_GT(*vm->exit_status, 0);
    // Each frame takes 65535 locals and as many stack entries, 131070 slots in all. The product is
    // computed in 64 bits, as it could overflow an int.
    EXPECT_LE(std::uint64_t(*vm->exit_status) * 2 * 65535, interp::MAX_THREAD_SLOTS);
}

TEST(RunSlice, ExitStopsEveryThread)
{
    auto vm = test::make_fixture_vm();
    // The endless thread is started first and gets index 0. It never ends by itself, so the run
    // can succeed only if the exit from the second thread stops the whole machine.
    ASSERT_TRUE(vm->start_main("fx.Spins", {}));
    ASSERT_TRUE(vm->start_main("fx.Exits", {}));
    auto result = vm->run_to_completion(std::chrono::seconds(5));
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(vm->exit_status, 3);
    EXPECT_EQ(vm->threads[0].state.kind, ThreadState::Runnable) << "threads keep their states";
    // A Runnable thread is still in the table, so it is the exit status that makes the slice idle.
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Idle);
}

TEST(RunSlice, CollectsOncePastTheObjectThreshold)
{
    auto vm = test::make_fixture_vm();
    // Under stress a collection happens even on a small heap, which the checks of last_gc below
    // rule out.
    if (vm->gc_stress)
        GTEST_SKIP() << "stress runs collect at every slice";
    ASSERT_TRUE(vm->start_main("fx.Spins", {}));
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Ran);
    Instant first = vm->last_gc;
    EXPECT_EQ(vm->live_threshold, Vm::LIVE_THRESHOLD_FLOOR) << "small heap: no collection";

    // A fixed count, not a loop on live(): should anything collect or refuse
    // these unrooted arrays, the loop would otherwise allocate without end.
    for (std::uint64_t k = vm->heap.live(); k <= Vm::LIVE_THRESHOLD_FLOOR; ++k)
        (void)vm->new_byte_array({});
    ASSERT_GT(vm->heap.live(), Vm::LIVE_THRESHOLD_FLOOR);
    // Allocating does not collect by itself; the collection happens in the next slice, so the time
    // of the last one moves only now.
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Ran);
    EXPECT_GT(vm->last_gc, first);
    // Both thresholds are set again after a collection but never below their floors, or a nearly
    // empty heap would be collected again and again.
    EXPECT_GE(vm->live_threshold, Vm::LIVE_THRESHOLD_FLOOR);
    EXPECT_GE(vm->byte_threshold, Vm::BYTE_THRESHOLD_FLOOR);
    EXPECT_LE(vm->heap.live(), vm->live_threshold) << "the threshold is at least twice what survived";

    Instant second = vm->last_gc;
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Ran);
    EXPECT_EQ(vm->last_gc, second) << "no growth since: no second collection";
}

TEST(RunSlice, RoundRobinAndWakeTimes)
{
    auto vm = test::make_fixture_vm();
    ASSERT_TRUE(vm->start_main("fx.Spins", {}));
    ASSERT_TRUE(vm->start_main("fx.Spins", {}));
    ASSERT_EQ(vm->threads.size(), 2u);
    // Each step runs the thread after the one that ran last.
    std::vector<std::size_t> order;
    for (int i = 0; i < 4; ++i) {
        // The cursor is read before the slice because it names the thread that the slice tries
        // first; afterwards it already points past the one that ran.
        std::size_t before = vm->cursor;
        EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Ran);
        order.push_back(before);
    }
    EXPECT_EQ(order, (std::vector<std::size_t> { 0, 1, 0, 1 }));

    // Nothing runnable: the earliest deadline, daemon threads included.
    Instant now = std::chrono::steady_clock::now();
    Instant soon = now + std::chrono::milliseconds(100);
    // States are written directly instead of running Java code. Thread 0 is due a second after
    // thread 1, so taking the first sleeper found would give the wrong time.
    vm->threads[0].state = ThreadState::sleeping(soon + std::chrono::seconds(1));
    vm->threads[1].state = ThreadState::sleeping(soon);
    vm->threads[1].daemon = true;
    SliceOutcome wake = vm->run_slice();
    EXPECT_EQ(wake.kind, SliceOutcome::WakeAt);
    EXPECT_EQ(wake.at, soon);

    ObjId lock = vm->new_object(*vm->find_class("java/lang/Object"));
    // A wait without a timeout and a wait for the host have no deadline, so the outcome is still
    // WakeAt but carries no time. Idle would be wrong, as a non-daemon thread is alive.
    vm->threads[0].state = ThreadState::waiting(lock, std::nullopt, 1);
    vm->threads[1].state = ThreadState::waiting_host();
    wake = vm->run_slice();
    EXPECT_EQ(wake.kind, SliceOutcome::WakeAt);
    EXPECT_FALSE(wake.at) << "no deadline: wait for an outside event";

    // Only a daemon thread left alive: idle.
    vm->threads[0].state = ThreadState::terminated();
    // Thread 1 was made a daemon above and still waits for the host, but a daemon does not keep
    // the machine alive.
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Idle);

    // Once exited, nothing runs any more.
    vm->threads[1].state = ThreadState::runnable();
    vm->exit_status = 0;
    EXPECT_EQ(vm->run_slice().kind, SliceOutcome::Idle);
}

} // namespace
} // namespace zrv
