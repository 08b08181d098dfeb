// vm/text: conversions between host UTF-8 text and Java UTF-16 text.
//
// Invalid input is replaced, never reported: every maximal ill-formed UTF-8
// subsequence becomes one U+FFFD, and so does every unpaired surrogate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zrv::text {

std::u16string utf8_to_utf16(std::string_view utf8);
std::string utf16_to_utf8(std::span<const std::uint16_t> units);
std::string utf16_to_utf8(std::u16string_view units);
// The text with every invalid sequence replaced by U+FFFD.
std::string sanitize_utf8(std::string_view bytes);
// A host size as a Java array length; past 2^31 - 1 is an internal fault.
std::uint32_t checked_length(std::size_t size);

} // namespace zrv::text
