/*
 * Each optional reader first lets present consume a null, then checks the kind of value and reads
 * it. Required fields are read as optional ones too and tested afterwards, which lets the keys of
 * a record come in any order.
 */
#include "gallery/library/LibraryJsonFields.h"

namespace libraryjson {

namespace {

[[noreturn]] void typeMismatch(const char* key, const char* expected) {
    throw JsonFormatError(std::string("\"") + key + "\" is not " + expected);
}

// Whether a value is there; a null is read and counts as none.
bool present(JsonTextReader& in) {
    if (in.peek() != JsonTextReader::Kind::Null)
        return true;
    in.readNull();
    return false;
}

} // namespace

std::optional<QString> optionalText(JsonTextReader& in, const char* key) {
    if (!present(in))
        return std::nullopt;
    // Peeking leaves the value in place, so the mismatch is reported with the key's name before
    // readString could fail without it.
    if (in.peek() != JsonTextReader::Kind::String)
        typeMismatch(key, "a text");
    return in.readString();
}

std::optional<bool> optionalBool(JsonTextReader& in, const char* key) {
    if (!present(in))
        return std::nullopt;
    if (in.peek() != JsonTextReader::Kind::Boolean)
        typeMismatch(key, "a boolean");
    return in.readBoolean();
}

std::optional<std::int64_t> optionalNumber(JsonTextReader& in, const char* key) {
    if (!present(in))
        return std::nullopt;
    if (in.peek() != JsonTextReader::Kind::Number)
        typeMismatch(key, "a number");
    return in.readNumber().value;
}

std::optional<MicrosTimestamp> optionalTime(JsonTextReader& in, const char* key) {
    const std::optional<QString> text = optionalText(in, key);
    // Only the parsing is lenient: a number or an object under this key has already thrown in
    // optionalText.
    return text ? MicrosTimestamp::parse(*text) : std::nullopt;
}

MicrosTimestamp requiredTime(const std::optional<QString>& text, const char* key) {
    // An absent text throws inside required, so the check below concerns only a text that is there
    // but does not parse.
    const std::optional<MicrosTimestamp> time = MicrosTimestamp::parse(required(text, key));
    if (!time)
        typeMismatch(key, "a date-time");
    return *time;
}

} // namespace libraryjson
