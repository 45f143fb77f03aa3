/*
 * Derives an album's title, last use and use count from its fields, makes changed copies of it,
 * and converts it to and from JSON. The with methods leave the album they are called on unchanged,
 * so a caller must keep the result. Among those copies only the one with other items gets a new
 * selection hash, which keeps items and hash in step. Writing and reading leave each item and
 * target to its own type, which handles its part of the JSON.
 */
#include "gallery/library/RecentAlbum.h"

#include "gallery/library/LibraryJsonFields.h"
#include "gallery/library/SelectionHash.h"

QString RecentAlbum::shownTitle() const {
    const QString custom = customTitle.value_or(QString()).trimmed();
    return custom.isEmpty() ? generatedTitle : custom;
}

MicrosTimestamp RecentAlbum::lastUsedAt() const {
    // A default-made album has no targets, although read refuses one, and front() needs a list
    // that is not empty.
    if (targets.isEmpty())
        return {};
    MicrosTimestamp latest = targets.front().lastUsedAt;
    // Looks at every target instead of relying on newest-first order, since withTargets takes a
    // list in any order.
    for (const RecentAlbumTarget& target : targets) {
        if (target.lastUsedAt.microsSinceEpoch() > latest.microsSinceEpoch())
            latest = target.lastUsedAt;
    }
    return latest;
}

// The sum stops at the 64-bit limits rather than wrapping, because each step goes through
// addUseCounts.
std::int64_t RecentAlbum::totalUseCount() const {
    std::int64_t total = 0;
    for (const RecentAlbumTarget& target : targets)
        total = RecentAlbumTarget::addUseCounts(total, target.useCount);
    return total;
}

std::optional<RecentAlbumTarget> RecentAlbum::findTarget(const std::optional<QString>& fingerprint) const {
    for (const RecentAlbumTarget& target : targets) {
        // The optionals themselves are compared: two absent fingerprints are equal, and an absent
        // one differs from a present one even when that is an empty text.
        if (target.fingerprint == fingerprint)
            return target;
    }
    return std::nullopt;
}

RecentAlbum RecentAlbum::withItems(QList<GalleryItem> items) const {
    RecentAlbum copy = *this;
    // Computed before the move below, which leaves items without a known content. The leading ::
    // is needed because the member of the same name hides the function here.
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

void RecentAlbum::write(JsonTextWriter& out) const {
    out.beginObject();
    out.key("id");
    out.string(id);
    out.key("orderedItems");
    out.beginArray();
    for (const GalleryItem& item : orderedItems)
        item.write(out);
    out.endArray();
    out.key("selectionHash");
    out.string(selectionHash);
    out.key("generatedTitle");
    out.string(generatedTitle);
    if (customTitle) {
        out.key("customTitle");
        out.string(*customTitle);
    }
    out.key("createdAt");
    out.string(createdAt.toIsoText());
    out.key("pinned");
    out.boolean(pinned);
    out.key("targets");
    out.beginArray();
    for (const RecentAlbumTarget& target : targets)
        target.write(out);
    out.endArray();
    out.endObject();
}

// The fields are gathered in optionals, so that keys may come in any order and a missing field can
// be told from an empty one; the required ones are checked once the object has been read to its
// end.
RecentAlbum RecentAlbum::read(JsonTextReader& in) {
    using namespace libraryjson;
    RecentAlbum album;
    std::optional<QList<RecentAlbumTarget>> targets;
    std::optional<QList<GalleryItem>> items;
    std::optional<QString> id;
    std::optional<QString> hash;
    std::optional<QString> title;
    std::optional<QString> createdAt;
    std::optional<bool> pinned;
    in.beginObject("RecentAlbum");
    std::string_view key;
    while (in.nextKey(key)) {
        if (key == "targets") {
            in.beginArray("\"targets\"");
            // Makes the list present even when the array is empty, so that "targets": [] is
            // reported as an album without targets and not as a missing field.
            targets.emplace();
            while (in.nextElement())
                targets->append(RecentAlbumTarget::read(in));
        } else if (key == "orderedItems") {
            in.beginArray("\"orderedItems\"");
            items.emplace();
            while (in.nextElement())
                items->append(GalleryItem::read(in));
        } else if (key == "id") {
            id = optionalText(in, "id");
        } else if (key == "selectionHash") {
            hash = optionalText(in, "selectionHash");
        } else if (key == "generatedTitle") {
            title = optionalText(in, "generatedTitle");
        } else if (key == "customTitle") {
            album.customTitle = optionalText(in, "customTitle");
        } else if (key == "createdAt") {
            createdAt = optionalText(in, "createdAt");
        } else if (key == "pinned") {
            pinned = optionalBool(in, "pinned");
        } else {
            // An unknown key is passed over with its value, so an album stored with additional
            // fields can still be read.
            in.skipValue();
        }
    }
    // The targets first: an album that was never shown anywhere is not an album.
    album.targets = required(std::move(targets), "targets");
    if (album.targets.isEmpty())
        throw JsonFormatError("Recent album has no targets");
    album.id = required(std::move(id), "id");
    album.selectionHash = required(std::move(hash), "selectionHash");
    album.generatedTitle = required(std::move(title), "generatedTitle");
    album.createdAt = requiredTime(createdAt, "createdAt");
    album.pinned = required(pinned, "pinned");
    album.orderedItems = required(std::move(items), "orderedItems");
    return album;
}
