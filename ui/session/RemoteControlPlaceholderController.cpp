/*
 * Turns the record of the outgoing session into the numbers and texts its page shows, and ends
 * that session when the user leaves. The base class calls follow() to take the session and again
 * when the sessions change; the getters compute from the copy it stored, so they agree with each
 * other between two calls. endSession() runs after the user has confirmed.
 */
#include "ui/session/RemoteControlPlaceholderController.h"

#include "gallery/session/GallerySessionController.h"
#include "i18n/CurrentTexts.h"
#include "ui/kit/SnackBars.h"

#include <algorithm>
#include <cmath>

RemoteControlPlaceholderController::RemoteControlPlaceholderController(Dependencies dependencies,
                                                                       QObject* parent)
    : SessionPageController(std::move(dependencies.page), parent)
    , snackBars_(std::move(dependencies.snackBars)) {}

double RemoteControlPlaceholderController::progress() const {
    // A total below 1 would divide by zero or give the clamp crossed bounds. Otherwise 3 of 4
    // gives 0.75, and a done count above the total gives 1.
    if (session_.progressTotal < 1)
        return -1;
    return double(std::clamp(session_.progressDone, 0, session_.progressTotal)) / session_.progressTotal;
}

QString RemoteControlPlaceholderController::progressText() const {
    const double share = progress();
    return share < 0 ? QString() : QStringLiteral("%1%").arg(std::lround(share * 100));
}

QString RemoteControlPlaceholderController::statusText() const {
    if (session_.preparing)
        return currentTexts().show().preparing();
    const auto texts = currentTexts().remote();
    const QString status = !session_.remoteReachable   ? texts.reconnecting()
                           : session_.canSourceControl ? texts.connected()
                                                       : texts.controlDisabled();
    // The display's index is its own report: shown within the items.
    const int count = int(session_.items.size());
    // The index counts from 0 and the text from 1: index 7 of 5 items is clamped to 4 and shows "5
    // / 5", while no items show "0 / 0".
    const int position = count == 0 ? 0 : std::clamp(session_.state.currentIndex, 0, count - 1) + 1;
    return QStringLiteral("%1 / %2 • %3").arg(position).arg(count).arg(status);
}

bool RemoteControlPlaceholderController::controlAvailable() const {
    return session_.isEstablished() && session_.remoteReachable && session_.canSourceControl;
}

std::optional<QString> RemoteControlPlaceholderController::follow(const std::optional<QString>& sessionId) {
    const std::optional<OutgoingGallerySession>& outgoing = sessions()->state().outgoing;
    // With an id, another session in its place counts as gone; session_ then keeps its last copy.
    if (!outgoing || (sessionId && outgoing->sessionId != *sessionId))
        return std::nullopt;
    session_ = *outgoing;
    return outgoing->sessionId;
}

QCoro::Task<bool> RemoteControlPlaceholderController::endSession() {
    // Everything needed after the wait is taken before it: follow() may replace session_
    // meanwhile, and the message should name the display that was asked.
    const std::shared_ptr<GallerySessionController> controller = sessions();
    const std::shared_ptr<SnackBars> snackBars = snackBars_;
    const QString name = displayName();
    QCoro::Task<bool> ending = controller->endOutgoingSessionOnce();
    const bool ended = co_await std::move(ending);
    if (!ended)
        snackBars->showErrorSnackBar(currentTexts().slideshow().endUnconfirmed(name));
    co_return ended;
}
