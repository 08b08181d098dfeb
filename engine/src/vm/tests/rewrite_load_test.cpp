// Load-time rewrites as the class loader applies them: each method runs its
// own rewritten copy while the class file keeps the code as read, each VM
// rewrites with its own switches, the environment is read once, and no
// rewrite of any class of the built-in library makes sound code unsound.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "classfile/classfile.h"
#include "tests/support/class_builder.h"
#include "vm/interp.h"
#include "vm/mod.h"
#include "vm/tests/rewrite_support.h"
#include "vm/tests/vm_fixture.h"

namespace zrv {
namespace {

std::string rewrite_classes()
{
    return std::string(ZRV_BINARY_DIR) + "/engine/src/vm/tests/rewrite_classes";
}

// Pairs the method the VM runs with the class file's record of it. Both pointers are borrowed from
// the Vm, so a Loaded must not outlive it.
struct Loaded {
    RtMethod* method = nullptr;
    const MemberInfo* info = nullptr;
};

// Relies on the runtime methods and the class file's methods sharing one order: index k names the
// same method in both. The match is by name alone, so of several overloads the first one wins. A
// missing name throws, which fails the calling test.
Loaded find(Vm& vm, ClassIndex c, std::string_view name)
{
    const RtClass& cls = vm.classes[c];
    for (std::size_t k = 0; k < cls.methods.size(); ++k)
        if (cls.methods[k]->name == name)
            return { cls.methods[k].get(), &cls.class_file->methods[k] };
    throw std::runtime_error("no method " + std::string(name));
}

// Compares the method's own code with the code as read, for loops that must be patched and for one
// that must be left alone.
TEST(RewriteLoad, ScanLoopsOfJavacAreRecordedInTheMethodsOwnCopy)
{
    auto vm = test::make_vm(test::read_dir(rewrite_classes()));
    // The switch has to be set before must_load, because the rewrite happens while the class is
    // being loaded.
    vm->scan_loops = true;
    ClassIndex scans = test::must_load(*vm, "Scans");
    struct Case {
        const char* name;
        int null_check; // -1: not patched
    };
    for (Case c : { Case { "withNullCheck", 1 }, Case { "plain", 0 }, Case { "bottomTest", 0 }, Case { "stepTwo", -1 } }) {
        Loaded m = find(*vm, scans, c.name);
        const Code& own = *m.method->code;
        const Code& read = *m.info->code;
        // Checked for each case, patched or not: the scan record belongs to the method's copy and
        // must not leak into the shared class file.
        EXPECT_TRUE(read.fast_scans.empty()) << c.name;
        // Branch targets and handler ranges are byte positions, so a rewrite may change bytes but
        // not the length.
        ASSERT_EQ(own.code.size(), read.code.size()) << c.name;
        if (c.null_check < 0) {
            EXPECT_TRUE(own.fast_scans.empty()) << c.name;
            EXPECT_EQ(own.code, read.code) << c.name;
            continue;
        }
        ASSERT_EQ(own.fast_scans.size(), 1u) << c.name;
        const FastScan& s = own.fast_scans[0];
        EXPECT_EQ(s.null_check, c.null_check) << c.name;
        // The patch overwrites the opcode at s.start, and the record keeps the one it displaced.
        // Comparing that with the unpatched code proves the original instruction can still be
        // recovered.
        EXPECT_EQ(own.code[s.start], op_zrv_scan) << c.name;
        EXPECT_EQ(read.code[s.start], s.replaced_opcode) << c.name;
        EXPECT_EQ(s.array_local, 0) << c.name;
        EXPECT_EQ(s.value_local, 1) << c.name;
    }
}

// Loads the same class into two VMs with opposite switches. The second load must not affect the
// first, which would happen if the switches or the rewritten code were shared.
TEST(RewriteLoad, EachVmRewritesTheClassesItDefinesWithItsOwnSwitches)
{
    auto off = test::make_vm(test::read_dir(rewrite_classes()));
    off->scan_loops = false;
    // Folding is off as well, because the last check wants this VM's bytes identical to the class
    // file, and either rewrite could change them.
    off->fold_constants = false;
    ClassIndex scans_off = test::must_load(*off, "Scans");
    auto on = test::make_vm(test::read_dir(rewrite_classes()));
    on->scan_loops = true;
    ClassIndex scans_on = test::must_load(*on, "Scans");
    Loaded patched = find(*on, scans_on, "plain");
    Loaded plain = find(*off, scans_off, "plain");
    EXPECT_EQ(patched.method->code->fast_scans.size(), 1u);
    EXPECT_TRUE(plain.method->code->fast_scans.empty());
    EXPECT_EQ(plain.method->code->code, plain.info->code->code);
}

// Game threads define classes while the host's threads may set variables,
// and getenv beside setenv is undefined: the environment counts only as it
// stood when the engine was loaded.
TEST(RewriteLoad, TheEnvironmentIsReadOnceWhenTheEngineLoads)
{
    // Taken from the running process rather than assumed, so the test holds whichever way the
    // environment was set when it started.
    const bool at_load = env_switches().scan_loops;
    // Makes the environment say the opposite of what was read at load. With at_load true the
    // variable becomes set but empty, which a fresh read would take as off; with at_load false it
    // is removed, which would read as on. A VM that looked again would therefore fail the next
    // check.
    test::ScopedEnv scan("ZRV_NO_FASTSCAN", at_load ? "" : nullptr);
    auto vm = test::make_vm(test::read_dir(rewrite_classes()));
    EXPECT_EQ(vm->scan_loops, at_load);
    ClassIndex scans = test::must_load(*vm, "Scans");
    EXPECT_EQ(find(*vm, scans, "plain").method->code->fast_scans.size(), at_load ? 1u : 0u);
}

// The ZRV_NO_ variables switch something off by being present, so even an empty value counts.
// ZRV_GC_STRESS and ZRV_TRACE_NET need a real value: empty leaves both off, and so does "0" for
// ZRV_GC_STRESS.
TEST(RewriteLoad, SwitchesReadFromTheEnvironment)
{
    struct Case {
        const char* name;
        const char* value; // null: unset
        // A pointer to member lets one loop check a different flag in each row.
        bool EnvSwitches::*flag;
        bool expected;
    };
    const Case cases[] = {
        { "ZRV_NO_CONSTFOLD", nullptr, &EnvSwitches::fold_constants, true },
        { "ZRV_NO_CONSTFOLD", "", &EnvSwitches::fold_constants, false },
        { "ZRV_NO_FASTSCAN", "yes", &EnvSwitches::scan_loops, false },
        { "ZRV_NO_MEMO", "", &EnvSwitches::memoise, false },
        { "ZRV_NO_QUICKEN", "1", &EnvSwitches::quicken, false },
        { "ZRV_GC_STRESS", nullptr, &EnvSwitches::gc_stress, false },
        { "ZRV_GC_STRESS", "", &EnvSwitches::gc_stress, false },
        { "ZRV_GC_STRESS", "0", &EnvSwitches::gc_stress, false },
        { "ZRV_GC_STRESS", "1", &EnvSwitches::gc_stress, true },
        { "ZRV_TRACE_NET", "", &EnvSwitches::trace_net, false },
        { "ZRV_TRACE_NET", "1", &EnvSwitches::trace_net, true },
    };
    for (const Case& c : cases) {
        // The lookup is passed in, so the process environment stays untouched and every variable
        // but the one under test appears unset.
        const EnvSwitches got = read_env_switches(
            [&](const char* name) { return std::string_view(name) == c.name ? c.value : nullptr; });
        EXPECT_EQ(got.*c.flag, c.expected) << c.name << "=" << (c.value ? c.value : "(unset)");
    }
    // This setting carries text instead of a flag: an empty value counts as unset, while "java.io"
    // comes back unchanged.
    const auto only_trace = [](const char* value) {
        return read_env_switches([=](const char* name) {
            return std::string_view(name) == "ZRV_TRACE_EXC" ? value : nullptr;
        }).trace_exceptions;
    };
    EXPECT_EQ(only_trace(nullptr), std::nullopt);
    EXPECT_EQ(only_trace(""), std::nullopt);
    EXPECT_EQ(only_trace("java.io"), std::optional<std::string>("java.io"));
}

// A class whose k()I computes 1000 * 1000 and whose z()I divides by zero.
std::vector<std::uint8_t> folds_class()
{
    using test::ClassBuilder;
    ClassBuilder g("Folds");
    // The pool entries come first because main's bytecode embeds their indices, each split into a
    // high and a low byte as the class file format demands.
    const std::uint16_t k = g.method_ref("Folds", "k", "()I");
    const std::uint16_t z = g.method_ref("Folds", "z", "()I");
    const std::uint16_t r = g.field_ref("Folds", "r", "I");
    // Each method's frame is exactly as deep as its code goes.
    const std::uint16_t max_stack = 2;
    g.field(ClassBuilder::STATIC, "r", "I");
    g.method(ClassBuilder::STATIC, "k", "()I", { 0x11, 0x03, 0xe8, 0x11, 0x03, 0xe8, 0x68, 0xac }, max_stack);
    g.method(ClassBuilder::STATIC, "z", "()I", { 0x04, 0x03, 0x6c, 0xac }, max_stack);
    // Stores k's result in r, then calls z and would store again. The exception leaves main before
    // that second store, so r still holds 1000000 when the test looks.
    g.method(ClassBuilder::PUBLIC | ClassBuilder::STATIC, "main", "([Ljava/lang/String;)V",
        { 0xb8, std::uint8_t(k >> 8), std::uint8_t(k), 0xb3, std::uint8_t(r >> 8), std::uint8_t(r), 0xb8,
            std::uint8_t(z >> 8), std::uint8_t(z), 0xb3, std::uint8_t(r >> 8), std::uint8_t(r), 0xb1 },
        max_stack);
    return g.bytes();
}

TEST(RewriteLoad, FoldedConstantRunsAndTheDivisionStillThrows)
{
    // Folding may change the bytes but not the outcome, so both settings share all the checks
    // after the run.
    for (const bool fold : { true, false }) {
        auto vm = test::make_vm({ { "Folds.class", folds_class() } });
        vm->fold_constants = fold;
        ClassIndex c = test::must_load(*vm, "Folds");
        const std::vector<std::uint8_t>& k = find(*vm, c, "k").method->code->code;
        // The folded form is still eight bytes long: the first six are replaced and the tail 68 ac
        // stays where it was.
        EXPECT_EQ(test::hex(k), fold ? "fd 07 00 0f 42 40 68 ac" : "11 03 e8 11 03 e8 68 ac");
        EXPECT_EQ(test::hex(find(*vm, c, "k").info->code->code), "11 03 e8 11 03 e8 68 ac");
        // Expected unchanged under both settings: a division by zero has no constant result, so it
        // must be left to throw at run time.
        EXPECT_EQ(test::hex(find(*vm, c, "z").method->code->code), "04 03 6c ac");

        ASSERT_TRUE(vm->start_main("Folds", {}));
        auto done = vm->run_to_completion(std::chrono::seconds(20));
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error().kind, VmError::Uncaught);
        EXPECT_NE(vm->take_console().find("java.lang.ArithmeticException"), std::string::npos);
        EXPECT_EQ(vm->classes[c].statics[0].as_int(), 1000000);
    }
}

// Every class of the built-in library, rewritten as the loader does it:
// code the interpreter's check accepts as read must stay acceptable.
TEST(RewriteLoad, LibraryCodeStaysSoundAfterRewriting)
{
    auto vm = test::make_vm();
    // Both switches are forced on so that the environment cannot quietly turn this into a test of
    // unchanged code.
    vm->scan_loops = true;
    vm->fold_constants = true;
    std::size_t methods = 0;
    for (const std::string& entry : vm->class_path.system.front().entry_names()) {
        if (!entry.ends_with(".class"))
            continue;
        // Drops the six characters of ".class", so "java/lang/Object.class" is loaded as
        // "java/lang/Object".
        auto c = vm->load_class(std::string_view(entry).substr(0, entry.size() - 6));
        ASSERT_TRUE(c) << entry << ": " << c.error().debug();
        // Fetched anew after each load, since loading a class may add entries to vm->classes.
        const RtClass& cls = vm->classes[*c];
        const std::size_t pool = cls.class_file->constant_pool.size();
        for (std::size_t k = 0; k < cls.methods.size(); ++k) {
            const RtMethod& m = *cls.methods[k];
            // Methods without a body, such as abstract and native ones, have no code to rewrite
            // and are skipped.
            const auto& read = cls.class_file->methods[k].code;
            if (!read)
                continue;
            ++methods;
            ASSERT_TRUE(m.code);
            EXPECT_EQ(m.code->code.size(), read->code.size());
            // check_code returns nullopt for code it accepts. Code already refused as read is left
            // out, so a failure here can be blamed on the rewrite.
            if (!interp::check_code(*read, pool)) {
                EXPECT_EQ(interp::check_code(*m.code, pool), std::nullopt) << cls.name << "." << m.name;
            }
        }
    }
    // Keeps the test from passing on nothing, for instance if the library's entry list came back
    // empty.
    EXPECT_GT(methods, 100u);
}

} // namespace
} // namespace zrv
