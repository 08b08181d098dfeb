// Programs in the style of algorithm exercises and game logic, run on the VM
// over the built-in class library; each console must equal expected/<Program>.txt,
// what OpenJDK printed for the same program (regenerate.sh).
//
// known-failures.txt names the programs we knowingly fail and why: such a
// program is reported skipped with its reason while it still fails, and as a
// failure once it passes, so the list only ever shrinks.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "vm/mod.h"

namespace zrv {
namespace {

const std::filesystem::path SUITE = ZRV_SOURCE_DIR "/tests/java/conformance";

std::string read_text(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Program name to reason, from the lines "Name: reason" (# starts a comment).
std::map<std::string, std::string> known_failures()
{
    std::map<std::string, std::string> known;
    std::ifstream in(SUITE / "known-failures.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        auto colon = line.find(':');
        std::string name = line.substr(0, colon);
        std::string reason = colon == std::string::npos ? "" : line.substr(colon + 1);
        while (!reason.empty() && reason.front() == ' ')
            reason.erase(0, 1);
        known.emplace(name, reason);
    }
    return known;
}

ClassPath program_class_path()
{
    const std::filesystem::path root = ZRV_BINARY_DIR "/tests/java/conformance/classes";
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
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

struct Outcome {
    bool finished = false;
    std::string failure; // why the run did not end normally
    std::string console;
};

Outcome run(const std::string& program)
{
    Outcome r;
    auto vm = Vm::create(program_class_path());
    if (!vm) {
        r.failure = vm.error().text();
        return r;
    }
    auto started = (*vm)->start_main(program, {});
    if (!started) {
        r.failure = started.error().text();
        return r;
    }
    auto finished = (*vm)->run_to_completion(std::chrono::seconds(60));
    r.console = (*vm)->take_console();
    r.finished = bool(finished);
    if (!finished)
        r.failure = finished.error().text();
    return r;
}

class Conformance : public ::testing::TestWithParam<const char*> {};

TEST_P(Conformance, PrintsWhatOpenJdkPrinted)
{
    const std::string program = GetParam();
    const std::string expected = read_text(SUITE / "expected" / (program + ".txt"));
    const auto known = known_failures();
    Outcome r = run(program);
    const bool same = r.finished && r.console == expected;
    if (auto it = known.find(program); it != known.end()) {
        if (same)
            FAIL() << program << " now prints what OpenJDK printed: take it out of known-failures.txt";
        GTEST_SKIP() << "known failure: " << it->second;
    }
    EXPECT_TRUE(r.finished) << r.failure;
    EXPECT_EQ(r.console, expected);
}

INSTANTIATE_TEST_SUITE_P(Java, Conformance,
    ::testing::Values("TextBuilding", "Numbers", "Chars", "ArrayWork", "Shapes", "InitOrder", "Failures", "Enums",
        "Boxing", "Inventory", "BitsAndLoops", "Puzzles", "GameLoop", "Workers", "Language", "Formatting", "Ledger", "Churn", "Scheduler", "BigTable", "EdgeCalls", "Guards", "Cards", "LazyInit", "Physics"),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
} // namespace zrv
