// java.util utility programs run on the VM over the embedded class library;
// each program's console must equal expected/<Program>.txt.
//
// Programs about timers run on a stepped clock: whenever every thread
// waits, the clock jumps to the earliest wake time, and the wall clock of
// currentTimeMillis follows it. Their logs of when each task ran are then
// exact, however slowly the machine runs the program.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

#include "tests/support/files.h"
#include "vm/mod.h"

namespace zrv {
namespace {

using namespace std::chrono_literals;

std::string read_text(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

enum class Build { Javac, EcjCldc };
enum class Clock { Real, Stepped };

struct Program {
    const char* name;
    Clock clock;
};

constexpr Program PROGRAMS[] = {
    { "RandomSequence", Clock::Real }, // OpenJDK's values for the same seeds
    { "TimerCounts", Clock::Stepped }, // fixed rate against fixed delay, task failures, cancel
    { "RegexTable", Clock::Real },     // OpenJDK's results for matches, find, split and replace
    { "RegexRules", Clock::Real },     // syntax errors, unsupported syntax, loop guards, step limit
    { "DateRules", Clock::Real },      // Calendar fields at the epoch and month ends, set and add
    { "TextUtilities", Clock::Real },  // OpenJDK's Scanner tokens and lines, Base64 both ways
    { "TextRules", Clock::Real },      // Scanner and Base64 texts of the library's own
    { "TimeClasses", Clock::Real },    // OpenJDK's LocalTime and TimeUnit
    { "TimeRules", Clock::Real },      // LocalTime.parse failures
};

// Steps the VM to its end; the stepped clock starts at one hour past its epoch.
Expected<void, VmError> run_stepped(Vm& vm, std::chrono::seconds real_limit)
{
    Instant now = Instant {} + 1h;
    vm.clock = [&now] { return now; };
    auto deadline = std::chrono::steady_clock::now() + real_limit;
    for (;;) {
        SliceOutcome outcome = vm.run_slice();
        if (outcome.kind == SliceOutcome::Idle)
            break;
        if (outcome.kind == SliceOutcome::WakeAt && outcome.at)
            now = std::max(now, *outcome.at);
        if (std::chrono::steady_clock::now() >= deadline)
            return unexpected(VmError { VmError::Timeout, {} });
    }
    vm.clock = nullptr;
    return {};
}

class UtilityPrograms : public ::testing::TestWithParam<std::tuple<Program, Build>> {};

TEST_P(UtilityPrograms, PrintTheExpectedText)
{
    const Program program = std::get<0>(GetParam());
    const std::string dir = std::get<1>(GetParam()) == Build::Javac ? "classes" : "classes-cldc";
    ClassPath class_path;
    class_path.add_files(test::read_dir(ZRV_BINARY_DIR "/tests/java/utilities/" + dir));
    auto vm = Vm::create(std::move(class_path));
    ASSERT_TRUE(vm) << vm.error().text();

    auto started = (*vm)->start_main(program.name, {});
    ASSERT_TRUE(started) << started.error().text();
    auto finished = program.clock == Clock::Stepped ? run_stepped(**vm, 60s) : (*vm)->run_to_completion(60s);
    std::string console = (*vm)->take_console();
    ASSERT_TRUE(finished) << finished.error().text() << "\nconsole:\n" << console;
    EXPECT_EQ(console, read_text(ZRV_SOURCE_DIR "/tests/java/utilities/expected/" + std::string(program.name) + ".txt"));
}

INSTANTIATE_TEST_SUITE_P(Classlib, UtilityPrograms,
    ::testing::Combine(::testing::ValuesIn(PROGRAMS), ::testing::Values(Build::Javac, Build::EcjCldc)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name)
               + (std::get<1>(info.param) == Build::Javac ? "_javac" : "_ecj");
    });

} // namespace
} // namespace zrv
