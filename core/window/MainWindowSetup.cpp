#include "core/window/MainWindowSetup.h"

#include "core/logging/Logger.h"
#include "core/window/WindowFrame.h"
#include "core/window/WindowGeometryStore.h"
#include "core/window/WindowPlacement.h"

void setUpMainWindow(const StoredWindowDimensions& stored, const ScreenLayout& screens, WindowFrame& frame) {
    frame.setMinimumSize(minimumWindowSize);
    const bool canPosition = frame.canBePositioned();
    const WindowPlacement placement = placeMainWindow(stored, screens, canPosition);
    frame.resize(placement.size);
    if (placement.position)
        frame.move(*placement.position);
    if (!canPosition) {
        static bool told = false;
        if (!std::exchange(told, true))
            Logger(QStringLiteral("WindowWatcher"))
                .info(QStringLiteral(
                    "The window system keeps window positions to itself: only the size is restored"));
    }
}

void setUpMainWindow(const WindowGeometryStore& store, WindowFrame& frame) {
    setUpMainWindow(store.read(), store.screens(), frame);
}
