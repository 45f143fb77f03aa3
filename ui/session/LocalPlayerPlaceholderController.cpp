/*
 * Turns a copy of the local session into the progress and status of a page. follow() takes the
 * copy from the session controller's state, and both getters read only that, so they change when
 * follow() accepts a session.
 */
#include "ui/session/LocalPlayerPlaceholderController.h"

#include "gallery/session/GallerySessionController.h"
#include "i18n/CurrentTexts.h"

#include <algorithm>

QString LocalPlayerPlaceholderController::deviceName() const {
    return currentTexts().devices().thisDevice();
}

double LocalPlayerPlaceholderController::progress() const {
    // Guards the division, and keeps a negative total from reversing the bounds of std::clamp.
    // With 12 done of 10, the clamp gives 1.
    if (session_.progressTotal < 1)
        return 0;
    return double(std::clamp(session_.progressDone, 0, session_.progressTotal)) / session_.progressTotal;
}

QString LocalPlayerPlaceholderController::statusText() const {
    if (session_.error)
        return *session_.error;
    // Said in words, so that the check's count is not taken for the photo shown.
    if (session_.preparing)
        return QStringLiteral("%1\n%2 / %3")
            .arg(currentTexts().show().preparing(), QString::number(session_.progressDone),
                 QString::number(session_.progressTotal));
    const int count = int(session_.items.size());
    // Counted from one: index 0 of 5 reads "1 / 5", and index 7 is held at "5 / 5". An empty show
    // reads "0 / 0".
    const int position = count == 0 ? 0 : std::clamp(session_.state.currentIndex, 0, count - 1) + 1;
    return QStringLiteral("%1 / %2").arg(position).arg(count);
}

std::optional<QString> LocalPlayerPlaceholderController::follow(const std::optional<QString>& sessionId) {
    const std::optional<LocalGallerySession>& local = sessions()->state().local;
    if (!local || (sessionId && local->sessionId != *sessionId))
        return std::nullopt;
    session_ = *local;
    return local->sessionId;
}

QCoro::Task<bool> LocalPlayerPlaceholderController::endSession() {
    const std::shared_ptr<GallerySessionController> controller = sessions();
    QCoro::Task<> ending = controller->endLocalSession();
    co_await std::move(ending);
    co_return true;
}
