// The VM starts over the class library: Vm::create loads the VM-known classes
// from the embedded archive through the default class path and finds every
// field it reads by slot (a missing one would be an internal fault).

#include <gtest/gtest.h>

#include "vm/mod.h"

namespace zrv {
namespace {

TEST(ClasslibVmStart, MachineBuildsOverTheEmbeddedArchive)
{
    auto vm = Vm::create(ClassPath {});
    ASSERT_TRUE(vm) << vm.error().text();
    for (const char* name : {"java/lang/System", "java/lang/StringBuffer", "java/lang/Thread$State",
                             "java/lang/ArrayIndexOutOfBoundsException", "java/io/PrintStream", "zrv/vm/Console"}) {
        auto loaded = (*vm)->load(name);
        EXPECT_TRUE(loaded) << name << ": " << (loaded ? "" : loaded.error());
    }
}

}
}
