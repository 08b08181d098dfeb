// vm/text: conversions between host UTF-8 text and Java UTF-16 text.
#include "vm/text.h"

#include "common/utf8.h"
#include "common/fault.h"

namespace zrv::text {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Decodes one code point at i and advances i; an ill-formed sequence yields
// U+FFFD and consumes its maximal subpart (the lead and the continuation bytes
// that were still valid).
char32_t next_code_point(std::string_view s, std::size_t& i)
{
    auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    std::uint8_t lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t need;
    std::uint8_t low = 0x80, high = 0xBF; // bounds of the second byte
    char32_t cp;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        ++i;
        return REPLACEMENT;
    }
    std::size_t k = 1;
    for (; k <= need; ++k) {
        if (i + k >= s.size())
            break;
        std::uint8_t b = byte(i + k);
        std::uint8_t lo = k == 1 ? low : 0x80;
        std::uint8_t hi = k == 1 ? high : 0xBF;
        if (b < lo || b > hi)
            break;
        cp = (cp << 6) | (b & 0x3F);
    }
    i += k;
    return k > need ? cp : REPLACEMENT;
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
                append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        append_utf8(out, u >= 0xD800 && u <= 0xDFFF ? REPLACEMENT : u);
    }
    return out;
}

} // namespace

std::u16string utf8_to_utf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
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
        char32_t cp = next_code_point(bytes, i);
        if (cp == REPLACEMENT && !(i - start == 3 && bytes.substr(start, 3) == "\xEF\xBF\xBD"))
            append_utf8(out, REPLACEMENT);
        else
            out.append(bytes.substr(start, i - start));
    }
    return out;
}

std::uint32_t checked_length(std::size_t size)
{
    if (size > 0x7FFFFFFFu)
        internal_fault("array length overflow");
    return static_cast<std::uint32_t>(size);
}

} // namespace zrv::text
