/*
 * Converts the window geometry to and from one JSON text. Decoding is all or nothing: a text with
 * x, y and width but no height gives none, so callers never receive half a geometry.
 */
#include "core/window/WindowDimensionsJson.h"

#include "core/json/Json.h"

QString encodeWindowDimensions(WindowPosition position, WindowSize size) {
    Json json = Json::object();
    json["x"] = position.x;
    json["y"] = position.y;
    json["width"] = size.width;
    json["height"] = size.height;
    return QString::fromUtf8(writeJson(json));
}

std::optional<DecodedWindowDimensions> decodeWindowDimensions(const QString& text) {
    Json json;
    try {
        json = parseJson(text.toUtf8());
    } catch (const JsonFormatError&) {
        return std::nullopt;
    }
    // A text such as [1, 2] parses without error, so the kind is checked before members are looked
    // up.
    if (!json.is_object())
        return std::nullopt;
    const auto number = [&json](const char* key) -> std::optional<double> {
        const auto found = json.find(key);
        // Integers count as numbers too: 800 is read as 800.0.
        if (found == json.end() || !found->is_number())
            return std::nullopt;
        return found->get<double>();
    };
    const auto x = number("x");
    const auto y = number("y");
    const auto width = number("width");
    const auto height = number("height");
    if (!x || !y || !width || !height)
        return std::nullopt;
    return DecodedWindowDimensions{{*x, *y}, {*width, *height}};
}
