#pragma once

#include "core/window/StoredWindowDimensions.h"

#include <memory>

class AppWindow;
class PersistenceService;
class ScreenLayout;
class WindowFrame;
class WindowGeometryStore;

// The window at start: minimum size 400 x 500, then the size, then the position that
// placeMainWindow chooses. Where positions do not exist (Wayland) only the size is set, and that is
// logged once.
void setUpMainWindow(const StoredWindowDimensions& stored, const ScreenLayout& screens, WindowFrame& frame);

// The same with what the store holds, over the store's screens.
void setUpMainWindow(const WindowGeometryStore& store, WindowFrame& frame);

// The window as start-up leaves it: placed from what the settings store holds, then shown, unless the
// program was started at login. Then it stays hidden in the tray, or is minimised where the desktop
// shows no tray, since a hidden window could not be reached again. Nothing without a window.
void setUpMainWindowAtStart(AppWindow* window, std::shared_ptr<PersistenceService> store,
                            bool startedAtLogin);
