// common/utf8: writing, reading and checking UTF-8 text, for every module that meets
// text on its way in or out (class files, archives, key input, the VM's
// strings, the API's wire encoding).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zrv {

// Appends the UTF-8 form of a code point. A surrogate or a value past
// U+10FFFF has none and is written as U+FFFD.
inline void append_utf8(std::string& out, char32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The one UTF-8 decoder: reads the code point at i and moves i past it.
// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing past
// U+10FFFF. An ill-formed sequence answers none and moves i past its
// maximal subpart (the lead byte and the continuation bytes that were still
// possible), so a caller that replaces it with U+FFFD replaces as the
// Unicode standard recommends. i must be below text.size().
inline std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& i)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t need;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    char32_t cp;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // overlong below U+0800
        else if (lead == 0xED)
            high = 0x9F; // surrogates U+D800..U+DFFF
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90; // overlong below U+10000
        else if (lead == 0xF4)
            high = 0x8F; // beyond U+10FFFF
    } else {
        ++i;
        return std::nullopt;
    }
    std::size_t k = 1;
    for (; k <= need; ++k) {
        if (i + k >= text.size())
            break;
        const unsigned char b = byte(i + k);
        if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF))
            break;
        cp = (cp << 6) | (b & 0x3F);
    }
    i += k;
    if (k <= need)
        return std::nullopt;
    return cp;
}

// Whether the byte continues a sequence rather than starting one.
inline bool is_utf8_continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

inline bool is_valid_utf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();)
        if (!decode_utf8(text, i))
            return false;
    return true;
}

} // namespace zrv
