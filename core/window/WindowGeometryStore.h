#pragma once

#include "core/window/StoredWindowDimensions.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class ScreenLayout;

// The window's geometry in the settings store: "window_dimensions" to read and write, the legacy keys
// to read only. It keeps no data of its own.
class WindowGeometryStore {
public:
    // How the store reaches the settings (the settings store itself, or a fake in tests).
    struct Access {
        std::function<std::optional<QString>()> readDimensions;
        // One of "window_pos_x", "window_pos_y", "window_width", "window_height".
        std::function<std::optional<double>(const QString& key)> readLegacyNumber;
        std::function<QCoro::Task<>(QString dimensionsJson)> writeDimensions;
    };

    WindowGeometryStore(Access access, std::shared_ptr<const ScreenLayout> screens);

    StoredWindowDimensions read() const;
    const ScreenLayout& screens() const { return *screens_; }

    // Whether the corner lies on a display's usable area; none never does.
    bool isOnVisibleDisplay(const std::optional<WindowPosition>& position) const;
    // Writes only when the corner is on a display: a window parked outside every display is not kept
    // there.
    QCoro::Task<> saveIfVisible(WindowPosition position, WindowSize size);
    // Sets "window_dimensions"; the legacy keys are neither written nor removed.
    QCoro::Task<> write(WindowPosition position, WindowSize size);

private:
    Access access_;
    std::shared_ptr<const ScreenLayout> screens_;
};
