#include "gallery/library/GalleryItem.h"

#include "gallery/library/LibraryJsonFields.h"

QString GalleryItem::key() const {
    if (kind == GalleryItemKind::MobileLibraryAsset)
        return QStringLiteral("asset:") + assetId.value_or(QString());
    const QString sizeText = size ? QString::number(*size) : QStringLiteral("-1");
    const QString timeText =
        modifiedAt ? QString::number(modifiedAt->millisSinceEpoch()) : QStringLiteral("-1");
    return QStringLiteral("file:") + path.value_or(QString()) + QLatin1Char(':') + sizeText +
           QLatin1Char(':') + timeText;
}

GalleryItem GalleryItem::withFile(QString newPath, QString newBookmarkData,
                                  std::optional<std::int64_t> newSize,
                                  std::optional<MicrosTimestamp> newModifiedAt) const {
    GalleryItem copy = *this;
    copy.path = std::move(newPath);
    copy.bookmarkData = std::move(newBookmarkData);
    copy.size = newSize;
    copy.modifiedAt = newModifiedAt;
    return copy;
}

Json GalleryItem::toJson() const {
    Json json = Json::object();
    json["kind"] = toJsonString(galleryItemKindName(kind));
    json["displayName"] = toJsonString(displayName);
    if (assetId)
        json["assetId"] = toJsonString(*assetId);
    if (path)
        json["path"] = toJsonString(*path);
    if (bookmarkData)
        json["bookmarkData"] = toJsonString(*bookmarkData);
    if (sourceAlbumName)
        json["sourceAlbumName"] = toJsonString(*sourceAlbumName);
    if (takenAt)
        json["takenAt"] = toJsonString(takenAt->toIsoText());
    if (size)
        json["size"] = *size;
    if (modifiedAt)
        json["modifiedAt"] = toJsonString(modifiedAt->toIsoText());
    return json;
}

GalleryItem GalleryItem::fromJson(const Json& json) {
    using namespace libraryjson;
    const Json& object = requireObject(json, "GalleryItem");
    GalleryItem item;
    const std::optional<QString> kindName = optionalText(object, "kind");
    item.kind = kindName ? galleryItemKindFromName(*kindName).value_or(GalleryItemKind::DesktopFile)
                         : GalleryItemKind::DesktopFile;
    item.displayName = optionalText(object, "displayName").value_or(defaultDisplayName);
    item.assetId = optionalText(object, "assetId");
    item.path = optionalText(object, "path");
    item.bookmarkData = optionalText(object, "bookmarkData");
    item.sourceAlbumName = optionalText(object, "sourceAlbumName");
    item.takenAt = optionalTime(object, "takenAt");
    item.size = optionalNumber(object, "size");
    item.modifiedAt = optionalTime(object, "modifiedAt");
    return item;
}
