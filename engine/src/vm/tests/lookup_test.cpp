// vm tests: member lookup, virtual selection and its cache, assignability,
// and the constant-pool resolvers (failures are not cached).
#include <gtest/gtest.h>

#include "tests/support/class_builder.h"
#include "vm/tests/vm_fixture.h"

namespace zrv {
namespace {

using test::ClassBuilder;
using test::Entries;
using test::must_load;

class Lookup : public ::testing::Test {
protected:
    // Each test gets its own VM, so the virtual cache entry planted by one test cannot change the
    // answers seen by another.
    void SetUp() override { vm = test::make_fixture_vm(); }

    ClassIndex cls(std::string_view name) { return must_load(*vm, name); }
    MemberId id(std::string_view name, std::string_view desc) { return vm->nd(name, desc); }
    std::string owner_of(const RtMethod* m) { return m ? vm->classes[m->class_index].name : "<none>"; }

    std::unique_ptr<Vm> vm;
};

TEST_F(Lookup, FieldOfAnInterfaceBeatsTheSuperclasssField)
{
    // The lookup on fx/BaseSpeed further down finds a field with the same name and type. The
    // answer fx/HasSpeed is therefore a choice between two candidates and not the sole match.
    auto found = vm->find_field(cls("fx/PicksSpeed"), id("speed", "I"));
    ASSERT_TRUE(found);
    EXPECT_EQ(vm->classes[found->owner].name, "fx/HasSpeed");
    // The result is a pair: the class that declares the field, and the position in that class's
    // own field list. The position means nothing when applied to the class the search started
    // from.
    EXPECT_TRUE(vm->classes[found->owner].fields[found->position].is_static());

    auto base = vm->find_field(cls("fx/BaseSpeed"), id("speed", "I"));
    ASSERT_TRUE(base);
    EXPECT_EQ(vm->classes[base->owner].name, "fx/BaseSpeed");
    EXPECT_FALSE(vm->find_field(cls("fx/PicksSpeed"), id("speed", "J")));
}

TEST_F(Lookup, MethodsAndVirtualTargets)
{
    struct Case {
        const char* what;
        const char* cls;
        const char* name;
        const char* desc;
        const char* find_method_owner;
        const char* find_virtual_owner;
    };
    const Case cases[] = {
        { "inherited only through an interface", "fx/AbstractMover", "move", "()V", "fx/Mover", "<none>" },
        { "the concrete subclass implements it", "fx/ConcreteMover", "move", "()V", "fx/ConcreteMover",
            "fx/ConcreteMover" },
        { "own abstract redeclaration is passed over", "fx/AbstractRunner", "run", "()V", "fx/AbstractRunner",
            "fx/Runner" },
        { "private methods are selected like any other", "fx/Secretive", "secret", "()V", "fx/Secretive",
            "fx/Secretive" },
        { "static methods are never virtual targets", "fx/WithStatic", "helper", "()V", "fx/WithStatic", "<none>" },
        { "second interface is searched too", "fx/TwoFaces", "tag", "()I", "fx/Tagged", "<none>" },
        { "first interface", "fx/TwoFaces", "name", "()Ljava/lang/String;", "fx/Named", "<none>" },
        { "Object's methods reach every class", "fx/ConcreteMover", "hashCode", "()I", "java/lang/Object",
            "java/lang/Object" },
        { "no such method", "fx/ConcreteMover", "fly", "()V", "<none>", "<none>" },
    };
    for (const Case& c : cases) {
        ClassIndex k = cls(c.cls);
        EXPECT_EQ(owner_of(vm->find_method(k, id(c.name, c.desc))), c.find_method_owner) << c.what;
        EXPECT_EQ(owner_of(vm->find_virtual(k, id(c.name, c.desc))), c.find_virtual_owner) << c.what;
    }
}

TEST_F(Lookup, VirtualCacheRemembersAbsence)
{
    ClassIndex k = cls("fx/WithStatic");
    MemberId helper = id("helper", "()V");
    EXPECT_EQ(vm->find_virtual(k, helper), nullptr);
    // This is a reference into the class, so the marker written below lands in the cache that
    // find_virtual consults. The count check comes first because a stored null, meaning "looked up
    // and absent", has to be told apart from no entry at all.
    auto& cache = vm->classes[k].vcache;
    ASSERT_EQ(cache.count(helper), 1u);
    EXPECT_EQ(cache.at(helper), nullptr);

    // The cached answer is served without a walk: plant a marker and see it.
    RtMethod* planted = vm->classes[cls("fx/Runner")].methods[0].get();
    // The marker is a method that a real search from fx/WithStatic would not give for helper, so
    // getting it back proves the answer came from the cache. It is only compared by address and is
    // not run.
    cache[helper] = planted;
    EXPECT_EQ(vm->find_virtual(k, helper), planted);
}

TEST_F(Lookup, Assignability)
{
    struct Case {
        const char* from;
        const char* to;
        bool expected;
    };
    const Case cases[] = {
        { "[I", "[J", false },
        { "[I", "[I", true },
        { "[Ljava/lang/String;", "[Ljava/lang/Object;", true },
        { "[Ljava/lang/Object;", "[Ljava/lang/String;", false },
        { "[Ljava/lang/String;", "java/lang/Object", true },
        { "[Ljava/lang/String;", "java/lang/Cloneable", true },
        { "[Ljava/lang/String;", "java/io/Serializable", true },
        { "[Ljava/lang/String;", "java/lang/String", false },
        { "[[I", "[Ljava/lang/Object;", true },    // an int[] is an Object
        { "[I", "[Ljava/lang/Object;", false },
        { "[Ljava/lang/Object;", "[I", false },
        { "fx/Mover", "java/lang/Object", true },   // an interface's class-file superclass
        { "fx/ConcreteMover", "fx/Mover", true },   // through the superclass's interface
        { "fx/Mover", "fx/ConcreteMover", false },
        { "fx/ConcreteMover", "fx/AbstractMover", true },
        { "fx/AbstractMover", "fx/ConcreteMover", false },
        { "fx/ConcreteMover", "fx/Named", false },
        { "[Lfx/ConcreteMover;", "[Lfx/Mover;", true },
        { "java/lang/String", "java/lang/Object", true },
        { "java/lang/Object", "java/lang/String", false },
    };
    // The class library in use may lack this interface. Its row is then skipped, since cls() would
    // have to load the class before the check could be made.
    bool has_serializable = vm->load_class("java/io/Serializable").has_value();
    for (const Case& c : cases) {
        if (!has_serializable && std::string_view(c.to) == "java/io/Serializable")
            continue;
        EXPECT_EQ(vm->is_assignable(cls(c.from), cls(c.to)), c.expected) << c.from << " -> " << c.to;
    }

    // Primitive classes are fetched by their descriptor letter instead of being loaded by name. An
    // int class is assignable to itself but not to Object, nor to long: the widening that Java
    // allows between values does not count here.
    ClassIndex i = *vm->primitive_class('I');
    EXPECT_TRUE(vm->is_assignable(i, i));
    EXPECT_FALSE(vm->is_assignable(i, cls("java/lang/Object")));
    EXPECT_FALSE(vm->is_assignable(i, *vm->primitive_class('J')));
}

// Each level has two interfaces that both extend both interfaces of the next
// level: a walk without memory would visit the bottom 2^depth times.
TEST(LookupDiamond, DeepInterfaceDiamondStaysLinear)
{
    // Levels 0 to 40 with two interfaces each make 82 interfaces. Visiting every path would mean
    // about 2^40, or a million million, visits at the bottom, so a walk that forgets where it has
    // been shows up as a test that does not finish.
    constexpr int depth = 40;
    Entries e;
    auto name = [](int level, char side) { return "d/L" + std::to_string(level) + side; };
    for (int level = 0; level <= depth; ++level) {
        for (char side : { 'a', 'b' }) {
            ClassBuilder g(name(level, side), "java/lang/Object",
                ClassBuilder::PUBLIC | ClassBuilder::INTERFACE | ClassBuilder::ABSTRACT);
            if (level < depth)
                g.implements(name(level + 1, 'a')).implements(name(level + 1, 'b'));
            // Only the second interface of the bottom level declares the members, so a hit has to
            // come through all the levels above it.
            if (level == depth && side == 'b') {
                g.method(ClassBuilder::PUBLIC | ClassBuilder::ABSTRACT, "deep", "()V");
                g.field(ClassBuilder::PUBLIC | ClassBuilder::STATIC | ClassBuilder::FINAL, "DEEP", "I");
            }
            e.emplace(name(level, side) + ".class", g.bytes());
        }
    }
    // Impl names only the first interface of level 0, and everything else is reached through it.
    // It is abstract, so it may leave deep unimplemented.
    e.emplace("d/Impl.class",
        ClassBuilder("d/Impl", "java/lang/Object", ClassBuilder::PUBLIC | ClassBuilder::ABSTRACT)
            .implements(name(0, 'a'))
            .bytes());
    // Nothing in the diamond refers to Other, so asking whether Impl is assignable to it can be
    // answered "no" only after the whole graph has been searched.
    e.emplace("d/Other.class",
        ClassBuilder("d/Other", "java/lang/Object",
            ClassBuilder::PUBLIC | ClassBuilder::INTERFACE | ClassBuilder::ABSTRACT)
            .bytes());
    auto vm = test::make_vm(std::move(e));
    ClassIndex impl = must_load(*vm, "d/Impl");

    RtMethod* deep = vm->find_method(impl, vm->nd("deep", "()V"));
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(vm->classes[deep->class_index].name, name(depth, 'b'));
    // The misses are the costly half of this test. A hit may end the walk early, but a missing
    // name forces a visit to each reachable interface, which is where repeated visits would
    // explode.
    EXPECT_FALSE(vm->find_method(impl, vm->nd("shallow", "()V")));
    auto field = vm->find_field(impl, vm->nd("DEEP", "I"));
    ASSERT_TRUE(field);
    EXPECT_EQ(vm->classes[field->owner].name, name(depth, 'b'));
    EXPECT_FALSE(vm->find_field(impl, vm->nd("SHALLOW", "I")));
    // find_class does not need to load here: the bottom interface came in with Impl, as one of its
    // indirect superinterfaces.
    EXPECT_TRUE(vm->is_assignable(impl, *vm->find_class(name(depth, 'b'))));
    EXPECT_FALSE(vm->is_assignable(impl, must_load(*vm, "d/Other")));
}

// The first match in declaration order wins, also when a later branch of the
// same walk would also match.
TEST(LookupDiamond, FirstMatchInDeclarationOrder)
{
    auto iface = [](const std::string& n) {
        return ClassBuilder(n, "java/lang/Object",
            ClassBuilder::PUBLIC | ClassBuilder::INTERFACE | ClassBuilder::ABSTRACT);
    };
    Entries e;
    // o/C implements A, B; A extends X; X and B both declare m and F.
    e.emplace("o/X.class", iface("o/X").method(ClassBuilder::PUBLIC | ClassBuilder::ABSTRACT, "m", "()V")
                               .field(ClassBuilder::STATIC, "F", "I").bytes());
    e.emplace("o/A.class", iface("o/A").implements("o/X").bytes());
    e.emplace("o/B.class", iface("o/B").method(ClassBuilder::PUBLIC | ClassBuilder::ABSTRACT, "m", "()V")
                               .field(ClassBuilder::STATIC, "F", "I").bytes());
    e.emplace("o/C.class",
        ClassBuilder("o/C", "java/lang/Object", ClassBuilder::ABSTRACT).implements("o/A").implements("o/B").bytes());
    auto vm = test::make_vm(std::move(e));
    ClassIndex c = must_load(*vm, "o/C");
    RtMethod* m = vm->find_method(c, vm->nd("m", "()V"));
    ASSERT_NE(m, nullptr);
    // The walk goes from A down to its parent X before it turns to B. A breadth-first walk would
    // meet B before X and answer o/B, so this pins the depth-first order for methods, and the
    // check below does so for fields.
    EXPECT_EQ(vm->classes[m->class_index].name, "o/X");
    auto f = vm->find_field(c, vm->nd("F", "I"));
    ASSERT_TRUE(f);
    EXPECT_EQ(vm->classes[f->owner].name, "o/X");
}

TEST(InstanceSlot, MissingFieldIsAnInternalFault)
{
    auto vm = test::make_vm();
    ClassIndex string = *vm->find_class("java/lang/String");
    EXPECT_EQ(vm->instance_slot(string, "value", "[C"), vm->known_slots.string_value);
    // A missing slot is reported as a C++ exception and not as a Java one. FAIL is reached only if
    // the call returns normally.
    try {
        (void)vm->instance_slot(string, "nope", "I");
        FAIL() << "expected an internal fault";
    } catch (const InternalFault& f) {
        EXPECT_STREQ(f.what(), "missing field nope I");
    }
}

// Sets up r/User, whose constant pool refers to members of other classes, and r/Target, which
// declares some of them. The tests call the slow resolvers directly with the pool indices the
// builder handed out, so no bytecode has to run.
class Resolve : public ::testing::Test {
public:
    void SetUp() override
    {
        ClassBuilder user("r/User");
        k_here = user.method_ref("r/Target", "here", "()V");
        k_gone = user.method_ref("r/Target", "gone", "(II)V");
        k_count = user.field_ref("r/Target", "count", "I");
        k_total = user.field_ref("r/Target", "total", "J");
        k_nope = user.field_ref("r/Target", "nope", "I");
        // No r/Later goes into the archive below, so this reference fails until a test adds the
        // class itself.
        k_later = user.method_ref("r/Later", "go", "()V");
        // A text entry in place of a member reference, to drive the resolver into its wrong-kind
        // branch.
        k_not_ref = user.utf8("plain text");
        ClassBuilder target("r/Target");
        // Instance and static fields are numbered separately: count takes instance slot 0, pad
        // takes static slot 0 and total takes static slot 1. Without pad, total would sit at 0 and
        // a slot that was left unset could pass for a right one.
        target.field(0, "count", "I").field(ClassBuilder::STATIC, "pad", "I").field(ClassBuilder::STATIC, "total", "J");
        target.method(ClassBuilder::PUBLIC, "here", "()V");
        vm = test::make_vm({ { "r/User.class", user.bytes() }, { "r/Target.class", target.bytes() } });
        user_class = must_load(*vm, "r/User");
    }

    CpSlot::Kind slot_kind(std::uint16_t k) { return vm->classes[user_class].cp_slots[k].kind; }

    std::unique_ptr<Vm> vm;
    ClassIndex user_class = 0;
    std::uint16_t k_here = 0, k_gone = 0, k_count = 0, k_total = 0, k_nope = 0, k_later = 0, k_not_ref = 0;
    // Stays empty: the resolvers are called here without any Java frame on the stack.
    std::vector<Frame> frames;
};

TEST_F(Resolve, SuccessIsCachedInTheSlot)
{
    auto m = vm->resolve_method_slow(frames, user_class, k_here);
    ASSERT_TRUE(m);
    ClassIndex target = *vm->find_class("r/Target");
    // Resolution must end at the very method object that a plain lookup finds, since both are
    // compared by address.
    EXPECT_EQ(*m, vm->find_method(target, vm->nd("here", "()V")));
    const CpSlot& slot = vm->classes[user_class].cp_slots[k_here];
    EXPECT_EQ(slot.kind, CpSlot::Method);
    EXPECT_EQ(slot.method, *m);

    auto f = vm->resolve_field_slow(frames, user_class, k_count);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->owner, target);
    EXPECT_EQ(f->slot, 0u);
    EXPECT_FALSE(f->is_static);
    auto s = vm->resolve_field_slow(frames, user_class, k_total);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->slot, 1u);
    EXPECT_TRUE(s->is_static);
    const CpSlot& fs = vm->classes[user_class].cp_slots[k_total];
    EXPECT_EQ(fs.kind, CpSlot::Field);
    EXPECT_TRUE(fs.is_static);
    // For a field, the cached slot keeps the declaring class in index and the place within that
    // class's storage in slot, so later accesses need no lookup.
    EXPECT_EQ(fs.index, target);
    EXPECT_EQ(fs.slot, 1u);
}

TEST_F(Resolve, FailuresNameTheMemberAndAreNotCached)
{
    struct Case {
        const char* what;
        std::uint16_t Resolve::*index;
        bool field;
        const char* exception;
        const char* message;
    };
    // Messages use dots in class names. A missing method is named with its descriptor, a missing
    // field without its type. An empty message means the text is not checked.
    const Case cases[] = {
        { "missing method", &Resolve::k_gone, false, "java/lang/NoSuchMethodError", "r.Target.gone(II)V" },
        { "missing field", &Resolve::k_nope, true, "java/lang/NoSuchFieldError", "r.Target.nope" },
        { "missing class", &Resolve::k_later, false, "java/lang/NoClassDefFoundError", "r.Later" },
        { "not a member reference", &Resolve::k_not_ref, true, "java/lang/ClassFormatError", "" },
    };
    for (const Case& c : cases) {
        std::uint16_t k = this->*c.index;
        // The second round repeats the resolution on a slot that has already failed once, and must
        // give the same exception and again leave the slot unresolved.
        for (int attempt = 0; attempt < 2; ++attempt) {
            ObjId exception = c.field ? vm->resolve_field_slow(frames, user_class, k).error()
                                      : vm->resolve_method_slow(frames, user_class, k).error();
            EXPECT_EQ(test::class_of(*vm, exception), c.exception) << c.what;
            if (*c.message) {
                EXPECT_EQ(test::exception_message(*vm, exception), c.message) << c.what;
            }
            EXPECT_EQ(slot_kind(k), CpSlot::Unresolved) << c.what << ", attempt " << attempt;
        }
    }

    // The missing class is looked for again on the next resolution.
    vm->class_path.add_files(
        { { "r/Later.class", ClassBuilder("r/Later").method(ClassBuilder::STATIC, "go", "()V").bytes() } });
    // This index failed twice in the loop above. It can succeed now only because neither failure
    // was stored, neither in the slot nor as a lasting record that the class is absent.
    auto later = vm->resolve_method_slow(frames, user_class, k_later);
    ASSERT_TRUE(later);
    EXPECT_EQ(slot_kind(k_later), CpSlot::Method);
}

} // namespace
} // namespace zrv
