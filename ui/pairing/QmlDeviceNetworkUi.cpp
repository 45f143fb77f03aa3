#include "ui/pairing/QmlDeviceNetworkUi.h"

#include "core/async/EventBoundary.h"
#include "i18n/CurrentTexts.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/SnackBars.h"
#include "ui/pairing/PairingOutcomeText.h"
#include "ui/pairing/PairingRequestPageController.h"

namespace {

// A page left without an answer declines.
QCoro::Task<> declineWhenLeft(std::shared_ptr<PageNavigator> pages, int pageId,
                              std::shared_ptr<PairingRequestPageController> controller) {
    QCoro::Task<PageNavigator::PageResult> popped = pages->resultOf(pageId);
    co_await std::move(popped);
    controller->left();
}

} // namespace

void QmlDeviceNetworkUi::attach(Dependencies dependencies) {
    attached_ = std::move(dependencies);
}

void QmlDeviceNetworkUi::detach() {
    attached_.reset();
}

void QmlDeviceNetworkUi::pushPairingRequestPage(const FavoriteDevice& candidate) {
    if (!attached_)
        return;
    const Dependencies& parts = *attached_;
    auto controller = std::make_shared<PairingRequestPageController>(
        PairingRequestPageController::Dependencies{parts.requestActions, parts.pages, parts.snackBars},
        candidate);
    const int pageId = parts.pages->openWithController(QStringLiteral("PairingRequestPage.qml"), controller);
    controller->setPageId(pageId);
    runGuarded(declineWhenLeft(parts.pages, pageId, controller), Logger(QStringLiteral("Server")),
               QStringLiteral("The pairing request page"));
}

QCoro::Task<bool> QmlDeviceNetworkUi::confirm(QString title) {
    if (!attached_)
        co_return false;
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
    if (text.error)
        attached_->snackBars->showErrorSnackBar(text.message);
    else
        attached_->snackBars->showInfoSnackBar(text.message);
}
