/*
 * Shows how much of an incoming session's item list has arrived, from the copy follow() stores,
 * and ends that session on the base class's request.
 */
#include "ui/session/RemotePlayerPlaceholderController.h"

#include "gallery/session/GallerySessionController.h"

#include <algorithm>

QString RemotePlayerPlaceholderController::progressText() const {
    return QStringLiteral("%1 / %2").arg(loadedCount()).arg(itemCount());
}

double RemotePlayerPlaceholderController::progress() const {
    if (itemCount() <= 0)
        return 0;
    // Cast before dividing, since whole numbers would give 0 until the end: 3 of 12 is 0.25. More
    // items than announced stay at 1.
    return std::clamp(double(loadedCount()) / itemCount(), 0.0, 1.0);
}

std::optional<QString> RemotePlayerPlaceholderController::follow(const std::optional<QString>& sessionId) {
    const std::optional<IncomingGallerySession>& incoming = sessions()->state().incoming;
    if (!incoming || (sessionId && incoming->sessionId != *sessionId))
        return std::nullopt;
    session_ = *incoming;
    return incoming->sessionId;
}

QCoro::Task<bool> RemotePlayerPlaceholderController::endSession() {
    const std::shared_ptr<GallerySessionController> controller = sessions();
    QCoro::Task<> ending = controller->endIncomingSession(GallerySessionController::EndIncoming{});
    co_await std::move(ending);
    // The call gives no result, so returning counts as ended; a failure reaches the base class as
    // an exception.
    co_return true;
}
