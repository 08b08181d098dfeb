// vm tests: defining classes — the load-error texts, array and primitive
// classes, field layout and static constants, descriptor helpers.
#include <gtest/gtest.h>

#include "classfile/classfile.h"
#include "tests/support/class_builder.h"
#include "vm/tests/vm_fixture.h"

namespace zrv {
namespace {

using test::ClassBuilder;
using test::Entries;

// Loading the first class has to define the whole chain, each class nested in the definition of
// the one before, so length sets the nesting depth exactly.
Entries chain(const std::string& prefix, int length)
{
    // prefix0 extends prefix1 ... the last extends java/lang/Object.
    Entries e;
    for (int i = 0; i < length; ++i) {
        std::string name = prefix + std::to_string(i);
        std::string super = i + 1 < length ? prefix + std::to_string(i + 1) : "java/lang/Object";
        e.emplace(name + ".class", ClassBuilder(name, super).bytes());
    }
    return e;
}

// One row of the failure table: the files offered to the VM, the class asked for, and the error
// expected. The text may name another class than the one requested, as when loading a/Orphan
// reports a/Gone.
struct LoadErrorCase {
    const char* what;
    const char* name;
    Entries classes;
    LoadError::Kind kind;
    std::string text;
};

TEST(LoadClass, FailuresCarryTheirExactTexts)
{
    LoadErrorCase cases[] = {
        { "missing game class", "game/Nope", {}, LoadError::NotFound, "game/Nope" },
        { "missing system class", "javax/microedition/Nope", {}, LoadError::NotFound, "javax/microedition/Nope" },
        { "file stored under another class's name", "a/B", { { "a/B.class", ClassBuilder("a/C").bytes() } },
            LoadError::NotFound, "a/B (file defines a/C)" },
        { "unparsable file", "bad/X", { { "bad/X.class", test::bytes_of("garbage!") } }, LoadError::Format,
            "bad/X: bad magic (not a class file)" },
        { "superclass of itself", "a/Self", { { "a/Self.class", ClassBuilder("a/Self", "a/Self").bytes() } },
            LoadError::Format, "class circularity: a/Self" },
        { "two classes extending each other", "a/M1",
            { { "a/M1.class", ClassBuilder("a/M1", "a/M2").bytes() },
                { "a/M2.class", ClassBuilder("a/M2", "a/M1").bytes() } },
            LoadError::Format, "class circularity: a/M1" },
        // The 66th nested definition trips the guard; the inner text is passed up unchanged.
        { "66 classes deep", "c/C0", chain("c/C", 66), LoadError::Format, "class circularity: c/C65" },
        { "missing superclass", "a/Orphan", { { "a/Orphan.class", ClassBuilder("a/Orphan", "a/Gone").bytes() } },
            LoadError::NotFound, "a/Gone" },
        { "missing interface", "a/Lonely",
            { { "a/Lonely.class", ClassBuilder("a/Lonely").implements("a/NoIface").bytes() } }, LoadError::NotFound,
            "a/NoIface" },
        { "void elements", "[V", {}, LoadError::Format, "bad array class [V" },
        { "bare bracket", "[", {}, LoadError::Format, "bad array class [" },
        { "primitive letter with more after it", "[II", {}, LoadError::Format, "bad array class [II" },
        { "unknown element letter", "[Q", {}, LoadError::Format, "bad array class [Q" },
        { "reference element without ;", "[Ljava/lang/String", {}, LoadError::Format, "[Ljava/lang/String" },
        { "only [L", "[L", {}, LoadError::Format, "[L" },
        { "component fails", "[[Lno/Such;", {}, LoadError::NotFound, "no/Such" },
    };
    // Each row gets its own VM, so a class loaded for one row cannot satisfy another. The entries
    // are moved out of the row, but the fields checked afterwards stay intact.
    for (LoadErrorCase& c : cases) {
        auto vm = test::make_vm(std::move(c.classes));
        // Counted after make_vm, because the VM already holds library classes by then.
        std::size_t before = vm->classes.size();
        auto result = vm->load_class(c.name);
        ASSERT_FALSE(result) << c.what;
        EXPECT_EQ(result.error().kind, c.kind) << c.what;
        EXPECT_EQ(result.error().text, c.text) << c.what;
        EXPECT_FALSE(vm->find_class(c.name)) << c.what;
        EXPECT_TRUE(vm->loading.empty()) << c.what;
        // The count also catches classes defined on the way to the failure, which the lookup of
        // c.name above would miss: a/M2 in the two-class cycle, or c/C1 to c/C65 in the deep
        // chain.
        EXPECT_EQ(vm->classes.size(), before) << c.what << ": nothing of a failed class is kept";
    }
}

// The passing side of the depth limit: the failure table shows that one more class in the chain is
// refused.
TEST(LoadClass, ChainOfSixtyFiveLoads)
{
    auto vm = test::make_vm(chain("c/C", 65));
    auto c0 = vm->load_class("c/C0");
    ASSERT_TRUE(c0) << c0.error().debug();
    // Asking for c/C0 alone must have brought in the far end of the chain, where index 64 is the
    // last of 65.
    EXPECT_TRUE(vm->find_class("c/C64"));
    EXPECT_TRUE(vm->loading.empty());
}

TEST(LoadClass, DebugFormQuotesTheText)
{
    EXPECT_EQ((LoadError { LoadError::NotFound, "java/lang/Thread" }.debug()), "NotFound(\"java/lang/Thread\")");
    // Quotes inside the text come out with a backslash before them, so the text a: "b" is printed
    // as "a: \"b\"" within the brackets.
    EXPECT_EQ((LoadError { LoadError::Format, "a: \"b\"" }.debug()), "Format(\"a: \\\"b\\\"\")");
}

TEST(LoadClass, SystemClassInsideTheGameIsIgnored)
{
    // A String without fields would make the VM-known slot String.value
    // disappear; it must never be read.
    auto vm = test::make_vm({ { "java/lang/String.class", ClassBuilder("java/lang/String").bytes() } });
    // Looked up without loading, since making the VM has already loaded String.
    ClassIndex string = *vm->find_class("java/lang/String");
    // The game's file declares no fields, so finding value shows that the library's String is the
    // one in use.
    EXPECT_TRUE(vm->find_field(string, vm->nd("value", "[C")));
}

TEST(LoadClass, TwoDimensionalIntArray)
{
    auto vm = test::make_vm();
    ClassIndex outer = test::must_load(*vm, "[[I");
    ClassIndex inner = *vm->find_class("[I");
    ClassIndex object = *vm->find_class("java/lang/Object");
    // Serializable is an interface only when the library has it; a failure
    // to load it is ignored.
    std::vector<ClassIndex> ifaces { *vm->find_class("java/lang/Cloneable") };
    if (auto serializable = vm->load_class("java/io/Serializable"))
        ifaces.push_back(*serializable);

    // References into vm->classes are taken after the loads above, because a load adds to that
    // container and could move its elements.
    const RtClass& o = vm->classes[outer];
    ASSERT_TRUE(o.array);
    EXPECT_EQ(o.array->element, 'L');
    EXPECT_EQ(o.array->component, inner);
    const RtClass& i = vm->classes[inner];
    ASSERT_TRUE(i.array);
    EXPECT_EQ(i.array->element, 'I');
    EXPECT_FALSE(i.array->component);
    for (const RtClass* c : { &o, &i }) {
        EXPECT_EQ(c->super_class, object);
        EXPECT_EQ(c->interfaces, ifaces);
        EXPECT_EQ(c->init.state, ClassInit::Done);
        // 0x0411 is public (0x0001), final (0x0010) and abstract (0x0400) together.
        EXPECT_EQ(c->access_flags, 0x0411);
        EXPECT_TRUE(c->methods.empty() && c->fields.empty() && !c->class_file);
    }
    EXPECT_EQ(vm->classes[outer].dotted_name(), "[[I");
    EXPECT_EQ(test::must_load(*vm, "[[I"), outer) << "loaded once";
}

TEST(LoadClass, PrimitiveClasses)
{
    auto vm = test::make_vm();
    auto v = vm->primitive_class('V');
    ASSERT_TRUE(v);
    EXPECT_EQ(vm->classes[*v].name, "void");
    // A second request returns the class made by the first instead of adding another.
    EXPECT_EQ(vm->primitive_class('V'), v);
    EXPECT_FALSE(vm->classes[*v].super_class);
    EXPECT_EQ(vm->classes[*v].init.state, ClassInit::Done);
    auto i = vm->primitive_class('I');
    ASSERT_TRUE(i);
    EXPECT_NE(i, v);
    EXPECT_EQ(vm->classes[*i].name, "int");
    EXPECT_FALSE(vm->primitive_class('X'));
    // L is a valid descriptor letter, but it stands for references and so has no primitive class.
    EXPECT_FALSE(vm->primitive_class('L'));
    EXPECT_FALSE(vm->find_class("int")) << "the primitive key cannot collide with a class name";
}

TEST(LoadClass, FieldLayoutAndStaticConstants)
{
    auto vm = test::make_fixture_vm();
    ClassIndex sub = test::must_load(*vm, "fx/SubLayout");
    const RtClass& c = vm->classes[sub];
    // The search starts at sub but may end in a superclass, so the field is read from the class
    // named by found->owner, at the position it has there.
    auto field = [&](const char* name, const char* desc) -> const RtField& {
        auto found = vm->find_field(sub, vm->nd(name, desc));
        EXPECT_TRUE(found) << name;
        return vm->classes[found->owner].fields[found->position];
    };
    EXPECT_EQ(field("a", "I").slot, 0u);
    EXPECT_EQ(field("b", "J").slot, 1u);
    // The long b occupies a single slot, unlike in JVM locals where it takes two, so the next
    // field gets slot 2 and not 3.
    EXPECT_EQ(field("c", "I").slot, 2u) << "after the superclass's two instance fields";
    ASSERT_EQ(c.instance_defaults.size(), 3u);
    EXPECT_EQ(c.instance_defaults[1], Value::of_long(0));

    ASSERT_EQ(c.statics.size(), 5u);
    EXPECT_EQ(field("s0", "I").slot, 0u) << "statics count from 0 in each class";
    EXPECT_EQ(c.statics[field("FIVE", "I").slot], Value::of_int(5));
    EXPECT_EQ(c.statics[field("TEXT", "Ljava/lang/String;").slot], Value::null_ref())
        << "String constants wait for initialisation";
    // 1 << 40 has a low half of zero, so a value cut to 32 bits would show up here as 0.
    EXPECT_EQ(c.statics[field("BIG", "J").slot], Value::of_long(std::int64_t(1) << 40));
    EXPECT_EQ(c.statics[field("HALF", "D").slot], Value::of_double(0.5));
    // No static initialiser has run while the state is Pending, so the live statics still equal
    // the saved starting values.
    EXPECT_EQ(c.static_initial, c.statics);
    EXPECT_EQ(c.init.state, ClassInit::Pending);
    // cp_slots runs parallel to the constant pool, with one element for each pool element.
    EXPECT_EQ(c.cp_slots.size(), c.class_file->constant_pool.size());
    EXPECT_EQ(c.source_file, "Lookup.java");
}

TEST(LoadClass, ConstantOfTheWrongKindKeepsTheDefault)
{
    ClassBuilder g("k/Mixed");
    // A ConstantValue counts when its pool entry has the kind the field type calls for. The two 9s
    // are of the wrong width and are dropped, while an Integer is right for a boolean. Index 999
    // lies beyond this small pool and must be tolerated rather than fail the load.
    g.field(ClassBuilder::STATIC, "asLong", "J", g.int_const(9))   // Integer on a long field
        .field(ClassBuilder::STATIC, "asInt", "I", g.long_const(9)) // Long on an int field
        .field(ClassBuilder::STATIC, "asBool", "Z", g.int_const(1))
        .field(ClassBuilder::STATIC, "badIndex", "I", 999)
        .field(ClassBuilder::STATIC, "text", "Ljava/lang/String;", g.string_const("s"));
    auto vm = test::make_vm({ { "k/Mixed.class", g.bytes() } });
    const RtClass& c = vm->classes[test::must_load(*vm, "k/Mixed")];
    // Listed in the order the fields were added, which is also their slot order: asLong, asInt,
    // asBool, badIndex, text.
    std::vector<Value> expected { Value::of_long(0), Value::of_int(0), Value::of_int(1), Value::of_int(0),
        Value::null_ref() };
    EXPECT_EQ(c.statics, expected);
}

TEST(LoadClass, MethodsGetTheirDescriptorFacts)
{
    ClassBuilder g("k/Methods");
    g.method(ClassBuilder::STATIC, "run", "(BJLjava/lang/Object;[ID)V")
        .method(ClassBuilder::ABSTRACT | ClassBuilder::PUBLIC, "ask", "()Z")
        .method(ClassBuilder::NATIVE, "peek", "(I)[I");
    auto vm = test::make_vm({ { "k/Methods.class", g.bytes() } });
    ClassIndex k = test::must_load(*vm, "k/Methods");
    const RtClass& c = vm->classes[k];
    ASSERT_EQ(c.methods.size(), 3u);
    const RtMethod& run = *c.methods[0];
    EXPECT_EQ(run.param_codes, (std::vector<std::uint8_t> { 'I', 'J', 'L', 'L', 'D' }));
    EXPECT_EQ(run.ret_kind, RetKind::Void);
    EXPECT_EQ(run.class_index, k);
    EXPECT_EQ(run.nd, vm->nd("run", "(BJLjava/lang/Object;[ID)V"));
    ASSERT_TRUE(run.code);
    // The pointers must differ while the bytes compared on the next line are equal, so a change to
    // the method's code leaves the parsed class file as it was.
    EXPECT_NE(run.code.get(), &*c.class_file->methods[0].code) << "each method runs its own copy";
    EXPECT_EQ(run.code->code, c.class_file->methods[0].code->code);
    EXPECT_FALSE(c.methods[1]->code);
    EXPECT_EQ(c.methods[1]->ret_kind, RetKind::Int);
    EXPECT_FALSE(c.methods[2]->code);
    EXPECT_EQ(c.methods[2]->ret_kind, RetKind::Ref);
    // method_ids maps a name and descriptor to a position in methods; peek was added third, hence
    // 2.
    EXPECT_EQ(c.method_ids.at(vm->nd("peek", "(I)[I")), 2u);
}

TEST(Descriptors, ReturnKindsParameterCodesAndPrimitiveNames)
{
    struct RetCase {
        const char* descriptor;
        RetKind kind;
    };
    // Boolean results share the Int kind, and arrays count as Ref whatever their elements are. The
    // last two rows pin down malformed descriptors, which give a kind instead of an error.
    const RetCase rets[] = {
        { "(I)[I", RetKind::Ref }, { "()Z", RetKind::Int }, { "()V", RetKind::Void }, { "()J", RetKind::Long },
        { "()F", RetKind::Float }, { "()D", RetKind::Double }, { "()Ljava/lang/String;", RetKind::Ref },
        { "()", RetKind::Int }, // nothing after ')'
        { "V", RetKind::Void }, // no ')' at all: the whole text decides
    };
    for (const RetCase& r : rets)
        EXPECT_EQ(ret_kind(r.descriptor), r.kind) << r.descriptor;

    EXPECT_EQ(param_codes("(BJLjava/lang/Object;[ID)V"), (std::vector<std::uint8_t> { 'I', 'J', 'L', 'L', 'D' }));
    // Char, short and boolean all fold to I, while float keeps its own code.
    EXPECT_EQ(param_codes("(CSZF)V"), (std::vector<std::uint8_t> { 'I', 'I', 'I', 'F' }));
    EXPECT_TRUE(param_codes("(I").empty());
    EXPECT_TRUE(param_codes("()V").empty());

    EXPECT_EQ(primitive_code("int"), 'I');
    EXPECT_EQ(primitive_code("boolean"), 'Z');
    EXPECT_EQ(primitive_code("void"), 'V');
    // Names must match exactly, in case and in full.
    EXPECT_FALSE(primitive_code("Int"));
    EXPECT_FALSE(primitive_code("integer"));
}

} // namespace
} // namespace zrv
