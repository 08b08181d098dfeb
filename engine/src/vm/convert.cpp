// vm/convert: number text, charsets and case mapping for the natives.
#include "vm/convert.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "vm/text.h"

namespace zrv::native {

namespace {

constexpr char16_t REPLACEMENT = 0xFFFD;

// Covers both the high and the low halves.
bool is_surrogate(std::uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// --- floating-point text ---

// The shortest round-trip digits of v (no sign, no point) and the decimal
// exponent of the first digit: v = 0.d1d2d3... x 10^(exponent + 1).
struct Digits {
    // For 1234.5 the digits are "12345" and the exponent is 3.
    std::string digits;
    int exponent = 0;
};

// Expects a finite, non-zero value, and the caller adds the sign back. The type of F decides how
// many digits are needed to read the value back.
template <class F>
Digits shortest_digits(F v)
{
    // Scientific form of the shortest digits: "d[.ddd]e[+-]xx". When
    // several shortest strings read back, to_chars picks the one nearest
    // the exact value.
    char buffer[64];
    // The shortest scientific form of a double takes at most 24 characters, so the buffer cannot
    // run out and the error code needs no check.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    Digits out;
    std::size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.')
            out.digits += c;
    std::string_view exponent = text.substr(e + 1);
    // from_chars accepts a leading '-' but not a '+'.
    if (!exponent.empty() && exponent.front() == '+')
        exponent.remove_prefix(1);
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), out.exponent);
    return out;
}

} // namespace

// Formats as Java's Double.toString, or Float.toString when single is set. NaN, infinities and
// zeros are answered first because the digit code below needs a finite, non-zero value.
std::string java_float_string(double v, bool single)
{
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "Infinity" : "-Infinity";
    // Negative zero compares equal to 0, so only signbit can tell them apart.
    if (v == 0)
        return std::signbit(v) ? "-0.0" : "0.0";

    // Narrowing first matters: 0.1f held as a double would otherwise print as 0.10000000149011612
    // instead of 0.1.
    Digits d = single ? shortest_digits(static_cast<float>(v)) : shortest_digits(v);
    std::string out = v < 0 ? "-" : "";
    double magnitude = std::fabs(v);
    // Java uses plain notation from 0.001 up to, but not including, ten million, and scientific
    // notation elsewhere.
    if (magnitude >= 1e-3 && magnitude < 1e7) {
        if (d.exponent < 0) {
            out += "0.";
            // 0.00125 has digits "125" and exponent -3, so two zeros go between the point and the
            // digits.
            out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
            out += d.digits;
        } else {
            std::size_t integer_digits = static_cast<std::size_t>(d.exponent) + 1;
            // No digits remain for the fraction. 1200 has digits "12" and four integer places, so
            // it is padded to "1200" and then given ".0".
            if (d.digits.size() <= integer_digits) {
                out += d.digits;
                out.append(integer_digits - d.digits.size(), '0');
                out += ".0";
            } else {
                // 1234.5 has four integer places, so "12345" splits into "1234" and "5".
                out.append(d.digits, 0, integer_digits);
                out += '.';
                out.append(d.digits, integer_digits);
            }
        }
    } else {
        out += d.digits[0];
        out += '.';
        // At least one digit must follow the point: 1e10 gives "1.0E10", and 0.0000125 gives
        // "1.25E-5".
        out += d.digits.size() > 1 ? d.digits.substr(1) : "0";
        out += 'E';
        out += std::to_string(d.exponent);
    }
    return out;
}

namespace {

// Only a is folded to lower case, so b must already be lower case.
bool ascii_equal_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        if (x != b[i])
            return false;
    }
    return true;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Decimal text: [sign] digits [. digits] [(e|E) [sign] digits], with at least
// one digit in the mantissa; or a sign and inf, infinity or nan in any case.
std::optional<double> parse_decimal(std::string_view s)
{
    bool negative = false;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // The words are compared without their sign, which is applied to infinity and ignored for NaN.
    std::string_view body = s.substr(i);
    if (ascii_equal_ignoring_case(body, "inf") || ascii_equal_ignoring_case(body, "infinity"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (ascii_equal_ignoring_case(body, "nan"))
        return std::numeric_limits<double>::quiet_NaN();

    std::size_t mantissa_start = i;
    std::size_t integer_digits = 0;
    std::size_t fraction_digits = 0;
    while (i < s.size() && is_digit(s[i])) {
        ++i;
        ++integer_digits;
    }
    std::size_t point = std::string_view::npos;
    if (i < s.size() && s[i] == '.') {
        point = i++;
        while (i < s.size() && is_digit(s[i])) {
            ++i;
            ++fraction_digits;
        }
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, while "." and an empty text
    // fail.
    if (integer_digits + fraction_digits == 0)
        return std::nullopt;
    std::size_t mantissa_end = i;
    // The exponent, saturated far beyond any double's range.
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool exponent_negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            exponent_negative = s[i] == '-';
            ++i;
        }
        // An exponent marker needs at least one digit, so "1e" and "1e+" are rejected.
        if (i >= s.size() || !is_digit(s[i]))
            return std::nullopt;
        while (i < s.size() && is_digit(s[i])) {
            // Stops growing after ten digits but still consumes the rest, so a very long exponent
            // neither overflows nor fails the parse.
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (s[i] - '0');
            ++i;
        }
        if (exponent_negative)
            exponent = -exponent;
    }
    // Any leftover character makes the whole text invalid; there is no partial result.
    if (i != s.size())
        return std::nullopt;

    // from_chars takes no leading '+'; the sign was consumed above.
    double value = 0;
    // Reads mantissa and exponent again from the text. The exponent computed above serves only the
    // range error below.
    auto result = std::from_chars(s.data() + mantissa_start, s.data() + s.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small: which one follows from the position of the
        // first non-zero digit and the exponent.
        long long position = 0;
        bool found = false;
        for (std::size_t k = mantissa_start; k < mantissa_end && !found; ++k) {
            if (s[k] == '.' || s[k] == '0')
                continue;
            found = true;
            // Computes the power of ten of the first non-zero digit. In "123e400" it is 2, and 2 +
            // 400 is positive, so the result is infinity. In "0.001e-400" it is -3, and -403 gives
            // zero.
            if (point == std::string_view::npos || k < point)
                position = static_cast<long long>((point == std::string_view::npos ? mantissa_end : point) - k) - 1;
            else
                position = -static_cast<long long>(k - point);
        }
        value = position + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc() || result.ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    // Negating last keeps the sign of an underflowed result: "-1e-400" gives -0.0.
    return negative ? -value : value;
}

} // namespace

std::optional<double> parse_double(std::span<const std::uint16_t> units)
{
    // Code points with unpaired surrogates replaced, then trimmed.
    std::u32string text;
    text.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair into one code point: D83D DE00 becomes 0x1F600. The second
            // half is consumed by the extra increment.
            text += static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            // An unpaired half becomes a non-ASCII character, so it fails the check below instead
            // of disappearing.
            text += static_cast<char32_t>(is_surrogate(u) ? REPLACEMENT : u);
        }
    }
    // White space is trimmed before the type suffix is removed, so "1.5 f" keeps its inner space
    // and is later rejected.
    std::size_t begin = 0, end = text.size();
    while (begin < end && u_isUWhiteSpace(static_cast<UChar32>(text[begin])))
        ++begin;
    while (end > begin && u_isUWhiteSpace(static_cast<UChar32>(text[end - 1])))
        --end;
    while (end > begin && (text[end - 1] == 'f' || text[end - 1] == 'F' || text[end - 1] == 'd' || text[end - 1] == 'D'))
        --end;

    // Whatever is left must be ASCII to be a number at all.
    std::string ascii;
    // Digits of other scripts are refused here too, since only ASCII can be narrowed to char
    // without loss.
    for (std::size_t i = begin; i < end; ++i) {
        if (text[i] >= 0x80)
            return std::nullopt;
        ascii += static_cast<char>(text[i]);
    }
    if (ascii == "Infinity" || ascii == "+Infinity")
        return std::numeric_limits<double>::infinity();
    if (ascii == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    if (ascii == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    return parse_decimal(ascii);
}

std::string long_string(std::int64_t value, std::int32_t radix)
{
    // An unsupported radix falls back to 10 rather than failing. The digit table below has exactly
    // 36 characters.
    if (radix < 2 || radix > 36)
        radix = 10;
    // The digit loop produces nothing for zero.
    if (value == 0)
        return "0";
    // Digits of the negated value, so that the most negative long is exact.
    char buffer[65];
    // Digits come out lowest first, so the buffer is filled from its end backwards. The longest
    // case is 64 binary digits; the sign is added separately.
    char* at = buffer + sizeof buffer;
    std::int64_t negated = value < 0 ? value : -value;
    while (negated != 0) {
        // The remainder takes the sign of the dividend, so it is zero or negative here and is
        // negated to index the table. For 255 in radix 16, -255 % 16 is -15, giving 'f', and the
        // next step gives the second 'f'.
        int digit = static_cast<int>(-(negated % radix));
        *--at = "0123456789abcdefghijklmnopqrstuvwxyz"[digit];
        negated /= radix;
    }
    std::string out = value < 0 ? "-" : "";
    out.append(at, buffer + sizeof buffer);
    return out;
}

// --- charsets ---

Charset charset_named(std::span<const std::uint16_t> name)
{
    // ASCII letters upper-cased, '-' and '_' dropped; any other character
    // cannot occur in a known name, so it is kept as a marker that never
    // matches.
    std::string key;
    // "iso-8859-1" becomes "ISO88591" and "utf_8" becomes "UTF8", so common spellings meet in one
    // key.
    for (std::uint16_t unit : name) {
        if (unit == '-' || unit == '_')
            continue;
        if (unit >= 'a' && unit <= 'z')
            key += static_cast<char>(unit - 32);
        else if (unit < 0x80)
            key += static_cast<char>(unit);
        else
            key += '\x80';
    }
    if (key == "UTF8")
        return Charset::Utf8;
    // The Windows names share the Latin1 conversion, which maps each byte to the code unit of the
    // same number.
    if (key == "88591" || key == "ISO88591" || key == "ISOLATIN1" || key == "LATIN1" || key == "CP1252" ||
        key == "WINDOWS1252")
        return Charset::Latin1;
    if (key == "ASCII" || key == "USASCII")
        return Charset::Ascii;
    return Charset::Unsupported;
}

std::u16string decode(std::span<const std::uint8_t> bytes, Charset charset)
{
    std::u16string out;
    switch (charset) {
    case Charset::Utf8:
        // The length is passed along with the pointer, so zero bytes count as data and do not end
        // the text.
        return text::utf8_to_utf16({ reinterpret_cast<const char*>(bytes.data()), bytes.size() });
    case Charset::Latin1:
        out.reserve(bytes.size());
        for (std::uint8_t b : bytes)
            out += static_cast<char16_t>(b);
        break;
    case Charset::Ascii:
        out.reserve(bytes.size());
        // Each byte above 0x7F gives one replacement character, so the output has as many units as
        // the input has bytes.
        for (std::uint8_t b : bytes)
            out += b < 0x80 ? static_cast<char16_t>(b) : REPLACEMENT;
        break;
    case Charset::Unsupported:
        // An unsupported charset gives an empty string, the same as empty input, so callers have
        // to check the charset themselves.
        break;
    }
    return out;
}

std::vector<std::uint8_t> encode(std::span<const std::uint16_t> units, Charset charset)
{
    std::vector<std::uint8_t> out;
    switch (charset) {
    case Charset::Utf8: {
        std::string utf8 = text::utf16_to_utf8(units);
        out.assign(utf8.begin(), utf8.end());
        break;
    }
    case Charset::Latin1:
    case Charset::Ascii: {
        // One byte is written per unit. U+00E9 is E9 in Latin1 and '?' in ASCII, and a surrogate
        // pair becomes two question marks.
        std::uint16_t highest = charset == Charset::Latin1 ? 0xFF : 0x7F;
        out.reserve(units.size());
        for (std::uint16_t unit : units)
            out.push_back(unit > highest ? '?' : static_cast<std::uint8_t>(unit));
        break;
    }
    case Charset::Unsupported:
        break;
    }
    return out;
}

// --- case and letters ---

std::uint16_t map_case(std::uint16_t unit, Case to)
{
    // ASCII is handled without calling ICU, and units that already have the wanted case or are not
    // letters come back unchanged.
    if (unit < 0x80) {
        if (to == Case::Upper && unit >= 'a' && unit <= 'z')
            return static_cast<std::uint16_t>(unit - 32);
        if (to == Case::Lower && unit >= 'A' && unit <= 'Z')
            return static_cast<std::uint16_t>(unit + 32);
        return unit;
    }
    // Half of a pair has no case mapping by itself.
    if (is_surrogate(unit))
        return unit;
    // The full mapping in the root locale: one character in, up to three
    // out (SpecialCasing), so a small buffer always suffices.
    UChar source = static_cast<UChar>(unit);
    UChar mapped[8];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = to == Case::Upper ? u_strToUpper(mapped, 8, &source, 1, "", &status)
                                       : u_strToLower(mapped, 8, &source, 1, "", &status);
    // Only a mapping to a single unit can be returned. The upper case of U+00DF is "SS", two
    // units, so that character stays as it is.
    if (U_FAILURE(status) || length != 1 || is_surrogate(mapped[0]))
        return unit;
    return static_cast<std::uint16_t>(mapped[0]);
}

bool is_letter(std::uint16_t unit)
{
    // U+00AA is the first alphabetic character after the ASCII letters, so everything below it
    // needs only this range test.
    if (unit < 0xAA)
        return (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z');
    if (is_surrogate(unit))
        return false;
    // The Alphabetic property is wider than the letter categories; it also includes letter-like
    // numbers such as the Roman numeral U+2167.
    return u_hasBinaryProperty(unit, UCHAR_ALPHABETIC);
}

} // namespace zrv::native
