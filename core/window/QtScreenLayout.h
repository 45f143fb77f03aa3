#pragma once

#include "core/window/ScreenLayout.h"

// The screens Qt reports, and the pointer from QCursor.
class QtScreenLayout : public ScreenLayout {
public:
    QList<DisplayArea> displays() const override;
    std::optional<DisplayArea> primaryDisplay() const override;
    QPoint cursorPosition() const override;
};
