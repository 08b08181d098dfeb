// memo tests: which methods the analysis accepts and how, and the result
// cache at work in Java programs: answers from the cache, generations after
// static writes, lazily filled tables, null results and argument keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "vm/memo.h"
#include "vm/mod.h"
#include "vm/tests/vm_fixture.h"

namespace zrv {
namespace {

// The compiled Java classes are read from the build tree, so they must have been built before
// these tests run.
std::string rewrite_classes()
{
    return std::string(ZRV_BINARY_DIR) + "/engine/src/vm/tests/rewrite_classes";
}

std::unique_ptr<Vm> rewrite_vm()
{
    return test::make_vm(test::read_dir(rewrite_classes()));
}

// Matches name and descriptor together because overloads share a name. Only methods declared by
// the class itself are searched, and a miss throws, so callers can use the reference without a
// check. The VM owns the method and must outlive the reference.
RtMethod& method(Vm& vm, ClassIndex c, std::string_view name, std::string_view descriptor)
{
    for (auto& m : vm.classes[c].methods)
        if (m->name == name && m->descriptor == descriptor)
            return *m;
    throw std::runtime_error("no method " + std::string(name) + std::string(descriptor));
}

// The result indexes the class's statics array, not its field list. The is_static test matters
// because instance fields have slot numbers of their own.
std::size_t static_slot(Vm& vm, ClassIndex c, std::string_view name)
{
    for (const RtField& f : vm.classes[c].fields)
        if (f.name == name && f.is_static())
            return f.slot;
    throw std::runtime_error("no static " + std::string(name));
}

// Reads the static as it is at the moment of the call, so results must be fetched after the Java
// program has stored them.
ObjId static_ref(Vm& vm, ClassIndex c, std::string_view name)
{
    return vm.classes[c].statics[static_slot(vm, c, name)].reference();
}

class MemoAnalysis : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping leaves SetUp early with vm still null. The test body does not run in that case.
        if (!env_switches().memoise)
            GTEST_SKIP() << "ZRV_NO_MEMO is set";
        vm = rewrite_vm();
        shapes = test::must_load(*vm, "MemoShapes");
        texts = test::must_load(*vm, "MemoTexts");
    }
    // Null means the analysis refused the method. SetUp only loads the classes, so the plan must
    // already exist after loading, before any Java method has been called.
    const MemoPlan* plan(ClassIndex c, std::string_view name, std::string_view descriptor)
    {
        return method(*vm, c, name, descriptor).memo.get();
    }

    std::unique_ptr<Vm> vm;
    ClassIndex shapes = 0;
    ClassIndex texts = 0;
};

TEST_F(MemoAnalysis, TextDecoderReadsTwoSealedTablesAndAScalar)
{
    const MemoPlan* t = plan(texts, "t", "(I)Ljava/lang/String;");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->arg_count, 1);
    // In order of first reading: OFFSETS (its length), DATA, shift.
    const std::vector<std::uint32_t> statics = { std::uint32_t(static_slot(*vm, texts, "OFFSETS")),
        std::uint32_t(static_slot(*vm, texts, "DATA")), std::uint32_t(static_slot(*vm, texts, "shift")) };
    EXPECT_EQ(t->statics, statics);
    // Runs parallel to the statics list: the two tables are sealed, and the plain number shift is
    // not.
    EXPECT_EQ(t->sealed, (std::vector<bool> { true, true, false }));
    EXPECT_TRUE(t->guards.empty());
    // Snapshots belong to cached results, so there are none before the first call.
    EXPECT_FALSE(t->cache.read()->snapshots);
}

TEST_F(MemoAnalysis, LazyInitialiserCallBecomesAGuard)
{
    const MemoPlan* g = plan(texts, "g", "(I)Ljava/lang/String;");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->statics, (std::vector<std::uint32_t> { std::uint32_t(static_slot(*vm, texts, "table")) }));
    EXPECT_EQ(g->guards, (std::vector<std::uint32_t> { 0 }));
    // Handed to the String constructor, so not sealed.
    EXPECT_EQ(g->sealed, (std::vector<bool> { false }));
}

TEST_F(MemoAnalysis, AcceptsAndRefusesByShape)
{
    struct Case {
        const char* name;
        const char* descriptor;
        bool memoised;
    };
    // The accepted rows return a String and take at most two int-sized arguments. Three ints, a
    // long or an Object result are refused. Being accepted says nothing about sealing: readsOpen,
    // readsLeaked and readsWritten get a plan here, yet the next test shows that their arrays are
    // unsealed.
    const Case cases[] = {
        { "none", "()Ljava/lang/String;", true },
        { "flags", "(ZC)Ljava/lang/String;", true },
        { "three", "(III)Ljava/lang/String;", false },
        { "wide", "(J)Ljava/lang/String;", false },
        { "object", "(I)Ljava/lang/Object;", false },
        { "storesSameKind", "(I)Ljava/lang/String;", false },
        { "storesOtherKind", "(I)Ljava/lang/String;", true },
        { "readsOpen", "(I)Ljava/lang/String;", true },
        { "readsLeaked", "(I)Ljava/lang/String;", true },
        { "readsWritten", "(I)Ljava/lang/String;", true },
        { "readsLong", "(I)Ljava/lang/String;", true },
        { "locked", "(I)Ljava/lang/String;", false },
        { "instance", "(I)Ljava/lang/String;", false },
        { "readsOtherClass", "(I)Ljava/lang/String;", false },
        { "readsReferenceStatic", "(I)Ljava/lang/String;", false },
        { "callsLibrary", "(I)Ljava/lang/String;", false },
        { "throwsLibrary", "(I)Ljava/lang/String;", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(plan(shapes, c.name, c.descriptor) != nullptr, c.memoised) << c.name;
    // Each parameter counts as one, whatever its type, so (ZC) gives 2.
    EXPECT_EQ(plan(shapes, "flags", "(ZC)Ljava/lang/String;")->arg_count, 2);
    EXPECT_EQ(plan(shapes, "none", "()Ljava/lang/String;")->arg_count, 0);
}

TEST_F(MemoAnalysis, OnlyPrivateArraysThatStayInTheClassAreSealed)
{
    // Also answers false when there is no plan or the plan does not read exactly one static. That
    // the plans exist is checked in AcceptsAndRefusesByShape.
    auto sealed_of = [&](const char* name) {
        const MemoPlan* s = plan(shapes, name, "(I)Ljava/lang/String;");
        return s && s->sealed.size() == 1 && s->sealed[0];
    };
    EXPECT_TRUE(sealed_of("storesOtherKind"));
    EXPECT_FALSE(sealed_of("readsOpen"));    // public
    EXPECT_FALSE(sealed_of("readsLeaked"));  // returned by another method
    EXPECT_FALSE(sealed_of("readsWritten")); // stored into through getstatic
    EXPECT_FALSE(sealed_of("readsLong"));    // not an array
    // Asks the class file directly, so the rule that decides on sealing is tested apart from the
    // plans that use it.
    const ClassFile& cf = *vm->classes[shapes].class_file;
    EXPECT_TRUE(memo::stays_in_class(cf, "ints", "[I"));
    EXPECT_FALSE(memo::stays_in_class(cf, "leaked", "[I"));
    EXPECT_FALSE(memo::stays_in_class(cf, "written", "[I"));
}

TEST_F(MemoAnalysis, SystemClassesAreNeverMemoised)
{
    ClassIndex string = test::must_load(*vm, "java/lang/String");
    for (const auto& m : vm->classes[string].methods)
        EXPECT_EQ(m->memo, nullptr) << m->name << m->descriptor;
    // Being throwable is not enough: Throwable itself, an exception from java/util and a program's
    // own exception are all turned down.
    EXPECT_TRUE(memo::is_lib_throwable("java/lang/IllegalStateException"));
    EXPECT_TRUE(memo::is_lib_throwable("java/lang/Error"));
    EXPECT_FALSE(memo::is_lib_throwable("java/util/NoSuchElementException"));
    EXPECT_FALSE(memo::is_lib_throwable("java/lang/Throwable"));
    EXPECT_FALSE(memo::is_lib_throwable("MyException"));
}

// The counterpart of the fixtures in this file: they skip when the switch is set, this test skips
// when it is not. Covering both takes two runs.
TEST(MemoSwitch, NoMethodIsMemoisedWhileTheSwitchIsSet)
{
    if (env_switches().memoise)
        GTEST_SKIP() << "runs with ZRV_NO_MEMO set";
    auto vm = rewrite_vm();
    ClassIndex texts = test::must_load(*vm, "MemoTexts");
    for (const auto& m : vm->classes[texts].methods)
        EXPECT_EQ(m->memo, nullptr) << m->name;
}

TEST(MemoArrays, SameArrayComparesKindLengthAndBits)
{
    ArrayData a = ArrayData::new_of('I', 3);
    a.ints()[1] = 7;
    // The copy must have its own elements. If it shared them with a, the write to b below would
    // change both and the arrays would still compare equal.
    ArrayData b = a;
    EXPECT_TRUE(memo::same_array(a, b));
    b.ints()[2] = 1;
    EXPECT_FALSE(memo::same_array(a, b));
    EXPECT_FALSE(memo::same_array(ArrayData::new_of('I', 3), ArrayData::new_of('I', 4)));
    // Byte and boolean arrays of length 4 hold the same bits here, so only the kind can tell them
    // apart.
    EXPECT_FALSE(memo::same_array(ArrayData::new_of('B', 4), ArrayData::new_of('Z', 4)));
    EXPECT_TRUE(memo::same_array(ArrayData::new_of('C', 0), ArrayData::new_of('C', 0)));
    // Reals by bit pattern: 0.0 and -0.0 differ, a NaN equals itself.
    ArrayData d = ArrayData::new_of('D', 2);
    ArrayData e = ArrayData::new_of('D', 2);
    e.doubles()[0] = -0.0;
    EXPECT_FALSE(memo::same_array(d, e));
    // Both arrays get the same NaN. Once the first element of e is back to 0.0, the two hold equal
    // bits throughout, although comparing the NaNs with == would say otherwise.
    d.doubles()[1] = e.doubles()[1] = std::numeric_limits<double>::quiet_NaN();
    e.doubles()[0] = 0.0;
    EXPECT_TRUE(memo::same_array(d, e));
    // Arrays of references do not compare as the same, even when kind and length agree.
    EXPECT_FALSE(memo::same_array(ArrayData::new_of('L', 1), ArrayData::new_of('L', 1)));
}

// ---------------------------------------------------------------- at run time

class MemoRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!env_switches().memoise)
            GTEST_SKIP() << "ZRV_NO_MEMO is set";
        vm = rewrite_vm();
        texts = test::must_load(*vm, "MemoTexts");
    }
    // The mode tells the Java main method which scenario to play. The program leaves its results
    // in static fields, which the tests read once it has finished. The time limit turns a hanging
    // program into a failure that shows its console output.
    void run(const char* mode)
    {
        const std::vector<std::string> args = { mode };
        auto started = vm->start_main("MemoTexts", args);
        ASSERT_TRUE(started) << started.error().text();
        auto done = vm->run_to_completion(std::chrono::seconds(20));
        ASSERT_TRUE(done) << done.error().text() << "\n" << vm->take_console();
    }
    ObjId r(const char* name) { return static_ref(*vm, texts, name); }
    std::string text(const char* name) { return vm->string_value(r(name)); }
    // Dereferences the plan unchecked, so it may be used only for methods that the analysis
    // accepts.
    MemoPlan& plan(std::string_view name, std::string_view descriptor)
    {
        return *method(*vm, texts, name, descriptor).memo;
    }
    // Sorted so that the expectations do not depend on the order in which the cache stores its
    // results.
    std::vector<std::uint64_t> keys(const MemoPlan& s)
    {
        std::vector<std::uint64_t> out;
        for (const auto& [key, id] : s.cache.read()->results)
            out.push_back(key);
        std::sort(out.begin(), out.end());
        return out;
    }

    std::unique_ptr<Vm> vm;
    ClassIndex texts = 0;
};

TEST_F(MemoRun, RepeatedCallIsAnsweredFromTheCache)
{
    run("r");
    EXPECT_EQ(text("r1"), "one");
    EXPECT_EQ(text("r3"), "two");
    // The second call did not run: it answered the very object the first made.
    EXPECT_EQ(r("r1"), r("r2"));
    EXPECT_NE(r("r1"), r("r3"));
    MemoPlan& t = plan("t", "(I)Ljava/lang/String;");
    // The read borrow lasts to the end of the test. The later calls that read the same cache are
    // fine beside it, but a write would throw.
    auto cache = t.cache.read();
    EXPECT_EQ(cache->generation, 1u); // t(2) joined the first generation
    ASSERT_TRUE(cache->snapshots);
    ASSERT_EQ(cache->snapshots->size(), 3u);
    // Nothing but their fields refers to the sealed tables: kept by identity.
    EXPECT_TRUE(std::holds_alternative<Snap::Same>((*cache->snapshots)[0].state));
    EXPECT_TRUE(std::holds_alternative<Snap::Same>((*cache->snapshots)[1].state));
    EXPECT_TRUE(std::holds_alternative<Snap::Scalar>((*cache->snapshots)[2].state));
    EXPECT_EQ(keys(t), (std::vector<std::uint64_t> { 1, 2 }));
    // The cached results and identity snapshots are roots for the collector.
    std::vector<ObjId> roots = t.roots();
    // Two cached strings, for keys 1 and 2, plus the two tables kept by identity make four. The
    // scalar snapshot refers to no object and adds nothing.
    EXPECT_EQ(roots.size(), 4u);
    EXPECT_NE(std::find(roots.begin(), roots.end(), r("r1")), roots.end());
}

TEST_F(MemoRun, StaticWriteStartsANewGeneration)
{
    run("w");
    EXPECT_EQ(text("r1"), "one");
    EXPECT_EQ(text("r2"), "pof");
    EXPECT_EQ(text("r4"), "one");
    EXPECT_NE(r("r1"), r("r2"));
    EXPECT_EQ(r("r2"), r("r3"));
    // Back to the first statics, but the old results were dropped.
    EXPECT_NE(r("r4"), r("r1"));
    MemoPlan& t = plan("t", "(I)Ljava/lang/String;");
    // The first statics gave "one", the changed ones "pof", and changing back opened a third
    // generation. Statics are compared with the latest snapshot only, so returning to earlier
    // values does not bring the earlier results back.
    EXPECT_EQ(t.cache.read()->generation, 3u);
    EXPECT_EQ(keys(t), (std::vector<std::uint64_t> { 1 }));
}

TEST_F(MemoRun, CallThatFilledItsGuardIsNotCached)
{
    run("g");
    EXPECT_EQ(text("r1"), "ab");
    EXPECT_NE(r("r1"), r("r2")); // the first call ran with the table still null
    EXPECT_EQ(r("r2"), r("r3"));
    MemoPlan& g = plan("g", "(I)Ljava/lang/String;");
    auto cache = g.cache.read();
    // The first call left nothing behind, so the second one opened generation 1 and the third was
    // answered from it.
    EXPECT_EQ(cache->generation, 1u);
    ASSERT_TRUE(cache->snapshots);
    // Not sealed: compared by contents.
    EXPECT_TRUE(std::holds_alternative<Snap::Contents>((*cache->snapshots)[0].state));
}

TEST_F(MemoRun, NullResultIsNeverCached)
{
    run("n");
    EXPECT_TRUE(is_null(r("r1")));
    EXPECT_TRUE(is_null(r("r2")));
    MemoPlan& t = plan("t", "(I)Ljava/lang/String;");
    auto cache = t.cache.read();
    // A null answer leaves the cache untouched: no snapshot is taken and the generation stays 0,
    // so the next call runs the method again.
    EXPECT_FALSE(cache->snapshots);
    EXPECT_TRUE(cache->results.empty());
    EXPECT_EQ(cache->generation, 0u);
}

TEST_F(MemoRun, KeysTakeArgumentsAsUnsigned32BitHalves)
{
    run("k");
    // An argument of -1 is widened without its sign and becomes 0xFFFFFFFF.
    EXPECT_EQ(keys(plan("code", "(I)Ljava/lang/String;")), (std::vector<std::uint64_t> { 1, 0xFFFFFFFFull }));
    // The first argument, 3, fills the low half and the second, -2, the high half, giving
    // 0xFFFFFFFE00000003. With sign extension, a negative first argument would spill into the half
    // of the second.
    EXPECT_EQ(keys(plan("two", "(II)Ljava/lang/String;")), (std::vector<std::uint64_t> { 3 + (0xFFFFFFFEull << 32) }));
    EXPECT_EQ(r("r1"), r("r4"));
    EXPECT_NE(r("r1"), r("r2"));
    EXPECT_EQ(vm->string_utf16(r("r2")).size(), 2u);
    EXPECT_EQ(vm->string_utf16(r("r2"))[0], 0xFFFF);
}

TEST_F(MemoRun, CacheBorrowsDetectReentrantUse)
{
    // No program is run: the cache exists as soon as the plan does, and the borrow rules can be
    // tried on it while it is empty.
    MemoPlan& t = plan("t", "(I)Ljava/lang/String;");
    {
        // The inner block ends both read borrows. Without it, the write borrow taken afterwards
        // would throw as well.
        auto reading = t.cache.read();
        auto again = t.cache.read(); // readers share
        EXPECT_THROW(t.cache.write(), InternalFault);
    }
    auto writing = t.cache.write();
    EXPECT_THROW(t.cache.read(), InternalFault);
}

} // namespace
} // namespace zrv
