// app/service JSON members: the reading rules the service's answers share
// (a text form, an optional text, an integer, an exact true).
#pragma once

#include "app/core/json_file_store.h"

#include <QString>

#include <optional>

namespace zrv::app::json_members {

// The member, or null when the value is not an object or has no such key.
const Json* member(const Json& object, const char* key);
// The member converted to text (a number as its decimal text); "" when
// absent or null.
QString textForm(const Json& object, const char* key);
// A string member; none for an absent member or any other type.
std::optional<QString> textOrNone(const Json& object, const char* key);
// A JSON integer (not a real), saturated to 64 bits; none otherwise.
std::optional<qint64> integerValue(const Json& value);
std::optional<qint64> integerMember(const Json& object, const char* key);
// A JSON bool member; none for any other value.
std::optional<bool> boolMember(const Json& object, const char* key);
// True only for the JSON value true.
bool exactlyTrue(const Json& object, const char* key);

} // namespace zrv::app::json_members
