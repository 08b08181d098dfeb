// vm/midp/storage_natives: the natives of zrv/vm/Storage over the machine's
// stores (MidpState::stores, vm/midp/storage.h).
#pragma once

#include <vector>

#include "vm/native.h"

namespace zrv::midp {

// The eight zrv/vm/Storage entries, in the native table's order.
std::vector<NativeEntry> storage_natives();

} // namespace zrv::midp
