// vm tests: machines over the built-in library plus test classes.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "tests/support/files.h"
#include "vm/mod.h"
#include "vm/tests/jar_util.h"

namespace zrv::test {

// The classes javac compiled for these tests (tests/java).
inline std::string fixture_classes()
{
    return std::string(ZRV_BINARY_DIR) + "/engine/src/vm/tests/classes";
}

inline std::unique_ptr<Vm> make_vm(Entries game = {})
{
    ClassPath cp;
    if (!game.empty())
        cp.add_files(std::move(game));
    auto vm = Vm::create(std::move(cp));
    if (!vm)
        throw std::runtime_error(vm.error().text());
    return std::move(vm).value();
}

inline std::unique_ptr<Vm> make_fixture_vm()
{
    return make_vm(read_dir(fixture_classes()));
}

inline ClassIndex must_load(Vm& vm, std::string_view name)
{
    auto c = vm.load_class(name);
    if (!c)
        throw std::runtime_error(c.error().debug());
    return *c;
}

// The message of an exception object, or "<none>".
inline std::string exception_message(Vm& vm, ObjId exception)
{
    Value m = vm.heap.fields(exception)[vm.known_slots.throwable_detail_message];
    return is_null(m.reference()) ? "<none>" : vm.string_value(m.reference());
}

inline std::string class_of(Vm& vm, ObjId obj)
{
    return vm.classes[vm.heap.get(obj).class_index].name;
}

} // namespace zrv::test
