/*
 * Opens the page of a slideshow session in the attached window and waits until it closes. attach()
 * supplies the window, the page navigator and the sessions, and detach() drops them. In between,
 * push() picks a controller and a QML view for the kind of page, lets the controller take its
 * session, and only then opens the page.
 */
#include "ui/session/NavigatorSessionPages.h"

#include "ui/kit/PageNavigator.h"
#include "ui/session/LocalPlayerPlaceholderController.h"
#include "ui/session/RemoteControlPlaceholderController.h"
#include "ui/session/RemotePlayerPlaceholderController.h"

namespace {

std::shared_ptr<SessionPageController> pageControllerFor(SessionPages::Page page,
                                                         const NavigatorSessionPages::Dependencies& parts) {
    const SessionPageController::Dependencies common{.pages = parts.pages, .sessions = parts.sessions};
    switch (page) {
    case SessionPages::Page::remotePlayer:
        return std::make_shared<RemotePlayerPlaceholderController>(common);
    case SessionPages::Page::remoteControl:
        return std::make_shared<RemoteControlPlaceholderController>(
            RemoteControlPlaceholderController::Dependencies{.page = common, .snackBars = parts.snackBars});
    case SessionPages::Page::localPlayer:
        return std::make_shared<LocalPlayerPlaceholderController>(common);
    }
    // A value that matches no case gives a null pointer, on which push() returns before it opens
    // anything.
    return {};
}

QString sessionPageView(SessionPages::Page page) {
    switch (page) {
    case SessionPages::Page::remotePlayer:
        return QStringLiteral("RemotePlayerPlaceholderPage.qml");
    case SessionPages::Page::remoteControl:
        return QStringLiteral("RemoteControlPlaceholderPage.qml");
    case SessionPages::Page::localPlayer:
        return QStringLiteral("LocalPlayerPlaceholderPage.qml");
    }
    return {};
}

} // namespace

void NavigatorSessionPages::attach(Dependencies dependencies) {
    attached_ = std::move(dependencies);
}

void NavigatorSessionPages::detach() {
    attached_.reset();
}

bool NavigatorSessionPages::isMounted() const {
    // A hidden window counts as not mounted, so push() opens nothing in it, while viewSize() and
    // pixelRatio() still answer from it.
    return attached_ && attached_->window && attached_->window->isVisible();
}

QSizeF NavigatorSessionPages::viewSize() const {
    if (!attached_ || !attached_->window)
        return {};
    return QSizeF(attached_->window->size());
}

qreal NavigatorSessionPages::pixelRatio() const {
    if (!attached_ || !attached_->window)
        return 1.0;
    return attached_->window->devicePixelRatio();
}

QCoro::Task<> NavigatorSessionPages::push(Page page) {
    if (!isMounted())
        co_return;
    // Copies: a detach while the page is open leaves this wait its own.
    const Dependencies parts = *attached_;
    const std::shared_ptr<SessionPageController> controller = pageControllerFor(page, parts);
    // The session may have ended before its page came up: nothing to show then.
    if (!controller || !controller->takeSession())
        co_return;
    const int pageId = parts.pages->openWithController(sessionPageView(page), controller);
    // The id exists only once the navigator has opened the page, so the controller learns it here,
    // after it has taken its session.
    controller->showOn(pageId);
    QCoro::Task<PageNavigator::PageResult> closed = parts.pages->resultOf(pageId);
    // Whoever awaits push() goes on only after the page has its result, which is itself dropped.
    // Until then this frame keeps the controller alive.
    co_await std::move(closed);
}

void NavigatorSessionPages::returnToFirstPage() {
    if (attached_)
        attached_->pages->popToFirst();
}
