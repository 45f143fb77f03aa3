#pragma once

#include "core/json/Json.h"
#include "core/json/MicrosTimestamp.h"

#include <QString>
#include <cstdint>
#include <optional>

// Field readers of the library file's records. A missing key and a JSON null both mean absent; a present
// value of another JSON type fails the record with a JsonFormatError naming the key. Numbers may be
// integers or doubles (fractions dropped, saturated), as the file's readers have always taken them.
namespace libraryjson {

const Json& requireObject(const Json& value, const char* record);
// The value of `key` unless it is missing or null.
const Json* presentValue(const Json& object, const char* key);

QString requireText(const Json& object, const char* key);
std::optional<QString> optionalText(const Json& object, const char* key);
bool requireBool(const Json& object, const char* key);
std::int64_t requireNumber(const Json& object, const char* key);
std::optional<std::int64_t> optionalNumber(const Json& object, const char* key);
// A text that must parse as a date-time.
MicrosTimestamp requireTime(const Json& object, const char* key);
// A text that reads as absent when it does not parse.
std::optional<MicrosTimestamp> optionalTime(const Json& object, const char* key);
const Json& requireArray(const Json& object, const char* key);

} // namespace libraryjson
