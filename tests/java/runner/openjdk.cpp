// openjdk (tests): running a program on OpenJDK and keeping its text.
#include "openjdk.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zrv::test {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The kept text is current when it was written after the classes' last compile.
bool current(const fs::path& kept, const fs::path& stamp)
{
    std::error_code ec;
    auto kept_time = fs::last_write_time(kept, ec);
    if (ec)
        return false;
    auto stamp_time = fs::last_write_time(stamp, ec);
    return !ec && kept_time >= stamp_time;
}

} // namespace

std::string openjdk_console(const std::string& jdk_classes, const std::string& program)
{
    const fs::path kept_dir = jdk_classes + ".openjdk";
    const fs::path kept = kept_dir / (program + ".txt");
    if (current(kept, jdk_classes + ".stamp"))
        return read_file(kept);

    // Several test processes may ask for the same program at once: each
    // writes its own files and the last rename wins, with the same text.
    fs::create_directories(kept_dir);
    const std::string own = kept.string() + "." + std::to_string(::getpid());
    // A fixed 1 MB stack, so a deep recursion ends the same way on every
    // machine; the quick compiler alone, since the programs are short.
    const std::string command = quoted(ZRV_JAVA) + " -Xss1m -XX:TieredStopAtLevel=1 -XX:+UseSerialGC -cp "
                                + quoted(jdk_classes) + " " + quoted(program) + " > " + quoted(own + ".out")
                                + " 2> " + quoted(own + ".err");
    // A program that ends in an uncaught exception exits with status 1; its
    // text is still what it printed.
    if (std::system(command.c_str()) == -1)
        throw std::runtime_error("cannot run " + command);
    const std::string text = read_file(own + ".out") + read_file(own + ".err");
    {
        std::ofstream out(own, std::ios::binary);
        out << text;
    }
    fs::remove(own + ".out");
    fs::remove(own + ".err");
    fs::rename(own, kept);
    return text;
}

} // namespace zrv::test
