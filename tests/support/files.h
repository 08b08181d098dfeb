// Test support: fixture trees read from disk, such as the class files the
// build compiled for a test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace zrv::test {

// Every file under a directory, keyed by its path relative to it.
inline std::map<std::string, std::vector<std::uint8_t>> read_dir(const std::string& dir)
{
    std::map<std::string, std::vector<std::uint8_t>> entries;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file())
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        entries.emplace(std::filesystem::relative(e.path(), dir).generic_string(), std::move(bytes));
    }
    return entries;
}

} // namespace zrv::test
