/*
 * Reads the id of a gallery URL into a request and derives from it the key that equal requests
 * share and the edge to make the picture for. Parsing checks the form only; whether the keys name
 * anything is for the maker to find out.
 */
#include "ui/gallery/GalleryImageRequest.h"

#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace {

// An empty part gives none, so "thumbnail/" is refused although it splits into two parts.
std::optional<QString> decodedPart(const QString& part) {
    const QString decoded = QUrl::fromPercentEncoding(part.toUtf8());
    if (decoded.isEmpty())
        return std::nullopt;
    return decoded;
}

} // namespace

std::optional<GalleryImageRequest> GalleryImageRequest::parse(const QString& id, const QSize& requestedSize) {
    // The engine may pass the query or fragment of a URL along; none of the forms has one.
    if (id.contains(QLatin1Char('?')) || id.contains(QLatin1Char('#')))
        return std::nullopt;
    // Split before decoding, so that an encoded slash cannot add a part: "thumbnail/a%2Fb" has two
    // parts and the key "a/b", while "thumbnail/a/b" has three and fits no form.
    const QStringList parts = id.split(QLatin1Char('/'));
    GalleryImageRequest request;
    request.size = requestedSize;
    const QString& kind = parts.first();
    if ((kind == QLatin1String("thumbnail") || kind == QLatin1String("preview")) && parts.size() == 2) {
        const std::optional<QString> key = decodedPart(parts[1]);
        if (!key)
            return std::nullopt;
        request.kind = kind == QLatin1String("thumbnail") ? Kind::Thumbnail : Kind::Preview;
        request.key = *key;
        return request;
    }
    if (kind == QLatin1String("large") && parts.size() == 2) {
        const std::optional<QString> key = decodedPart(parts[1]);
        if (!key)
            return std::nullopt;
        request.kind = Kind::Large;
        request.key = *key;
        return request;
    }
    if (kind == QLatin1String("session") && parts.size() == 4) {
        const std::optional<QString> sessionId = decodedPart(parts[1]);
        const std::optional<GalleryAssetVariant> variant = parseAssetVariant(decodedPart(parts[2]));
        const std::optional<QString> assetId = decodedPart(parts[3]);
        if (!sessionId || !variant || !assetId)
            return std::nullopt;
        request.kind = Kind::Session;
        request.sessionId = *sessionId;
        request.variant = *variant;
        request.key = *assetId;
        return request;
    }
    return std::nullopt;
}

// Each field that tells pictures apart is in the key, so a new field that changes the picture has
// to be added here, or different requests would share a make. Outside sessions the session id is
// empty and the variant keeps its default.
QString GalleryImageRequest::makeKey() const {
    const QString kindName = kind == Kind::Thumbnail ? QStringLiteral("thumbnail")
                             : kind == Kind::Preview ? QStringLiteral("preview")
                             : kind == Kind::Large   ? QStringLiteral("large")
                                                     : QStringLiteral("session");
    return kindName + QLatin1Char('\n') + sessionId + QLatin1Char('\n') + galleryAssetVariantName(variant) +
           QLatin1Char('\n') + key + QLatin1Char('\n') + QString::number(size.width()) + QLatin1Char('x') +
           QString::number(size.height());
}

int GalleryImageRequest::edge(int fallback) const {
    // 300x200 gives 300 and 0x200 gives 200; an unset QSize is -1x-1 and gives the fallback.
    const int longer = std::max(size.width(), size.height());
    return longer > 0 ? longer : fallback;
}
