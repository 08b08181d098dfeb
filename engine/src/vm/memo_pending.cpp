// vm/memo_pending: releasing the result-cache entry a frame carries while a
// memoised call runs (the record itself is vm/memo.h's).
#include "vm/frame.h"
#include "vm/memo.h"

namespace zrv {

void MemoPendingDeleter::operator()(MemoPending* pending) const noexcept
{
    delete pending;
}

} // namespace zrv
