// device/keys: the J2ME key codes carried by the session's KeyDown and KeyUp events.
//
// The values are those a MIDP Canvas receives, so the class library passes
// them through unchanged. Any other positive code is a character: a typed
// character reaches a game as a press and release of the code equal to its
// value.
#pragma once

#include <cstdint>

namespace zrv::keys {

inline constexpr std::int32_t UP = -1;
inline constexpr std::int32_t DOWN = -2;
inline constexpr std::int32_t LEFT = -3;
inline constexpr std::int32_t RIGHT = -4;
inline constexpr std::int32_t SELECT = -5; // fire
inline constexpr std::int32_t SOFT_LEFT = -6;
inline constexpr std::int32_t SOFT_RIGHT = -7;
inline constexpr std::int32_t CLEAR = -8;
inline constexpr std::int32_t NUM0 = 48; // the digit keys are NUM0 + digit, up to 57
inline constexpr std::int32_t NUM9 = 57;
inline constexpr std::int32_t STAR = 42;
inline constexpr std::int32_t POUND = 35;

// The code of the digit key 0 to 9.
constexpr std::int32_t digit(int d)
{
    return NUM0 + d;
}

} // namespace zrv::keys
