// device tests: the properties a new virtual machine gets, the dark flag and
// its generation counter, and the white-space trimming of the identity.
#include "device/device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace zrv::device {
namespace {

using Properties = std::vector<Property>;

TEST(DeviceProperties, WithoutDeviceInfoOnlyThePlatformNameAndHostDrawing)
{
    DeviceState state;
    EXPECT_EQ(state.properties(), (Properties { { "os.name", "Mac OS X" } }));
    state.set_ui_native(true);
    EXPECT_EQ(state.properties(), (Properties { { "os.name", "Mac OS X" }, { "zrv.ui.native", "1" } }));
    state.set_ui_native(false);
    EXPECT_EQ(state.properties(), (Properties { { "os.name", "Mac OS X" } }));
}

TEST(DeviceProperties, TrimmedTextsInOrderAndEmptyOnesLeftOut)
{
    DeviceState state;
    state.set_device_info("  abc \n", "", " 14.5");
    EXPECT_EQ(state.properties(),
        (Properties { { "zrv.device.id", "abc" }, { "os.name", "Mac OS X" }, { "os.version", "14.5" } }));

    // A later call replaces the whole record: the old id does not linger.
    state.set_ui_native(true);
    state.set_device_info(" \t ", "MacBookPro18,1", "14.5");
    EXPECT_EQ(state.properties(),
        (Properties { { "zrv.device.model", "MacBookPro18,1" }, { "os.name", "Mac OS X" }, { "os.version", "14.5" },
            { "zrv.ui.native", "1" } }));
    EXPECT_EQ(state.device_info(), (DeviceInfo { "", "MacBookPro18,1", "14.5" }));
}

TEST(DeviceProperties, TrimmingKnowsUnicodeWhiteSpaceAndStopsAtBrokenBytes)
{
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        { "", "" },
        { "   ", "" },
        { "a b", "a b" },
        { "\xC2\xA0id\xE3\x80\x80", "id" },        // no-break space, ideographic space
        { "\xE2\x80\xA8 x \xE2\x80\x8A", "x" },    // line separator, hair space
        { "\xC3\xA9 ", "\xC3\xA9" },                // a letter of two bytes is kept
        { " \xF0\x9F\x98\x80 ", "\xF0\x9F\x98\x80" }, // and one of four
        { " \x80 ", "\x80" },                       // a stray byte is not white space
        { "\xC2 ", "\xC2" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(trim_white_space(c.in), c.out) << ::testing::PrintToString(c.in);
}

TEST(UiDark, OnlyAChangeAdvancesTheGeneration)
{
    DeviceState state;
    EXPECT_FALSE(state.ui_dark());
    EXPECT_EQ(state.ui_generation(), 0u);
    EXPECT_FALSE(state.set_ui_dark(false));
    EXPECT_EQ(state.ui_generation(), 0u);
    EXPECT_TRUE(state.set_ui_dark(true));
    EXPECT_FALSE(state.set_ui_dark(true));
    EXPECT_TRUE(state.ui_dark());
    EXPECT_EQ(state.ui_generation(), 1u);
    EXPECT_TRUE(state.set_ui_dark(false));
    EXPECT_EQ(state.ui_generation(), 2u);
}

TEST(UiDark, ConcurrentSettersCountEveryChangeExactlyOnce)
{
    // Real changes alternate, false to true then back, so the changes to
    // true outnumber those to false by exactly the final flag. A setter that
    // reads and then writes lets two threads both report the same change,
    // which breaks that balance in most rounds.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        DeviceState state;
        std::vector<std::thread> threads;
        std::atomic<bool> go { false };
        std::atomic<std::int64_t> to_dark { 0 };
        std::atomic<std::int64_t> to_light { 0 };
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                while (!go.load())
                    std::this_thread::yield();
                for (int i = 0; i < 20000; ++i) {
                    const bool dark = (i + t) % 2 == 0;
                    if (state.set_ui_dark(dark))
                        (dark ? to_dark : to_light).fetch_add(1);
                }
            });
        }
        go.store(true);
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_EQ(to_dark.load() - to_light.load(), state.ui_dark() ? 1 : 0);
        EXPECT_EQ(state.ui_generation(), std::uint64_t(to_dark.load() + to_light.load()));
    }
}

} // namespace
} // namespace zrv::device
