// Tests of the tab card's rules by table: preview sizes, percentages, the
// warning line and the "Thêm" menu for plain, locked and moving tabs.
#include "app/cloud/tab_card_rules.h"

#include <gtest/gtest.h>

namespace zrv::app {
namespace {

// Turns short JSON texts into tabs and checks what the card derives from them: preview shape,
// percentages, power button, warning line and menu. Going through parseCloudTab means missing
// fields get the parser's own defaults, as in the rows with only an id. A text that does not parse
// to a tab makes value() throw, which fails the test at once.
CloudTab tabOf(const char* json)
{
    return parseCloudTab(Json::parse(json)).value();
}

TEST(TabCard, PreviewSizesAndFigures)
{
    EXPECT_DOUBLE_EQ(previewAspect(tabOf(R"({"id": "t", "screenWidth": 360, "screenHeight": 240})")), 240.0 / 360.0);
    // The aspect is height over width and stops at 2: 400 / 100 would be 4. Without a size it
    // falls back to 3:4 turned round, 4.0 / 3.0.
    EXPECT_DOUBLE_EQ(previewAspect(tabOf(R"({"id": "t", "screenWidth": 100, "screenHeight": 400})")), 2.0);
    EXPECT_DOUBLE_EQ(previewAspect(tabOf(R"({"id": "t"})")), 4.0 / 3.0);
    // The three rows fit 44 % of the given width kept between 104 and 180: 300 gives 132, while
    // 200 and 500 would give 88 and 220.
    EXPECT_EQ(previewWidth(200), 104);
    EXPECT_EQ(previewWidth(500), 180);
    EXPECT_EQ(previewWidth(300), 132);
    // The unrounded value picks the format: 9.96 is below 10 and keeps its decimal as "10,0",
    // while 10.4 loses it. Values above 100 are not capped.
    for (const auto& [value, text] : { std::pair<double, const char*> { 9.96, "10,0" }, { 10.4, "10" }, { 0.04, "0,0" },
             { 250.4, "250" }, { 3.46, "3,5" }, { 12.6, "13" } })
        EXPECT_EQ(formatPercent(value), QString::fromLatin1(text)) << value;

    const CloudTab stopped = tabOf(R"({"id": "t", "enabled": true, "status": "STOPPED"})");
    EXPECT_FALSE(showsFigures(stopped));
    // The power action follows "enabled", not the status: an enabled tab offers stop even while
    // STOPPED.
    EXPECT_EQ(powerAction(stopped), CloudTabAction::stop);
    EXPECT_TRUE(canOpenTab(stopped));
    const CloudTab off = tabOf(R"({"id": "t", "enabled": false, "status": "RUNNING"})");
    EXPECT_EQ(powerAction(off), CloudTabAction::start);
    EXPECT_FALSE(canOpenTab(off));
}

TEST(TabCard, WarningLines)
{
    EXPECT_EQ(tabWarningLine(tabOf(R"({"id": "t", "lock": {"reason": " nợ phí "}})")), QStringLiteral("Lý Do Khóa: Nợ Phí"));
    // A lock without a reason gives no line, and it also keeps the crash message from showing.
    EXPECT_FALSE(tabWarningLine(tabOf(R"({"id": "t", "lock": {}, "status": "CRASHED", "statusMessage": "x"})")));
    EXPECT_EQ(tabWarningLine(tabOf(R"({"id": "t", "status": "CRASHED", "statusMessage": "game bị văng"})")), QStringLiteral("Game Bị Văng"));
    EXPECT_FALSE(tabWarningLine(tabOf(R"({"id": "t", "status": "RUNNING", "statusMessage": "ok"})")));
}

TEST(TabCard, TheMenuByItsShowAndEnableTable)
{
    // Flattens the menu into one string, so labels, order, dividers and disabled entries are all
    // compared at once.
    const auto summary = [](const CloudTab& tab) {
        QStringList out;
        for (const TabMenuEntry& e : tabMenuEntries(tab))
            out.append((e.dividerBefore ? QStringLiteral("| ") : QString()) + e.label + (e.enabled ? QString() : QStringLiteral(" (off)")));
        return out.join(QStringLiteral("; "));
    };
    const char* features = R"("features": {"gameData": true, "clone": true, "restartSchedule": true},
        "restartSchedule": [{"time": "04:00", "days": [1]}, {"time": "05:00", "days": [2]}, {"time": "06:00", "days": [3]}])";
    EXPECT_EQ(summary(tabOf((std::string(R"({"id": "t", )") + features + "}").c_str())),
        QStringLiteral("Dữ Liệu Game; Lịch Khởi Động Lại (3); Nhân Bản; | Sửa Tab; Xóa Tab"));
    // An empty lock object still locks the tab; only the restart schedule stays usable.
    EXPECT_EQ(summary(tabOf((std::string(R"({"id": "t", "lock": {}, )") + features + "}").c_str())),
        QStringLiteral("Dữ Liệu Game (off); Lịch Khởi Động Lại (3); Nhân Bản (off); | Sửa Tab (off); Xóa Tab (off)"));
    // A moving tab can still be deleted, unlike a locked one, and the offline host adds its reason
    // to the clone label.
    EXPECT_EQ(summary(tabOf((std::string(R"({"id": "t", "moving": true, "hostOnline": false, )") + features + "}").c_str())),
        QStringLiteral("Dữ Liệu Game (off); Lịch Khởi Động Lại (3); Nhân Bản (Cloud Mất Kết Nối) (off); | Sửa Tab (off); Xóa Tab"));
    // Without features their entries are left out, and so is the divider, as nothing stands above
    // it.
    EXPECT_EQ(summary(tabOf(R"({"id": "t"})")), QStringLiteral("Sửa Tab; Xóa Tab"));
}

} // namespace
} // namespace zrv::app
