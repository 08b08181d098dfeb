// vm/fastscan: the load-time patcher for linear scan loops over object arrays.
#include "vm/fastscan.h"

namespace zrv::fastscan {

// FIXME: recognise scan loops; until then every method keeps its own code.
void patch(Code&) {}

} // namespace zrv::fastscan
