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
// A JSON number (integer or real) with its fraction dropped; none for any
// other value and for a number outside the 64-bit range (it would overflow).
std::optional<qint64> truncatedNumber(const Json& value);
// A JSON number rounded half away from zero; none as truncatedNumber.
std::optional<qint64> roundedNumber(const Json& value);
// A JSON number as a real; none for any other value.
std::optional<double> realNumber(const Json& value);
// The member when it is a JSON object, else null.
const Json* objectMember(const Json& object, const char* key);
// A string member whose text is not empty (kept as it is); none otherwise.
std::optional<QString> nonEmptyText(const Json& object, const char* key);
// A JSON bool member; none for any other value.
std::optional<bool> boolMember(const Json& object, const char* key);
// True only for the JSON value true.
bool exactlyTrue(const Json& object, const char* key);

} // namespace zrv::app::json_members
