// vm/javase: the natives of the Java SE additions of the class library, in
// table order.
#include "vm/javase.h"

#include "vm/javase_natives.h"

namespace zrv::javase {

// FIXME: the big-integer, digest, cipher and certificate natives join the
// table ahead of reflection once they exist.
std::vector<NativeEntry> natives()
{
    return reflection_natives();
}

} // namespace zrv::javase
