#include "ui/session/SessionPageController.h"

#include "core/async/EventBoundary.h"
#include "gallery/session/GallerySessionController.h"
#include "i18n/LocaleSettings.h"
#include "ui/kit/PageNavigator.h"

SessionPageController::SessionPageController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {
    // The pages' texts are read in the current language: they follow a change while the page is open.
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, &SessionPageController::sessionChanged);
}

bool SessionPageController::takeSession() {
    sessionId_ = follow(std::nullopt);
    gone_ = !sessionId_;
    return !gone_;
}

void SessionPageController::showOn(int pageId) {
    pageId_ = pageId;
    dependencies_.pages->setRefusesPop(pageId, true);
    connect(dependencies_.sessions.get(), &Notifier::changed, this,
            &SessionPageController::onSessionsChanged);
    // A page covered when its session went closes once it is on top again.
    connect(dependencies_.pages.get(), &PageNavigator::depthChanged, this,
            &SessionPageController::closeOnceGone);
    connect(dependencies_.pages.get(), &PageNavigator::popRefused, this, [this](int refused) {
        if (refused == pageId_)
            end();
    });
    closeOnceGone();
}

void SessionPageController::end() {
    if (ending_ || gone_)
        return;
    setEnding(true);
    runGuarded(endAndClose(shared_from_this()), Logger(QStringLiteral("GallerySession")),
               QStringLiteral("Ending the show from its page"));
}

QCoro::Task<> SessionPageController::endAndClose(std::shared_ptr<SessionPageController> self) {
    Q_UNUSED(self);
    bool ended = false;
    try {
        QCoro::Task<bool> ending = endSession();
        ended = co_await std::move(ending);
    } catch (...) {
        setEnding(false);
        throw;
    }
    if (!ended) {
        setEnding(false);
        co_return;
    }
    gone_ = true;
    closeOnceGone();
}

void SessionPageController::onSessionsChanged() {
    if (gone_)
        return;
    if (follow(sessionId_)) {
        emit sessionChanged();
        return;
    }
    gone_ = true;
    closeOnceGone();
}

void SessionPageController::closeOnceGone() {
    // The pop lets go of this controller, which goes with it when no view holds its page: nothing of it is
    // used after.
    if (gone_ && pageId_ != 0 && dependencies_.pages->isCurrent(pageId_))
        dependencies_.pages->pop(pageId_);
}

void SessionPageController::setEnding(bool ending) {
    if (ending_ == ending)
        return;
    ending_ = ending;
    emit endingChanged();
}
