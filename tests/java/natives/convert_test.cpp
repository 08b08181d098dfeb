// The text rules behind the number, string and character natives, checked
// on their own: floating-point text and parsing, long text in any radix,
// charset names and coding, case mapping and the letter test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "vm/convert.h"

namespace zrv::native {
namespace {

// Checks Java's text conversions as plain functions, without starting a virtual machine. Most
// tests walk a table of inputs and expected results, calling one conversion per row. Literals are
// first widened to UTF-16 units and then lent to the conversion as a span, while floating-point
// edge values are built from exact bit patterns. Formatting and parsing of numbers are also joined
// in one round trip, so a change to either side can break that test.
std::u16string units(std::string_view ascii)
{
    // Each char becomes one unit by plain integer conversion, not by UTF-8 decoding, so this is
    // right for ASCII only. Text beyond ASCII is written as u"" literals in the tests instead.
    return std::u16string(ascii.begin(), ascii.end());
}

std::span<const std::uint16_t> view(const std::u16string& s)
{
    // The span borrows the string's storage and copies nothing, so the string must outlive every
    // use of the result and must not be changed meanwhile.
    return { reinterpret_cast<const std::uint16_t*>(s.data()), s.size() };
}

double bits_double(std::uint64_t bits)
{
    // Copies the pattern unchanged, which gives access to values such as the smallest subnormal
    // (pattern 1) and NaNs with a chosen payload.
    return std::bit_cast<double>(bits);
}

float bits_float(std::uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

TEST(FloatText, DoublesInJavaLayout)
{
    // Plain layout covers magnitudes from 0.001 up to, but not including, 1e7: 9999999.0 stays
    // plain while 1e7 becomes 1.0E7, and 0.000999 becomes 9.99E-4. Digits are the fewest that read
    // back, so the smallest subnormal is 5.0E-324 here, although the parsing test also reaches it
    // from 4.9e-324.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        { static_cast<double>(1.1f), "1.100000023841858" },
        { 100.0, "100.0" },
        { 0.1, "0.1" },
        { 1234567.0, "1234567.0" },
        { 9999999.0, "9999999.0" },
        { 1e7, "1.0E7" },
        { 12345678.0, "1.2345678E7" },
        { 0.001, "0.001" },
        { 0.000999, "9.99E-4" },
        { 1e-4, "1.0E-4" },
        { 1.5e-5, "1.5E-5" },
        { 1.0 / 3, "0.3333333333333333" },
        { -2.5, "-2.5" },
        { -1e-10, "-1.0E-10" },
        { 1e23, "1.0E23" },
        { 2e-3, "0.002" },
        { std::numeric_limits<double>::max(), "1.7976931348623157E308" },
        { bits_double(1), "5.0E-324" },
        { bits_double(0x0010000000000000), "2.2250738585072014E-308" },
        { 0.0, "0.0" },
        { -0.0, "-0.0" },
        { std::numeric_limits<double>::infinity(), "Infinity" },
        { -std::numeric_limits<double>::infinity(), "-Infinity" },
        { std::numeric_limits<double>::quiet_NaN(), "NaN" },
        { bits_double(0x7FF0000000000001), "NaN" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(java_float_string(c.value, false), c.text) << c.text;
}

TEST(FloatText, FloatsUseTheirOwnShortestDigits)
{
    // The value is widened to double on its way into the call, so only the flag `true` tells the
    // formatter to count digits by float precision. With it 1.1f gives 1.1; the same number passed
    // as a double gives 1.100000023841858 in the table above.
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        { 1.1f, "1.1" },
        { 0.1f, "0.1" },
        { 1.0f / 3, "0.33333334" },
        { 1e7f, "1.0E7" },
        { 9999999.0f, "9999999.0" },
        // Widened, 0.001f lies just above 0.001, so it stays plain.
        { 1e-3f, "0.001" },
        { 9.99e-4f, "9.99E-4" },
        { std::numeric_limits<float>::max(), "3.4028235E38" },
        { std::numeric_limits<float>::min(), "1.1754944E-38" },
        { bits_float(1), "1.0E-45" },
        { -0.0f, "-0.0" },
        { bits_float(0x7F800001), "NaN" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(java_float_string(c.value, true), c.text) << c.text;
}

TEST(FloatText, EveryTextReadsBackToItsValue)
{
    // Digits that are too few would not read back; the layout must not lose
    // any either.
    std::uint64_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        // A linear congruential step that wraps modulo 2^64. The fixed seed makes each run test
        // the same bit patterns, so a failure can be repeated.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        double d = bits_double(state);
        // Infinities and NaNs are left out because a NaN's payload does not survive its text, and
        // the comparison below is by bits. Skipping here also skips the float check for this
        // round.
        if (!std::isfinite(d))
            continue;
        std::u16string text = units(java_float_string(d, false));
        auto back = parse_double(view(text));
        ASSERT_TRUE(back) << java_float_string(d, false);
        // Comparing bits rather than values also catches a lost minus sign on zero, which == would
        // let through.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*back), state) << java_float_string(d, false);
        // The float comes from the upper half because the low bits of such a generator repeat with
        // short periods; the lowest one merely alternates.
        float f = bits_float(static_cast<std::uint32_t>(state >> 32));
        if (!std::isfinite(f))
            continue;
        std::u16string ftext = units(java_float_string(f, true));
        auto fback = parse_double(view(ftext));
        ASSERT_TRUE(fback);
        // The text is parsed as a double and then narrowed, so the shortest float digits must
        // survive both roundings.
        ASSERT_EQ(static_cast<float>(*fback), f) << java_float_string(f, true);
    }
}

TEST(DoubleParse, AcceptedForms)
{
    // Blanks around the number, a leading sign and a missing digit run on one side of the point
    // are all accepted. Suffix letters may follow, even two as in 1.5fD. Range is judged after
    // digits and exponent are combined: thirty digits with e-400 come to about 1.2e-371, which is
    // zero, while a tiny fraction with e400 is still infinite.
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        { "1.5", 1.5 },
        { "1.5f", 1.5 },
        { "1.5d", 1.5 },
        { "1.5fD", 1.5 },
        { "5.", 5.0 },
        { ".5", 0.5 },
        { "+5", 5.0 },
        { "-0", -0.0 },
        { " \t12\n ", 12.0 },
        { "1e3", 1000.0 },
        { "1E-3", 0.001 },
        { "-2.5e+2", -250.0 },
        { "0.1", 0.1 },
        { "1e400", std::numeric_limits<double>::infinity() },
        { "-1e400", -std::numeric_limits<double>::infinity() },
        { "1e-400", 0.0 },
        { "123456789012345678901234567890e-400", 0.0 },
        { "0.00000000000000000001e400", std::numeric_limits<double>::infinity() },
        { "4.9e-324", bits_double(1) },
        // Ties to even at the bottom of the range: half the smallest
        // subnormal rounds to zero, a hair above it to the subnormal.
        { "2.4703282292062327e-324", 0.0 },
        { "2.4703282292062328e-324", bits_double(1) },
        { "1.7976931348623157e308", std::numeric_limits<double>::max() },
        { "Infinity", std::numeric_limits<double>::infinity() },
        { "+Infinity", std::numeric_limits<double>::infinity() },
        { "-Infinity", -std::numeric_limits<double>::infinity() },
        { "infinity", std::numeric_limits<double>::infinity() },
    };
    for (const Case& c : cases) {
        std::u16string text = units(c.text);
        auto value = parse_double(view(text));
        ASSERT_TRUE(value) << c.text;
        // By bits, so that "-0" must give negative zero and the subnormal rows must match exactly.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(c.value)) << c.text;
    }
    // NaN has many bit patterns and never equals itself, so these texts are tested with isnan
    // instead of a table row.
    for (const char* nan : { "NaN", "nan", "-NaN" }) {
        std::u16string text = units(nan);
        auto value = parse_double(view(text));
        ASSERT_TRUE(value) << nan;
        EXPECT_TRUE(std::isnan(*value)) << nan;
    }
}

TEST(DoubleParse, RejectedForms)
{
    // Near misses of the accepted forms: a point or sign without digits, an exponent without
    // digits or with a fraction, digits after a suffix, hexadecimal, separators, inner blanks, and
    // "inf", which is not the full word.
    for (const char* text : { "", " ", ".", "-", "+.", "e5", "1e", "1e+", "1f5", "1..2", "1.2.3", "0x10", "1_0",
             "1,5", "inf", "12 3", "--1", "1e5.0" }) {
        std::u16string u = units(text);
        EXPECT_FALSE(parse_double(view(u))) << '"' << text << '"';
    }
    // Non-ASCII digits and an unpaired surrogate are not numbers.
    std::u16string arabic = u"\u0661";
    EXPECT_FALSE(parse_double(view(arabic)));
    std::u16string surrogate = u"1";
    surrogate += static_cast<char16_t>(0xD800);
    EXPECT_FALSE(parse_double(view(surrogate)));
    // Unicode white space (here U+2003) is trimmed like ASCII blanks.
    std::u16string wide = u"\u20037\u2003";
    // Stops the test if nothing was parsed, since the next line dereferences the result.
    ASSERT_TRUE(parse_double(view(wide)));
    EXPECT_EQ(*parse_double(view(wide)), 7.0);
}

TEST(LongText, Radixes)
{
    // A radix outside 2 to 36 falls back to 10, so 255 in radix 37 or 1 prints as 255. In radix 36
    // it is 7 * 36 + 3, hence "73". The minimum value needs care because its magnitude, 2^63, does
    // not fit in a signed 64-bit integer.
    struct Case {
        std::int64_t value;
        std::int32_t radix;
        const char* text;
    } cases[] = {
        { -255, 16, "-ff" },
        { 255, 37, "255" },
        { 255, 1, "255" },
        { 255, 36, "73" },
        { 35, 36, "z" },
        { 0, 2, "0" },
        { 0, 10, "0" },
        { -1, 10, "-1" },
        { 5, 2, "101" },
        { std::numeric_limits<std::int64_t>::min(), 10, "-9223372036854775808" },
        { std::numeric_limits<std::int64_t>::max(), 16, "7fffffffffffffff" },
        { std::numeric_limits<std::int64_t>::min(), 16, "-8000000000000000" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(long_string(c.value, c.radix), c.text) << c.text;
    // 2^63 in binary is a one and 63 zeros; with the sign this makes 65 characters, the longest
    // text a 64-bit value can need.
    EXPECT_EQ(long_string(std::numeric_limits<std::int64_t>::min(), 2), "-1" + std::string(63, '0'));
}

TEST(Charsets, Names)
{
    // Case is ignored and hyphens and underscores are interchangeable or absent in the listed
    // names, but a space is not forgiven. The Windows-1252 names select Latin1. An unknown or
    // empty name yields Unsupported.
    struct Case {
        const char* name;
        Charset charset;
    } cases[] = {
        { "utf-8", Charset::Utf8 },
        { "UTF_8", Charset::Utf8 },
        { "Utf8", Charset::Utf8 },
        { "iso-8859-1", Charset::Latin1 },
        { "ISO_8859_1", Charset::Latin1 },
        { "8859_1", Charset::Latin1 },
        { "latin1", Charset::Latin1 },
        { "ISO-Latin-1", Charset::Latin1 },
        { "Cp1252", Charset::Latin1 },
        { "windows-1252", Charset::Latin1 },
        { "US-ASCII", Charset::Ascii },
        { "ascii", Charset::Ascii },
        { "UTF-16", Charset::Unsupported },
        { "ISO-8859-2", Charset::Unsupported },
        { "Shift_JIS", Charset::Unsupported },
        { "", Charset::Unsupported },
        { "utf 8", Charset::Unsupported },
    };
    for (const Case& c : cases) {
        std::u16string name = units(c.name);
        EXPECT_EQ(charset_named(view(name)), c.charset) << c.name;
    }
    // Only ASCII letters change case: a dotless capital I never makes "UTF8".
    std::u16string dotted = u"ut\u0130f8";
    EXPECT_EQ(charset_named(view(dotted)), Charset::Unsupported);
}

TEST(Charsets, DecodeReplacesByMaximalSubparts)
{
    // A truncated sequence gives one U+FFFD for the part that was still valid: E2 82 41 becomes
    // one replacement and then A, as 41 is read afresh. In ED A0 80 the second byte is already not
    // allowed after ED, so three replacements result. Latin1 maps each byte to the same code
    // point, even 80 to 9F, and Unsupported decodes to nothing.
    struct Case {
        std::vector<std::uint8_t> bytes;
        Charset charset;
        std::u16string text;
    } cases[] = {
        { { 0xC3, 0xA9 }, Charset::Utf8, u"\u00E9" },
        { { 0xC3 }, Charset::Utf8, u"\uFFFD" },
        { { 0xF0, 0x9F, 0x98, 0x80 }, Charset::Utf8, u"\U0001F600" },
        { { 0xE2, 0x82, 0x41 }, Charset::Utf8, u"\uFFFDA" },
        { { 0xF0, 0x9F, 0x98, 0x41 }, Charset::Utf8, u"\uFFFDA" },
        // Encoded surrogates, overlong forms and bytes past U+10FFFF: every
        // byte that cannot start or continue a valid sequence stands alone.
        { { 0xED, 0xA0, 0x80 }, Charset::Utf8, u"\uFFFD\uFFFD\uFFFD" },
        { { 0xC0, 0xAF }, Charset::Utf8, u"\uFFFD\uFFFD" },
        { { 0xE0, 0x80, 0x80 }, Charset::Utf8, u"\uFFFD\uFFFD\uFFFD" },
        { { 0xF4, 0x90, 0x80, 0x80 }, Charset::Utf8, u"\uFFFD\uFFFD\uFFFD\uFFFD" },
        { { 0x80, 0x41, 0xFF }, Charset::Utf8, u"\uFFFDA\uFFFD" },
        { { 0xE9 }, Charset::Latin1, u"\u00E9" },
        { { 0x80, 0x9F }, Charset::Latin1, u"\u0080\u009F" },
        { { 0xE9, 0x41 }, Charset::Ascii, u"\uFFFDA" },
        { { 0x41 }, Charset::Unsupported, u"" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode(c.bytes, c.charset), c.text);
}

TEST(Charsets, EncodeReplacesWhatTheCharsetCannotCarry)
{
    // Stored as two units, a high and a low surrogate, which the encoder must join into one
    // four-byte UTF-8 sequence.
    std::u16string pair = u"\U0001F600";
    // Ascii and Latin1 replace what they cannot hold by a question mark, 3F. UTF-8 writes a lone
    // surrogate as EF BF BD, the encoding of U+FFFD, and the unit after it is kept.
    struct Case {
        std::u16string text;
        Charset charset;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        { u"\u00E9", Charset::Ascii, { 0x3F } },
        { u"\u00E9", Charset::Latin1, { 0xE9 } },
        { u"\u00E9", Charset::Utf8, { 0xC3, 0xA9 } },
        { u"\u0100A", Charset::Latin1, { 0x3F, 0x41 } },
        { u"\u007F\u0080", Charset::Ascii, { 0x7F, 0x3F } },
        { pair, Charset::Utf8, { 0xF0, 0x9F, 0x98, 0x80 } },
        { std::u16string(1, static_cast<char16_t>(0xD800)), Charset::Utf8, { 0xEF, 0xBF, 0xBD } },
        { std::u16string(1, static_cast<char16_t>(0xDE00)) + u"A", Charset::Utf8, { 0xEF, 0xBF, 0xBD, 0x41 } },
        { u"A", Charset::Unsupported, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(encode(view(c.text), c.charset), c.bytes);
}

TEST(CaseMapping, OneUnitInOneUnitOut)
{
    // Each row gives both mappings of one unit. They need not be inverses: the micro sign goes up
    // to 039C, and a title-case digraph differs from both its results. Surrogate halves pass
    // through unchanged.
    struct Row {
        std::uint16_t unit;
        std::uint16_t lower;
        std::uint16_t upper;
    } rows[] = {
        { 'A', 'a', 'A' },
        { 'z', 'z', 'Z' },
        { '1', '1', '1' },
        // Full mappings of several characters leave the unit alone.
        { 0x00DF, 0x00DF, 0x00DF }, // ß (upper "SS")
        { 0x0130, 0x0130, 0x0130 }, // İ (lower "i" + U+0307)
        { 0x0149, 0x0149, 0x0149 }, // ŉ (upper "ʼN")
        { 0x00FF, 0x00FF, 0x0178 }, // ÿ
        { 0x00B5, 0x00B5, 0x039C }, // µ
        { 0x01C5, 0x01C6, 0x01C4 }, // ǅ, the title-case digraph
        { 0x03A3, 0x03C3, 0x03A3 }, // Σ, no final-sigma context for one unit
        // Vietnamese letters with stacked marks are single code points.
        { 0x0110, 0x0111, 0x0110 }, // Đ
        { 0x0111, 0x0111, 0x0110 }, // đ
        { 0x1EC7, 0x1EC7, 0x1EC6 }, // ệ
        { 0x1EA0, 0x1EA1, 0x1EA0 }, // Ạ
        { 0x01B0, 0x01B0, 0x01AF }, // ư
        { 0x1EEB, 0x1EEB, 0x1EEA }, // ừ
        { 0xD800, 0xD800, 0xD800 },
        { 0xDE00, 0xDE00, 0xDE00 },
        { 0xFFFF, 0xFFFF, 0xFFFF },
    };
    for (const Row& c : rows) {
        EXPECT_EQ(map_case(c.unit, Case::Lower), c.lower) << std::hex << c.unit;
        EXPECT_EQ(map_case(c.unit, Case::Upper), c.upper) << std::hex << c.unit;
    }
}

TEST(Letters, AsciiThenAlphabetic)
{
    // 2160 (a Roman numeral) and 0345 (a combining mark) are in no Unicode letter category but
    // have the Alphabetic property, so a test by category alone would fail here.
    for (int unit : { int('A'), int('z'), 0xAA, 0xE9, 0x2160, 0x0345, 0x1EC7, 0x4E2D })
        EXPECT_TRUE(is_letter(static_cast<std::uint16_t>(unit))) << std::hex << unit;
    // The combining accent 0301 is not Alphabetic, unlike 0345 above. '@' sits directly before 'A'
    // and guards the lower edge of the ASCII range.
    for (int unit : { int('1'), int('_'), int(' '), int('@'), 0xA9, 0x0301, 0x0661, 0xD800, 0xDFFF })
        EXPECT_FALSE(is_letter(static_cast<std::uint16_t>(unit))) << std::hex << unit;
}

} // namespace
} // namespace zrv::native
