// app/core date-time: the ISO 8601 reader and writers keep microseconds and
// the zone a text was read with.
#include "app/core/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace zrv::app;

namespace {

// Runs the cases in a fixed local zone (UTC+7, no daylight saving), so local
// texts map to known instants.
class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TZ");
        m_oldZone = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("TZ", "ICT-7", 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_oldZone)
            setenv("TZ", m_oldZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> m_oldZone;
};

// 2025-03-01T07:05:09Z in microseconds since the epoch.
constexpr std::int64_t BASE_US = 1740812709LL * 1000000;

struct ParseCase {
    const char* name;
    const char* text;
    bool parses;
    std::int64_t us; // since the epoch, when it parses
    const char* written; // formatIsoDateTime of the result
};

constexpr ParseCase PARSE_CASES[] = {
    { "local_with_micros", "2025-03-01T14:05:09.123456", true, BASE_US + 123456, "2025-03-01T14:05:09.123456" },
    { "local_millis_only", "2025-03-01T14:05:09.120", true, BASE_US + 120000, "2025-03-01T14:05:09.120" },
    { "utc_zone_kept", "2025-03-01T07:05:09.000001Z", true, BASE_US + 1, "2025-03-01T07:05:09.000001Z" },
    { "offset_zone_kept", "2025-03-01T09:05:09+02:00", true, BASE_US, "2025-03-01T09:05:09.000+02:00" },
    { "compact_offset", "2025-03-01T02:05:09-0500", true, BASE_US, "2025-03-01T02:05:09.000-05:00" },
    { "hour_only_offset", "2025-03-01T09:05:09+02", true, BASE_US, "2025-03-01T09:05:09.000+02:00" },
    // Seven or more fraction digits are cut to microseconds, never rounded up.
    { "nanoseconds_cut", "2025-03-01T07:05:09.9999999Z", true, BASE_US + 999999, "2025-03-01T07:05:09.999999Z" },
    { "space_separator", "2025-03-01 14:05:09", true, BASE_US, "2025-03-01T14:05:09.000" },
    { "no_seconds", "2025-03-01T14:05", true, BASE_US - 9000000, "2025-03-01T14:05:00.000" },
    { "date_only_is_local_midnight", "2025-03-01", true, BASE_US - (14 * 3600 + 5 * 60 + 9) * 1000000LL,
        "2025-03-01T00:00:00.000" },
    { "empty", "", false, 0, "" },
    { "words", "hôm qua", false, 0, "" },
    { "no_such_day", "2025-02-30T10:00:00", false, 0, "" },
    { "hour_25", "2025-03-01T25:00:00", false, 0, "" },
    { "trailing_garbage", "2025-03-01T14:05:09Zx", false, 0, "" },
    { "empty_fraction", "2025-03-01T14:05:09.", false, 0, "" },
};

TEST_F(DateTimeTest, ParseTable)
{
    for (const ParseCase& c : PARSE_CASES) {
        SCOPED_TRACE(c.name);
        const auto value = parseIsoDateTime(QString::fromUtf8(c.text));
        ASSERT_EQ(value.has_value(), c.parses);
        if (!value)
            continue;
        EXPECT_EQ(value->microsecondsSinceEpoch(), c.us);
        EXPECT_EQ(formatIsoDateTime(*value).toStdString(), c.written);
    }
}

TEST_F(DateTimeTest, UtcTextKeepsMicrosecondsOnlyWhenNotZero)
{
    EXPECT_EQ(formatUtcIsoDateTime(DateTime::fromMicrosecondsSinceEpoch(BASE_US + 5)).toStdString(),
        "2025-03-01T07:05:09.000005Z");
    EXPECT_EQ(formatUtcIsoDateTime(DateTime::fromMicrosecondsSinceEpoch(BASE_US + 7000)).toStdString(),
        "2025-03-01T07:05:09.007Z");
    // Before the epoch the fraction still counts forward from the second.
    EXPECT_EQ(formatUtcIsoDateTime(DateTime::fromMicrosecondsSinceEpoch(-1)).toStdString(),
        "1969-12-31T23:59:59.999999Z");
}

TEST_F(DateTimeTest, ComparesInstantsNotZones)
{
    const auto utc = parseIsoDateTime(QStringLiteral("2025-03-01T07:05:09Z"));
    const auto local = parseIsoDateTime(QStringLiteral("2025-03-01T14:05:09"));
    const auto later = parseIsoDateTime(QStringLiteral("2025-03-01T14:05:09.000001"));
    ASSERT_TRUE(utc && local && later);
    EXPECT_EQ(*utc, *local);
    EXPECT_LT(*local, *later);
    EXPECT_EQ(formatIsoDateTime(utc->toLocal()).toStdString(), "2025-03-01T14:05:09.000");
}

} // namespace
