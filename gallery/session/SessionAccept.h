#pragma once

#include "core/json/Json.h"
#include "gallery/session/PresentationState.h"

#include <QString>

// A display's 200 answer to a session request: what it accepted and the edge of its pictures.
struct SessionAccept {
    // The edge a display is taken to have when it names none.
    static constexpr int defaultDisplayEdge = 1920;

    QString sessionId;
    bool supportsShuffle = false;
    bool shuffleReady = false;
    bool canSourceControl = false;
    PresentationState state;
    // One of the ladder's edges.
    int displayEdge = defaultDisplayEdge;

    bool operator==(const SessionAccept&) const = default;

    // Keys in the order sessionId, supportsShuffle, shuffleReady, canSourceControl, state, displayEdge.
    Json toJson() const;
    // The source's reading: none or null is an empty answer; a missing "state" is the default state of
    // `itemCount` items; the edge is snapped to the ladder (1920 when missing); a flag holds only when it
    // is literally true. Throws JsonFormatError for an answer that is not an object and for a state or an
    // edge of the wrong shape (a shuffle order that does not fit the items among them).
    static SessionAccept fromJson(const Json& reply, int itemCount);
};
