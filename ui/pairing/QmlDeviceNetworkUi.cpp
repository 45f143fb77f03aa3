/*
 * Shows the device network's pairing requests, questions and outcomes through parts that attach
 * hands over and detach drops. With nothing attached, requests and outcomes are ignored and
 * confirm answers false. An opened request page gets two watchers, one for the page being left and
 * one for the request ending; whichever comes first reaches the controller, which ignores the
 * second.
 */
#include "ui/pairing/QmlDeviceNetworkUi.h"

#include "core/async/EventBoundary.h"
#include "i18n/CurrentTexts.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/SnackBars.h"
#include "ui/kit/ViewNames.h"
#include "ui/pairing/PairingOutcomeText.h"
#include "ui/pairing/PairingRequestPageController.h"

namespace {

// A page left without an answer declines.
QCoro::Task<> declineWhenLeft(std::shared_ptr<PageNavigator> pages, int pageId,
                              std::shared_ptr<PairingRequestPageController> controller) {
    QCoro::Task<PageNavigator::PageResult> popped = pages->resultOf(pageId);
    co_await std::move(popped);
    // Does nothing when approve, decline or requestEnded has already taken the answer.
    controller->left();
}

// The request's channel closes once it is answered or its wait has ended; a page still open then can
// no longer answer and closes. The page is only watched while it is open.
QCoro::Task<> closeWhenRequestEnds(std::shared_ptr<PairResponseChannel> request,
                                   std::weak_ptr<PairingRequestPageController> page) {
    QCoro::Task<std::optional<bool>> ended = request->answer();
    // The value is not needed here: after an answer given on the page, requestEnded does nothing.
    co_await std::move(ended);
    if (const std::shared_ptr<PairingRequestPageController> open = page.lock())
        open->requestEnded();
}

} // namespace

void QmlDeviceNetworkUi::attach(Dependencies dependencies) {
    attached_ = std::move(dependencies);
}

void QmlDeviceNetworkUi::detach() {
    attached_.reset();
}

void QmlDeviceNetworkUi::pushPairingRequestPage(const FavoriteDevice& candidate,
                                                std::shared_ptr<PairResponseChannel> request) {
    if (!attached_ || !request || request->isClosed())
        return;
    const Dependencies& parts = *attached_;
    auto controller = std::make_shared<PairingRequestPageController>(
        PairingRequestPageController::Dependencies{parts.requestActions, parts.pages, parts.snackBars,
                                                   parts.dialogs},
        candidate, request);
    const int pageId = parts.pages->openWithController(ViewName::pairingRequestPage, controller);
    // Set before the watchers start: requestEnded pops the page by this id, which is 0 until then.
    controller->setPageId(pageId);
    runGuarded(closeWhenRequestEnds(request, controller), Logger(QStringLiteral("Server")),
               QStringLiteral("The pairing request page's request"));
    // This watcher holds the controller strongly, so the controller lives at least until the
    // page's result arrives.
    runGuarded(declineWhenLeft(parts.pages, pageId, controller), Logger(QStringLiteral("Server")),
               QStringLiteral("The pairing request page"));
}

QCoro::Task<bool> QmlDeviceNetworkUi::confirm(QString title) {
    if (!attached_)
        co_return false;
    // Copied, since detach may clear the parts while the dialog is open.
    const std::shared_ptr<DialogHost> dialogs = attached_->dialogs;
    const auto texts = currentTexts().pairing();
    DialogHost::NoticeRequest request{title, texts.sendHint(), texts.send(), false};
    QCoro::Task<bool> answer = dialogs->showNoticeDialog(std::move(request));
    co_return co_await std::move(answer);
}

void QmlDeviceNetworkUi::showPairingOutcome(const PairingOutcome& outcome) {
    if (!attached_)
        return;
    const PairingOutcomeText text = PairingOutcomeText::of(outcome);
    // An error stays for 10 s, any other outcome for 4 s; with no action to offer, both bars carry
    // a close icon.
    if (text.error)
        attached_->snackBars->showErrorSnackBar(text.message);
    else
        attached_->snackBars->showInfoSnackBar(text.message);
}
