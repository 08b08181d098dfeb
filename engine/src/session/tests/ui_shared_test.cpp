// session: the published high-level screen the engine API reads, its
// versions and the bound on the images it keeps.
#include <gtest/gtest.h>

#include "session/session.h"

namespace zrv {
namespace {

UiChange screen(std::string text, std::vector<UiImage> images = {})
{
    return UiChange { std::move(text), std::move(images) };
}

TEST(UiShared, VersionsWrapPastTheLargestToOneNeverZero)
{
    UiShared ui;
    ui.version = UINT32_MAX - 1;
    ui.publish(screen("{}"));
    EXPECT_EQ(ui.version, UINT32_MAX);
    ui.publish(UiChange { std::nullopt, {} });
    EXPECT_EQ(ui.version, 1u);
    EXPECT_EQ(ui.screen_text, std::nullopt);
}

// A game that made a fresh image for every change of its screen used to grow
// the kept images until the process ran out of memory.
TEST(UiShared, ImagesNoScreenNamesAnyMoreGoOnceTheyPassTheBound)
{
    constexpr std::size_t MIB = 1u << 20;
    UiShared ui;
    // The title image stays named by every screen below.
    ui.publish(screen("{\"img\":1}", { { 1, std::vector<std::uint8_t>(4 * MIB, 1) } }));
    for (std::int32_t id = 2; id <= 6; ++id)
        ui.publish(screen("{\"items\":[{\"img\":1},{\"img\":" + std::to_string(id) + "}]}",
            { { id, std::vector<std::uint8_t>(4 * MIB, std::uint8_t(id)) } }));
    std::size_t kept = 0;
    for (const auto& [id, png] : ui.images)
        kept += png.size();
    EXPECT_LE(kept, UiShared::IMAGE_BYTES_MAX);
    EXPECT_TRUE(ui.images.contains(1)) << "named by the current screen";
    EXPECT_TRUE(ui.images.contains(6)) << "published with the current screen";
    EXPECT_FALSE(ui.images.contains(2)) << "the longest unnamed goes first";
    EXPECT_EQ(ui.images.at(6), std::vector<std::uint8_t>(4 * MIB, 6));

    // Below the bound nothing goes, named or not; a new image of an id
    // replaces the old one.
    UiShared small;
    small.publish(screen("{}", { { 3, { 1, 2 } } }));
    small.publish(screen("{}", { { 3, { 9 } }, { 4, { 8 } } }));
    EXPECT_EQ(small.images.at(3), std::vector<std::uint8_t> { 9 });
    EXPECT_EQ(small.images.size(), 2u);
}

} // namespace
} // namespace zrv
