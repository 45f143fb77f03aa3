/*
 * Collects what the show tab needs from the provider container. Notifiers and interface services
 * are read at once, whereas pairing, sessions and the scan are passed as Lazy handles and fetched
 * when a tap or a refresh needs them. The two actions that leave the tab, refreshing and opening
 * an address, are wrapped as functions, so the controller knows neither the scan service nor the
 * desktop.
 */
#include "ui/show/ShowTabDependencies.h"

#include "core/settings/SettingsProvider.h"
#include "core/state/ProviderContainer.h"
#include "gallery/library/GalleryLibraryProvider.h"
#include "gallery/library/PhotoImportProvider.h"
#include "gallery/media/GalleryMediaProviders.h"
#include "gallery/session/GallerySessionProvider.h"
#include "network/favorites/FavoritesProvider.h"
#include "network/pairing/PairingProvider.h"
#include "network/records/OwnDeviceProvider.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/scan/ScanService.h"
#include "ui/kit/KitProviders.h"
#include "ui/show/GuidePage.h"

#include <QDesktopServices>
#include <QStandardPaths>

namespace {

// The handle is a by-value parameter and so lives in the coroutine's frame. Making the lambda
// below a coroutine itself would tie its capture to the lambda's lifetime instead.
QCoro::Task<> refreshDevicesOf(Lazy<ScanService> scanService) {
    // Keeps the service alive until the scan has finished.
    const std::shared_ptr<ScanService> scan = scanService.get();
    co_await scan->refreshDevices();
}

} // namespace

// Call this once the application's name is set, because AppDataLocation, the parent of the guide's
// folder, is derived from it.
ShowTabController::Dependencies showTabDependencies(ProviderContainer& container) {
    const Lazy<ScanService> scan = Lazy<ScanService>::fromProvider(container, scanServiceProvider);
    // Read once and used twice, so the tab and its photo preview work on the same library.
    const std::shared_ptr<GalleryLibraryNotifier> library = container.read(galleryLibraryProvider);
    // Designated initialisers must keep the order in which the struct declares its fields.
    return {
        .library = library,
        .nearbyDevices = container.read(nearbyDevicesProvider),
        .favorites = container.read(favoritesProvider),
        .settings = container.read(settingsProvider),
        .ownDevice = container.read(ownDeviceProvider),
        .pairing = Lazy<PairingService>::fromProvider(container, pairingProvider),
        .sessions = Lazy<GallerySessionController>::fromProvider(container, gallerySessionProvider),
        .photoImport = container.read(photoImportProvider),
        .snackBars = container.read(snackBarsProvider),
        .preview =
            {
                .pages = container.read(pageNavigatorProvider),
                .library = library,
                .dialogs = container.read(dialogHostProvider),
                .access = container.read(galleryItemAccessProvider),
                .thumbnails = container.read(thumbnailCacheProvider),
            },
        .refreshDevices = [scan] { return refreshDevicesOf(scan); },
        .openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); },
        .guideUrl = GuidePage::configuredUrl(),
        .guideFolder =
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/guide"),
    };
}
