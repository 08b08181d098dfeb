// app/core tests: capitalised words, durations and dates as screens show
// them.
#include "app/core/text_format.h"

#include <gtest/gtest.h>

using namespace zrv::app;

namespace {

// Checks the text formatters row by row: each table entry pairs an input with the exact text
// expected, and its name goes into the trace so that a failure tells which row broke.
// Capitalisation and durations run through such tables, while the date test parses ISO text first
// and then formats the parsed value.
struct CapitalizeCase {
    const char* name;
    const char* text;
    const char* expected;
};

TEST(CapitalizeWords, UpperCasesWordStartsAndLeavesTheRest)
{
    const CapitalizeCase cases[] = {
        { "vietnamese_with_marks", "có lỗi xảy ra", "Có Lỗi Xảy Ra" },
        { "address_left_alone", "mở x://y nhé", "Mở x://y Nhé" },
        { "after_parenthesis", "(xin chào)", "(Xin Chào)" },
        { "hyphen_is_inside_a_word", "tic-tac", "Tic-tac" },
        { "digit_first_is_no_letter", "3d", "3d" },
        { "apostrophe_is_inside_a_word", "a'b", "A'b" },
        { "mixed_case_word_kept", "iPhone của tôi", "iPhone Của Tôi" },
        { "after_quotes_and_guillemet", "“đây” \"là\" «một»", "“Đây” \"Là\" «Một»" },
        { "letters_with_marks_start", "ước mơ đẹp ý", "Ước Mơ Đẹp Ý" },
        { "after_line_break", "một\nhai", "Một\nHai" },
        { "single_letter_at_the_end", "ai là a", "Ai Là A" },
        { "already_capitalised", "Đã Xong", "Đã Xong" },
        { "empty", "", "" },
    };
    for (const CapitalizeCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(capitalizeWords(QString::fromUtf8(row.text)), QString::fromUtf8(row.expected));
    }
}

TEST(FormatDuration, GivesWholeHoursOrRoundedDays)
{
    using std::chrono::hours;
    using std::chrono::minutes;
    // The rows sit on either side of each limit: 36 hours are 2160 minutes, or 1.5 days, and round
    // to 2, while 35:59 is 2159 minutes, about 1.499 days, and gives 1.
    const struct {
        const char* name;
        Microseconds duration;
        const char* expected;
    } cases[] = {
        { "under_an_hour", minutes(59), "Dưới 1 Giờ" },
        { "hours_truncated", hours(23) + minutes(59), "23 Giờ" },
        { "one_day", hours(24), "1 Ngày" },
        { "day_and_a_half_rounds_up", hours(36), "2 Ngày" },
        { "just_under_a_day_and_a_half", hours(35) + minutes(59), "1 Ngày" },
        { "negative", -hours(5), "Dưới 1 Giờ" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(formatDuration(row.duration), QString::fromUtf8(row.expected));
    }
}

TEST(FormatDate, UsesTheValuesOwnCalendarFields)
{
    // 5 March 2025, 9:07 in the morning, read with a +07:00 zone.
    const std::optional<DateTime> morning = parseIsoDateTime(QStringLiteral("2025-03-05T09:07:41+07:00"));
    // Stops the test here on a failed parse, since the next lines dereference the optional.
    ASSERT_TRUE(morning);
    EXPECT_EQ(formatDateTime(*morning), QStringLiteral("05/03/2025 09:07"));
    EXPECT_EQ(formatDate(*morning), QStringLiteral("05/03/2025"));
    // Local time stays local time.
    const std::optional<DateTime> local = parseIsoDateTime(QStringLiteral("2024-12-31T23:59:00"));
    ASSERT_TRUE(local);
    EXPECT_EQ(formatDateTime(*local), QStringLiteral("31/12/2024 23:59"));
}

} // namespace
