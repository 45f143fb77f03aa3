/*
 * Writes a shown selection to the library's recent albums in the background, so that a failed
 * write ends up in the trace and does not reach the caller. recordShownSelection checks the
 * setting and moves its values into the coroutine, which waits for the library and then traces the
 * item count and the time taken.
 */
#include "gallery/session/ShownSelectionRecorder.h"

#include "core/async/Clock.h"
#include "core/async/EventBoundary.h"
#include "core/settings/SettingsNotifier.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/session/GallerySessionLog.h"

ShownSelectionRecorder::ShownSelectionRecorder(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

void ShownSelectionRecorder::recordShownSelection(QList<GalleryItem> items, QString targetName,
                                                  DeviceType targetType,
                                                  std::optional<QString> targetFingerprint) {
    if (!dependencies_.settings.get()->state().saveToRecent)
        return;
    QCoro::Task<> recording =
        recordRecentAlbum(std::move(items), std::move(targetName), targetType, std::move(targetFingerprint));
    runGuarded(std::move(recording), logger_, QStringLiteral("Failed to record the shown selection"));
}

QCoro::Task<> ShownSelectionRecorder::recordRecentAlbum(QList<GalleryItem> items, QString targetName,
                                                        DeviceType targetType,
                                                        std::optional<QString> targetFingerprint) {
    // Taken before the library is fetched, so the traced time includes getting it.
    const std::chrono::milliseconds started = dependencies_.clock->monotonicNow();
    // The recorder can be destroyed during the wait below, so each later use of its members, in
    // the catch block too, first asks this guard.
    const Lifetime::Guard recorder = lifetime_.guard();
    try {
        // The local pointer keeps the library alive across the wait, even if the recorder and its
        // dependencies go.
        const std::shared_ptr<GalleryLibraryNotifier> library = dependencies_.library.get();
        QCoro::Task<> recording =
            library->recordRecentAlbum(items, targetName, targetType, targetFingerprint);
        co_await std::move(recording);
        if (!recorder.alive())
            co_return;
        dependencies_.log->trace(QStringLiteral("PREP recent write completed items=%1 elapsedMs=%2")
                                     .arg(items.size())
                                     .arg((dependencies_.clock->monotonicNow() - started).count()));
    } catch (...) {
        if (recorder.alive())
            dependencies_.log->trace(QStringLiteral("PREP recent write failed error=") +
                                     describeCurrentException());
    }
}
