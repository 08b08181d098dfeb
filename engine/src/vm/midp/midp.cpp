// vm/midp: the MIDP part of every Vm and the MIDP native table.
#include "vm/midp/midp.h"

#include "vm/midp/drawing.h"
#include "vm/midp/storage_natives.h"

namespace zrv::midp {

// FIXME: the other device services' natives (zrv/vm/Midp, Events, Net and
// Image) are registered here once they exist.
std::vector<NativeEntry> natives()
{
    std::vector<NativeEntry> table;
    for (const NativeEntry& entry : storage_natives())
        table.push_back(entry);
    for (const NativeEntry& entry : drawing_natives())
        table.push_back(entry);
    return table;
}

} // namespace zrv::midp
