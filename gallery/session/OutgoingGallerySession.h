#pragma once

#include "gallery/library/GalleryItem.h"
#include "gallery/session/PresentationState.h"
#include "network/records/Device.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// This installation as the source of a session: the display, the items it may fetch and what it last
// reported.
struct OutgoingGallerySession {
    // One fetchable item under its opaque id.
    using Asset = std::pair<QString, GalleryItem>;

    QString sessionId;
    // Never logged.
    QString token;
    Device device;
    // In show order.
    QList<GalleryItem> items;
    // Opaque id → item, in the order of the items route; a request's id only ever looks up this list.
    std::vector<Asset> assets;
    PresentationState state;
    bool canSourceControl = false;
    bool remoteReachable = false;
    bool supportsShuffle = false;
    bool shuffleReady = false;
    bool shuffleInFlight = false;
    bool preparing = true;
    // "availability", "connecting", "ready" or "failed".
    QString phase = QStringLiteral("availability");
    int progressDone = 0;
    int progressTotal = 0;
    // The localized message of a failed preparation.
    std::optional<QString> error;

    bool operator==(const OutgoingGallerySession&) const = default;

    // The item behind an opaque id; none for any id the session did not hand out.
    const GalleryItem* assetFor(const QString& opaqueId) const;
    // Established: prepared and not failed.
    bool isEstablished() const { return !preparing && !error; }
};
