// app/core process record: the registration's JSON form.
#include "app/core/process_record.h"

#include "app/core/file_ops.h"

#include <cmath>

namespace zrv::app {

namespace {

// Turns one process's registration into JSON and back, and compares registrations by everything
// except the beat time. Parsing insists on a numeric pid and on a window that is text or null;
// other fields fall back to none, 0 or an empty list. readProcessRecord turns every std::exception
// into "no record", so its caller can go on to the next file. This helper drops a fraction toward
// zero (12.9 gives 12) and refuses doubles beyond 9.0e18, since casting one outside the qint64
// range is undefined.
std::optional<qint64> wholeNumber(const Json& value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::fabs(number) > 9.0e18)
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    return std::nullopt;
}

QStringList texts(const Json& object, const char* key)
{
    QStringList list;
    auto it = object.find(key);
    if (it != object.end() && it->is_array()) {
        // Null elements are kept as the text "null", so the list stays as long as the array.
        for (const Json& element : *it)
            list.append(element.is_null() ? QStringLiteral("null") : jsonToText(element));
    }
    return list;
}

Json textList(const QStringList& list)
{
    Json array = Json::array();
    for (const QString& text : list)
        array.push_back(text.toStdString());
    return array;
}

QString orNull(const std::optional<QString>& text)
{
    return text ? *text : QStringLiteral("null");
}

} // namespace

Json ProcessRecord::toJson() const
{
    Json object = Json::object();
    object["pid"] = pid;
    // An unknown hwnd or window is written as null rather than left out; parseProcessRecord reads
    // both back as none.
    object["hwnd"] = hwnd ? Json(*hwnd) : Json(nullptr);
    object["window"] = window ? Json(window->toStdString()) : Json(nullptr);
    object["games"] = textList(games);
    object["at"] = at;
    object["reserved"] = textList(reserved);
    object["since"] = since;
    return object;
}

QString ProcessRecord::signature() const
{
    return QStringList {
        QString::number(pid),
        hwnd ? QString::number(*hwnd) : QStringLiteral("null"),
        orNull(window),
        games.join(QLatin1Char(',')),
        reserved.join(QLatin1Char(',')),
        QString::number(since),
    }
        .join(QLatin1Char('|'));
}

std::optional<ProcessRecord> parseProcessRecord(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    ProcessRecord record;
    auto pid = value.find("pid");
    if (pid == value.end())
        return std::nullopt;
    std::optional<qint64> number = wholeNumber(*pid);
    if (!number)
        return std::nullopt;
    record.pid = *number;
    if (auto hwnd = value.find("hwnd"); hwnd != value.end())
        record.hwnd = wholeNumber(*hwnd);
    if (auto window = value.find("window"); window != value.end() && !window->is_null()) {
        // A window of the wrong type rejects the whole record. Read as none, it would make
        // isMain() true and a game window would pass for the main process.
        if (!window->is_string())
            return std::nullopt;
        record.window = jsonString(*window);
    }
    record.games = texts(value, "games");
    record.reserved = texts(value, "reserved");
    if (auto at = value.find("at"); at != value.end())
        record.at = wholeNumber(*at).value_or(0);
    if (auto since = value.find("since"); since != value.end())
        record.since = wholeNumber(*since).value_or(0);
    return record;
}

std::optional<ProcessRecord> readProcessRecord(const QString& path)
{
    try {
        const QByteArray bytes = readFileBytes(path);
        return parseProcessRecord(parseJsonText(bytes));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool sameRegistrations(const QList<ProcessRecord>& a, const QList<ProcessRecord>& b)
{
    if (a.size() != b.size())
        return false;
    // Records are paired by position, so the same set in another order counts as a change.
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].signature() != b[i].signature())
            return false;
    }
    return true;
}

} // namespace zrv::app
