/*
 * Takes displays and pointer from Qt afresh on each call, with nothing cached, so a screen plugged
 * in or removed shows up in the next answer.
 */
#include "core/window/QtScreenLayout.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {

DisplayArea areaOf(const QScreen& screen) {
    return DisplayArea{screen.geometry(), screen.availableGeometry()};
}

} // namespace

QList<DisplayArea> QtScreenLayout::displays() const {
    QList<DisplayArea> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(areaOf(*screen));
    return areas;
}

std::optional<DisplayArea> QtScreenLayout::primaryDisplay() const {
    // Qt gives null while no screen is connected, and the caller then gets an empty optional.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return areaOf(*screen);
    return std::nullopt;
}

QPoint QtScreenLayout::cursorPosition() const {
    return QCursor::pos();
}
