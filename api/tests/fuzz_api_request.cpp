// api fuzzer: request bytes decoded for every function of the engine API's
// table, as the dispatcher decodes them before a call runs. The first byte
// picks the function; the rest are its arguments. A request that breaks the
// encoding must end as the internal fault the dispatcher answers with; no
// request may read out of bounds or reserve memory it does not carry. Only
// decoding runs: the prepared call is dropped, which gives back any handle
// references it took.
#include <cstddef>
#include <cstdint>
#include <span>

#include "api/dispatch.h"
#include "api/emulator.h"
#include "api/handle_table.h"
#include "api/worker_pool.h"
#include "common/fault.h"

using namespace zrv;
using namespace zrv::api;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::span<const FunctionEntry> table = function_table();
    const FunctionEntry& entry = table[data[0] % table.size()];
    if (!entry.invoker.prepare)
        return 0;
    // Empty: every handle a request names is unknown, which the decoding
    // must refuse like any other broken argument.
    static WorkerPool pool(1);
    static HandleTable handles(pool);
    Reader r(std::span<const std::uint8_t>(data + 1, size - 1));
    try {
        PreparedCall call = entry.invoker.prepare(r, handles);
        r.finish();
    } catch (const InternalFault&) {
    }
    return 0;
}
