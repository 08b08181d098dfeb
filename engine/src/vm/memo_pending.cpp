// vm/memo_pending: the result-cache entry a frame carries while a memoised
// call runs.
//
// FIXME: the entry is an empty record until result memoisation records
// pending results; frames only release it.
#include "vm/frame.h"

namespace zrv {

struct MemoPending {
};

void MemoPendingDeleter::operator()(MemoPending* pending) const noexcept
{
    delete pending;
}

} // namespace zrv
