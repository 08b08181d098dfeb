// vm/constfold: load-time folding of straight-line int constant computations.
#pragma once

#include <cstdint>
#include <span>

#include "classfile.h"

namespace zrv::constfold {

// Rewrites runs of int-constant instructions in a method's own Code copy into
// the private push-constant opcodes. `unpatched` is the bytecode as it stood
// before the scan-loop patcher ran; `pool` is the class's constant pool.
// Never fails. Does nothing while ZRV_NO_CONSTFOLD is set (looked up at every
// call).
void patch(Code& code, std::span<const std::uint8_t> unpatched, const ConstantPool& pool);

} // namespace zrv::constfold
