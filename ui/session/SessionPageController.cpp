#include "ui/session/SessionPageController.h"

#include "core/async/EventBoundary.h"
#include "gallery/session/GallerySessionController.h"
#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/ViewNames.h"

namespace {

// GCC 12 cannot build a braced map inside a coroutine.
QVariantMap endQuestion(const QString& message) {
    return {{QStringLiteral("title"), currentTexts().slideshow().endQuestion()},
            {QStringLiteral("message"), message}};
}

} // namespace

SessionPageController::SessionPageController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {
    // The pages' texts are read in the current language: they follow a change while the page is open.
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this, &SessionPageController::sessionChanged);
}

SessionPageController::~SessionPageController() = default;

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
    if (!live() || asking_ || !mayAskToEnd())
        return;
    runGuarded(
        [](std::shared_ptr<SessionPageController> self) -> QCoro::Task<> {
            QCoro::Task<bool> ending = self->askAndEnd(self);
            co_await std::move(ending);
        }(shared_from_this()),
        Logger(QStringLiteral("GallerySession")), QStringLiteral("Ending the show from its page"));
}

QCoro::Task<bool> SessionPageController::confirmEnd() {
    if (!live() || asking_ || !mayAskToEnd())
        co_return false;
    QCoro::Task<bool> ending = askAndEnd(shared_from_this());
    co_return co_await std::move(ending);
}

// Holds the controller until the end has run, also when its page closes on the way.
QCoro::Task<bool> SessionPageController::askAndEnd(std::shared_ptr<SessionPageController> self) {
    Q_UNUSED(self);
    asking_ = true;
    const QString message = endQuestionMessage();
    DialogHost::Answer answer;
    try {
        QCoro::Task<DialogHost::Answer> asking = showDialog(ViewName::confirmDialog, endQuestion(message));
        answer = co_await std::move(asking);
    } catch (...) {
        asking_ = false;
        throw;
    }
    asking_ = false;
    // The session went while the question was open: the page closes without an end of its own.
    if (!live())
        co_return false;
    if (!answer || !answer->toBool()) {
        endDeclined();
        co_return false;
    }
    setEnding(true);
    bool ended = false;
    try {
        QCoro::Task<bool> ending = endSession();
        ended = co_await std::move(ending);
    } catch (...) {
        setEnding(false);
        endDeclined();
        throw;
    }
    if (!ended) {
        setEnding(false);
        endDeclined();
        co_return false;
    }
    markGone();
    co_return true;
}

PickerDialogs SessionPageController::pageDialogs() {
    return [this](QString view, QVariantMap properties) {
        return showDialog(std::move(view), std::move(properties));
    };
}

QCoro::Task<DialogHost::Answer> SessionPageController::showDialog(QString view, QVariantMap properties) {
    const std::shared_ptr<DialogHost> host = dependencies_.dialogs;
    if (!host)
        co_return std::nullopt;
    const int dialog = host->open(view, properties);
    openDialogs_.insert(dialog);
    dialogOpened();
    // Held across the wait: the answer may come as the page closes.
    const std::shared_ptr<SessionPageController> self = shared_from_this();
    DialogHost::Answer answer;
    try {
        QCoro::Task<DialogHost::Answer> answering = host->answerOf(dialog);
        answer = co_await std::move(answering);
    } catch (...) {
        openDialogs_.erase(dialog);
        dialogClosed();
        throw;
    }
    openDialogs_.erase(dialog);
    dialogClosed();
    co_return answer;
}

void SessionPageController::onSessionsChanged() {
    if (gone_)
        return;
    if (follow(sessionId_)) {
        emit sessionChanged();
        return;
    }
    markGone();
}

void SessionPageController::markGone() {
    if (!gone_) {
        gone_ = true;
        sessionGone();
    }
    // Dialogs are no pages of the stack: one left open would stay over the page below.
    if (dependencies_.dialogs)
        for (const int dialog : std::exchange(openDialogs_, {}))
            dependencies_.dialogs->dismiss(dialog);
    closeOnceGone();
}

void SessionPageController::closeOnceGone() {
    // The pop lets go of this controller, which goes with it when no view holds its page: nothing of it is
    // used after.
    if (gone_ && pageId_ != 0 && dependencies_.pages->isCurrent(pageId_))
        dependencies_.pages->pop(pageId_);
}

bool SessionPageController::inFront() const {
    return pageId_ != 0 && dependencies_.pages->isCurrent(pageId_) &&
           !(dependencies_.dialogs && dependencies_.dialogs->anyOpen());
}

void SessionPageController::setEnding(bool ending) {
    if (ending_ == ending)
        return;
    ending_ = ending;
    emit endingChanged();
}
