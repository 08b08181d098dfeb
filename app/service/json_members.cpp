// app/service JSON members.
#include "app/service/json_members.h"

#include <limits>

namespace zrv::app::json_members {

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

std::optional<bool> boolMember(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

bool exactlyTrue(const Json& object, const char* key)
{
    return boolMember(object, key) == true;
}

} // namespace zrv::app::json_members
