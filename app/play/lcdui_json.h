// app/play lcdui json: reading the game's published screen description. A
// missing key, or a value of another kind than expected, counts as absent
// and takes the caller's default; numbers count only as integers.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace zrv::app::lcdui {

inline std::optional<int64_t> integer(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    double d = v.toDouble();
    if (d != std::floor(d) || std::abs(d) > double(std::numeric_limits<int32_t>::max()) + 1)
        return std::nullopt;
    return int64_t(d);
}

inline int intOf(const QJsonObject& o, const char* key, int fallback)
{
    std::optional<int64_t> v = integer(o.value(QLatin1String(key)));
    return v ? int(*v) : fallback;
}

inline std::optional<QString> textOf(const QJsonObject& o, const char* key)
{
    QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

// A text that is present and not empty.
inline std::optional<QString> shownText(const QJsonObject& o, const char* key)
{
    std::optional<QString> t = textOf(o, key);
    return t && !t->isEmpty() ? t : std::nullopt;
}

inline bool flagOf(const QJsonObject& o, const char* key)
{
    QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() && v.toBool();
}

inline QJsonArray listOf(const QJsonObject& o, const char* key)
{
    QJsonValue v = o.value(QLatin1String(key));
    return v.isArray() ? v.toArray() : QJsonArray();
}

inline std::optional<QJsonObject> objectOf(const QJsonObject& o, const char* key)
{
    QJsonValue v = o.value(QLatin1String(key));
    return v.isObject() ? std::optional<QJsonObject>(v.toObject()) : std::nullopt;
}

} // namespace zrv::app::lcdui
