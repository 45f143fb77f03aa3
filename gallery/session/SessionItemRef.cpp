/*
 * Converts a session item to and from a one-field JSON object; anything but an object is refused
 * before its "id" is read.
 */
#include "gallery/session/SessionItemRef.h"

Json SessionItemRef::toJson() const {
    Json json = Json::object();
    json["id"] = toJsonString(id);
    return json;
}

SessionItemRef SessionItemRef::fromJson(const Json& object) {
    if (!object.is_object())
        throw JsonFormatError("Expected an object for a session item");
    return SessionItemRef{requireString(object, "id")};
}
