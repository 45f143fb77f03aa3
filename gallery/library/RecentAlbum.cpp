#include "gallery/library/RecentAlbum.h"

#include "gallery/library/LibraryJsonFields.h"
#include "gallery/library/SelectionHash.h"

QString RecentAlbum::shownTitle() const {
    const QString custom = customTitle.value_or(QString()).trimmed();
    return custom.isEmpty() ? generatedTitle : custom;
}

MicrosTimestamp RecentAlbum::lastUsedAt() const {
    if (targets.isEmpty())
        return {};
    MicrosTimestamp latest = targets.front().lastUsedAt;
    for (const RecentAlbumTarget& target : targets) {
        if (target.lastUsedAt.microsSinceEpoch() > latest.microsSinceEpoch())
            latest = target.lastUsedAt;
    }
    return latest;
}

std::int64_t RecentAlbum::totalUseCount() const {
    std::int64_t total = 0;
    for (const RecentAlbumTarget& target : targets)
        total = RecentAlbumTarget::addUseCounts(total, target.useCount);
    return total;
}

std::optional<RecentAlbumTarget> RecentAlbum::findTarget(const std::optional<QString>& fingerprint) const {
    for (const RecentAlbumTarget& target : targets) {
        if (target.fingerprint == fingerprint)
            return target;
    }
    return std::nullopt;
}

RecentAlbum RecentAlbum::withItems(QList<GalleryItem> items) const {
    RecentAlbum copy = *this;
    copy.selectionHash = ::selectionHash(items);
    copy.orderedItems = std::move(items);
    return copy;
}

RecentAlbum RecentAlbum::withGeneratedTitle(QString title) const {
    RecentAlbum copy = *this;
    copy.generatedTitle = std::move(title);
    return copy;
}

RecentAlbum RecentAlbum::withCustomTitle(std::optional<QString> title) const {
    RecentAlbum copy = *this;
    copy.customTitle = std::move(title);
    return copy;
}

RecentAlbum RecentAlbum::withPinned(bool flag) const {
    RecentAlbum copy = *this;
    copy.pinned = flag;
    return copy;
}

RecentAlbum RecentAlbum::withTargets(QList<RecentAlbumTarget> newTargets) const {
    RecentAlbum copy = *this;
    copy.targets = std::move(newTargets);
    return copy;
}

Json RecentAlbum::toJson() const {
    Json json = Json::object();
    json["id"] = toJsonString(id);
    Json items = Json::array();
    for (const GalleryItem& item : orderedItems)
        items.push_back(item.toJson());
    json["orderedItems"] = std::move(items);
    json["selectionHash"] = toJsonString(selectionHash);
    json["generatedTitle"] = toJsonString(generatedTitle);
    if (customTitle)
        json["customTitle"] = toJsonString(*customTitle);
    json["createdAt"] = toJsonString(createdAt.toIsoText());
    json["pinned"] = pinned;
    Json targetList = Json::array();
    for (const RecentAlbumTarget& target : targets)
        targetList.push_back(target.toJson());
    json["targets"] = std::move(targetList);
    return json;
}

RecentAlbum RecentAlbum::fromJson(const Json& json) {
    using namespace libraryjson;
    const Json& object = requireObject(json, "RecentAlbum");
    RecentAlbum album;
    // The targets first: an album that was never shown anywhere is not an album.
    for (const Json& target : requireArray(object, "targets"))
        album.targets.append(RecentAlbumTarget::fromJson(target));
    if (album.targets.isEmpty())
        throw JsonFormatError("Recent album has no targets");
    album.id = requireText(object, "id");
    album.selectionHash = requireText(object, "selectionHash");
    album.generatedTitle = requireText(object, "generatedTitle");
    album.createdAt = requireTime(object, "createdAt");
    album.customTitle = optionalText(object, "customTitle");
    album.pinned = requireBool(object, "pinned");
    const Json& items = requireArray(object, "orderedItems");
    album.orderedItems.reserve(static_cast<qsizetype>(items.size()));
    for (const Json& item : items)
        album.orderedItems.append(GalleryItem::fromJson(item));
    return album;
}
