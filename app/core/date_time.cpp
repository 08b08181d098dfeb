// app/core date-time: ISO 8601 reading and writing on microsecond instants.
#include "app/core/date_time.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace zrv::app {

namespace {

using std::chrono::duration_cast;
using std::chrono::floor;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// Turns ISO 8601 text into microsecond instants and back. Parsing walks a Cursor from left to
// right, and a step that fails ends it with none. The fields are first added up as if they were
// UTC, then the zone's offset, or the local offset for that wall time, is subtracted. Formatting
// goes the other way: wallText adds the offset to the instant and prints the fields, and its
// callers append the designator. Cursor keeps a reference, so the text must outlive it.
struct Cursor {
    const QString& text;
    qsizetype at = 0;

    bool done() const { return at >= text.size(); }
    // The null QChar past the end matches no separator or digit, so take and digits need no bounds
    // check.
    QChar peek() const { return done() ? QChar() : text.at(at); }
    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        ++at;
        return true;
    }
    // Exactly count ASCII digits.
    std::optional<int> digits(int count)
    {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const QChar c = peek();
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            value = value * 10 + (c.unicode() - '0');
            ++at;
        }
        return value;
    }
};

// The offset of local time from UTC, in seconds, for a local wall-clock time.
int localOffsetForWallTime(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::LocalTime).offsetFromUtc();
}

int localOffsetAtInstant(UtcInstant instant)
{
    // floor rounds down before 1970 too: -1 microsecond becomes -1 millisecond, where a plain cast
    // would give 0.
    const auto ms = floor<milliseconds>(instant).time_since_epoch().count();
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).offsetFromUtc();
}

std::optional<int> readZone(Cursor& in)
{
    if (in.take(QLatin1Char('Z')) || in.take(QLatin1Char('z')))
        return 0;
    int sign = 0;
    if (in.take(QLatin1Char('+')))
        sign = 1;
    else if (in.take(QLatin1Char('-')))
        sign = -1;
    else
        return std::nullopt;
    const auto hours = in.digits(2);
    if (!hours || *hours > 23)
        return std::nullopt;
    int mins = 0;
    if (!in.done()) {
        // The colon is optional, but once anything follows the hours two digits must come, so
        // "+07:" is refused.
        in.take(QLatin1Char(':'));
        const auto m = in.digits(2);
        if (!m || *m > 59)
            return std::nullopt;
        mins = *m;
    }
    // Minutes east of UTC: "-05:30" gives -(5 * 60 + 30) = -330.
    return sign * (*hours * 60 + mins);
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Wall-clock text of an instant shifted by offsetSeconds.
QString wallText(UtcInstant instant, int offsetSeconds)
{
    const UtcInstant shifted = instant + seconds(offsetSeconds);
    // Rounding down keeps inDay from going negative before 1970: -1 microsecond falls on
    // 1969-12-31 at 23:59:59.999999.
    const auto day = floor<std::chrono::days>(shifted);
    const std::chrono::year_month_day ymd { day };
    const Microseconds inDay = shifted - day;
    const std::chrono::hh_mm_ss<Microseconds> hms { inDay };
    const auto us = hms.subseconds().count();
    QString text = QStringLiteral("%1-%2-%3T%4:%5:%6.%7")
                       .arg(int(ymd.year()), 4, 10, QLatin1Char('0'))
                       .arg(twoDigits(int(unsigned(ymd.month()))), twoDigits(int(unsigned(ymd.day()))),
                           twoDigits(int(hms.hours().count())), twoDigits(int(hms.minutes().count())),
                           twoDigits(int(hms.seconds().count())))
                       .arg(us / 1000, 3, 10, QLatin1Char('0'));
    // With us at 123456 the text ends ".123" and then "456"; 123005 adds "005", zero-padded so the
    // digits keep their place.
    if (us % 1000 != 0)
        text += QStringLiteral("%1").arg(us % 1000, 3, 10, QLatin1Char('0'));
    return text;
}

} // namespace

DateTime DateTime::now()
{
    return DateTime { std::chrono::time_point_cast<Microseconds>(std::chrono::system_clock::now()), std::nullopt };
}

DateTime DateTime::fromMicrosecondsSinceEpoch(std::int64_t us)
{
    return DateTime { UtcInstant(Microseconds(us)), std::nullopt };
}

std::optional<DateTime> parseIsoDateTime(const QString& raw)
{
    const QString text = raw.trimmed();
    Cursor in { text };
    const auto year = in.digits(4);
    if (!year || !in.take(QLatin1Char('-')))
        return std::nullopt;
    const auto month = in.digits(2);
    if (!month || !in.take(QLatin1Char('-')))
        return std::nullopt;
    const auto day = in.digits(2);
    if (!day)
        return std::nullopt;
    // digits checks only the count, so QDate refuses dates such as 2025-02-30.
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;

    int hour = 0, minute = 0, second = 0;
    std::int64_t fraction = 0; // microseconds
    std::optional<int> zone;
    if (!in.done()) {
        if (!in.take(QLatin1Char('T')) && !in.take(QLatin1Char('t')) && !in.take(QLatin1Char(' ')))
            return std::nullopt;
        const auto h = in.digits(2);
        if (!h || !in.take(QLatin1Char(':')))
            return std::nullopt;
        const auto m = in.digits(2);
        if (!m)
            return std::nullopt;
        hour = *h;
        minute = *m;
        if (in.take(QLatin1Char(':'))) {
            const auto s = in.digits(2);
            if (!s)
                return std::nullopt;
            second = *s;
            if (in.take(QLatin1Char('.')) || in.take(QLatin1Char(','))) {
                int count = 0;
                // isDigit also accepts digits of other scripts; the bound of 128 keeps the
                // subtraction of '0' meaningful.
                while (in.peek().isDigit() && in.peek().unicode() < 128) {
                    if (count < 6)
                        fraction = fraction * 10 + (in.peek().unicode() - '0');
                    ++count;
                    ++in.at;
                }
                if (count == 0)
                    return std::nullopt;
                // Scales to microseconds: ".5" reads 5 and is multiplied by 10 five times to
                // 500000. With six or more digits the loop does not run.
                for (int i = count; i < 6; ++i)
                    fraction *= 10;
            }
        }
        // Hour 24 and a leap second written as 60 are refused.
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
        if (!in.done()) {
            zone = readZone(in);
            if (!zone || !in.done())
                return std::nullopt;
        }
    }

    const auto days = std::chrono::sys_days(std::chrono::year_month_day(
        std::chrono::year(*year), std::chrono::month(unsigned(*month)), std::chrono::day(unsigned(*day))));
    const UtcInstant wall = days + std::chrono::hours(hour) + minutes(minute) + seconds(second) + Microseconds(fraction);
    const int offsetSeconds = zone ? *zone * 60 : localOffsetForWallTime(date, QTime(hour, minute, second));
    // For 14:05 with zone +07:00, zone is 420, so 25200 seconds come off and the instant is 07:05
    // UTC.
    return DateTime { wall - seconds(offsetSeconds), zone };
}

QString formatIsoDateTime(const DateTime& value)
{
    // The offset is looked up for this instant, so the daylight saving in force then, not now,
    // applies.
    if (!value.zoneOffsetMinutes)
        return wallText(value.instant, localOffsetAtInstant(value.instant));
    const int offset = *value.zoneOffsetMinutes;
    QString text = wallText(value.instant, offset * 60);
    if (offset == 0)
        return text + QLatin1Char('Z');
    // Split from the magnitude, since / and % on -330 would give -5 and -30; this way it prints
    // "-05:30".
    const int magnitude = offset < 0 ? -offset : offset;
    return text + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) + twoDigits(magnitude / 60) + QLatin1Char(':')
        + twoDigits(magnitude % 60);
}

QString formatUtcIsoDateTime(const DateTime& value)
{
    return wallText(value.instant, 0) + QLatin1Char('Z');
}

} // namespace zrv::app
