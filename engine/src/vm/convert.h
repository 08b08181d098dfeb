// vm/convert: the text rules behind the number, string and character
// natives, as plain functions over host values (no Vm, no heap), so the
// natives stay thin and the rules can be checked on their own.
//
// - Floating-point text is the shortest decimal that reads back to the same
//   value, laid out as Java prints it: plain for 0.001 <= |v| < 10^7, else
//   with "E"; always with a fractional part ("100.0", "1.0E7").
// - Charsets are named loosely (case of ASCII letters, '-' and '_' ignored)
//   and only UTF-8, ISO-8859-1 (also for the windows-1252 names) and US-ASCII
//   exist. What a charset cannot carry is replaced, never reported.
// - Case mapping and the letter test come from ICU's character database;
//   a unit whose full mapping is not exactly one BMP character is left as it
//   is, so a string never changes length when its case changes.
//
// Thread: pure functions, safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zrv::native {

// Float.toString / Double.toString. With `single` the value is a widened
// float and its digits are the shortest that read back to that float.
std::string java_float_string(double v, bool single);

// The Double.parse rule on UTF-16 text: Unicode white space trimmed, trailing
// f/F/d/D dropped, "NaN" and the infinities by name, else decimal text with
// an optional exponent (no hexadecimal), correctly rounded. None when the
// text is none of these (the caller throws NumberFormatException).
std::optional<double> parse_double(std::span<const std::uint16_t> units);

// Long.toString(value, radix): decimal for a radix outside 2..36, lower-case
// digits otherwise, "-" before the magnitude of a negative value.
std::string long_string(std::int64_t value, std::int32_t radix);

enum class Charset : std::uint8_t { Utf8, Latin1, Ascii, Unsupported };

// The charset a name stands for (the caller maps a null name to Utf8).
Charset charset_named(std::span<const std::uint16_t> name);

// Bytes to UTF-16: UTF-8 with every maximal ill-formed subsequence as one
// U+FFFD, Latin-1 byte for byte, ASCII with U+FFFD for bytes from 0x80.
// Unsupported gives an empty text.
std::u16string decode(std::span<const std::uint8_t> bytes, Charset charset);
// UTF-16 to bytes: UTF-8 with unpaired surrogates as U+FFFD, Latin-1 and
// ASCII with '?' for what they cannot carry. Unsupported gives no bytes.
std::vector<std::uint8_t> encode(std::span<const std::uint16_t> units, Charset charset);

enum class Case : std::uint8_t { Lower, Upper };

// One UTF-16 unit in the other case; surrogates, and units whose full
// mapping is several characters or outside the BMP, stay as they are.
std::uint16_t map_case(std::uint16_t unit, Case to);

// Character.isLetter: ASCII letters, and from U+00AA on the Unicode
// Alphabetic property; never a surrogate unit.
bool is_letter(std::uint16_t unit);

} // namespace zrv::native
