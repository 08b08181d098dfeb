// vm/midp: the MIDP part of every Vm and the MIDP native table.
#include "vm/midp/midp.h"

#include "vm/midp/audio_natives.h"
#include "vm/midp/drawing.h"
#include "vm/midp/natives.h"
#include "vm/midp/net.h"
#include "vm/midp/storage_natives.h"

namespace zrv::midp {

// Each service adds its own entries; keys whose natives are not in this
// engine yet (image decoding) are left out, and
// Vm::missing_natives lists them.
std::vector<NativeEntry> natives()
{
    std::vector<NativeEntry> table = midlet_natives();
    for (const NativeEntry& entry : storage_natives())
        table.push_back(entry);
    for (const NativeEntry& entry : drawing_natives())
        table.push_back(entry);
    for (const NativeEntry& entry : audio_natives())
        table.push_back(entry);
    for (const NativeEntry& entry : net_natives())
        table.push_back(entry);
    for (const NativeEntry& entry : tls_natives())
        table.push_back(entry);
    return table;
}

} // namespace zrv::midp
