#include "gallery/library/GalleryLibrarySnapshot.h"

#include "gallery/library/LibraryJsonFields.h"

Json GalleryLibrarySnapshot::toJson() const {
    Json items = Json::array();
    for (const GalleryItem& item : workingSelection)
        items.push_back(item.toJson());
    Json selection = Json::object();
    selection["orderedItems"] = std::move(items);
    selection["modifiedAt"] = modifiedAt ? Json(toJsonString(modifiedAt->toIsoText())) : Json(nullptr);
    Json history = Json::array();
    for (const RecentAlbum& album : recentAlbums)
        history.push_back(album.toJson());
    Json json = Json::object();
    json["version"] = formatVersion;
    json["workingSelection"] = std::move(selection);
    json["history"] = std::move(history);
    return json;
}

std::optional<GalleryLibrarySnapshot> GalleryLibrarySnapshot::fromJson(const Json& json) {
    using namespace libraryjson;
    const Json& object = requireObject(json, "gallery library");
    const Json* version = presentValue(object, "version");
    if (!version || !version->is_number() || *version != Json(formatVersion))
        return std::nullopt;
    GalleryLibrarySnapshot snapshot;
    if (const Json* history = presentValue(object, "history")) {
        if (!history->is_array())
            throw JsonFormatError("\"history\" is not an array");
        snapshot.recentAlbums.reserve(static_cast<qsizetype>(history->size()));
        for (const Json& album : *history)
            snapshot.recentAlbums.append(RecentAlbum::fromJson(album));
    }
    if (const Json* selection = presentValue(object, "workingSelection")) {
        requireObject(*selection, "workingSelection");
        if (const Json* items = presentValue(*selection, "orderedItems")) {
            if (!items->is_array())
                throw JsonFormatError("\"orderedItems\" is not an array");
            snapshot.workingSelection.reserve(static_cast<qsizetype>(items->size()));
            for (const Json& item : *items)
                snapshot.workingSelection.append(GalleryItem::fromJson(item));
        }
        // Any value that is not a readable time only loses the time, never the selection.
        if (const Json* time = presentValue(*selection, "modifiedAt"); time && time->is_string())
            snapshot.modifiedAt = MicrosTimestamp::parse(fromJsonString(time->get_ref<const std::string&>()));
    }
    return snapshot;
}

QByteArray GalleryLibrarySnapshot::encode() const {
    return writeJson(toJson());
}

std::optional<GalleryLibrarySnapshot> GalleryLibrarySnapshot::decode(QByteArrayView text) {
    return fromJson(parseJson(text));
}
