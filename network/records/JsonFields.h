#pragma once

#include "core/json/Json.h"

#include <QString>
#include <optional>

// Field readers shared by the record mappers of the device network. A missing key and a JSON null both
// mean absent; a value of another JSON type fails the record with a JsonFormatError naming the key.
// Numbers must be integers: 41287.5 or "41287" is a type mismatch.
namespace jsonfields {

// The object itself, or an error when the value is not a JSON object.
const Json& requireObject(const Json& value, const char* record);

QString requireString(const Json& object, const char* key);
std::optional<QString> optionalString(const Json& object, const char* key);
std::int64_t requireInteger(const Json& object, const char* key);
std::optional<std::int64_t> optionalInteger(const Json& object, const char* key);
std::optional<bool> optionalBool(const Json& object, const char* key);
// Present when the key holds anything but null.
const Json* optionalValue(const Json& object, const char* key);

Json stringOrNull(const std::optional<QString>& text);
// Integers beyond the int range are saturated, so an absurd port stays out of every valid range.
int saturatedInt(std::int64_t value);

} // namespace jsonfields
