#include "gallery/library/LibraryJsonFields.h"

#include "core/json/SaturatingNumber.h"

namespace libraryjson {

namespace {

[[noreturn]] void typeMismatch(const char* key, const char* expected) {
    throw JsonFormatError(std::string("\"") + key + "\" is not " + expected);
}

const Json& requirePresent(const Json& object, const char* key) {
    const Json* value = presentValue(object, key);
    if (!value)
        throw JsonFormatError(std::string("missing \"") + key + "\"");
    return *value;
}

QString textOf(const Json& value, const char* key) {
    if (!value.is_string())
        typeMismatch(key, "a text");
    return fromJsonString(value.get_ref<const std::string&>());
}

std::int64_t numberOf(const Json& value, const char* key) {
    const std::optional<std::int64_t> number = jsonToInt64(value);
    if (!number)
        typeMismatch(key, "a number");
    return *number;
}

} // namespace

const Json& requireObject(const Json& value, const char* record) {
    if (!value.is_object())
        throw JsonFormatError(std::string(record) + " is not an object");
    return value;
}

const Json* presentValue(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

QString requireText(const Json& object, const char* key) {
    return textOf(requirePresent(object, key), key);
}

std::optional<QString> optionalText(const Json& object, const char* key) {
    const Json* value = presentValue(object, key);
    if (!value)
        return std::nullopt;
    return textOf(*value, key);
}

bool requireBool(const Json& object, const char* key) {
    const Json& value = requirePresent(object, key);
    if (!value.is_boolean())
        typeMismatch(key, "a boolean");
    return value.get<bool>();
}

std::int64_t requireNumber(const Json& object, const char* key) {
    return numberOf(requirePresent(object, key), key);
}

std::optional<std::int64_t> optionalNumber(const Json& object, const char* key) {
    const Json* value = presentValue(object, key);
    if (!value)
        return std::nullopt;
    return numberOf(*value, key);
}

MicrosTimestamp requireTime(const Json& object, const char* key) {
    const std::optional<MicrosTimestamp> time = MicrosTimestamp::parse(requireText(object, key));
    if (!time)
        typeMismatch(key, "a date-time");
    return *time;
}

std::optional<MicrosTimestamp> optionalTime(const Json& object, const char* key) {
    const std::optional<QString> text = optionalText(object, key);
    return text ? MicrosTimestamp::parse(*text) : std::nullopt;
}

const Json& requireArray(const Json& object, const char* key) {
    const Json& value = requirePresent(object, key);
    if (!value.is_array())
        typeMismatch(key, "an array");
    return value;
}

} // namespace libraryjson
