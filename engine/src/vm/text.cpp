// vm/text: conversions between host UTF-8 text and Java UTF-16 text.
#include "vm/text.h"

#include "common/utf8.h"
#include "common/fault.h"

namespace zrv::text {

namespace {

// Converts text between UTF-8 and UTF-16 by way of whole code points, and cleans up UTF-8 without
// changing its encoding. Malformed input does not stop a conversion: U+FFFD takes its place and
// the loop goes on. Both UTF-16 overloads share one template, so they treat surrogates alike.
constexpr char32_t REPLACEMENT = 0xFFFD;

// The code point at i, or U+FFFD for an ill-formed sequence; advances i.
char32_t next_code_point(std::string_view s, std::size_t& i)
{
    return decode_utf8(s, i).value_or(REPLACEMENT);
}

template <class Unit>
std::string from_utf16(const Unit* units, std::size_t n)
{
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char32_t u = static_cast<std::uint16_t>(units[i]);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            char32_t low = static_cast<std::uint16_t>(units[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // A surrogate without its partner, including a high one in last place, becomes U+FFFD; the
        // unit after it is still examined on its own.
        append_utf8(out, u >= 0xD800 && u <= 0xDFFF ? REPLACEMENT : u);
    }
    return out;
}

} // namespace

std::u16string utf8_to_utf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    // The loop has no increment, so it ends only because decoding moves i forward, even on
    // ill-formed bytes.
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = next_code_point(utf8, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string utf16_to_utf8(std::span<const std::uint16_t> units)
{
    return from_utf16(units.data(), units.size());
}

std::string utf16_to_utf8(std::u16string_view units)
{
    return from_utf16(units.data(), units.size());
}

std::string sanitize_utf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t start = i;
        // Well-formed sequences are copied byte for byte from start up to the advanced i.
        if (decode_utf8(bytes, i))
            out.append(bytes.substr(start, i - start));
        else
            append_utf8(out, REPLACEMENT);
    }
    return out;
}

std::uint32_t checked_length(std::size_t size)
{
    // The largest accepted size is 2^31 - 1, the maximum of a Java int.
    if (size > 0x7FFFFFFFu)
        internal_fault("array length overflow");
    return static_cast<std::uint32_t>(size);
}

} // namespace zrv::text
