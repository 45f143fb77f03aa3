/*
 * Gives a photo its identity and moves it to and from the library's JSON. The key is computed from
 * the current fields each time, so replacing a file's path, size or time through withFile also
 * changes its identity. Reading accepts whatever writing leaves out, so absent values survive a
 * round trip as absent.
 */
#include "gallery/library/GalleryItem.h"

#include "gallery/library/LibraryJsonFields.h"

QString GalleryItem::key() const {
    // For an asset the id alone counts; a path, size or time it may also carry is ignored.
    if (kind == GalleryItemKind::MobileLibraryAsset)
        return QStringLiteral("asset:") + assetId.value_or(QString());
    // An unknown size is "-1", distinct from the "0" of an empty file. A file "/a.jpg" of 10 bytes
    // without a time has the key "file:/a.jpg:10:-1".
    const QString sizeText = size ? QString::number(*size) : QStringLiteral("-1");
    const QString timeText =
        modifiedAt ? QString::number(modifiedAt->millisSinceEpoch()) : QStringLiteral("-1");
    return QStringLiteral("file:") + path.value_or(QString()) + QLatin1Char(':') + sizeText +
           QLatin1Char(':') + timeText;
}

// Size and time are overwritten even when none is passed, so an old value is never kept beside the
// new path. Name, source album and capture time stay.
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

void GalleryItem::write(JsonTextWriter& out) const {
    out.beginObject();
    out.key("kind");
    out.string(galleryItemKindName(kind));
    out.key("displayName");
    out.string(displayName);
    // An empty but present string is still written; only an absent one is skipped.
    const auto text = [&out](const char* name, const std::optional<QString>& value) {
        if (value) {
            out.key(name);
            out.string(*value);
        }
    };
    text("assetId", assetId);
    text("path", path);
    text("bookmarkData", bookmarkData);
    text("sourceAlbumName", sourceAlbumName);
    if (takenAt) {
        out.key("takenAt");
        out.string(takenAt->toIsoText());
    }
    if (size) {
        out.key("size");
        out.integer(*size);
    }
    if (modifiedAt) {
        out.key("modifiedAt");
        out.string(modifiedAt->toIsoText());
    }
    out.endObject();
}

// Keys may come in any order, and if one is repeated the last value wins. Fields whose key does
// not occur keep their defaults.
GalleryItem GalleryItem::read(JsonTextReader& in) {
    using namespace libraryjson;
    GalleryItem item;
    in.beginObject("GalleryItem");
    std::string_view key;
    while (in.nextKey(key)) {
        if (key == "kind") {
            const std::optional<QString> name = optionalText(in, "kind");
            // A missing value and an unknown name both end as a file, so one odd entry does not
            // make the whole library unreadable.
            item.kind = name ? galleryItemKindFromName(*name).value_or(GalleryItemKind::DesktopFile)
                             : GalleryItemKind::DesktopFile;
        } else if (key == "displayName") {
            item.displayName = optionalText(in, "displayName").value_or(defaultDisplayName);
        } else if (key == "assetId") {
            item.assetId = optionalText(in, "assetId");
        } else if (key == "path") {
            item.path = optionalText(in, "path");
        } else if (key == "bookmarkData") {
            item.bookmarkData = optionalText(in, "bookmarkData");
        } else if (key == "sourceAlbumName") {
            item.sourceAlbumName = optionalText(in, "sourceAlbumName");
        } else if (key == "takenAt") {
            item.takenAt = optionalTime(in, "takenAt");
        } else if (key == "size") {
            item.size = optionalNumber(in, "size");
        } else if (key == "modifiedAt") {
            item.modifiedAt = optionalTime(in, "modifiedAt");
        } else {
            // The value of an unknown key has to be consumed, or the reader would not stand at the
            // next key.
            in.skipValue();
        }
    }
    return item;
}
