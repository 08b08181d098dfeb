// midp test support: Java programs run to their end on a fresh machine with
// a save-data folder (or none), and temporary folders for them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/files.h"
#include "vm/mod.h"

namespace zrv::test {

inline std::string read_text(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the program's main over the classes of a directory; answers its
// console. Failing to start or to end is a test failure.
inline std::string run_program(const std::string& classes, const std::optional<std::filesystem::path>& folder,
    const std::string& program, const std::vector<std::string>& arguments = {})
{
    ClassPath class_path;
    class_path.add_files(read_dir(classes));
    auto vm = Vm::create(std::move(class_path));
    if (!vm) {
        ADD_FAILURE() << vm.error().text();
        return {};
    }
    (*vm)->midp.stores.folder = folder;
    auto started = (*vm)->start_main(program, arguments);
    if (!started) {
        ADD_FAILURE() << started.error().text();
        return {};
    }
    auto finished = (*vm)->run_to_completion(std::chrono::seconds(60));
    std::string console = (*vm)->take_console();
    EXPECT_TRUE(finished) << program << ": " << finished.error().text() << "\nconsole:\n" << console;
    return console;
}

// A new empty folder under the system's temporary folder.
inline std::filesystem::path make_temp_folder(const char* prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        ADD_FAILURE() << "mkdtemp failed";
    return pattern;
}

} // namespace zrv::test
