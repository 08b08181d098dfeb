// vm/constfold: load-time folding of straight-line int constant computations.
#include "vm/constfold.h"

namespace zrv::constfold {

// FIXME: fold constant runs; until then every method keeps its own code.
void patch(Code&, std::span<const std::uint8_t>, const ConstantPool&) {}

} // namespace zrv::constfold
