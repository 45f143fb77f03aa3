#pragma once

#include "gallery/media/GalleryAssetVariant.h"

#include <QSize>
#include <QString>
#include <optional>

// What a view asks the "gallery" image provider for, read from the part of its URL after
// "image://gallery/". Every part is an opaque key that is looked up, never a path:
//   thumbnail/<item key>                    an item's thumbnail from the thumbnail cache
//   preview/<item key>                      an item at the shown size, for the preview and the player
//   large/<item key>                        an item's large picture in the photo preview, made apart
//   session/<session id>/<variant>/<asset id> a picture of the incoming session
// Keys are percent-encoded, so an item key's own slashes and colons stay inside its part.
struct GalleryImageRequest {
    enum class Kind { Thumbnail, Preview, Session, Large };

    Kind kind = Kind::Thumbnail;
    // The item key, or the session's asset id.
    QString key;
    QString sessionId;
    GalleryAssetVariant variant = GalleryAssetVariant::Thumbnail;
    // The view's sourceSize: the longer side fits into it; invalid when the view set none.
    QSize size;

    bool operator==(const GalleryImageRequest&) const = default;

    // None for a URL of no known form.
    static std::optional<GalleryImageRequest> parse(const QString& id, const QSize& requestedSize);
    // The requests that one make serves: the same picture at the same size.
    QString makeKey() const;
    // The longer side the picture is made for, or `fallback` when the view set no size.
    int edge(int fallback) const;
};
