#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <nlohmann/json.hpp>
#include <stdexcept>

// Every stored or sent JSON form uses ordered_json: it keeps the key order a format fixes and tells
// integers from doubles.
using Json = nlohmann::ordered_json;

// Malformed JSON, bytes that are not UTF-8, or a value of the wrong shape.
class JsonFormatError : public std::runtime_error {
public:
    explicit JsonFormatError(const std::string& message)
        : std::runtime_error(message) {}
};

// Parses strictly: invalid UTF-8 is an error, never replaced.
Json parseJson(QByteArrayView bytes);

// Compact text; a string holding invalid UTF-8 is an error.
QByteArray writeJson(const Json& value);

std::string toJsonString(const QString& text);
QString fromJsonString(const std::string& text);

// The text of a string member, or an error naming the key.
QString requireString(const Json& object, const char* key);
