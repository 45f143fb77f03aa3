#pragma once

#include "gallery/session/PresentationState.h"
#include "gallery/session/SessionItemRef.h"
#include "network/records/Device.h"

#include <QList>
#include <QString>
#include <optional>

// This installation as the display of a session.
struct IncomingGallerySession {
    QString sessionId;
    // Never logged.
    QString token;
    // The source, with its server port.
    Device source;
    // The favourite that asked for the session.
    QString favoriteId;
    int itemCount = 0;
    // Filled page by page as the item list is fetched.
    QList<SessionItemRef> items;
    PresentationState state;
    bool canSourceControl = false;
    bool sourceReachable = true;
    bool supportsShuffle = false;
    // The localized message while the item list cannot be loaded.
    std::optional<QString> manifestError;
    int remoteNavigationCount = 0;
    int controlsToggleCount = 0;

    bool operator==(const IncomingGallerySession&) const = default;
};
