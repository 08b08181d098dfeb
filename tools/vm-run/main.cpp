// vm-run: runs a Java program's main(String[]) on the engine's VM, headless.
//
//   vm-run [-cp PATH] [--timeout-ms N] [--data DIR] CLASS [ARGS...]
//
// PATH is a ':'-separated list of class directories and .jar files; the
// built-in class library always comes first. DIR is the save-data folder of
// the program's record stores and files (without it they live in memory and
// end with the run). The console (System.out,
// System.err, uncaught-exception lines) goes to stdout as the program runs.
// Exit status: the program's System.exit status when it called it, else 0
// after a normal end, 1 after an uncaught exception, 2 for usage and load
// errors, 3 when the timeout passed, 4 after an internal fault of the VM or
// when the host ran out of memory.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <new>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include "common/fault.h"
#include "vm/mod.h"

namespace {

namespace fs = std::filesystem;

constexpr int EXIT_UNCAUGHT = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_TIMEOUT = 3;
constexpr int EXIT_FAULT = 4;

void usage()
{
    std::cerr << "usage: vm-run [-cp PATH] [--timeout-ms N] [--data DIR] CLASS [ARGS...]\n"
                 "  PATH: ':'-separated class directories and .jar files\n"
                 "  DIR: the save-data folder of record stores and files\n";
}

bool read_file(const fs::path& path, std::vector<std::uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Every regular file under a class directory, named as a ZIP entry would be.
bool add_directory(zrv::ClassPath& class_path, const fs::path& dir, std::string& error)
{
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file())
            continue;
        std::vector<std::uint8_t> bytes;
        if (!read_file(it->path(), bytes)) {
            error = "cannot read " + it->path().string();
            return false;
        }
        files.emplace(fs::relative(it->path(), dir).generic_string(), std::move(bytes));
    }
    if (ec) {
        error = "cannot read " + dir.string() + ": " + ec.message();
        return false;
    }
    class_path.add_files(std::move(files));
    return true;
}

bool add_entry(zrv::ClassPath& class_path, const std::string& entry, std::string& error)
{
    std::error_code ec;
    if (fs::is_directory(entry, ec))
        return add_directory(class_path, entry, error);
    std::vector<std::uint8_t> bytes;
    if (!read_file(entry, bytes)) {
        error = "cannot read " + entry;
        return false;
    }
    auto added = class_path.add_jar(std::move(bytes));
    if (!added) {
        error = entry + ": " + added.error();
        return false;
    }
    return true;
}

void flush_console(zrv::Vm& vm)
{
    std::string text = vm.take_console();
    if (!text.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string path;
    std::optional<long long> timeout_ms;
    std::optional<std::string> data_folder;
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "-cp" || arg == "-classpath") && i + 1 < argc) {
            path = argv[++i];
        } else if (arg == "--timeout-ms" && i + 1 < argc) {
            char* end = nullptr;
            long long ms = std::strtoll(argv[++i], &end, 10);
            if (!end || *end || ms < 0) {
                usage();
                return EXIT_USAGE;
            }
            timeout_ms = ms;
        } else if (arg == "--data" && i + 1 < argc) {
            data_folder = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            usage();
            return EXIT_USAGE;
        } else {
            break;
        }
    }
    if (i >= argc) {
        usage();
        return EXIT_USAGE;
    }
    const std::string main_class = argv[i++];
    std::vector<std::string> arguments(argv + i, argv + argc);

    try {
        zrv::ClassPath class_path;
        std::string error;
        std::size_t from = 0;
        while (!path.empty() && from <= path.size()) {
            std::size_t colon = path.find(':', from);
            std::string entry = path.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
            if (!entry.empty() && !add_entry(class_path, entry, error)) {
                std::cerr << "vm-run: " << error << "\n";
                return EXIT_USAGE;
            }
            if (colon == std::string::npos)
                break;
            from = colon + 1;
        }

        auto created = zrv::Vm::create(std::move(class_path));
        if (!created) {
            std::cerr << "vm-run: " << created.error().text() << "\n";
            return EXIT_USAGE;
        }
        zrv::Vm& vm = **created;
        if (data_folder)
            vm.midp.stores.folder = *data_folder;
        auto started = vm.start_main(main_class, arguments);
        if (!started) {
            flush_console(vm);
            std::cerr << "vm-run: " << started.error().text() << "\n";
            return started.error().kind == zrv::VmError::Uncaught ? EXIT_UNCAUGHT : EXIT_USAGE;
        }

        // One slice at a time, the console drained after each, so nothing
        // written is cut by the console's cap however much a slice prints.
        // The run ends when only daemon threads are left, as java's does.
        using Clock = std::chrono::steady_clock;
        const auto deadline = timeout_ms ? Clock::now() + std::chrono::milliseconds(*timeout_ms) : Clock::time_point::max();
        for (;;) {
            zrv::SliceOutcome outcome = vm.run_slice();
            flush_console(vm);
            if (outcome.kind == zrv::SliceOutcome::Idle)
                break;
            const auto now = Clock::now();
            if (now >= deadline) {
                std::cerr << "vm-run: timeout\n";
                return EXIT_TIMEOUT;
            }
            if (outcome.kind == zrv::SliceOutcome::WakeAt) {
                auto wake = outcome.at.value_or(now + std::chrono::milliseconds(5));
                wake = std::min(wake, deadline);
                if (wake > now)
                    std::this_thread::sleep_for(wake - now);
            }
        }
        if (vm.main_failure)
            return vm.exit_status.value_or(EXIT_UNCAUGHT);
        return vm.exit_status.value_or(0);
    } catch (const zrv::InternalFault& fault) {
        std::fflush(stdout);
        std::cerr << "vm-run: internal fault: " << fault.what() << "\n";
        return EXIT_FAULT;
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::cerr << "vm-run: out of memory\n";
        return EXIT_FAULT;
    } catch (const std::exception& failure) {
        std::fflush(stdout);
        std::cerr << "vm-run: internal failure: " << failure.what() << "\n";
        return EXIT_FAULT;
    }
}
