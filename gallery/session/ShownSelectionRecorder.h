#pragma once

#include "core/async/Lifetime.h"
#include "core/logging/Logger.h"
#include "core/platform/DeviceType.h"
#include "core/state/Lazy.h"
#include "gallery/library/GalleryItem.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class Clock;
class GallerySessionLog;
class GalleryLibraryNotifier;
class SettingsNotifier;

// Keeps what a show showed as a recent album of its target, when the user keeps shown selections.
class ShownSelectionRecorder {
public:
    struct Dependencies {
        // Whether shown selections are kept.
        Lazy<SettingsNotifier> settings;
        // Keeps them; read from its file when first used.
        Lazy<GalleryLibraryNotifier> library;
        // The PREP trace of the write, with its stopwatch.
        GallerySessionLog* log = nullptr;
        Clock* clock = nullptr;
    };

    explicit ShownSelectionRecorder(Dependencies dependencies);

    // Runs on by itself and traces how it went.
    void recordShownSelection(QList<GalleryItem> items, QString targetName, DeviceType targetType,
                              std::optional<QString> targetFingerprint);

private:
    QCoro::Task<> recordRecentAlbum(QList<GalleryItem> items, QString targetName, DeviceType targetType,
                                    std::optional<QString> targetFingerprint);

    Dependencies dependencies_;
    Logger logger_{QStringLiteral("GallerySession")};
    Lifetime lifetime_;
};
