// vm/memo: method result memoisation plans.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "classfile.h"
#include "vm/class.h"

namespace zrv {

// The memoisation plan of one static method; owned by its RtMethod.
struct MemoSpec {
    // For the collector: appends every object the plan keeps alive (cached
    // results and the arrays its snapshots keep by identity).
    void roots(std::vector<ObjId>& out) const { (void)out; }
};

namespace memo {

// Decides at class definition whether a method's results may be cached, and
// how; null when it may not.
std::unique_ptr<MemoSpec> analyze(const ClassFile& class_file, std::span<const RtField> fields,
    const MemberInfo& method, std::string_view name, std::string_view descriptor);

} // namespace memo
} // namespace zrv
