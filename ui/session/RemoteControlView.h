#pragma once

#include "gallery/session/OutgoingGallerySession.h"

#include <QString>
#include <optional>

// What the remote control shows of an outgoing show and which of its controls work: the display's
// place in the items (its index clamped to them, its item through the play order), whether the display
// takes commands, and the status line under the photo.
struct RemoteControlView {
    int count = 0;
    int position = 0;
    // None when the order names an item the session does not have: the preview shows its placeholder.
    std::optional<int> itemIndex;
    // The display grants control and answers.
    bool controlAvailable = false;
    // Control, and no shuffle on its way (which would move the position under the user's feet).
    bool navigationEnabled = false;
    bool shuffleEnabled = false;
    // Previous, play / pause and next: navigation and at least two photos.
    bool stepEnabled = false;
    // The ring of play / pause runs.
    bool intervalActive = false;
    // A display that can fill its screen: not a phone or a tablet.
    bool desktopTarget = false;
    QString shuffleLabel;
    // "<position> / <count> • <status>".
    QString statusText;
    bool operator==(const RemoteControlView&) const = default;

    static RemoteControlView of(const OutgoingGallerySession& session);
};
