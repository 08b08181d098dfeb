// vm/midp: the MIDP part of every Vm and the MIDP native table.
#include "vm/midp/midp.h"

namespace zrv::midp {

// FIXME: the device services' natives (zrv/vm/Midp, Events, Storage, Net and
// the lcdui Graphics, Font and Image) are registered here once they exist.
std::vector<NativeEntry> natives()
{
    return {};
}

} // namespace zrv::midp
