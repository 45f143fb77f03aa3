#pragma once

#include "core/window/StoredWindowDimensions.h"

class ScreenLayout;
class WindowFrame;

// The window at start: minimum size 400 x 500, then the size, then the position that
// placeMainWindow chooses. Where positions do not exist (Wayland) only the size is set, and that is
// logged once.
void setUpMainWindow(const StoredWindowDimensions& stored, const ScreenLayout& screens, WindowFrame& frame);
