// Wire encoding: every value type and record, byte for byte, both ways; and
// the decoding failures with their texts.
#include "api/encoding.h"
#include "api/records.h"
#include "api/stream.h"
#include "common/fault.h"
#include "post_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace zrv::api {
namespace {

// Holds the encoder and the decoder each to hand-written bytes, so a mistake mirrored in both
// directions still shows. Typed values are wrapped in closures, which lets rows of different types
// share one table and one loop. Malformed input runs through a helper that turns the thrown fault
// into its text, compared by prefix. The sink test also installs a post function, reads back what
// was posted, and resets the function to null at its end.
Bytes operator""_b(const char* text, size_t n)
{
    // Takes exactly n characters, so neither the terminating NUL nor a length prefix is added:
    // "bc"_b is two bytes, and a row writes the count { 2, 0, 0, 0 } itself.
    return Bytes(text, text + n);
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Erases the value's type: both closures keep their own copy of the value, and `expected` serves
// as the encoder's required output and as the decoder's input.
struct WireCase {
    std::string name;
    Bytes expected;
    std::function<Bytes()> encode;
    std::function<bool(const Bytes&)> decodes_back;
};

// Rows name T explicitly so that a plain 7 or a braced list converts to the intended wire type. T
// needs operator==. For floats that treats -0.0 and 0.0 as equal, so only the byte comparison
// proves the sign was kept.
template<class T> WireCase wire_case(std::string name, T value, Bytes expected)
{
    return { std::move(name), std::move(expected), [value] { return encode(value); },
        [value](const Bytes& bytes) { return decode<T>(bytes) == value; } };
}

TEST(Encoding, EveryValueTypeAndRecordBothWays)
{
    // Both optionals are set, and visible and running differ, so swapping those two would change
    // the bytes.
    SessionStats full { 3, 30.0f, -5, "ab", true, false, "x", true };
    // Numbers are least significant byte first: 320 is 0x140, hence 0x40, 1, 0, 0. An optional
    // puts a presence byte before its value, so the jar's one-byte icon 9 becomes 1, then the
    // length 1, 0, 0, 0, then 9.
    const std::vector<WireCase> cases = {
        wire_case<bool>("true_is_one", true, { 1 }),
        wire_case<bool>("false_is_zero", false, { 0 }),
        wire_case<uint8_t>("u8", 0xAB, { 0xAB }),
        wire_case<int32_t>("i32_negative_twos_complement", -2, { 0xFE, 0xFF, 0xFF, 0xFF }),
        wire_case<uint32_t>("u32_little_endian", 0x01020304, { 4, 3, 2, 1 }),
        wire_case<uint64_t>("u64_little_endian", 0x0102030405060708, { 8, 7, 6, 5, 4, 3, 2, 1 }),
        wire_case<float>("f32_bit_pattern", 1.5f, { 0, 0, 0xC0, 0x3F }),
        wire_case<float>("f32_negative_zero_keeps_sign", -0.0f, { 0, 0, 0, 0x80 }),
        wire_case<std::string>("empty_text_is_four_zero_bytes", "", { 0, 0, 0, 0 }),
        wire_case<std::string>("text_counts_utf8_bytes", "\xC3\xA9", { 2, 0, 0, 0, 0xC3, 0xA9 }),
        wire_case<Bytes>("bytes", { 1, 2, 3 }, { 3, 0, 0, 0, 1, 2, 3 }),
        wire_case<std::vector<std::string>>("list_of_texts", { "a", "bc" }, cat({ { 2, 0, 0, 0, 1, 0, 0, 0 }, "a"_b,
                                                                                 { 2, 0, 0, 0 }, "bc"_b })),
        wire_case<std::vector<std::string>>("empty_list", {}, { 0, 0, 0, 0 }),
        wire_case<std::optional<int32_t>>("absent_optional_is_one_zero_byte", std::nullopt, { 0 }),
        wire_case<std::optional<int32_t>>("present_optional", 7, { 1, 7, 0, 0, 0 }),
        wire_case<std::optional<std::string>>("present_empty_text", std::string(), { 1, 0, 0, 0, 0 }),
        wire_case<PointerKind>("enumeration_index", PointerKind::up, { 2, 0, 0, 0 }),
        wire_case<HandleResult>("handle_result_with_size_hint", { 5, 192 }, { 5, 0, 0, 0, 0, 0, 0, 0, 192, 0, 0, 0 }),
        wire_case<FrameMeta>("frame_meta", { 240, 320 }, { 240, 0, 0, 0, 0x40, 1, 0, 0 }),
        wire_case<FrameData>("frame_data", { 1, 1, { 1, 2, 3, 4 }, 7 },
            { 1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3, 4, 7, 0, 0, 0, 0, 0, 0, 0 }),
        wire_case<SessionStats>("session_stats_every_field_present", full,
            cat({ { 3, 0, 0, 0, 0, 0, 0, 0 }, { 0, 0, 0xF0, 0x41 }, { 1, 0xFB, 0xFF, 0xFF, 0xFF }, { 2, 0, 0, 0 },
                "ab"_b, { 1, 0 }, { 1, 1, 0, 0, 0 }, "x"_b, { 1 } })),
        wire_case<JarInfo>("jar_info", { "N", "V", "1.0", "MIDP-2.0", "CLDC-1.1", { "Game" }, Bytes { 9 } },
            cat({ { 1, 0, 0, 0 }, "N"_b, { 1, 0, 0, 0 }, "V"_b, { 3, 0, 0, 0 }, "1.0"_b, { 8, 0, 0, 0 }, "MIDP-2.0"_b,
                { 8, 0, 0, 0 }, "CLDC-1.1"_b, { 1, 0, 0, 0, 4, 0, 0, 0 }, "Game"_b, { 1, 1, 0, 0, 0, 9 } })),
        wire_case<UiUpdate>("ui_update", { 4294967295u, "{}" }, { 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, '{', '}' }),
        wire_case<AudioEvent>("audio_event_with_data", { -1, 7, 100, Bytes { 0xAA } },
            { 0xFF, 0xFF, 0xFF, 0xFF, 7, 100, 0, 0, 0, 1, 1, 0, 0, 0, 0xAA }),
        wire_case<AudioEvent>("audio_event_without_data", { 3, 2, -1, std::nullopt },
            { 3, 0, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0 }),
    };
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.encode(), c.expected);
        // Decodes the hand-written bytes rather than the encoder's output, keeping the two checks
        // independent.
        EXPECT_TRUE(c.decodes_back(c.expected));
    }
}

TEST(Encoding, AnyNonZeroTruthByteReadsAsTrue)
{
    // 2 and 0x80 have a clear lowest bit, so testing only that bit would fail here. The braces in
    // Bytes { b } make one byte holding b, not b bytes.
    for (uint8_t b : { 1, 2, 0x80, 0xFF })
        EXPECT_TRUE(decode<bool>(Bytes { b })) << int(b);
}

TEST(Encoding, SessionStatsWithoutKeyAndErrorHasTheDocumentedSize)
{
    SessionStats stats;
    // Three characters make the text add 4 + 3 bytes; the whole record comes to 24.
    stats.typed = "abc";
    // frames, fps, last_key absent, typed (4 + 3), visible, running, error absent, finished
    EXPECT_EQ(encode(stats).size(), 8u + 4 + 1 + 4 + 3 + 1 + 1 + 1 + 1);
}

TEST(Encoding, StreamSinkTravelsAsDecimalPortText)
{
    test::PostRecorder& recorder = test::PostRecorder::instance();
    // Installed before any sink exists, because dropping a sink posts too, as the two-message
    // check below shows.
    set_post_function(&test::PostRecorder::post);
    // Covers a sign and the largest port; one more than that maximum is refused in the failure
    // table.
    for (int64_t port : { int64_t(42), int64_t(-7), std::numeric_limits<int64_t>::max() }) {
        Bytes bytes = encode(std::to_string(port));
        Reader r(bytes);
        Sink<FrameMeta> sink = Wire<Sink<FrameMeta>>::read(r);
        r.finish();
        EXPECT_EQ(sink.port(), port);
        EXPECT_EQ(encode(sink), bytes);
    }
    // A new-frame notice is 9 bytes on its stream: the kind byte, width, height.
    int64_t port = test::fresh_port();
    // The temporary sink dies at the end of this statement, so its close is already posted when
    // the messages are read.
    Sink<FrameMeta>(port).post({ 176, 208 });
    auto messages = recorder.messages(port);
    ASSERT_EQ(messages.size(), 2u); // the notice, then the close of the dropped sink
    EXPECT_EQ(messages[0], (Bytes { 0, 176, 0, 0, 0, 208, 0, 0, 0 }));
    EXPECT_EQ(messages[1], (Bytes { 2 }));
    set_post_function(nullptr);
}

std::string decode_failure(const std::function<void()>& decode_it)
{
    try {
        decode_it();
    } catch (const InternalFault& e) {
        return e.what();
    }
    // Matches none of the expected prefixes, so input that decodes without a fault fails its row.
    return "<no failure>";
}

TEST(Encoding, DecodingFailuresAreInternalFaultsWithTheirTexts)
{
    struct Case {
        const char* name;
        std::function<void()> decode_it;
        std::string text_start;
    };
    const std::string bad_variant = "internal error: entered unreachable code: Invalid variant for PointerKind: ";
    const std::string not_port = " is not a decimal 64-bit port number";
    auto as_text = [](Bytes b) { return [b] { decode<std::string>(b); }; };
    // Encodes a plain int32_t, which has the same four-byte form as the enumeration, to produce
    // indexes that no enumerator has.
    auto as_pointer = [](int32_t i) { return [i] { decode<PointerKind>(encode(i)); }; };
    // The text itself is well formed, so decoding gets past the length and UTF-8 checks and fails
    // on the port number.
    auto as_sink = [](std::string t) {
        return [t] {
            Bytes b = encode(t);
            Reader r(b);
            Wire<Sink<FrameMeta>>::read(r);
        };
    };
    // Offset 0 in these texts is where the length prefix starts, not the characters after it. The
    // huge count must be refused before elements are read; otherwise the four zero bytes would
    // pass as one empty text and the fault would be a different one.
    const Case cases[] = {
        { "pointer_kind_past_last", as_pointer(3), bad_variant + "3" },
        { "pointer_kind_negative_keeps_sign", as_pointer(-1), bad_variant + "-1" },
        { "pointer_kind_min", as_pointer(INT32_MIN), bad_variant + "-2147483648" },
        { "lone_continuation_byte", as_text({ 1, 0, 0, 0, 0x80 }), "text at offset 0 is not valid UTF-8" },
        { "overlong_nul", as_text({ 2, 0, 0, 0, 0xC0, 0x80 }), "text at offset 0 is not valid UTF-8" },
        { "surrogate", as_text({ 3, 0, 0, 0, 0xED, 0xA0, 0x80 }), "text at offset 0 is not valid UTF-8" },
        { "beyond_u10ffff", as_text({ 4, 0, 0, 0, 0xF4, 0x90, 0x80, 0x80 }), "text at offset 0 is not valid UTF-8" },
        { "cut_sequence", as_text({ 2, 0, 0, 0, 0xE2, 0x82 }), "text at offset 0 is not valid UTF-8" },
        { "negative_length", as_text({ 0xFF, 0xFF, 0xFF, 0xFF }), "negative length -1 at offset 0" },
        { "length_past_end", as_text({ 5, 0, 0, 0, 'a' }), "length 5 at offset 0 runs past the 1 bytes left" },
        { "huge_list_count", [] { decode<std::vector<std::string>>(Bytes { 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0 }); },
            "length 2147483647 at offset 0 runs past" },
        { "short_number", [] { decode<uint32_t>(Bytes { 1, 2, 3 }); }, "request ends early: 4 bytes needed" },
        { "byte_left_over", [] { decode<bool>(Bytes { 1, 0 }); }, "request has 1 bytes left over" },
        { "sink_with_letter", as_sink("12a"), "stream sink \"12a\"" + not_port },
        { "sink_empty", as_sink(""), "stream sink \"\"" + not_port },
        { "sink_plus_sign", as_sink("+1"), "stream sink \"+1\"" + not_port },
        { "sink_space", as_sink(" 1"), "stream sink \" 1\"" + not_port },
        { "sink_past_i64", as_sink("9223372036854775808"), "stream sink \"9223372036854775808\"" + not_port },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = decode_failure(c.decode_it);
        // Only the start is compared, since some rows leave out the end of the message; the full
        // text is printed on a mismatch.
        EXPECT_EQ(text.substr(0, c.text_start.size()), c.text_start) << text;
    }
}

TEST(Encoding, Utf8CheckAcceptsEveryPlaneUpToTheLastCodePoint)
{
    // Includes U+FFFF and U+10FFFF, the last three-byte and four-byte code points. A hex escape
    // runs on through following hex digits, so a letter a to f placed right after one would be
    // absorbed.
    for (const char* ok : { "", "plain", "\xC3\xA9", "\xEF\xBF\xBF", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF",
             "L\xC3\xB5i G\xE1\xBA\xB7p" })
        EXPECT_TRUE(is_valid_utf8(ok)) << ok;
    // In order: a byte UTF-8 never uses, overlong forms of U+007F, U+07FF and U+FFFF, a value
    // above U+10FFFF, and a sequence cut short after a valid letter.
    for (const char* bad : { "\xFF", "\xC1\xBF", "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF", "\xF5\x80\x80\x80", "a\xC3" })
        EXPECT_FALSE(is_valid_utf8(bad)) << bad;
}

} // namespace
} // namespace zrv::api
