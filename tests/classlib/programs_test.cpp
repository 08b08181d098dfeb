// Java programs that exercise the core java.lang classes, run on the VM over
// the embedded class library; each program's console text must equal its
// expected file (expected/<Program>.txt). The texts follow the library's own
// rules where they differ from Java SE (messages, thread naming, trace form).
//
// Stack lines of library frames ("\tat java." ...) are dropped before the
// comparison, so that edits of the library's sources do not move them; the
// program's own frames stay.
//
// While a native the program needs is still a placeholder of the registry,
// the run ends in the internal fault "native not built: <key>"; the test then
// reports itself skipped with that key instead of failing.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/fault.h"
#include "vm/mod.h"

namespace zrv {
namespace {

using Files = std::map<std::string, std::vector<std::uint8_t>>;

void add_tree(Files& files, std::filesystem::path const& root)
{
    for (auto const& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().lexically_relative(root).generic_string()]
            = std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
}

std::string read_text(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string without_library_frames(std::string const& text)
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

struct Outcome {
    std::string console;
    std::optional<std::int32_t> exit_status;
};

enum class Build { Javac, EcjArchive };

class ClasslibPrograms : public ::testing::TestWithParam<std::tuple<const char*, Build>> {};

TEST_P(ClasslibPrograms, PrintsTheExpectedText)
{
    std::string program = std::get<0>(GetParam());
    ClassPath class_path;
    if (std::get<1>(GetParam()) == Build::Javac) {
        Files files;
        add_tree(files, ZRV_BINARY_DIR "/tests/classlib/programs");
        add_tree(files, ZRV_SOURCE_DIR "/tests/classlib/resources");
        class_path.add_files(std::move(files));
    } else {
        std::string jar = read_text(ZRV_BINARY_DIR "/tests/classlib/programs-cldc.jar");
        auto added = class_path.add_jar(std::vector<std::uint8_t>(jar.begin(), jar.end()));
        ASSERT_TRUE(added) << added.error();
    }
    auto vm = Vm::create(std::move(class_path));
    ASSERT_TRUE(vm) << vm.error().text();

    Outcome run;
    try {
        auto started = (*vm)->start_main(program, {});
        ASSERT_TRUE(started) << started.error().text();
        auto finished = (*vm)->run_to_completion(std::chrono::seconds(20));
        run.console = (*vm)->take_console();
        run.exit_status = (*vm)->exit_status;
        ASSERT_TRUE(finished) << finished.error().text() << "\nconsole:\n" << run.console;
    } catch (InternalFault const& fault) {
        if (std::string_view(fault.what()).starts_with("native not built: "))
            GTEST_SKIP() << fault.what();
        throw;
    }
    std::string expected = read_text(ZRV_SOURCE_DIR "/tests/classlib/expected/" + program + ".txt");
    EXPECT_EQ(without_library_frames(run.console), expected);
    if (program == "ExitProgram") {
        EXPECT_EQ(run.exit_status, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Lang, ClasslibPrograms,
                         ::testing::Combine(::testing::Values("ObjectsProgram", "ExitProgram", "ThreadsProgram",
                                                              "ThrowablesProgram", "StringsProgram", "BuildersProgram"),
                                            ::testing::Values(Build::Javac, Build::EcjArchive)),
                         [](auto const& info) {
                             return std::string(std::get<0>(info.param))
                                    + (std::get<1>(info.param) == Build::Javac ? "_javac" : "_ecj");
                         });

}
}
