/*
 * Makes changed copies of a device's use record, adds use counts within the 64-bit limits, and
 * converts the record to and from JSON. Neither copy method adds to the count: the caller works
 * out the new one and passes it in. Reading gathers the fields first and checks them after the
 * object has ended, so their order in the text does not matter.
 */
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
    // A sum can overflow only when both numbers have the same sign, so the sign of a alone tells
    // the direction: the greatest value plus 1 stays the greatest, the least plus -1 stays the
    // least.
    if (__builtin_add_overflow(a, b, &sum))
        return a > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

void RecentAlbumTarget::write(JsonTextWriter& out) const {
    out.beginObject();
    if (fingerprint) {
        out.key("fingerprint");
        out.string(*fingerprint);
    }
    out.key("alias");
    out.string(alias);
    out.key("deviceType");
    out.integer(static_cast<int>(deviceType));
    out.key("lastUsedAt");
    out.string(lastUsedAt.toIsoText());
    out.key("useCount");
    out.integer(useCount);
    out.endObject();
}

RecentAlbumTarget RecentAlbumTarget::read(JsonTextReader& in) {
    using namespace libraryjson;
    RecentAlbumTarget target;
    std::optional<QString> alias;
    std::optional<std::int64_t> typeIndex;
    std::optional<QString> lastUsedAt;
    std::optional<std::int64_t> useCount;
    in.beginObject("RecentAlbumTarget");
    std::string_view key;
    while (in.nextKey(key)) {
        // The fingerprint goes straight into the target, as its absence is valid; the other fields
        // wait for the checks below.
        if (key == "fingerprint")
            target.fingerprint = optionalText(in, "fingerprint");
        else if (key == "alias")
            alias = optionalText(in, "alias");
        else if (key == "deviceType")
            typeIndex = optionalNumber(in, "deviceType");
        else if (key == "lastUsedAt")
            lastUsedAt = optionalText(in, "lastUsedAt");
        else if (key == "useCount")
            useCount = optionalNumber(in, "useCount");
        else
            in.skipValue();
    }
    target.alias = required(alias, "alias");
    // Clamped as a 64-bit number before the cast, so a huge index is not cut down to some other
    // type first: -3 becomes 0, and deviceTypeCount becomes deviceTypeCount - 1.
    target.deviceType = static_cast<DeviceType>(
        std::clamp<std::int64_t>(required(typeIndex, "deviceType"), 0, deviceTypeCount - 1));
    target.lastUsedAt = requiredTime(lastUsedAt, "lastUsedAt");
    target.useCount = required(useCount, "useCount");
    return target;
}
