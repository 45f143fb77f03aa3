/*
 * Wires window geometry to its real sources: the persistence service for storage, Qt for screens
 * and the registered window for the frame. The state provider reads the store provider, which in
 * turn reads the persistence provider, so asking for the state builds what it depends on.
 */
#include "core/window/WindowProviders.h"

#include "core/async/Clock.h"
#include "core/async/ClockProvider.h"
#include "core/platform/AppWindow.h"
#include "core/platform/PlatformServices.h"
#include "core/settings/PersistenceProvider.h"
#include "core/settings/PersistenceService.h"
#include "core/state/ProviderContainer.h"
#include "core/window/QWindowFrame.h"
#include "core/window/QtScreenLayout.h"

#include <stdexcept>

WindowGeometryStore::Access windowGeometryAccess(std::shared_ptr<PersistenceService> persistence) {
    // Each function holds its own share of the service, keeping it alive as long as the access or
    // a copy of it exists.
    return {[persistence] { return persistence->getWindowDimensions(); },
            [persistence](const QString& key) { return persistence->getLegacyWindowNumber(key); },
            [persistence](QString dimensionsJson) {
                return persistence->setWindowDimensions(std::move(dimensionsJson));
            }};
}

const Provider<WindowGeometryStore> windowGeometryStoreProvider{
    "windowGeometryStoreProvider", [](ProviderContainer& container) {
        return std::make_shared<WindowGeometryStore>(
            windowGeometryAccess(container.read(persistenceProvider)), std::make_shared<QtScreenLayout>());
    }};

const Provider<RootWindowState> rootWindowStateProvider{
    "rootWindowStateProvider", [](ProviderContainer& container) {
        AppWindow* window = PlatformServices::instance().appWindow();
        // Both the window and its Qt window are needed, since the frame below is built from a
        // reference; without them creation fails with an exception.
        if (!window || !window->qtWindow())
            throw std::runtime_error("the program has no window");
        std::shared_ptr<WindowGeometryStore> store = container.read(windowGeometryStoreProvider);
        return std::make_shared<RootWindowState>(std::make_shared<QWindowFrame>(*window->qtWindow()),
                                                 container.get(clockProvider),
                                                 [store](WindowPosition position, WindowSize size) {
                                                     return store->saveIfVisible(position, size);
                                                 });
    }};
