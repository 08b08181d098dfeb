// app/core date-time: instants with microseconds and the zone they were read
// with, and their ISO 8601 texts.
//
// QDateTime keeps only milliseconds; the service and our own files write
// microseconds, and a value cut to milliseconds no longer compares equal to
// the one it came from (an inbox item already announced would look newer
// than the stored mark). So date-times are kept on std::chrono.
#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace zrv::app {

using Microseconds = std::chrono::microseconds;
using UtcInstant = std::chrono::sys_time<Microseconds>;

// One instant. zoneOffsetMinutes is the UTC offset of the text it was read
// from (0 for "Z"), or none for local time: a value with a zone is written
// back with that zone, a local one without a designator.
struct DateTime {
    UtcInstant instant {};
    std::optional<int> zoneOffsetMinutes;

    static DateTime now();
    static DateTime fromUtc(UtcInstant instant) { return DateTime { instant, std::nullopt }; }
    static DateTime fromMicrosecondsSinceEpoch(std::int64_t us);

    std::int64_t microsecondsSinceEpoch() const { return instant.time_since_epoch().count(); }
    // The same instant as local time (the zone forgotten).
    DateTime toLocal() const { return DateTime { instant, std::nullopt }; }

    // Instants compare; the zone is how it is written, not what it is.
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.instant == b.instant; }
    friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.instant <=> b.instant; }
};

// Reads ISO 8601 extended texts: a date alone ("2025-03-01", midnight), or a
// date, "T" (or one space) and hh:mm[:ss[.fraction]] with an optional zone
// ("Z", "+hh:mm", "+hhmm", "+hh"). A fraction longer than six digits is cut
// to microseconds. Without a zone the text is local time. None when the text
// does not parse or names no real date or time.
std::optional<DateTime> parseIsoDateTime(const QString& text);

// "2025-03-01T14:05:09.123" with the microseconds appended when they are not
// zero ("...09.123456"), in the value's own zone: local time without a
// designator, or the read offset with "Z" or "+hh:mm".
QString formatIsoDateTime(const DateTime& value);

// The instant in UTC with the "Z" suffix, milliseconds and the microseconds
// when they are not zero.
QString formatUtcIsoDateTime(const DateTime& value);

} // namespace zrv::app
