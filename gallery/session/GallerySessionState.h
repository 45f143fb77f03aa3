#pragma once

#include "gallery/session/IncomingGallerySession.h"
#include "gallery/session/LocalGallerySession.h"
#include "gallery/session/OutgoingGallerySession.h"

#include <QString>
#include <optional>

// The sessions of this installation: at most one of the three is present, and every start refuses while
// any is.
struct GallerySessionState {
    std::optional<OutgoingGallerySession> outgoing;
    std::optional<IncomingGallerySession> incoming;
    std::optional<LocalGallerySession> local;

    bool operator==(const GallerySessionState&) const = default;

    bool any() const { return outgoing || incoming || local; }
    // Whether the session of that role is still the one with that id: asked after every wait.
    bool outgoingIs(const QString& sessionId) const { return outgoing && outgoing->sessionId == sessionId; }
    bool incomingIs(const QString& sessionId) const { return incoming && incoming->sessionId == sessionId; }
    bool localIs(const QString& sessionId) const { return local && local->sessionId == sessionId; }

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
