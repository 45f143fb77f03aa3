/*
 * Maps a device's note to and from JSON and gives its log text and hash. Reading goes through the
 * shared field readers, so a missing key or a wrong type raises their error.
 */
#include "network/records/NotifyDto.h"

#include "network/records/JsonFields.h"
#include "network/records/RecordHash.h"
#include "network/records/RecordText.h"

Json NotifyDto::toJson() const {
    Json json = Json::object();
    json["pairId"] = toJsonString(pairId);
    json["code"] = code;
    json["text"] = jsonfields::stringOrNull(text);
    return json;
}

NotifyDto NotifyDto::fromJson(const Json& json) {
    const Json& object = jsonfields::requireObject(json, "NotifyDto");
    // Braced initialisers run left to right, so a body lacking both required keys is reported for
    // "pairId".
    return NotifyDto{jsonfields::requireString(object, "pairId"), jsonfields::requireInteger(object, "code"),
                     jsonfields::optionalString(object, "text")};
}

QString NotifyDto::toString() const {
    return recordtext::join(
        "NotifyDto",
        {{"pairId", pairId}, {"code", QString::number(code)}, {"text", recordtext::value(text)}});
}

size_t qHash(const NotifyDto& dto, size_t seed) noexcept {
    return qHashMulti(seed, dto.pairId, dto.code, hashOptional(dto.text));
}
