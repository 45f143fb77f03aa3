/*
 * Opens session pages on the page stack of the attached window and waits until they close.
 * attach() supplies the parts that the other methods read and detach() drops them; without them
 * the queries give an empty size and a ratio of 1.0, and push() completes at once. push() builds
 * the page's controller, lets it take its session, opens the matching view and suspends until the
 * page's result arrives.
 */
#include "ui/root/NavigatorSessionPages.h"

#include "ui/kit/PageNavigator.h"
#include "ui/kit/ViewNames.h"
#include "ui/session/RemoteControlPageController.h"
#include "ui/slideshow/QWindowPlayerWindow.h"
#include "ui/slideshow/SlideshowPlayerController.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace {

std::shared_ptr<SessionPageController> pageControllerFor(SessionPages::Page page,
                                                         const NavigatorSessionPages::Dependencies& parts) {
    const SessionPageController::Dependencies common{
        .pages = parts.pages, .sessions = parts.sessions, .dialogs = parts.dialogs};
    // Read anew for each page, so a changed desktop setting counts from the next page on.
    const std::chrono::milliseconds doubleTap(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    switch (page) {
    case SessionPages::Page::remotePlayer:
    case SessionPages::Page::localPlayer:
        // Both players share this controller type and differ in the incoming flag: true for
        // remotePlayer, false for localPlayer.
        return std::make_shared<SlideshowPlayerController>(SlideshowPlayerController::Dependencies{
            .page = common,
            .clock = parts.clock,
            .window = std::make_shared<QWindowPlayerWindow>(parts.window),
            .incoming = page == SessionPages::Page::remotePlayer,
            .desktop = true,
            .doubleTapInterval = doubleTap,
        });
    case SessionPages::Page::remoteControl:
        return std::make_shared<RemoteControlPageController>(
            RemoteControlPageController::Dependencies{.page = common,
                                                      .clock = parts.clock,
                                                      .snackBars = parts.snackBars,
                                                      .doubleTapInterval = doubleTap});
    }
    // Reached only for a value that no case names; push() takes the null controller as nothing to
    // show.
    return {};
}

// Names the view that goes with the controller from pageControllerFor(), so a new page needs a
// case in both functions.
QString sessionPageView(SessionPages::Page page) {
    switch (page) {
    case SessionPages::Page::remotePlayer:
    case SessionPages::Page::localPlayer:
        return ViewName::slideshowPlayer;
    case SessionPages::Page::remoteControl:
        return ViewName::remoteControlPage;
    }
    return {};
}

} // namespace

void NavigatorSessionPages::attach(Dependencies dependencies) {
    // Replaces what an earlier attach left; pages already open keep the copy that push() took.
    attached_ = std::move(dependencies);
}

void NavigatorSessionPages::detach() {
    attached_.reset();
}

bool NavigatorSessionPages::isMounted() const {
    // The window pointer turns null when the host destroys the window, which then counts as not
    // mounted.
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
    // The page has to be opened before showOn(), which needs the id returned here.
    const int pageId = parts.pages->openWithController(sessionPageView(page), controller);
    controller->showOn(pageId);
    QCoro::Task<PageNavigator::PageResult> closed = parts.pages->resultOf(pageId);
    co_await std::move(closed);
}

void NavigatorSessionPages::returnToFirstPage() {
    // After a detach this does nothing. The page stack itself is not checked, so attach() has to
    // be given one.
    if (attached_)
        attached_->pages->popToFirst();
}
