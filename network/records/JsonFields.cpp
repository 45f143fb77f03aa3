/*
 * Reads typed fields out of a JSON object for the record mappers. The optional readers first ask
 * optionalValue whether the key holds anything, then check the JSON type. The require readers call
 * their optional twin and turn an absent result into an error, so a wrong type fails the same way
 * through either.
 */
#include "network/records/JsonFields.h"

#include <limits>

namespace jsonfields {

namespace {

// Marked noreturn so that optionalInteger can end with a call to it and needs no return.
[[noreturn]] void mismatch(const char* key, const char* expected) {
    throw JsonFormatError(std::string("\"") + key + "\" is not " + expected);
}

} // namespace

// Mappers call this first: a lookup in a non-object finds nothing, so an array would otherwise be
// reported as a missing key.
const Json& requireObject(const Json& value, const char* record) {
    if (!value.is_object())
        throw JsonFormatError(std::string(record) + " is not a JSON object");
    return value;
}

// The pointer leads into the given object and holds only while that object lives unchanged.
const Json* optionalValue(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

QString requireString(const Json& object, const char* key) {
    std::optional<QString> text = optionalString(object, key);
    if (!text)
        throw JsonFormatError(std::string("missing \"") + key + "\"");
    return *text;
}

std::optional<QString> optionalString(const Json& object, const char* key) {
    const Json* value = optionalValue(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        mismatch(key, "a string");
    return fromJsonString(value->get_ref<const std::string&>());
}

std::int64_t requireInteger(const Json& object, const char* key) {
    std::optional<std::int64_t> number = optionalInteger(object, key);
    if (!number)
        throw JsonFormatError(std::string("missing \"") + key + "\"");
    return *number;
}

std::optional<std::int64_t> optionalInteger(const Json& object, const char* key) {
    const Json* value = optionalValue(object, key);
    if (!value)
        return std::nullopt;
    // Values above the signed range are clamped, since a plain cast would turn
    // 18446744073709551615 into -1.
    if (value->is_number_unsigned()) {
        const auto unsignedValue = value->get<std::uint64_t>();
        constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        return static_cast<std::int64_t>(std::min(unsignedValue, largest));
    }
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    mismatch(key, "an integer");
}

std::optional<bool> optionalBool(const Json& object, const char* key) {
    const Json* value = optionalValue(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        mismatch(key, "a boolean");
    return value->get<bool>();
}

Json stringOrNull(const std::optional<QString>& text) {
    if (!text)
        return nullptr;
    return toJsonString(*text);
}

// A plain cast could wrap into a valid port: 4294967376 would become 80, while here it becomes
// 2147483647.
int saturatedInt(std::int64_t value) {
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace jsonfields
