// vm/javase: the natives of the Java SE additions of the class library, in
// table order.
#include "vm/javase.h"

#include "vm/javase_natives.h"

namespace zrv::javase {

// FIXME: the certificate natives join the table between the big integers
// and reflection once they exist.
std::vector<NativeEntry> natives()
{
    std::vector<NativeEntry> table = crypto_natives();
    for (auto group : { big_natives(), reflection_natives() })
        table.insert(table.end(), group.begin(), group.end());
    return table;
}

} // namespace zrv::javase
