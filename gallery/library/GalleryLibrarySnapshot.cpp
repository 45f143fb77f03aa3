#include "gallery/library/GalleryLibrarySnapshot.h"

#include "gallery/library/LibraryJsonFields.h"

namespace {

bool isFormatVersion(JsonTextReader& in) {
    if (in.peek() != JsonTextReader::Kind::Number) {
        in.skipValue();
        return false;
    }
    return in.readNumber().asDouble == GalleryLibrarySnapshot::formatVersion;
}

// Whether the text's top level says it is of this format's version, read without its records.
bool hasFormatVersion(QByteArrayView text) {
    JsonTextReader in(text);
    in.beginObject("gallery library");
    bool version = false;
    std::string_view key;
    while (in.nextKey(key)) {
        if (key == "version")
            version = isFormatVersion(in);
        else
            in.skipValue();
    }
    return version;
}

void readSelection(JsonTextReader& in, GalleryLibrarySnapshot& snapshot) {
    in.beginObject("workingSelection");
    std::string_view key;
    while (in.nextKey(key)) {
        if (key == "orderedItems" && in.peek() != JsonTextReader::Kind::Null) {
            in.beginArray("\"orderedItems\"");
            snapshot.workingSelection.clear();
            while (in.nextElement())
                snapshot.workingSelection.append(GalleryItem::read(in));
        } else if (key == "modifiedAt" && in.peek() == JsonTextReader::Kind::String) {
            // Any value that is not a readable time only loses the time, never the selection.
            snapshot.modifiedAt = MicrosTimestamp::parse(in.readString());
        } else {
            if (key == "modifiedAt")
                snapshot.modifiedAt.reset();
            in.skipValue();
        }
    }
}

GalleryLibrarySnapshot readSnapshot(JsonTextReader& in, bool& version) {
    GalleryLibrarySnapshot snapshot;
    in.beginObject("gallery library");
    std::string_view key;
    while (in.nextKey(key)) {
        if (key == "version") {
            version = isFormatVersion(in);
        } else if (key == "history" && in.peek() != JsonTextReader::Kind::Null) {
            in.beginArray("\"history\"");
            snapshot.recentAlbums.clear();
            while (in.nextElement())
                snapshot.recentAlbums.append(RecentAlbum::read(in));
        } else if (key == "workingSelection" && in.peek() != JsonTextReader::Kind::Null) {
            snapshot.workingSelection.clear();
            snapshot.modifiedAt.reset();
            readSelection(in, snapshot);
        } else {
            in.skipValue();
        }
    }
    in.expectEnd();
    return snapshot;
}

} // namespace

QByteArray GalleryLibrarySnapshot::encode() const {
    // About 500 bytes a photo: one allocation for the whole text in most libraries.
    qsizetype photos = workingSelection.size();
    for (const RecentAlbum& album : recentAlbums)
        photos += album.orderedItems.size();
    JsonTextWriter out(64 + photos * 512);
    out.beginObject();
    out.key("version");
    out.integer(formatVersion);
    out.key("workingSelection");
    out.beginObject();
    out.key("orderedItems");
    out.beginArray();
    for (const GalleryItem& item : workingSelection)
        item.write(out);
    out.endArray();
    out.key("modifiedAt");
    if (modifiedAt)
        out.string(modifiedAt->toIsoText());
    else
        out.null();
    out.endObject();
    out.key("history");
    out.beginArray();
    for (const RecentAlbum& album : recentAlbums)
        album.write(out);
    out.endArray();
    out.endObject();
    return out.take();
}

std::optional<GalleryLibrarySnapshot> GalleryLibrarySnapshot::decode(QByteArrayView text) {
    bool version = false;
    GalleryLibrarySnapshot snapshot;
    try {
        JsonTextReader in(text);
        snapshot = readSnapshot(in, version);
    } catch (const JsonFormatError&) {
        // A record of another version may break this version's rules: such a file is not read at all,
        // which is no error. Text that is not JSON stays an error.
        if (!hasFormatVersion(text))
            return std::nullopt;
        throw;
    }
    if (!version)
        return std::nullopt;
    return snapshot;
}
