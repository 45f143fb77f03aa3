#include "gallery/library/RecentAlbumTarget.h"

#include "gallery/library/LibraryJsonFields.h"

#include <algorithm>
#include <limits>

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

std::int64_t RecentAlbumTarget::addUseCounts(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return a > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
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
