// vm/javase: the natives of the Java SE additions of the class library, in
// table order.
#include "vm/javase.h"

#include "vm/javase_natives.h"

namespace zrv::javase {

// FIXME: the digest, cipher and certificate natives join the table ahead of
// the big integers once they exist.
std::vector<NativeEntry> natives()
{
    std::vector<NativeEntry> table = big_natives();
    for (const NativeEntry& entry : reflection_natives())
        table.push_back(entry);
    return table;
}

} // namespace zrv::javase
