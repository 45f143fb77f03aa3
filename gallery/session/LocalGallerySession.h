#pragma once

#include "gallery/library/GalleryItem.h"
#include "gallery/session/PresentationState.h"

#include <QList>
#include <QString>
#include <optional>

// A slideshow of the working selection on this computer's own screen.
struct LocalGallerySession {
    QString sessionId;
    QList<GalleryItem> items;
    PresentationState state;
    bool preparing = true;
    // As for outgoing sessions.
    QString phase = QStringLiteral("availability");
    int progressDone = 0;
    int progressTotal = 0;
    std::optional<QString> error;

    bool operator==(const LocalGallerySession&) const = default;
};
