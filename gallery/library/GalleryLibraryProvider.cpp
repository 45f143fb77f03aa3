/*
 * Builds the gallery library notifier from the container's clock, settings and bookmark access,
 * and from a library file in the application data folder.
 */
#include "gallery/library/GalleryLibraryProvider.h"

#include "core/async/ClockProvider.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/state/ProviderContainer.h"
#include "gallery/library/GalleryLibraryFile.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/media/GalleryMediaProviders.h"

#include <QStandardPaths>

namespace {

std::optional<QString> applicationDataFolder() {
    // Qt returns an empty path when it finds no location; passed on as none, it makes the library
    // file write nothing.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
}

} // namespace

const Provider<GalleryLibraryNotifier> galleryLibraryProvider{
    "galleryLibraryProvider", [](ProviderContainer& container) {
        // Filled by position, in the order of the fields of Dependencies.
        return std::make_shared<GalleryLibraryNotifier>(GalleryLibraryNotifier::Dependencies{
            container.read(clockProvider), container.read(settingsProvider),
            std::make_shared<GalleryLibraryFile>(applicationDataFolder()),
            container.read(bookmarkAccessProvider)});
    }};
