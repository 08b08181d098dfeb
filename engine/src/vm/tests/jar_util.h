// vm tests: building ZIP archives in memory, the way a game archive arrives.
#pragma once

#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace zrv::test {

using Entries = std::map<std::string, std::vector<std::uint8_t>>;

inline std::vector<std::uint8_t> bytes_of(const std::string& text)
{
    return { text.begin(), text.end() };
}

// A deflated ZIP archive holding the entries, built in memory.
inline std::vector<std::uint8_t> make_jar(const Entries& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    // A null pointer with zero length starts an empty buffer that libzip grows as the archive is
    // written.
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!out)
        throw std::runtime_error("zip buffer");
    // A successful open takes over one reference and zip_close drops it. This extra one keeps the
    // finished buffer readable until zip_source_free.
    zip_source_keep(out);
    zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    if (!z)
        throw std::runtime_error("zip open");
    for (const auto& [name, bytes] : entries) {
        // The last argument, 0, leaves ownership with the caller. The bytes are not copied here,
        // so the entries must stay alive until zip_close.
        zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0)
            throw std::runtime_error("zip add");
    }
    // Compression and writing happen here, so the buffer holds no archive before this succeeds.
    if (zip_close(z) != 0)
        throw std::runtime_error("zip close");
    std::vector<std::uint8_t> result;
    if (zip_source_open(out) == 0) {
        zip_stat_t st;
        zip_stat_init(&st);
        zip_source_stat(out, &st);
        result.resize(st.size);
        zip_int64_t n = zip_source_read(out, result.data(), result.size());
        // A failed read returns -1, which must become 0 before the unsigned cast.
        result.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
        zip_source_close(out);
    }
    zip_source_free(out);
    return result;
}

} // namespace zrv::test
