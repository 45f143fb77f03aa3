#pragma once

#include "core/json/Json.h"
#include "core/json/MicrosTimestamp.h"
#include "gallery/library/JsonTextReader.h"

#include <QString>
#include <cstdint>
#include <optional>

// Field readers of the library file's records, each reading the value of the key just read. A JSON
// null means absent; a value of another JSON type fails the record with a JsonFormatError naming the
// key. Numbers may be integers or doubles (fractions dropped, saturated), as the file's readers have
// always taken them.
namespace libraryjson {

std::optional<QString> optionalText(JsonTextReader& in, const char* key);
std::optional<bool> optionalBool(JsonTextReader& in, const char* key);
std::optional<std::int64_t> optionalNumber(JsonTextReader& in, const char* key);
// A text that reads as absent when it does not parse.
std::optional<MicrosTimestamp> optionalTime(JsonTextReader& in, const char* key);

// The value of a required field once its object has been read.
template <class T> T required(std::optional<T> value, const char* key) {
    if (!value)
        throw JsonFormatError(std::string("missing \"") + key + "\"");
    return std::move(*value);
}
// A required date-time text, which must parse.
MicrosTimestamp requiredTime(const std::optional<QString>& text, const char* key);

} // namespace libraryjson
