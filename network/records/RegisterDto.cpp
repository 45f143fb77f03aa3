/*
 * Converts a device's self-description to and from JSON. Writing puts out what the record holds,
 * while reading shortens the peer's alias and is stricter on some keys than on others: a kind of
 * the wrong type is tolerated, a wrong type in another key fails the whole record.
 */
#include "network/records/RegisterDto.h"

#include "network/records/JsonFields.h"
#include "network/records/PeerAlias.h"
#include "network/records/RecordHash.h"
#include "network/records/RecordText.h"

Json RegisterDto::toJson() const {
    Json json = Json::object();
    json["alias"] = toJsonString(alias);
    json["deviceModel"] = jsonfields::stringOrNull(deviceModel);
    // Both branches of the conditional need one type, so each is wrapped in Json.
    json["deviceType"] = deviceType ? Json(toJsonString(encodeDeviceType(*deviceType))) : Json(nullptr);
    json["fingerprint"] = toJsonString(fingerprint);
    json["port"] = port ? Json(*port) : Json(nullptr);
    json["version"] = toJsonString(version);
    return json;
}

RegisterDto RegisterDto::fromJson(const Json& json) {
    const Json& object = jsonfields::requireObject(json, "RegisterDto");
    RegisterDto dto;
    dto.alias = singleLinePeerAlias(jsonfields::requireString(object, "alias"));
    dto.deviceModel = jsonfields::optionalString(object, "deviceModel");
    // Absent or null leaves the kind unset, while a number such as 5 gives Unknown, so a kind this
    // program cannot read does not cost the whole record.
    if (const Json* type = jsonfields::optionalValue(object, "deviceType"))
        dto.deviceType = type->is_string()
                             ? parseDeviceType(fromJsonString(type->get_ref<const std::string&>()))
                             : DeviceType::Unknown;
    dto.fingerprint = jsonfields::requireString(object, "fingerprint");
    // The port range is not judged here: 70000 is kept as sent, and Device::fromRegisterDto
    // replaces it with the fallback port.
    if (auto port = jsonfields::optionalInteger(object, "port"))
        dto.port = jsonfields::saturatedInt(*port);
    dto.version = jsonfields::requireString(object, "version");
    return dto;
}

QString RegisterDto::toString() const {
    return recordtext::join(
        "RegisterDto", {{"alias", alias},
                        {"deviceModel", recordtext::value(deviceModel)},
                        {"deviceType", deviceType ? deviceTypeText(*deviceType) : QStringLiteral("null")},
                        {"fingerprint", fingerprint},
                        {"port", recordtext::number(port)},
                        {"version", version}});
}

size_t qHash(const RegisterDto& dto, size_t seed) noexcept {
    return qHashMulti(seed, dto.alias, hashOptional(dto.deviceModel), hashOptional(dto.deviceType),
                      dto.fingerprint, hashOptional(dto.port), dto.version);
}
