/*
 * Makes changed copies of a favourite and converts it to stored JSON, to readable text and to a
 * hash. The copying methods leave the object they are called on as it was, so they can be chained:
 * EditFavoriteAction runs three in a row and compares the outcome with the original to see whether
 * anything changed. The two JSON methods must agree on keys and value types, because
 * FavoriteDevicesNotifier saves with one and reads back with the other, and drops an entry whose
 * reading throws.
 */
#include "network/favorites/FavoriteDevice.h"

#include "network/records/JsonFields.h"
#include "network/records/PeerAlias.h"
#include "network/records/RecordHash.h"
#include "network/records/RecordText.h"

FavoriteDevice FavoriteDevice::withId(QString newId) const {
    FavoriteDevice copy = *this;
    copy.id = std::move(newId);
    return copy;
}

// Alias, ip and port change together, as a peer reports them together. The edited alias is left
// alone, so displayName() keeps showing the user's own name after a refresh.
FavoriteDevice FavoriteDevice::withEndpoint(QString newAlias, QString newIp, int newPort) const {
    FavoriteDevice copy = *this;
    copy.alias = std::move(newAlias);
    copy.ip = std::move(newIp);
    copy.port = newPort;
    return copy;
}

// Passing nullopt unpairs the copy, since isPaired() looks at nothing but the presence of this
// value.
FavoriteDevice FavoriteDevice::withPairId(std::optional<QString> newPairId) const {
    FavoriteDevice copy = *this;
    copy.pairId = std::move(newPairId);
    return copy;
}

FavoriteDevice FavoriteDevice::withEditedAlias(std::optional<QString> newEditedAlias) const {
    FavoriteDevice copy = *this;
    copy.editedAlias = std::move(newEditedAlias);
    return copy;
}

FavoriteDevice FavoriteDevice::withPermissions(bool startShow, bool controlShow) const {
    FavoriteDevice copy = *this;
    copy.allowStartShow = startShow;
    copy.allowControlShow = controlShow;
    return copy;
}

FavoriteDevice FavoriteDevice::withHideDevice(bool hide) const {
    FavoriteDevice copy = *this;
    copy.hideDevice = hide;
    return copy;
}

// Optional fields go through stringOrNull so that their keys are written even when there is no
// value. A key renamed here must be renamed in fromJson too, or lists already stored lose the
// value or fail to load.
Json FavoriteDevice::toJson() const {
    Json json = Json::object();
    json["id"] = toJsonString(id);
    json["fingerprint"] = toJsonString(fingerprint);
    json["ip"] = toJsonString(ip);
    json["port"] = port;
    json["alias"] = toJsonString(alias);
    json["deviceType"] = toJsonString(encodeDeviceType(deviceType));
    json["deviceModel"] = jsonfields::stringOrNull(deviceModel);
    json["pairId"] = jsonfields::stringOrNull(pairId);
    json["allowStartShow"] = allowStartShow;
    json["allowControlShow"] = allowControlShow;
    json["hideDevice"] = hideDevice;
    json["editedAlias"] = jsonfields::stringOrNull(editedAlias);
    return json;
}

// Fills a default favourite field by field. The first required field that fails throws, so a
// half-read favourite never reaches the caller.
FavoriteDevice FavoriteDevice::fromJson(const Json& json) {
    const Json& object = jsonfields::requireObject(json, "FavoriteDevice");
    FavoriteDevice favorite;
    favorite.id = jsonfields::requireString(object, "id");
    favorite.fingerprint = jsonfields::requireString(object, "fingerprint");
    favorite.ip = jsonfields::requireString(object, "ip");
    favorite.port = jsonfields::saturatedInt(jsonfields::requireInteger(object, "port"));
    // The stored alias came from the peer too: it is kept to one line as it is read, the favourite kept.
    favorite.alias = singleLinePeerAlias(jsonfields::requireString(object, "alias"));
    // A missing type makes the entry unreadable, but one that is present and not text, such as the
    // number 7, reads as Unknown and the favourite is kept.
    const Json* type = jsonfields::optionalValue(object, "deviceType");
    if (!type)
        throw JsonFormatError("missing \"deviceType\"");
    favorite.deviceType = type->is_string()
                              ? parseDeviceType(fromJsonString(type->get_ref<const std::string&>()))
                              : DeviceType::Unknown;
    favorite.deviceModel = jsonfields::optionalString(object, "deviceModel");
    favorite.pairId = jsonfields::optionalString(object, "pairId");
    // These fallbacks equal the struct's own defaults, so an entry stored without the keys reads
    // like a newly made favourite.
    favorite.allowStartShow = jsonfields::optionalBool(object, "allowStartShow").value_or(true);
    favorite.allowControlShow = jsonfields::optionalBool(object, "allowControlShow").value_or(true);
    favorite.hideDevice = jsonfields::optionalBool(object, "hideDevice").value_or(false);
    favorite.editedAlias = jsonfields::optionalString(object, "editedAlias");
    return favorite;
}

QString FavoriteDevice::toString() const {
    return recordtext::join("FavoriteDevice", {{"id", id},
                                               {"fingerprint", fingerprint},
                                               {"ip", ip},
                                               {"port", QString::number(port)},
                                               {"alias", alias},
                                               {"editedAlias", recordtext::value(editedAlias)},
                                               {"deviceType", deviceTypeText(deviceType)},
                                               {"deviceModel", recordtext::value(deviceModel)},
                                               {"pairId", recordtext::value(pairId)},
                                               {"allowStartShow", recordtext::boolean(allowStartShow)},
                                               {"allowControlShow", recordtext::boolean(allowControlShow)},
                                               {"hideDevice", recordtext::boolean(hideDevice)}});
}

// Covers the same twelve fields as the defaulted operator==, which keeps the rule that equal
// favourites have equal hashes. A field left out of the comparison must stay out of here as well.
size_t qHash(const FavoriteDevice& favorite, size_t seed) noexcept {
    return qHashMulti(seed, favorite.id, favorite.fingerprint, favorite.ip, favorite.port, favorite.alias,
                      hashOptional(favorite.editedAlias), static_cast<int>(favorite.deviceType),
                      hashOptional(favorite.deviceModel), hashOptional(favorite.pairId),
                      favorite.allowStartShow, favorite.allowControlShow, favorite.hideDevice);
}

// Identity, pairing and endpoint come from this object, the four user choices from the existing
// one. With no existing favourite the copy is unchanged.
FavoriteDevice FavoriteDevice::withUserChoicesOf(const std::optional<FavoriteDevice>& existing) const {
    if (!existing)
        return *this;
    FavoriteDevice copy = *this;
    // Copied even when absent: if the old favourite had no edited alias, the copy has none either,
    // whatever this object held.
    copy.editedAlias = existing->editedAlias;
    copy.allowStartShow = existing->allowStartShow;
    copy.allowControlShow = existing->allowControlShow;
    copy.hideDevice = existing->hideDevice;
    return copy;
}
