#pragma once

#include "core/json/Json.h"
#include "gallery/session/PresentationState.h"

#include <QString>

// The display's answer to a session request it accepts.
struct SessionAccept {
    QString sessionId;
    bool supportsShuffle = false;
    bool shuffleReady = false;
    bool canSourceControl = false;
    PresentationState state;
    // The edge of the display pictures the display asks for.
    int displayEdge = 1920;

    bool operator==(const SessionAccept&) const = default;

    // Keys in the order sessionId, supportsShuffle, shuffleReady, canSourceControl, state, displayEdge.
    Json toJson() const;
    // The source's reading: "state" against the session's `itemCount` (an empty state when missing),
    // "displayEdge" snapped to the ladder (1920 when missing or not a number), each flag true only when
    // literally true. Throws JsonFormatError for a reply that is not an object or a state that does not
    // read.
    static SessionAccept fromJson(const Json& reply, int itemCount);
};
