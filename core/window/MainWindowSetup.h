#pragma once

#include "core/window/StoredWindowDimensions.h"

class ScreenLayout;
class WindowFrame;
class WindowGeometryStore;

// The window at start: minimum size 400 x 500, then the size, then the position that
// placeMainWindow chooses. Where positions do not exist (Wayland) only the size is set, and that is
// logged once.
void setUpMainWindow(const StoredWindowDimensions& stored, const ScreenLayout& screens, WindowFrame& frame);

// The same with what the store holds, over the store's screens.
void setUpMainWindow(const WindowGeometryStore& store, WindowFrame& frame);
