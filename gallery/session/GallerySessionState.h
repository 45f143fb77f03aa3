#pragma once

#include "gallery/session/IncomingGallerySession.h"
#include "gallery/session/LocalGallerySession.h"
#include "gallery/session/OutgoingGallerySession.h"

#include <optional>

// The sessions of this installation: at most one of the three is present, and every start refuses while
// any is.
struct GallerySessionState {
    std::optional<OutgoingGallerySession> outgoing;
    std::optional<IncomingGallerySession> incoming;
    std::optional<LocalGallerySession> local;

    bool operator==(const GallerySessionState&) const = default;

    bool any() const { return outgoing || incoming || local; }

    GallerySessionState withOutgoing(std::optional<OutgoingGallerySession> value) const {
        GallerySessionState copy = *this;
        copy.outgoing = std::move(value);
        return copy;
    }
    GallerySessionState withIncoming(std::optional<IncomingGallerySession> value) const {
        GallerySessionState copy = *this;
        copy.incoming = std::move(value);
        return copy;
    }
    GallerySessionState withLocal(std::optional<LocalGallerySession> value) const {
        GallerySessionState copy = *this;
        copy.local = std::move(value);
        return copy;
    }
};
