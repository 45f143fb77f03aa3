/*
 * Finds a session's item by linear search; the pointer refers into the session's own list.
 */
#include "gallery/session/OutgoingGallerySession.h"

const GalleryItem* OutgoingGallerySession::assetFor(const QString& opaqueId) const {
    for (const Asset& asset : assets)
        if (asset.first == opaqueId)
            return &asset.second;
    return nullptr;
}
