// app/play physical keys: scan codes to HID usages, and the default J2ME code
// of a key from its place, meaning and text.
#include "app/play/physical_keys.h"

#include <gtest/gtest.h>

namespace zrv::app {
namespace {

TEST(PhysicalKeys, ScanCodesBecomeKeyboardPageUsages)
{
    const struct { uint32_t scanCode; std::optional<uint32_t> usage; } cases[] = {
        {38, 0x70004},  // A (evdev 30)
        {84, 0x7005D},  // Numpad 5 (evdev 76)
        {90, 0x70062},  // Numpad 0: 458850
        {14, 0x70022},  // top-row 5 (evdev 6)
        {113, 0x70050}, // Arrow Left (evdev 105)
        {104, 0x70058}, // Numpad Enter (evdev 96)
        {51, 0x70031},  // backslash (evdev 43)
        {0, std::nullopt},
        {8, std::nullopt},
        {8 + 255, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hidUsageOfScanCode(c.scanCode), c.usage) << c.scanCode;
}

TEST(PhysicalKeys, DefaultCodeByPlaceThenMeaningThenText)
{
    const auto usageOf = [](uint32_t scanCode) { return hidUsageOfScanCode(scanCode); };
    const struct {
        const char* name;
        std::optional<uint32_t> usage;
        int key;
        const char* text;
        std::optional<int32_t> code;
    } cases[] = {
        {"numpad 5 with NumLock off", usageOf(84), Qt::Key_Clear, "", 53},
        {"numpad 5 under any layout", usageOf(84), Qt::Key_5, "5", 53},
        {"numpad enter", usageOf(104), Qt::Key_Enter, "\r", -5},
        {"arrow left", usageOf(113), Qt::Key_Left, "", -3},
        {"return", usageOf(36), Qt::Key_Return, "\r", -5},
        {"F2", usageOf(68), Qt::Key_F2, "", -7},
        {"backspace", usageOf(22), Qt::Key_Backspace, "\b", -8},
        {"delete", usageOf(119), Qt::Key_Delete, "\x7f", 127},
        {"letter a", usageOf(38), Qt::Key_A, "a", 97},
        {"top-row 5", usageOf(14), Qt::Key_5, "5", 53},
        {"tab", usageOf(23), Qt::Key_Tab, "\t", std::nullopt},
        {"F3", usageOf(69), Qt::Key_F3, "", std::nullopt},
        {"two units of text", std::nullopt, Qt::Key_unknown, "ab", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(defaultKeyCode(c.usage, c.key, QString::fromUtf8(c.text)), c.code) << c.name;
}

} // namespace
} // namespace zrv::app
