/*
 * Joins the settings access, the JSON conversion and the displays into reading and conditional
 * writing of the geometry.
 */
#include "core/window/WindowGeometryStore.h"

#include "core/window/ScreenLayout.h"
#include "core/window/WindowDimensionsJson.h"
#include "core/window/WindowDimensionsReader.h"
#include "core/window/WindowPlacement.h"

WindowGeometryStore::WindowGeometryStore(Access access, std::shared_ptr<const ScreenLayout> screens)
    : access_(std::move(access))
    , screens_(std::move(screens)) {}

StoredWindowDimensions WindowGeometryStore::read() const {
    // The legacy reader is handed over uncalled; it is used only if the combined text gives no
    // geometry.
    return readWindowDimensions(access_.readDimensions(), access_.readLegacyNumber);
}

bool WindowGeometryStore::isOnVisibleDisplay(const std::optional<WindowPosition>& position) const {
    // The leading colons reach the free function, which the member of the same name would
    // otherwise hide.
    return ::isOnVisibleDisplay(position, screens_->displays());
}

QCoro::Task<> WindowGeometryStore::saveIfVisible(WindowPosition position, WindowSize size) {
    if (!isOnVisibleDisplay(position))
        return []() -> QCoro::Task<> { co_return; }();
    return write(position, size);
}

QCoro::Task<> WindowGeometryStore::write(WindowPosition position, WindowSize size) {
    return access_.writeDimensions(encodeWindowDimensions(position, size));
}
