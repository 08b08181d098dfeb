// Java programs (runner): every Java test program suite, run on our VM over
// the built-in class library, each program's console compared with its
// expected text.
//
// PROGRAMS is the one table of programs: suite, main class, where the
// expected text comes from and, for a program we knowingly fail, why. Where
// the behaviour is Java SE's, the expected text is what OpenJDK prints for
// the same sources, produced here (openjdk.h), so it cannot fall behind its
// program; texts that follow the library's own rules (its messages, its
// float digits, machine-specific lines) were checked by hand and are files
// in the suite's expected/ folder.
//
// Each program runs once per build of its suite (javac's class-file version
// 52, ecj's preverified CLDC 1.1 form). Programs about timers run on a
// stepped clock: whenever every thread waits, the clock jumps to the
// earliest wake time, and currentTimeMillis follows it, so their logs of
// when each task ran are exact however slowly the machine runs them. A failing program is reported as a
// new failure; a known failure is reported skipped with its reason while it
// fails, and as newly passing, a failure, once it passes, so that its reason
// is taken out of the table.
//
// A native a program needs that is still a placeholder of the registry ends
// the run in the internal fault "native not built: <key>", which fails the
// test like any other fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/sanitizer.h"
#include "tests/java/runner/openjdk.h"
#include "tests/java/vm/harness.h"
#include "tests/support/files.h"
#include "vm/mod.h"

namespace zrv::test {
namespace {

enum class Expected : std::uint8_t {
    OpenJdk, // what OpenJDK prints for the program
    File,    // expected/<Program>.txt, checked by hand
};

enum class ClassForm : std::uint8_t {
    Directories,
    Archive,
    // Directories joined to the library's own sources, for programs that sit
    // in the library's packages to reach what is package-private there; a
    // game's classes may not add to those packages.
    LibraryDirectories,
};

struct Build {
    const char* name;
    ClassForm form;
    // Below the build tree: class directories, or the one archive.
    const char* classes;
    // Below the source tree: a further directory of resources, or null.
    const char* resources = nullptr;
};

enum class LibraryFrames : std::uint8_t { Kept, Dropped };
enum class OutNatives : std::uint8_t { Unbound, Bound };

struct Suite {
    const char* name;
    const char* expected_dir; // below the source tree: the hand-checked texts
    const char* jdk_classes;  // below the build tree: the sources compiled against the JDK
    std::vector<Build> builds;
    // Stack lines of library frames ("\tat java." ...) dropped before the
    // comparison, so that edits of the library's sources do not move them.
    LibraryFrames library_frames = LibraryFrames::Kept;
    // The programs print through the natives of their class Out (harness.h).
    OutNatives out = OutNatives::Unbound;
};

Build javac_classes(const char* dir) { return { "javac", ClassForm::Directories, dir }; }

const std::vector<Suite>& suites()
{
    static const std::vector<Suite> all = {
        { "classlib", "tests/classlib/expected", nullptr,
            { { "javac", ClassForm::Directories, "tests/classlib/programs", "tests/classlib/resources" },
                { "ecj", ClassForm::Archive, "tests/classlib/programs-cldc.jar" } },
            LibraryFrames::Dropped },
        { "collections", "tests/java/collections/expected", "tests/java/collections/classes-jdk",
            { javac_classes("tests/java/collections/classes"),
                { "ecj", ClassForm::Directories, "tests/java/collections/classes-cldc" } } },
        { "conformance", nullptr, "tests/java/conformance/classes-jdk",
            { javac_classes("tests/java/conformance/classes") } },
        { "linked", nullptr, "tests/java/linked/classes-jdk",
            { { "jdk", ClassForm::Directories, "tests/java/linked/classes-jdk" } } },
        { "natives", "tests/java/natives/expected", "tests/java/natives/classes-jdk",
            { javac_classes("tests/java/natives/classes") } },
        { "net", "tests/java/net/expected", "tests/java/net/classes-jdk",
            { javac_classes("tests/java/net/classes"),
                { "ecj", ClassForm::Directories, "tests/java/net/classes-cldc" } } },
        { "screens", "tests/java/screens/expected", nullptr,
            { { "javac", ClassForm::LibraryDirectories, "tests/java/screens/classes" },
                { "ecj", ClassForm::LibraryDirectories, "tests/java/screens/classes-cldc" } } },
        { "threads", "tests/java/threads/expected", "tests/java/threads/classes-jdk",
            { javac_classes("tests/java/threads/classes") } },
        { "utilities", "tests/java/utilities/expected", "tests/java/utilities/classes-jdk",
            { javac_classes("tests/java/utilities/classes"),
                { "ecj", ClassForm::Directories, "tests/java/utilities/classes-cldc" } } },
        { "vm", nullptr, "tests/java/vm/classes-jdk",
            { javac_classes("tests/java/vm/classes") }, LibraryFrames::Kept, OutNatives::Bound },
    };
    return all;
}

enum class Clock : std::uint8_t { Real, Stepped };

struct Program {
    const char* suite;
    const char* name;
    Expected expected;
    const char* known_failure = nullptr; // why we knowingly fail it
    std::optional<std::int32_t> exit_status = std::nullopt;
    Clock clock = Clock::Real;
};

const Program PROGRAMS[] = {
    // The core java.lang classes, with the library's own messages, thread
    // names and trace form.
    { "classlib", "ObjectsProgram", Expected::File },
    { "classlib", "ExitProgram", Expected::File, nullptr, 3 },
    { "classlib", "ThreadsProgram", Expected::File },
    { "classlib", "ThrowablesProgram", Expected::File },
    { "classlib", "StringsProgram", Expected::File },
    { "classlib", "BuildersProgram", Expected::File },

    // Collections, streams and buffers.
    { "collections", "CollectionOrder", Expected::OpenJdk },
    { "collections", "CollectionsApi", Expected::OpenJdk },
    { "collections", "CollectionRules", Expected::File }, // the library's own rules
    { "collections", "StreamsRoundTrip", Expected::OpenJdk },
    { "collections", "BufferTable", Expected::OpenJdk },
    { "collections", "IoRules", Expected::File }, // the library's own rules
    { "collections", "HashtableOps", Expected::OpenJdk },

    // Programs written like ordinary Java exercises and small games.
    { "conformance", "TextBuilding", Expected::OpenJdk },
    { "conformance", "Numbers", Expected::OpenJdk },
    { "conformance", "Chars", Expected::OpenJdk },
    { "conformance", "ArrayWork", Expected::OpenJdk },
    { "conformance", "Shapes", Expected::OpenJdk },
    { "conformance", "InitOrder", Expected::OpenJdk },
    { "conformance", "Failures", Expected::OpenJdk },
    { "conformance", "Enums", Expected::OpenJdk },
    { "conformance", "Boxing", Expected::OpenJdk },
    { "conformance", "Inventory", Expected::OpenJdk },
    { "conformance", "BitsAndLoops", Expected::OpenJdk },
    { "conformance", "Puzzles", Expected::OpenJdk },
    { "conformance", "GameLoop", Expected::OpenJdk },
    { "conformance", "Workers", Expected::OpenJdk },
    { "conformance", "Language", Expected::OpenJdk },
    { "conformance", "Formatting", Expected::OpenJdk },
    { "conformance", "Ledger", Expected::OpenJdk },
    { "conformance", "Churn", Expected::OpenJdk },
    { "conformance", "Scheduler", Expected::OpenJdk },
    { "conformance", "BigTable", Expected::OpenJdk },
    { "conformance", "EdgeCalls", Expected::OpenJdk },
    { "conformance", "Guards", Expected::OpenJdk },
    { "conformance", "Cards", Expected::OpenJdk },
    { "conformance", "LazyInit", Expected::OpenJdk },
    { "conformance", "Physics", Expected::OpenJdk },
    { "conformance", "MathCalls", Expected::OpenJdk },
    { "conformance", "IntCompares", Expected::OpenJdk },
    { "conformance", "ConstantOperands", Expected::OpenJdk },
    { "conformance", "CompoundStores", Expected::OpenJdk },
    { "conformance", "RealOperands", Expected::OpenJdk },
    { "conformance", "PoolOperands", Expected::OpenJdk },
    { "conformance", "ElementLoads", Expected::OpenJdk },
    { "conformance", "LeafCalls", Expected::OpenJdk },
    { "conformance", "NestedLeafCalls", Expected::OpenJdk },
    { "conformance", "ValueStores", Expected::OpenJdk },
    { "conformance", "Products", Expected::OpenJdk },
    { "conformance", "FieldSums", Expected::OpenJdk },
    { "conformance", "StaticReads", Expected::OpenJdk },

    // The java.lang natives and the number, character and formatting
    // classes. The *Rules programs follow the library's own rules (shortest
    // float digits, its messages, charsets and formatter).
    { "natives", "NumberText", Expected::OpenJdk },
    { "natives", "Integers", Expected::OpenJdk },
    { "natives", "Text", Expected::OpenJdk },
    { "natives", "Objects", Expected::OpenJdk },
    { "natives", "NumberRules", Expected::File },
    { "natives", "TextRules", Expected::File },
    { "natives", "FormatRules", Expected::File },
    { "natives", "RuntimeRules", Expected::File },
    // Reflection: the argument conversions as Java SE's, the rest by the
    // library's own rules (unwrapped target exceptions, its texts).
    { "natives", "ReflectWidening", Expected::OpenJdk },
    { "natives", "ReflectRules", Expected::File },
    // Big integers: the Java SE table, and the library's own rules (its
    // parse grammar, the size caps).
    { "natives", "BigTable", Expected::OpenJdk },
    { "natives", "BigRules", Expected::File },
    // Digests, MACs, ciphers and random bytes: published known-answer
    // vectors and Java SE's errors, then the library's own rules.
    { "natives", "CryptoVectors", Expected::OpenJdk },
    { "natives", "CryptoRules", Expected::File },

    // Code compiled against the JDK, bound by its descriptors.
    { "linked", "TypedCompare", Expected::OpenJdk },

    // Several threads: wait/notify, join, monitor contention, interrupts.
    { "threads", "ProducerConsumer", Expected::OpenJdk },
    { "threads", "Join", Expected::OpenJdk },
    { "threads", "Contention", Expected::OpenJdk },
    // OpenJDK's text but for one line: an interrupted sleep carries no
    // message here.
    { "threads", "ThreadStates", Expected::File },

    // URLs, addresses and the connection settings: Java SE's parts of
    // well-formed URLs, then the library's own rules (only http and https,
    // no look-up, control characters refused).
    { "net", "UrlTable", Expected::OpenJdk },
    { "net", "NetAddressRules", Expected::File },

    // The high-level screens: the objects' own rules, and the measures,
    // layout and soft keys of the screens at the era's screen sizes.
    { "screens", "ScreenModel", Expected::File },
    { "screens", "javax.microedition.lcdui.ScreenLayoutProbe", Expected::File },
    { "screens", "javax.microedition.lcdui.HostScreenProbe", Expected::File },

    // Random numbers, timers, dates, regular expressions, Scanner, Base64,
    // LocalTime and TimeUnit. The *Rules programs follow the library's own
    // rules (its syntax-error texts, fixed zones, messages).
    { "utilities", "RandomSequence", Expected::OpenJdk },
    { "utilities", "TimerCounts", Expected::File, nullptr, std::nullopt, Clock::Stepped },
    { "utilities", "RegexTable", Expected::OpenJdk },
    { "utilities", "RegexRules", Expected::File },
    { "utilities", "DateRules", Expected::File },
    { "utilities", "TextUtilities", Expected::OpenJdk },
    { "utilities", "TextRules", Expected::File },
    { "utilities", "TimeClasses", Expected::OpenJdk },
    { "utilities", "TimeRules", Expected::File },
    { "utilities", "UriRules", Expected::File },
    { "utilities", "DesktopRules", Expected::File },

    // The instruction set, class initialisation, dispatch and exceptions.
    { "vm", "Arith", Expected::OpenJdk },
    { "vm", "Control", Expected::OpenJdk },
    { "vm", "Exceptions", Expected::OpenJdk },
    { "vm", "ClassInit", Expected::OpenJdk },
    { "vm", "Dispatch", Expected::OpenJdk },
    { "vm", "Arrays", Expected::OpenJdk },
    { "vm", "Monitors", Expected::OpenJdk },
    { "vm", "Deep", Expected::OpenJdk },
    { "vm", "Uncaught", Expected::OpenJdk },
    { "vm", "Rewrites", Expected::OpenJdk },
    { "vm", "Sites", Expected::OpenJdk },
};

const Suite& suite_of(const Program& p)
{
    for (const Suite& s : suites())
        if (std::string_view(s.name) == p.suite)
            return s;
    internal_fault(std::string("no suite ") + p.suite);
}

struct Case {
    const Program* program;
    const Build* build;
};

// How test listings name a case.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.program->suite << " " << c.program->name << " (" << c.build->name << ")";
}

std::vector<Case> all_cases()
{
    std::vector<Case> cases;
    for (const Program& p : PROGRAMS)
        for (const Build& b : suite_of(p).builds)
            cases.push_back({ &p, &b });
    return cases;
}

std::string without_library_frames(const std::string& text)
{
    std::istringstream lines(text);
    std::string line, kept;
    while (std::getline(lines, line)) {
        if (line.starts_with("\tat java.") || line.starts_with("\tat javax.") || line.starts_with("\tat zrv."))
            continue;
        kept += line + "\n";
    }
    return kept;
}

ClassPath class_path_of(const Build& build)
{
    const std::string classes = std::string(ZRV_BINARY_DIR "/") + build.classes;
    ClassPath class_path;
    if (build.form == ClassForm::Archive) {
        const std::string jar = read_text(classes);
        auto added = class_path.add_jar(std::vector<std::uint8_t>(jar.begin(), jar.end()));
        if (!added)
            internal_fault("cannot read " + classes + ": " + added.error());
    } else if (build.form == ClassForm::LibraryDirectories) {
        class_path.system.push_back(Source::files(read_dir(classes)));
    } else {
        class_path.add_files(read_dir(classes));
    }
    if (build.resources)
        class_path.add_files(read_dir(std::string(ZRV_SOURCE_DIR "/") + build.resources));
    return class_path;
}

struct Outcome {
    std::string console;
    std::optional<VmError> error; // none after a normal end
    std::optional<std::int32_t> exit_status;
    std::size_t monitors_held = 0;
};

// Runs the VM to its end on a clock that starts one hour past its epoch
// and moves only when every thread waits.
zrv::Expected<void, VmError> run_stepped(Vm& vm, std::chrono::seconds real_limit)
{
    Instant now = Instant {} + std::chrono::hours(1);
    vm.clock = [&now] { return now; };
    const auto deadline = std::chrono::steady_clock::now() + real_limit;
    for (;;) {
        SliceOutcome outcome = vm.run_slice();
        if (outcome.kind == SliceOutcome::Idle)
            break;
        if (outcome.kind == SliceOutcome::WakeAt && outcome.at)
            now = std::max(now, *outcome.at);
        if (std::chrono::steady_clock::now() >= deadline) {
            vm.clock = nullptr;
            return unexpected(VmError { VmError::Timeout, {} });
        }
    }
    vm.clock = nullptr;
    return {};
}

// Only a hang guard. Programs that spend the regular-expression step
// budget run several seconds in a release build, ten times that in GCC's
// unoptimised sanitizer build and longer still in clang's, whose code also
// carries the fuzzers' coverage counters.
#if defined(ZRV_ADDRESS_SANITIZER)
constexpr std::chrono::seconds HANG_GUARD { 1200 };
#else
constexpr std::chrono::seconds HANG_GUARD { 60 };
#endif

Outcome run_on_vm(const Suite& suite, const Build& build, const Program& program)
{
    Outcome r;
    auto vm = Vm::create(class_path_of(build));
    if (!vm) {
        r.error = vm.error();
        return r;
    }
    if (suite.out == OutNatives::Bound)
        bind_out(**vm);
    auto started = (*vm)->start_main(program.name, {});
    if (!started) {
        r.error = started.error();
        return r;
    }
    auto finished = program.clock == Clock::Stepped ? run_stepped(**vm, HANG_GUARD)
                                                    : (*vm)->run_to_completion(HANG_GUARD);
    if (!finished)
        r.error = finished.error();
    r.console = (*vm)->take_console();
    r.exit_status = (*vm)->exit_status;
    r.monitors_held = (*vm)->monitors.size();
    return r;
}

std::string expected_text(const Suite& suite, const Program& program)
{
    if (program.expected == Expected::OpenJdk)
        return openjdk_console(std::string(ZRV_BINARY_DIR "/") + suite.jdk_classes, program.name);
    return read_text(std::string(ZRV_SOURCE_DIR "/") + suite.expected_dir + "/" + program.name + ".txt");
}

// Everything that differs from the expectation, or empty.
std::string differences(const Program& program, const std::string& expected, const Outcome& r)
{
    std::ostringstream out;
    if (r.console != expected)
        out << "console:\n" << r.console << "\nexpected:\n" << expected << "\n";
    // An uncaught exception in main ends the run with that error; its report
    // is part of the expected text.
    const bool uncaught = expected.find("Exception in thread \"main\"") != std::string::npos;
    if (uncaught && !(r.error && r.error->kind == VmError::Uncaught))
        out << "the run did not end in an uncaught exception\n";
    if (!uncaught && r.error)
        out << "the run failed: " << r.error->text() << "\n";
    if (!r.error && r.monitors_held != 0)
        out << r.monitors_held << " monitors still held after the run\n";
    if (program.exit_status && r.exit_status != program.exit_status)
        out << "exit status " << (r.exit_status ? std::to_string(*r.exit_status) : "none") << ", expected "
            << *program.exit_status << "\n";
    return out.str();
}

class JavaPrograms : public ::testing::TestWithParam<Case> {};

TEST_P(JavaPrograms, PrintTheExpectedText)
{
    const Program& program = *GetParam().program;
    const Suite& suite = suite_of(program);
    Outcome r = run_on_vm(suite, *GetParam().build, program);
    if (suite.library_frames == LibraryFrames::Dropped)
        r.console = without_library_frames(r.console);
    const std::string failed = differences(program, expected_text(suite, program), r);
    if (program.known_failure) {
        if (failed.empty())
            FAIL() << "newly passing: " << program.name << " is a known failure in the table but now passes; "
                   << "take its reason out";
        GTEST_SKIP() << "known failure: " << program.known_failure;
    }
    EXPECT_TRUE(failed.empty()) << "new failure: " << suite.name << " " << program.name << "\n" << failed;
}

INSTANTIATE_TEST_SUITE_P(Programs, JavaPrograms, ::testing::ValuesIn(all_cases()),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name = std::string(info.param.program->suite) + "_" + info.param.program->name + "_"
                           + info.param.build->name;
        // A program inside a package is named with dots, which test names cannot hold.
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

} // namespace
} // namespace zrv::test
