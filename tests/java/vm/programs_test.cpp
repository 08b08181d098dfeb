// The Java test programs of tests/java/vm, run on the VM; each one's console
// must equal what OpenJDK printed for it (expected/<Program>.txt, made by
// regenerate.sh).
#include <gtest/gtest.h>

#include "harness.h"

namespace zrv::test {
namespace {

class Program : public ::testing::TestWithParam<const char*> {};

TEST_P(Program, PrintsWhatOpenJdkPrinted)
{
    const std::string name = GetParam();
    const std::string expected = read_text(std::string(ZRV_SOURCE_DIR) + "/tests/java/vm/expected/" + name + ".txt");
    ProgramRun run = run_program(name);
    EXPECT_EQ(run.console, expected);
    // An uncaught exception in main is the run's failure; the console line
    // is what the expected text holds.
    if (expected.find("Exception in thread \"main\"") == std::string::npos)
        EXPECT_FALSE(run.error) << run.error->text();
    else
        EXPECT_TRUE(run.error && run.error->kind == VmError::Uncaught);
}

INSTANTIATE_TEST_SUITE_P(Java, Program,
    ::testing::Values("Arith", "Control", "Exceptions", "ClassInit", "Dispatch", "Arrays", "Monitors", "Deep",
        "Uncaught", "Rewrites"),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
} // namespace zrv::test
