#pragma once

#include "core/window/DisplayArea.h"

#include <QList>
#include <QPoint>
#include <optional>

// The displays and the mouse pointer, as the window placement needs them; tests give fake ones.
class ScreenLayout {
public:
    virtual ~ScreenLayout() = default;

    virtual QList<DisplayArea> displays() const = 0;
    virtual std::optional<DisplayArea> primaryDisplay() const = 0;
    virtual QPoint cursorPosition() const = 0;
};
