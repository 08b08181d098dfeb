// vm/memo: method result memoisation plans.
#include "vm/memo.h"

namespace zrv::memo {

// FIXME: analyse methods; until then no method is memoised.
std::unique_ptr<MemoSpec> analyze(const ClassFile&, std::span<const RtField>, const MemberInfo&,
    std::string_view, std::string_view)
{
    return nullptr;
}

} // namespace zrv::memo
