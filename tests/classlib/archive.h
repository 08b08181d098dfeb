#pragma once

// Access to the class-library archive for its tests: every entry with its
// bytes and compression method, and the parsed classes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "classfile/classfile.h"

namespace zrv::classlib_test {

struct Entry {
    std::string name;
    std::uint16_t compression = 0;  // ZIP method: 8 is deflate
    std::vector<std::uint8_t> bytes;
};

// Every entry of zrv::system_archive(), in archive order. Fails the calling
// test (and answers what it could read) when the archive does not open.
std::vector<Entry> archive_entries();

struct ParsedClass {
    std::string entry;
    ClassFile file;
};

// The parsed .class entries; entries that fail to parse are left out (the
// archive test reports them).
std::vector<ParsedClass> parsed_classes();

// Offsets of every instruction in a method's code, or nullopt when the code
// cannot be walked (unknown opcode, an instruction running past the end).
std::optional<std::vector<std::size_t>> instruction_offsets(std::span<const std::uint8_t> code);

}
