// Java programs with several threads (wait/notify, join, monitor contention,
// interrupts and thread states) run on the VM over the built-in library; the
// console must equal the expected text, which OpenJDK produced for the same
// programs wherever the behaviour is Java SE's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "common/fault.h"
#include "vm/mod.h"

namespace zrv {
namespace {

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ThreadPrograms : public ::testing::TestWithParam<const char*> {};

TEST_P(ThreadPrograms, PrintTheExpectedText)
{
    const std::string program = GetParam();
    const std::filesystem::path classes = ZRV_BINARY_DIR "/tests/java/threads/classes";
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(classes))
        if (e.is_regular_file())
            files.emplace(e.path().lexically_relative(classes).generic_string(), read_bytes(e.path()));
    ClassPath class_path;
    class_path.add_files(std::move(files));
    auto vm = Vm::create(std::move(class_path));
    ASSERT_TRUE(vm) << vm.error().text();

    auto started = (*vm)->start_main(program, {});
    ASSERT_TRUE(started) << started.error().text();
    auto finished = (*vm)->run_to_completion(std::chrono::seconds(60));
    std::string console = (*vm)->take_console();
    ASSERT_TRUE(finished) << finished.error().text() << "\nconsole:\n" << console;

    auto expected = read_bytes(ZRV_SOURCE_DIR "/tests/java/threads/expected/" + program + ".txt");
    EXPECT_EQ(console, std::string(expected.begin(), expected.end()));
    EXPECT_TRUE((*vm)->monitors.empty()) << "every monitor was left";
}

INSTANTIATE_TEST_SUITE_P(Threads, ThreadPrograms,
    ::testing::Values("ProducerConsumer", "Join", "Contention", "ThreadStates"),
    [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace zrv
