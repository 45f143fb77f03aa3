/*
 * Defines how the provider container builds the session controller, its wake lock and the two
 * views of it that the network side uses. The controller gets part of its collaborators at
 * construction and the rest as lazy handles that resolve later. The routes read the controller
 * when they are built, while the fingerprint lookup holds a lazy handle and asks for the
 * controller at each call.
 */
#include "gallery/session/GallerySessionProvider.h"

#include "core/async/ClockProvider.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "core/netlog/NetworkLogProvider.h"
#include "core/settings/SettingsNotifier.h"
#include "core/settings/SettingsProvider.h"
#include "core/state/ProviderContainer.h"
#include "core/window/AppWindowActions.h"
#include "core/window/AppWindowActionsProvider.h"
#include "gallery/library/GalleryAvailabilityProvider.h"
#include "gallery/library/GalleryLibraryProvider.h"
#include "gallery/media/GalleryMediaProviders.h"
#include "gallery/session/GallerySessionController.h"
#include "gallery/session/ScreenSaverWakeLock.h"
#include "gallery/session/SessionPages.h"
#include "gallery/session/SessionRoutes.h"
#include "network/clients/ApiClients.h"
#include "network/clients/ApiClientsProvider.h"
#include "network/discovery/SessionPeerFingerprints.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/favorites/FavoritesProvider.h"
#include "network/pairing/PairingProvider.h"
#include "network/records/OwnDeviceProvider.h"
#include "network/registry/NearbyDevicesProvider.h"
#include "network/scan/DiscoveryProviders.h"
#include "network/server/ServerSessionsProvider.h"
#include "network/tls/EndpointFingerprintCacheProvider.h"

const Provider<WakeLock> wakeLockProvider{
    "wakeLockProvider", [](ProviderContainer&) -> std::shared_ptr<WakeLock> {
        // The screen saver is reached over the D-Bus session bus, which belongs to the user's
        // login. A failure to turn the lock on does not stop an incoming show: the acceptance logs
        // it and goes on.
        return std::make_shared<ScreenSaverWakeLock>(QDBusConnection::sessionBus());
    }};

// The default is a null pointer, so users of the pages must test for it. Without pages, the
// acceptance ends an incoming session instead of opening a player, and the display edge is
// computed from 0.
const Provider<SessionPages> sessionPagesProvider{
    "sessionPagesProvider", [](ProviderContainer&) { return std::shared_ptr<SessionPages>(); }};

const Provider<GallerySessionController> gallerySessionProvider{
    "gallerySessionProvider", [](ProviderContainer& container) {
        // Members filled by read are resolved now, while the controller is being built, so none of
        // them may need the controller for its own construction. The Lazy members are resolved on
        // use, which leaves room for providers that lead back here. The designated initializers
        // must follow the order in which Dependencies declares its members, or this does not
        // compile.
        return std::make_shared<GallerySessionController>(GallerySessionController::Dependencies{
            .clock = container.read(clockProvider),
            .networkLog = container.read(networkLogProvider),
            .clients = Lazy<ApiClients>::fromProvider(container, apiClientsProvider),
            .fingerprints = container.read(endpointFingerprintCacheProvider),
            .scan = Lazy<ScanService>::fromProvider(container, scanServiceProvider),
            .wakeLock = container.read(wakeLockProvider),
            .pages = container.read(sessionPagesProvider),
            .renditions = container.read(galleryRenditionsProvider),
            .access = container.read(galleryItemAccessProvider),
            .photoLibrary = container.read(photoLibraryProvider),
            .cacheLocation = RenditionDiskCache::applicationCacheLocation(),
            .favorites = Lazy<FavoriteDevicesNotifier>::fromProvider(container, favoritesProvider),
            .pairing = Lazy<PairingService>::fromProvider(container, pairingProvider),
            .registry = Lazy<NearbyDevicesNotifier>::fromProvider(container, nearbyDevicesProvider),
            .settings = Lazy<SettingsNotifier>::fromProvider(container, settingsProvider),
            .ownDevice = Lazy<OwnDeviceNotifier>::fromProvider(container, ownDeviceProvider),
            .availability = Lazy<GalleryAvailability>::fromProvider(container, galleryAvailabilityProvider),
            .library = Lazy<GalleryLibraryNotifier>::fromProvider(container, galleryLibraryProvider),
            .windowActions = container.read(appWindowActionsProvider),
        });
    }};

// The device network mounts the session routes and reads the session peers through these, without
// seeing the gallery.
const Provider<ServerSessions> serverSessionsProvider{
    "serverSessionsProvider", [](ProviderContainer& container) -> std::shared_ptr<ServerSessions> {
        // Reading the controller here means that building the routes builds the controller as
        // well, unlike the fingerprint provider below.
        return std::make_shared<SessionRoutes>(container.read(gallerySessionProvider));
    }};

const Provider<SessionPeerFingerprints> sessionPeerFingerprintsProvider{
    "sessionPeerFingerprintsProvider", [](ProviderContainer& container) {
        // Read when asked, not when discovery is built: the controller may reach discovery itself.
        const Lazy<GallerySessionController> controller =
            Lazy<GallerySessionController>::fromProvider(container, gallerySessionProvider);
        // The lambda keeps its own copy of the lazy handle, since it is called long after this
        // factory has returned.
        return std::make_shared<SessionPeerFingerprints>([controller] {
            // Asking for the peers must not create the controller. One that was never built has no
            // session and so no peers, and the answer is the empty set.
            const std::shared_ptr<GallerySessionController> built = controller.ifBuilt();
            return built ? built->sessionPeerFingerprints() : QSet<QString>();
        });
    }};
