// Java programs over the java.lang natives and the number, character and
// formatting classes, run on the VM with the built-in class library; each
// program's console must equal expected/<Program>.txt byte for byte. The
// texts of the programs whose behaviour matches Java SE were printed by
// OpenJDK (regenerate.sh); the others follow the library's own rules and
// were written out and checked by hand.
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

std::string read_text(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::map<std::string, std::vector<std::uint8_t>> class_files()
{
    const std::filesystem::path root = ZRV_BINARY_DIR "/tests/java/natives/classes";
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        std::string bytes = read_text(entry.path());
        files[entry.path().lexically_relative(root).generic_string()] =
            std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }
    return files;
}

class NativesProgram : public ::testing::TestWithParam<const char*> {};

TEST_P(NativesProgram, PrintsTheExpectedText)
{
    const std::string program = GetParam();
    ClassPath class_path;
    class_path.add_files(class_files());
    auto vm = Vm::create(std::move(class_path));
    ASSERT_TRUE(vm) << vm.error().text();

    auto started = (*vm)->start_main(program, {});
    ASSERT_TRUE(started) << started.error().text();
    auto finished = (*vm)->run_to_completion(std::chrono::seconds(60));
    std::string console = (*vm)->take_console();
    ASSERT_TRUE(finished) << finished.error().text() << "\nconsole:\n" << console;
    EXPECT_EQ(console, read_text(ZRV_SOURCE_DIR "/tests/java/natives/expected/" + program + ".txt"));
}

INSTANTIATE_TEST_SUITE_P(Lang, NativesProgram,
    ::testing::Values("NumberText", "Integers", "Text", "Objects", "NumberRules", "TextRules", "FormatRules",
        "RuntimeRules"),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
} // namespace zrv
