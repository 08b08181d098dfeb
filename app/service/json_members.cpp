// app/service JSON members.
#include "app/service/json_members.h"

#include <cmath>
#include <limits>

namespace zrv::app::json_members {

// Reads single values out of parsed JSON without throwing on an unexpected shape. The readers that
// take a key go through member, which answers null for a non-object as well as for a missing key,
// and then check the type they want; the number readers work on the value itself. The pointer
// leads into the caller's JSON and is valid only while that value lives unchanged.
const Json* member(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

QString textForm(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    return value ? jsonToText(*value) : QString();
}

std::optional<QString> textOrNone(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return jsonString(*value);
}

std::optional<qint64> integerValue(const Json& value)
{
    // Tested first because is_number_integer is also true for unsigned values, and one above the
    // signed maximum would turn negative: 9223372036854775808 gives 9223372036854775807 here.
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        return n > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(n);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    return std::nullopt;
}

std::optional<qint64> integerMember(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    return value ? integerValue(*value) : std::nullopt;
}

namespace {

// A real inside the 64-bit range once the fraction is gone: 2^63 itself is
// outside, -2^63 inside.
std::optional<qint64> inRange(double real)
{
    constexpr double LIMIT = 9223372036854775808.0; // 2^63
    // Checked before the conversion, since converting a double that does not fit is undefined
    // behaviour.
    if (!std::isfinite(real) || real >= LIMIT || real < -LIMIT)
        return std::nullopt;
    return qint64(real);
}

} // namespace

std::optional<qint64> truncatedNumber(const Json& value)
{
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        // Unlike integerValue, a number too large gives none instead of the maximum.
        return n > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::nullopt : std::optional<qint64>(qint64(n));
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    // The fraction goes towards zero, so -2.7 gives -2.
    if (value.is_number_float())
        return inRange(std::trunc(value.get<double>()));
    return std::nullopt;
}

std::optional<qint64> roundedNumber(const Json& value)
{
    // 2.5 gives 3 and -2.5 gives -3. Integers have nothing to round and take the truncating path.
    if (value.is_number_float())
        return inRange(std::round(value.get<double>()));
    return truncatedNumber(value);
}

std::optional<double> realNumber(const Json& value)
{
    if (!value.is_number())
        return std::nullopt;
    // Integers beyond 2^53 may lose their last digits as a double.
    return value.get<double>();
}

const Json* objectMember(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    return value && value->is_object() ? value : nullptr;
}

std::optional<QString> nonEmptyText(const Json& object, const char* key)
{
    auto text = textOrNone(object, key);
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

std::optional<bool> boolMember(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

bool exactlyTrue(const Json& object, const char* key)
{
    // An empty optional does not equal true, so an absent member, the number 1 and the text "true"
    // all give false.
    return boolMember(object, key) == true;
}

} // namespace zrv::app::json_members
