/*
 * Rules out hidden and minimised windows first, then asks for activity.
 */
#include "host/WindowOnTopCheck.h"

#include <QWindow>

bool WindowOnTopCheck::isOnTop(const QWindow& window) {
    if (!window.isVisible() || (window.windowStates() & Qt::WindowMinimized))
        return false;
    return window.isActive();
}
