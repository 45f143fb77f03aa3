#pragma once

#include "core/json/Json.h"
#include "gallery/session/InitialPresentation.h"
#include "gallery/session/SessionItemRef.h"
#include "network/records/PeerAlias.h"

#include <QList>
#include <QString>
#include <optional>

// The body a source posts to a display to start a session. The display reads it in steps, in the order
// in which it answers a fault: whose request it is, then its form, and only after the busy and permission
// checks the proposal and the first items.
struct SessionRequest {
    static constexpr int maxInitialItems = 32;
    static constexpr int maxItemCount = 10'000;
    static constexpr int maxAliasLength = maxPeerAliasLength;

    QString sessionId;
    QString pairId;
    // Never logged.
    QString token;
    int sourcePort = 0;
    QString sourceFingerprint;
    QString sourceAlias;
    // The source's device type by its display name in the source's language.
    QString sourceDeviceType;
    int itemCount = 0;
    bool supportsShuffle = true;
    std::optional<InitialPresentation> initialPresentation;
    // The first items of the session, so that the display can show one before it has the whole list.
    QList<SessionItemRef> initialItems;

    bool operator==(const SessionRequest&) const = default;

    // Keys in the order sessionId, pairId, token, sourcePort, sourceFingerprint, sourceAlias,
    // sourceDeviceType, itemCount, supportsShuffle, initialPresentation (null when none), initialItems.
    Json toJson() const;

    // "pairId" when it is a string.
    static std::optional<QString> pairIdOf(const Json& body);
    // The session and its source: "sessionId" of 32 hexadecimal digits, "token" of 40 to 64 URL-safe
    // characters, "sourcePort" an integral number 1..65535, "sourceAlias" of at most 100 characters and
    // not blank once kept to one line (singleLinePeerAlias), "itemCount" an integral number 1..10,000; throws
    // JsonFormatError for any other value. "sourceFingerprint" and "sourceDeviceType" are "" unless strings,
    // "supportsShuffle" holds only when literally true. The initial presentation and items are left for the
    // steps below.
    static SessionRequest fromJsonHeader(const Json& body);
    // "initialPresentation": none when absent or null; throws GallerySessionError
    // "initial-presentation-invalid" for anything that does not read as one.
    static std::optional<InitialPresentation> initialPresentationOf(const Json& body);
    // "initialItems": 1 to 32 objects, no more than `itemCount`, each with an "id" of 32 hexadecimal
    // digits, in their order; throws GallerySessionError "initial-items-invalid" for anything else.
    static QList<SessionItemRef> initialItemsOf(const Json& body, int itemCount);
};
