// app/play physical keys: see physical_keys.h.
#include "app/play/physical_keys.h"

#include <Qt>

#include <array>
#include <utility>

namespace zrv::app {
namespace {

// X11 key codes are the kernel's evdev codes shifted by 8.
constexpr uint32_t X11_KEYCODE_OFFSET = 8;

// evdev code -> HID usage id on the keyboard page, as the kernel's HID input
// driver maps them (the inverse of its table, for the keys keyboards have).
constexpr std::pair<uint16_t, uint16_t> EVDEV_TO_HID[] = {
    {1, 0x29},   {2, 0x1E},   {3, 0x1F},   {4, 0x20},   {5, 0x21},   {6, 0x22},   {7, 0x23},
    {8, 0x24},   {9, 0x25},   {10, 0x26},  {11, 0x27},  {12, 0x2D},  {13, 0x2E},  {14, 0x2A},
    {15, 0x2B},  {16, 0x14},  {17, 0x1A},  {18, 0x08},  {19, 0x15},  {20, 0x17},  {21, 0x1C},
    {22, 0x18},  {23, 0x0C},  {24, 0x12},  {25, 0x13},  {26, 0x2F},  {27, 0x30},  {28, 0x28},
    {29, 0xE0},  {30, 0x04},  {31, 0x16},  {32, 0x07},  {33, 0x09},  {34, 0x0A},  {35, 0x0B},
    {36, 0x0D},  {37, 0x0E},  {38, 0x0F},  {39, 0x33},  {40, 0x34},  {41, 0x35},  {42, 0xE1},
    {43, 0x31},  {44, 0x1D},  {45, 0x1B},  {46, 0x06},  {47, 0x19},  {48, 0x05},  {49, 0x11},
    {50, 0x10},  {51, 0x36},  {52, 0x37},  {53, 0x38},  {54, 0xE5},  {55, 0x55},  {56, 0xE2},
    {57, 0x2C},  {58, 0x39},  {59, 0x3A},  {60, 0x3B},  {61, 0x3C},  {62, 0x3D},  {63, 0x3E},
    {64, 0x3F},  {65, 0x40},  {66, 0x41},  {67, 0x42},  {68, 0x43},  {69, 0x53},  {70, 0x47},
    {71, 0x5F},  {72, 0x60},  {73, 0x61},  {74, 0x56},  {75, 0x5C},  {76, 0x5D},  {77, 0x5E},
    {78, 0x57},  {79, 0x59},  {80, 0x5A},  {81, 0x5B},  {82, 0x62},  {83, 0x63},  {86, 0x64},
    {87, 0x44},  {88, 0x45},  {96, 0x58},  {97, 0xE4},  {98, 0x54},  {99, 0x46},  {100, 0xE6},
    {102, 0x4A}, {103, 0x52}, {104, 0x4B}, {105, 0x50}, {106, 0x4F}, {107, 0x4D}, {108, 0x51},
    {109, 0x4E}, {110, 0x49}, {111, 0x4C}, {117, 0x67}, {119, 0x48}, {121, 0x85}, {125, 0xE3},
    {126, 0xE7}, {127, 0x65},
};

// Numeric keypad usage id -> J2ME code, matched before any meaning so that
// these keys work the same with NumLock off and under every layout.
constexpr std::pair<uint16_t, int32_t> NUMPAD_CODES[] = {
    {0x62, 48}, {0x59, 49}, {0x5A, 50}, {0x5B, 51}, {0x5C, 52}, {0x5D, 53}, {0x5E, 54},
    {0x5F, 55}, {0x60, 56}, {0x61, 57}, {0x55, 42}, {0x57, 43}, {0x56, 45}, {0x63, 46},
    {0x54, 47}, {0x58, -5},
};

// Key meanings -> J2ME code (Qt::Key_Enter is the keypad's Enter).
constexpr std::pair<int, int32_t> NAMED_CODES[] = {
    {Qt::Key_Up, -1},    {Qt::Key_Down, -2}, {Qt::Key_Left, -3},      {Qt::Key_Right, -4},
    {Qt::Key_Return, -5}, {Qt::Key_Enter, -5}, {Qt::Key_F1, -6},      {Qt::Key_F2, -7},
    {Qt::Key_Backspace, -8}, {Qt::Key_Delete, 127},
};

} // namespace

std::optional<uint32_t> hidUsageOfEvdevCode(uint32_t evdevCode)
{
    for (const auto& [evdev, usage] : EVDEV_TO_HID)
        if (evdev == evdevCode)
            return HID_KEYBOARD_PAGE | usage;
    return std::nullopt;
}

std::optional<uint32_t> hidUsageOfScanCode(uint32_t nativeScanCode)
{
    if (nativeScanCode < X11_KEYCODE_OFFSET)
        return std::nullopt;
    return hidUsageOfEvdevCode(nativeScanCode - X11_KEYCODE_OFFSET);
}

std::optional<int32_t> defaultKeyCode(std::optional<uint32_t> usage, int qtKey, const QString& text)
{
    if (usage && (*usage & 0xFFFF0000u) == HID_KEYBOARD_PAGE)
        for (const auto& [id, code] : NUMPAD_CODES)
            if (id == (*usage & 0xFFFFu))
                return code;
    for (const auto& [key, code] : NAMED_CODES)
        if (key == qtKey)
            return code;
    if (text.size() == 1 && text.at(0).unicode() > 31)
        return int32_t(text.at(0).unicode());
    return std::nullopt;
}

} // namespace zrv::app
