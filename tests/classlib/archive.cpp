/*
 * Unpacks the in-memory class-library archive for the tests, as raw entries or as parsed class
 * files. The parsed form is built from the raw one, and nothing is cached, so each request
 * inflates the whole archive again. Trouble with the archive is recorded as a test failure, and
 * whatever could be read is still returned. Separately, a bytecode walker finds where instructions
 * start from their lengths alone.
 */
#include "archive.h"

#include <array>

#include <gtest/gtest.h>
#include <zip.h>

#include "engine/classlib/system_archive.h"

namespace zrv::classlib_test {

std::vector<Entry> archive_entries()
{
    std::span<const std::uint8_t> bytes = system_archive();
    std::vector<Entry> entries;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which it reads in place and does not own.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!zip) {
        ADD_FAILURE() << "the class-library archive does not open: " << zip_error_strerror(&error);
        // A successful open hands the source to the zip handle; after a failed one it still
        // belongs to this function.
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        return entries;
    }
    zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat) != 0) {
            ADD_FAILURE() << "entry " << i << " has no directory record";
            continue;
        }
        Entry entry;
        entry.name = stat.name;
        entry.compression = stat.comp_method;
        entry.bytes.resize(static_cast<std::size_t>(stat.size));
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        zip_int64_t read = file ? zip_fread(file, entry.bytes.data(), entry.bytes.size()) : -1;
        if (file)
            zip_fclose(file);
        // A failed open counts as -1 and so lands here as well. The entry is kept, with zeros
        // where nothing was read.
        if (read != static_cast<zip_int64_t>(stat.size))
            ADD_FAILURE() << entry.name << ": cannot inflate";
        entries.push_back(std::move(entry));
    }
    // Closes without writing anything back and releases the source too.
    zip_discard(zip);
    zip_error_fini(&error);
    return entries;
}

std::vector<ParsedClass> parsed_classes()
{
    std::vector<ParsedClass> classes;
    for (Entry& entry : archive_entries()) {
        auto parsed = classfile::parse(entry.bytes);
        if (parsed)
            classes.push_back({entry.name, std::move(*parsed)});
    }
    return classes;
}

std::optional<std::vector<std::size_t>> instruction_offsets(std::span<const std::uint8_t> code)
{
    // Reads a signed big-endian 32-bit value, or nothing past the end. The wider result type keeps
    // high - low + 1 below from overflowing.
    auto s4_at = [&](std::size_t at) -> std::optional<std::int64_t> {
        if (at + 4 > code.size())
            return std::nullopt;
        return static_cast<std::int32_t>(std::uint32_t(code[at]) << 24 | std::uint32_t(code[at + 1]) << 16
                                         | std::uint32_t(code[at + 2]) << 8 | code[at + 3]);
    };
    // Lengths of the fixed-size instructions; 0 marks the variable ones
    // (tableswitch, lookupswitch, wide) and the opcodes a class file may not
    // contain.
    static constexpr auto lengths = [] {
        std::array<std::uint8_t, 256> table{};
        for (int op = 0x00; op <= 0xc3; ++op)
            table[op] = 1;
        for (int op : {0x10, 0x12, 0x15, 0x16, 0x17, 0x18, 0x19, 0x36, 0x37, 0x38, 0x39, 0x3a, 0xa9, 0xbc})
            table[op] = 2;
        for (int op : {0x11, 0x13, 0x14, 0x84, 0xbb, 0xbd, 0xc0, 0xc1})
            table[op] = 3;
        for (int op = 0x99; op <= 0xa8; ++op)
            table[op] = 3;
        for (int op = 0xb2; op <= 0xb8; ++op)
            table[op] = 3;
        table[0xb9] = table[0xba] = 5;
        table[0xaa] = table[0xab] = table[0xc4] = 0;
        table[0xc5] = 4;
        table[0xc6] = table[0xc7] = 3;
        table[0xc8] = table[0xc9] = 5;
        return table;
    }();

    std::vector<std::size_t> offsets;
    std::size_t pc = 0;
    while (pc < code.size()) {
        offsets.push_back(pc);
        std::uint8_t op = code[pc];
        std::size_t length = lengths[op];
        if (op == 0xc4) {
            if (pc + 1 >= code.size())
                return std::nullopt;
            // A widened iinc (0x84) has a two-byte index and a two-byte constant, 6 bytes in all;
            // the other forms have only the index.
            length = code[pc + 1] == 0x84 ? 6 : 4;
        } else if (op == 0xaa) {
            // Operands start at the next multiple of 4 from the start of the code. With pc 5, at
            // is 8; three jump targets then give 8 + 12 + 12 - 5 = 27, so the next instruction is
            // at 32.
            std::size_t at = (pc + 4) & ~std::size_t(3);
            auto low = s4_at(at + 4), high = s4_at(at + 8);
            if (!low || !high || *high < *low)
                return std::nullopt;
            length = at + 12 + 4 * static_cast<std::size_t>(*high - *low + 1) - pc;
        } else if (op == 0xab) {
            std::size_t at = (pc + 4) & ~std::size_t(3);
            auto pairs = s4_at(at + 4);
            if (!pairs || *pairs < 0)
                return std::nullopt;
            // The default and the pair count take 8 bytes, and each pair another 8.
            length = at + 8 + 8 * static_cast<std::size_t>(*pairs) - pc;
        } else if (length == 0) {
            return std::nullopt;
        }
        // Comparing with the bytes left avoids the overflow that pc + length could have.
        if (length > code.size() - pc)
            return std::nullopt;
        pc += length;
    }
    return offsets;
}

}
