// vm/fastscan: the load-time patcher for linear scan loops over object arrays.
#pragma once

#include "classfile.h"

namespace zrv::fastscan {

// Recognises the scan loops of one method's own Code copy, records them in
// fast_scans and marks each loop body with the private opcode 254. Never
// fails. Does nothing while ZRV_NO_FASTSCAN is set (looked up at every call).
void patch(Code& code);

} // namespace zrv::fastscan
