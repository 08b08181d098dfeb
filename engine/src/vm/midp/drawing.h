// vm/midp/drawing: the natives of the MIDP drawing classes (Graphics, Font)
// and the screen flush, over the heap API.
//
// The natives borrow the target int[] in place for the call (element storage
// never moves, and nothing else runs on the machine meanwhile), cut the clip
// to it and hand it to the pixel cores of canvas, blit and fonts. A null or
// non-int target draws nothing; only the public instance methods throw, as
// the MIDP API names it (NullPointerException, "transform", "region outside
// image").
//
// Thread: the owning Vm's session thread, inside a slice.
#pragma once

#include <span>

#include "vm/native.h"

namespace zrv::midp {

// (binding key, native) of Graphics, Font and zrv/vm/Midp.flush, for the
// MIDP table.
std::span<const NativeEntry> drawing_natives();

} // namespace zrv::midp
