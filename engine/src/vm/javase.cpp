// vm/javase: the natives of the Java SE additions of the class library.
#include "vm/javase.h"

namespace zrv::javase {

// FIXME: reflection, big-integer, digest, cipher and certificate natives are
// registered here once they exist.
std::vector<NativeEntry> natives()
{
    return {};
}

} // namespace zrv::javase
