// Build tool: packs a directory of class files into the class-library
// archive. Entries are deflated, sorted by name and carry a fixed time stamp,
// so the same classes always give the same bytes; directories get no entries
// of their own. The archive is written next to its final name and renamed, so
// an interrupted build never leaves a truncated archive behind.
//
//   zrv_classlib_pack <archive> <directory>

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr time_t fixed_time = 315964800; // 1980-01-06, representable in DOS time

bool fail(std::string const& text)
{
    std::fprintf(stderr, "zrv_classlib_pack: %s\n", text.c_str());
    return false;
}

bool pack(std::filesystem::path const& archive, std::filesystem::path const& root)
{
    std::error_code error;
    std::vector<std::pair<std::string, std::filesystem::path>> files;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file())
            files.emplace_back(it->path().lexically_relative(root).generic_string(), it->path());
    }
    if (error)
        return fail("cannot list " + root.string() + ": " + error.message());
    std::sort(files.begin(), files.end());

    std::vector<std::vector<char>> contents;
    contents.reserve(files.size());
    for (auto const& [name, path] : files) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof())
            return fail("cannot read " + path.string());
        contents.push_back(std::move(bytes));
    }

    auto temporary = archive;
    temporary += ".tmp";
    std::filesystem::remove(temporary, error);
    int code = 0;
    zip_t* zip = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return fail("cannot create " + temporary.string());
    for (std::size_t i = 0; i < files.size(); ++i) {
        zip_source_t* source = zip_source_buffer(zip, contents[i].data(), contents[i].size(), 0);
        zip_int64_t index = source ? zip_file_add(zip, files[i].first.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            zip_discard(zip);
            return fail("cannot add " + files[i].first);
        }
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), fixed_time, 0);
    }
    if (zip_close(zip) != 0) {
        std::string text = zip_strerror(zip);
        zip_discard(zip);
        return fail("cannot write " + temporary.string() + ": " + text);
    }
    std::filesystem::rename(temporary, archive, error);
    if (error)
        return fail("cannot rename to " + archive.string() + ": " + error.message());
    return true;
}

}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zrv_classlib_pack <archive> <directory>\n");
        return 2;
    }
    return pack(argv[1], argv[2]) ? 0 : 1;
}
