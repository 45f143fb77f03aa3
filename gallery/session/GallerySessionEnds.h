#pragma once

#include "gallery/session/SessionStopReason.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// What the program's exit, the window close and the system's quit request need of the gallery sessions:
// which of the three roles are running, and ending them with the usual notification of the peer.
class GallerySessionEnds {
public:
    struct Sessions {
        // The display this device shows on, by its alias; none without an outgoing session.
        std::optional<QString> outgoingDisplayAlias;
        bool incoming = false;
        bool local = false;

        bool outgoing() const { return outgoingDisplayAlias.has_value(); }
        bool any() const { return outgoing() || incoming || local; }
        bool operator==(const Sessions&) const = default;
    };

    virtual ~GallerySessionEnds() = default;

    virtual Sessions sessions() const = 0;
    // Ends the outgoing show on its display, joining an end already under way; false when the display
    // could not be told. The reason is the one its STOP line gives.
    virtual QCoro::Task<bool> endOutgoingSessionOnce(SessionStopReason reason) = 0;
    // Each ends its role (notifying the peer); nothing when the role does not run. `rescan` starts the
    // quick scan that normally follows an end.
    virtual QCoro::Task<> endOutgoingSession(bool rescan) = 0;
    virtual QCoro::Task<> endIncomingSession(bool rescan) = 0;
    virtual QCoro::Task<> endLocalSession(SessionStopReason reason) = 0;
};
