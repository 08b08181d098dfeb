// app/core text format: capitalisation, durations and dates.
#include "app/core/text_format.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace zrv::app {

namespace {

// Builds display texts from plain values. Capitalisation walks the text by code point, deciding on
// each letter from the original neighbours before it and the run after it. Both date formats take
// their fields from one shared conversion, so they agree on the zone, and durations are worked out
// in integers until the final rounding to days.
bool opensWord(char32_t previous)
{
    return QChar::isSpace(previous) || previous == U'(' || previous == U'\u201C' || previous == U'"' || previous == U'\u00AB';
}

// The run of non-blank code points that starts at index.
bool runHoldsAddress(const QList<uint>& text, qsizetype index)
{
    // An index at the end of the text gives an empty run and so false, which lets the caller pass
    // i + 1 for the last letter.
    QString run;
    for (qsizetype i = index; i < text.size() && !QChar::isSpace(text[i]); ++i)
        run.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&text[i]), 1));
    return run.contains(QStringLiteral("://"));
}

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// The value's calendar date and time as it was read (its zone) or local.
QDateTime calendarFields(const DateTime& value)
{
    // Floor, not truncation, keeps instants before 1970 in order: -1 µs becomes -1 ms, not 0.
    const qint64 ms = std::chrono::floor<std::chrono::milliseconds>(value.instant).time_since_epoch().count();
    // The offset is in minutes and QTimeZone takes seconds: +07:00 is 420, so 25200.
    if (value.zoneOffsetMinutes)
        return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone(*value.zoneOffsetMinutes * 60));
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

} // namespace

QString capitalizeWords(const QString& text)
{
    // As UCS-4, a character outside the basic plane is one element, not two surrogates.
    const QList<uint> points = text.toUcs4();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        char32_t c = points[i];
        const bool startsWord = i == 0 || opensWord(points[i - 1]);
        const bool nextIsUpper = i + 1 < points.size() && QChar::category(points[i + 1]) == QChar::Letter_Uppercase;
        if (QChar::category(c) == QChar::Letter_Lowercase && startsWord && !nextIsUpper && !runHoldsAddress(points, i + 1))
            c = QChar::toUpper(c);
        out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

QString formatDuration(Microseconds duration)
{
    const std::int64_t us = duration.count();
    // Division truncates toward zero: 59 minutes give 0 and minus five hours give -5, and both
    // fall through to the last text.
    const std::int64_t hours = us / 3600000000LL;
    if (hours >= 24) {
        // Seconds are dropped before rounding, so 35:59:59 still counts as 2159 minutes and gives
        // 1 day.
        const double minutes = static_cast<double>(us / 60000000LL);
        return QStringLiteral("%1 Ngày").arg(static_cast<qint64>(std::round(minutes / 1440.0)));
    }
    if (hours >= 1)
        return QStringLiteral("%1 Giờ").arg(hours);
    return QStringLiteral("Dưới 1 Giờ");
}

QString formatDate(const DateTime& value)
{
    const QDate date = calendarFields(value).date();
    return twoDigits(date.day()) + QLatin1Char('/') + twoDigits(date.month()) + QLatin1Char('/') + QString::number(date.year());
}

QString formatDateTime(const DateTime& value)
{
    const QTime time = calendarFields(value).time();
    return formatDate(value).left(10) + QLatin1Char(' ') + twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute());
}

} // namespace zrv::app
