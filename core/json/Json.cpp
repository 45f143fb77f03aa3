/*
 * Wraps the JSON library so that callers meet Qt types and a single exception type: reading and
 * writing both rethrow the library's exceptions as JsonFormatError with the same text. Strings
 * cross between QString and UTF-8 in two small helpers.
 */
#include "core/json/Json.h"

Json parseJson(QByteArrayView bytes) {
    try {
        return Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::exception& e) {
        throw JsonFormatError(e.what());
    }
}

QByteArray writeJson(const Json& value) {
    try {
        // An indent of -1 selects the form without line breaks.
        const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::strict);
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    } catch (const Json::exception& e) {
        throw JsonFormatError(e.what());
    }
}

std::string toJsonString(const QString& text) {
    return text.toStdString();
}

QString fromJsonString(const std::string& text) {
    // Passing the length keeps text that contains a null character whole.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString requireString(const Json& object, const char* key) {
    // Without this check find() on a list or number would just find nothing, and the error would
    // wrongly speak of a missing key.
    if (!object.is_object())
        throw JsonFormatError("expected an object");
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        throw JsonFormatError(std::string("missing or non-text \"") + key + "\"");
    return fromJsonString(found->get_ref<const std::string&>());
}
