// app/play physical keys: a computer key as the USB HID usage of where it
// sits (page 7 in the upper 16 bits), so stored key bindings keep working
// under any keyboard layout, and the J2ME code a key sends by default.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace zrv::app {

inline constexpr uint32_t HID_KEYBOARD_PAGE = 0x70000;

// The HID usage of a Linux evdev key code (an X11 key code is that plus 8),
// or none for keys without one.
std::optional<uint32_t> hidUsageOfEvdevCode(uint32_t evdevCode);
// The same from a key event's native scan code, as xcb reports it.
std::optional<uint32_t> hidUsageOfScanCode(uint32_t nativeScanCode);

// The J2ME code a key sends when no binding says otherwise: the numeric
// keypad by where its keys sit, then the named keys by meaning (a Qt::Key),
// then a typed character above 31 of one UTF-16 unit. None otherwise.
std::optional<int32_t> defaultKeyCode(std::optional<uint32_t> usage, int qtKey, const QString& text);

} // namespace zrv::app
