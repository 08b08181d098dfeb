// vm/javase: the natives of the Java SE additions of the class library
// (reflection, big integers, digests and ciphers, certificate checks).
#pragma once

#include <vector>

#include "vm/native.h"

namespace zrv::javase {

// The Java SE natives as (binding key, function) pairs, in table order.
std::vector<NativeEntry> natives();

} // namespace zrv::javase
