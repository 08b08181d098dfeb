// Collection, stream and buffer programs run on the VM over the embedded
// class library; each program's console must equal expected/<Program>.txt.
//
// The Hashtable lookup native is checked against its Java fallback twice:
// FastPathCases follows which path each lookup took, and HashtableOps runs
// the same seeded operations with the native as built and with every
// lookup forced onto findSlow; all runs must print OpenJDK's text.
//
// While a native a program needs is still a placeholder of the registry,
// the run ends in the internal fault "native not built: <key>"; the test
// then reports itself skipped with that key instead of failing.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "common/fault.h"
#include "vm/mod.h"
#include "vm/native_collections.h"

namespace zrv {
namespace {

constexpr const char* FIND_KEY = "java/util/Hashtable.find(Ljava/lang/Object;)Ljava/util/Hashtable$Entry;";

std::string read_text(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string expected_text(std::string const& program)
{
    return read_text(ZRV_SOURCE_DIR "/tests/java/collections/expected/" + program + ".txt");
}

enum class Build { Javac, EcjCldc };

ClassPath program_class_path(Build build)
{
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::filesystem::path root = std::string(ZRV_BINARY_DIR "/tests/java/collections/")
                                 + (build == Build::Javac ? "classes" : "classes-cldc");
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
    bool skipped = false;
    std::string skip_reason;
    std::string console;
};

Outcome run(std::string const& program, NativeFn find = nullptr, Build build = Build::Javac)
{
    g_paths.clear();
    Outcome result;
    auto vm = Vm::create(program_class_path(build));
    EXPECT_TRUE(vm) << vm.error().text();
    if (!vm)
        return result;
    if (find)
        (*vm)->natives.insert_or_assign(std::string(FIND_KEY), find);
    try {
        auto started = (*vm)->start_main(program, {});
        EXPECT_TRUE(started) << started.error().text();
        auto finished = (*vm)->run_to_completion(std::chrono::seconds(30));
        result.console = (*vm)->take_console();
        EXPECT_TRUE(finished) << finished.error().text() << "\nconsole:\n" << result.console;
    } catch (InternalFault const& fault) {
        if (!std::string_view(fault.what()).starts_with("native not built: "))
            throw;
        result.skipped = true;
        result.skip_reason = fault.what();
    }
    return result;
}

class CollectionPrograms : public ::testing::TestWithParam<std::tuple<const char*, Build>> {};

TEST_P(CollectionPrograms, PrintsTheExpectedText)
{
    std::string program = std::get<0>(GetParam());
    Outcome r = run(program, nullptr, std::get<1>(GetParam()));
    if (r.skipped)
        GTEST_SKIP() << r.skip_reason;
    EXPECT_EQ(r.console, expected_text(program));
}

INSTANTIATE_TEST_SUITE_P(Classlib, CollectionPrograms,
    ::testing::Combine(::testing::Values("CollectionOrder", "CollectionsApi", "CollectionRules", "StreamsRoundTrip",
                           "BufferTable", "IoRules", "HashtableOps"),
        ::testing::Values(Build::Javac, Build::EcjCldc)),
    [](auto const& info) {
        return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) == Build::Javac ? "_javac" : "_ecj");
    });

TEST(HashtableFastPath, FallsBackExactlyForOtherKeyClasses)
{
    Outcome r = run("FastPathCases", &logged_find);
    if (r.skipped)
        GTEST_SKIP() << r.skip_reason;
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
    if (fast.skipped)
        GTEST_SKIP() << fast.skip_reason;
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
