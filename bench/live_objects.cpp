// Bytes per live object on our VM: bench/java/LiveObjects keeps 200,000 small
// objects (two int fields) and 200,000 int[4] live in static fields; this
// reads the heap's own size estimate and the bytes malloc holds for them
// (the heap's slot pages and bodies are all malloc'd), each divided by the
// 400,000 objects. Peak RSS per object, against OpenJDK, is bench/objects.sh.
//
//   bench_live_objects [COUNT]
#include "vm/mod.h"

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

zrv::ClassPath bench_classes()
{
    std::map<std::string, std::vector<std::uint8_t>> files;
    const std::filesystem::path dir = ZRV_BENCH_CLASSES;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace(entry.path().filename().string(),
            std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    zrv::ClassPath class_path;
    class_path.add_files(std::move(files));
    return class_path;
}

struct Figures {
    std::uint64_t live = 0;
    std::uint64_t estimate = 0;
    std::uint64_t malloced = 0;
};

Figures measure(zrv::Vm& vm)
{
    vm.gc();
    return { vm.heap.live(), vm.heap.bytes(), mallinfo2().uordblks };
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 200000;
    auto vm = zrv::Vm::create(bench_classes());
    if (!vm) {
        std::fprintf(stderr, "%s\n", vm.error().text().c_str());
        return 1;
    }
    // What loading the program's few classes adds is well under a byte an
    // object, so the figures before the run are the baseline.
    const Figures before = measure(**vm);
    const std::vector<std::string> arguments { std::to_string(count) };
    if (!(*vm)->start_main("LiveObjects", arguments)) {
        std::fprintf(stderr, "LiveObjects did not start\n");
        return 1;
    }
    auto done = (*vm)->run_to_completion(std::chrono::seconds(120));
    if (!done) {
        std::fprintf(stderr, "%s\n", done.error().text().c_str());
        return 1;
    }
    const Figures after = measure(**vm);
    const double objects = 2.0 * count;
    std::printf("%s", (*vm)->take_console().c_str());
    std::printf("live objects: %llu more\n", static_cast<unsigned long long>(after.live - before.live));
    std::printf("heap estimate per object: %.1f bytes\n", double(after.estimate - before.estimate) / objects);
    std::printf("malloc'd per object:      %.1f bytes\n", double(after.malloced - before.malloced) / objects);
    return 0;
}
