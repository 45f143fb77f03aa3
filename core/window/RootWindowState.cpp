/*
 * Turns a stream of window changes into few saves. A change in the normal state overwrites the
 * last known geometry and restarts the debouncer, which runs persistGeometry when it expires.
 * During a close, geometry is still recorded but no new wait begins; persistGeometryNow then saves
 * directly. Both routes end in the save function given at construction.
 */
#include "core/window/RootWindowState.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/window/WindowFrame.h"

RootWindowState::RootWindowState(std::shared_ptr<WindowFrame> frame, Clock& clock, SaveGeometry saveIfVisible,
                                 QObject* parent)
    : QObject(parent)
    , frame_(std::move(frame))
    , saveIfVisible_(std::move(saveIfVisible))
    , saveTimer_(clock, saveDelay, [this] {
        runGuarded(persistGeometry(), Logger(QStringLiteral("WindowWatcher")),
                   QStringLiteral("Failed to persist window dimensions"));
    }) {
    frame_->setGeometryListener([this] { onWindowChanged(); });
}

RootWindowState::~RootWindowState() {
    saveTimer_.cancel();
    // The frame is shared and may outlive this object, while its listener captures this.
    frame_->setGeometryListener({});
}

void RootWindowState::onWindowChanged() {
    // Only the normal state is worth keeping; a pending save still writes the last normal geometry.
    if (!frame_->isInNormalState())
        return;
    const QPoint position = frame_->position();
    const QSize size = frame_->size();
    lastPosition_ = WindowPosition{static_cast<double>(position.x()), static_cast<double>(position.y())};
    lastSize_ = WindowSize{static_cast<double>(size.width()), static_cast<double>(size.height())};
    // Moves at 0, 100 and 200 ms lead to one save at about 500 ms, holding the last geometry.
    scheduleGeometrySave();
}

void RootWindowState::scheduleGeometrySave() {
    if (closing_)
        return;
    saveTimer_.trigger();
}

void RootWindowState::setClosing(bool closing) {
    closing_ = closing;
}

QCoro::Task<> RootWindowState::persistGeometry() {
    // Covers a save requested before any change was seen. If the window is then minimised,
    // maximised or full screen, nothing is known and nothing is saved.
    if ((!lastPosition_ || !lastSize_) && frame_->isInNormalState()) {
        const QPoint position = frame_->position();
        const QSize size = frame_->size();
        if (!lastPosition_)
            lastPosition_ =
                WindowPosition{static_cast<double>(position.x()), static_cast<double>(position.y())};
        if (!lastSize_)
            lastSize_ = WindowSize{static_cast<double>(size.width()), static_cast<double>(size.height())};
    }
    if (!lastPosition_ || !lastSize_)
        co_return;
    // Copies: the save may outlive this object.
    const SaveGeometry save = saveIfVisible_;
    const WindowPosition position = *lastPosition_;
    const WindowSize size = *lastSize_;
    co_await save(position, size);
}

QCoro::Task<> RootWindowState::persistGeometryNow() {
    // Cancelled first, so that the timer does not later repeat the save made here.
    saveTimer_.cancel();
    return persistGeometry();
}
