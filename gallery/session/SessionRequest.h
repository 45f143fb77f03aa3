#pragma once

#include "core/json/Json.h"
#include "gallery/session/InitialPresentation.h"
#include "gallery/session/SessionItemRef.h"

#include <QList>
#include <QString>

// What a source posts to a display to start a session. The bearer token travels here, in the body of
// a request pinned to the display, and nowhere else.
struct SessionRequest {
    // How many item refs a request carries at most; the display pages through the rest.
    static constexpr int initialItemsLimit = 32;

    QString sessionId;
    // The display's own id for this source, from the pairing.
    QString pairId;
    // Never logged.
    QString token;
    int sourcePort = 0;
    QString sourceFingerprint;
    QString sourceAlias;
    // The source's device type in the source's language, which the display maps back with its own names.
    QString sourceDeviceType;
    int itemCount = 0;
    bool supportsShuffle = true;
    InitialPresentation initialPresentation;
    QList<SessionItemRef> initialItems;

    bool operator==(const SessionRequest&) const = default;

    // Keys in the order sessionId, pairId, token, sourcePort, sourceFingerprint, sourceAlias,
    // sourceDeviceType, itemCount, supportsShuffle, initialPresentation, initialItems.
    Json toJson() const;
};
