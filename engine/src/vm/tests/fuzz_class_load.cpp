// vm fuzzer: class bytes through the loader, the code check and one budgeted
// slice of the class's main, over the built-in class library. No class file
// may make the machine read out of bounds, run past its budget or end other
// than with a load error, a Java exception or an internal fault (which ends
// that game only).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "classfile/classfile.h"
#include "common/fault.h"
#include "vm/mod.h"

using namespace zrv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> bytes(data, size);
    // The class path names a class by its file, so only bytes that say
    // which class they are can be found.
    auto parsed = classfile::parse(bytes);
    if (!parsed)
        return 0;
    auto name = parsed->name();
    if (!name)
        return 0;
    const std::string class_name(*name);

    ClassPath class_path;
    class_path.add_files({ { class_name + ".class", std::vector<std::uint8_t>(bytes.begin(), bytes.end()) } });
    auto vm = Vm::create(std::move(class_path));
    if (!vm)
        internal_fault("a machine over the class library did not start: " + vm.error().text());
    try {
        if ((*vm)->start_main(class_name, {}))
            (void)(*vm)->run_slice();
        else
            (void)(*vm)->load(class_name);
    } catch (const InternalFault&) {
    }
    return 0;
}
