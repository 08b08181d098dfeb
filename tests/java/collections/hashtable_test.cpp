// collections tests: the Hashtable lookup native against its Java fallback,
// over programs of src/ run on the VM with the embedded class library.
//
// FastPathCases follows which path each lookup took, and HashtableOps runs
// the same seeded operations with the native as built and with every lookup
// forced onto findSlow; all runs must print OpenJDK's text.
//
// A native a program needs that is still a placeholder of the registry ends
// the run in the internal fault "native not built: <key>", which fails the
// test like any other fault.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/fault.h"
#include "tests/java/runner/openjdk.h"
#include "vm/mod.h"
#include "vm/native_collections.h"

namespace zrv {
namespace {

constexpr const char* FIND_KEY = "java/util/Hashtable.find(Ljava/lang/Object;)Ljava/util/Hashtable$Entry;";

std::string expected_text(std::string const& program)
{
    return test::openjdk_console(ZRV_BINARY_DIR "/tests/java/collections/classes-jdk", program);
}

ClassPath program_class_path()
{
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::filesystem::path root = ZRV_BINARY_DIR "/tests/java/collections/classes";
    for (auto const& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().lexically_relative(root).generic_string()]
            = std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    ClassPath class_path;
    class_path.add_files(std::move(files));
    return class_path;
}

// How each Hashtable lookup of a run was answered, in call order: 'F' by
// the native itself, 'S' by handing it to findSlow.
std::string g_paths;

NResult logged_find(Vm& vm, Ctx& ctx, std::span<const Value> args)
{
    NResult r = native::hashtable_find(vm, ctx, args);
    if (r.kind == NResult::Kind::Call)
        g_paths += 'S';
    else if (r.kind == NResult::Kind::Return)
        g_paths += 'F';
    return r;
}

// Every lookup through the Java fallback, as the native does for a key it
// does not handle.
NResult slow_find(Vm& vm, Ctx&, std::span<const Value> args)
{
    g_paths += 'S';
    ClassIndex c = vm.heap.get(args[0].reference()).class_index;
    RtMethod* slow = vm.find_method(c, vm.nd("findSlow", "(Ljava/lang/Object;)Ljava/util/Hashtable$Entry;"));
    if (!slow)
        internal_fault("no findSlow");
    return NResult::call_method(slow, { args[0], args[1] });
}

struct Outcome {
    std::string console;
};

Outcome run(std::string const& program, NativeFn find)
{
    g_paths.clear();
    Outcome result;
    auto vm = Vm::create(program_class_path());
    EXPECT_TRUE(vm) << vm.error().text();
    if (!vm)
        return result;
    if (find)
        (*vm)->natives.insert_or_assign(std::string(FIND_KEY), find);
    auto started = (*vm)->start_main(program, {});
    EXPECT_TRUE(started) << started.error().text();
    // Only a hang guard: the collect-every-slice run under the sanitizers
    // takes tens of seconds on a busy machine.
    auto finished = (*vm)->run_to_completion(std::chrono::seconds(120));
    result.console = (*vm)->take_console();
    EXPECT_TRUE(finished) << finished.error().text() << "\nconsole:\n" << result.console;
    return result;
}

TEST(HashtableFastPath, FallsBackExactlyForOtherKeyClasses)
{
    Outcome r = run("FastPathCases", &logged_find);
    EXPECT_EQ(r.console, expected_text("FastPathCases"));
    // Puts and gets of String and Integer keys, then a key of the program's
    // own class, then String and Integer lookups that meet such a key with
    // their hash in their bucket.
    EXPECT_EQ(g_paths, "FFFFFFFSSSFSSSSFF");
}

TEST(HashtableFastPath, AnswersAsTheJavaFallbackOnRandomOperations)
{
    std::string expected = expected_text("HashtableOps");

    Outcome fast = run("HashtableOps", &logged_find);
    std::string fast_paths = g_paths;
    EXPECT_EQ(fast.console, expected);

    Outcome slow = run("HashtableOps", &slow_find);
    std::string slow_paths = g_paths;
    EXPECT_EQ(slow.console, expected);
    EXPECT_EQ(fast.console, slow.console);

    // Both paths really ran: the native answered most lookups itself and
    // handed the rest on; the forced run made as many lookups, all in Java.
    auto count = [](std::string const& s, char c) { return std::count(s.begin(), s.end(), c); };
    EXPECT_GT(count(fast_paths, 'F'), 1000);
    EXPECT_GT(count(fast_paths, 'S'), 100);
    EXPECT_EQ(slow_paths.size(), fast_paths.size());
    EXPECT_EQ(count(slow_paths, 'F'), 0);
}

} // namespace
} // namespace zrv
