#pragma once

#include "core/state/ProviderContainer.h"
#include "core/window/RootWindowState.h"
#include "core/window/WindowGeometryStore.h"

#include <memory>

class PersistenceService;

// The geometry store's way into the settings store.
WindowGeometryStore::Access windowGeometryAccess(std::shared_ptr<PersistenceService> persistence);

// The window geometry in the settings store, over the screens Qt reports.
extern const Provider<WindowGeometryStore> windowGeometryStoreProvider;

// The geometry saving of the program's window; it needs the window the host registered.
extern const Provider<RootWindowState> rootWindowStateProvider;
