#include "gallery/library/RecentAlbumTarget.h"

#include "gallery/library/LibraryJsonFields.h"

#include <algorithm>

RecentAlbumTarget RecentAlbumTarget::withUse(std::int64_t newUseCount, QString newAlias,
                                             DeviceType newDeviceType, MicrosTimestamp newLastUsedAt) const {
    RecentAlbumTarget copy = *this;
    copy.useCount = newUseCount;
    copy.alias = std::move(newAlias);
    copy.deviceType = newDeviceType;
    copy.lastUsedAt = newLastUsedAt;
    return copy;
}

RecentAlbumTarget RecentAlbumTarget::withUseCount(std::int64_t newUseCount) const {
    RecentAlbumTarget copy = *this;
    copy.useCount = newUseCount;
    return copy;
}

Json RecentAlbumTarget::toJson() const {
    Json json = Json::object();
    if (fingerprint)
        json["fingerprint"] = toJsonString(*fingerprint);
    json["alias"] = toJsonString(alias);
    json["deviceType"] = static_cast<int>(deviceType);
    json["lastUsedAt"] = toJsonString(lastUsedAt.toIsoText());
    json["useCount"] = useCount;
    return json;
}

RecentAlbumTarget RecentAlbumTarget::fromJson(const Json& json) {
    using namespace libraryjson;
    const Json& object = requireObject(json, "RecentAlbumTarget");
    RecentAlbumTarget target;
    target.fingerprint = optionalText(object, "fingerprint");
    target.alias = requireText(object, "alias");
    const std::int64_t typeIndex =
        std::clamp<std::int64_t>(requireNumber(object, "deviceType"), 0, deviceTypeCount - 1);
    target.deviceType = static_cast<DeviceType>(typeIndex);
    target.lastUsedAt = requireTime(object, "lastUsedAt");
    target.useCount = requireNumber(object, "useCount");
    return target;
}
