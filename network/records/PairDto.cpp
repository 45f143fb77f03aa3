/*
 * Nests a device's self-description under "info" beside the pair id, leaving the inner record to
 * RegisterDto for JSON, text and hash.
 */
#include "network/records/PairDto.h"

#include "network/records/JsonFields.h"
#include "network/records/RecordText.h"

#include <QHashFunctions>

Json PairDto::toJson() const {
    Json json = Json::object();
    json["info"] = info.toJson();
    json["pairId"] = toJsonString(pairId);
    return json;
}

PairDto PairDto::fromJson(const Json& json) {
    const Json& object = jsonfields::requireObject(json, "PairDto");
    // Only absence is checked here; an "info" that is not an object is refused by
    // RegisterDto::fromJson, whose error names that record.
    const Json* info = jsonfields::optionalValue(object, "info");
    if (!info)
        throw JsonFormatError("missing \"info\"");
    return PairDto{RegisterDto::fromJson(*info), jsonfields::requireString(object, "pairId")};
}

QString PairDto::toString() const {
    return recordtext::join("PairDto", {{"info", info.toString()}, {"pairId", pairId}});
}

size_t qHash(const PairDto& dto, size_t seed) noexcept {
    return qHashMulti(seed, dto.info, dto.pairId);
}
