// vm/native: the native method registry.
//
// Every method the built-in class library declares native is answered by a
// NativeFn found under its binding key: binary class name with slashes, ".",
// method name and descriptor with nothing between them, for example
// "java/lang/Object.wait(J)V". Vm::create merges three tables into the Vm's
// one native map, in this order, a later key replacing an earlier binding:
// the core table below, midp::natives(), javase::natives().
//
// Thread: the tables are read-only data; the map belongs to one Vm.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vm/call.h"
#include "vm/class.h"

namespace zrv {

struct NativeEntry {
    std::string_view key;
    NativeFn fn;
};

using NativeMap = TextMap<NativeFn>;

// The three tables merged in order into a fresh map (later keys replace
// earlier ones).
NativeMap build_native_map();

namespace native {

// The core table (java.lang, the reflective array constructor, the java.util
// fast paths and the console writes) in its stored order.
std::span<const NativeEntry> core_table();
// A new map holding the core table's entries.
NativeMap registry();

} // namespace native
} // namespace zrv
