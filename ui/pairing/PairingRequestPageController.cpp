/*
 * Turns the user's choice on a pairing request page into one answer for the waiting peer. approve,
 * decline, left and requestEnded can compete, and each must first win takeAnswer; the losers do
 * nothing. That matters because closing the page leads to left, and answering closes the request's
 * channel, which leads to requestEnded. approveAndClose and advanced wait in coroutines, so the
 * state may have changed, or the controller may be gone, when they resume.
 */
#include "ui/pairing/PairingRequestPageController.h"

#include "core/async/EventBoundary.h"
#include "i18n/CurrentTexts.h"
#include "i18n/DeviceTypeNames.h"
#include "i18n/LocaleSettings.h"
#include "network/pairing/PairingRequestActions.h"
#include "ui/devices/FavoriteDeviceDialog.h"
#include "ui/kit/DeviceTypeIcon.h"
#include "ui/kit/DialogHost.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/SnackBars.h"

namespace {

const Logger& pairingPageLogger() {
    static const Logger logger(QStringLiteral("Server"));
    return logger;
}

} // namespace

PairingRequestPageController::PairingRequestPageController(Dependencies dependencies,
                                                           FavoriteDevice candidate,
                                                           std::shared_ptr<PairResponseChannel> request,
                                                           QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies))
    , candidate_(std::move(candidate))
    , request_(std::move(request)) {
    // deviceTypeName is worked out at each read, so the signal alone makes the view fetch it in
    // the new language.
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this,
            &PairingRequestPageController::textsChanged);
}

QString PairingRequestPageController::deviceTypeIcon() const {
    return deviceTypeIconName(candidate_.deviceType);
}

QString PairingRequestPageController::deviceTypeName() const {
    return deviceTypeDisplayName(candidate_.deviceType);
}

bool PairingRequestPageController::takeAnswer() {
    if (answered_)
        return false;
    // Set before the signal, so a handler that answers again is already refused.
    answered_ = true;
    emit answeredChanged();
    return true;
}

void PairingRequestPageController::approve() {
    if (!takeAnswer())
        return;
    runGuarded(approveAndClose(), pairingPageLogger(), QStringLiteral("Approving a pairing request"));
}

QCoro::Task<> PairingRequestPageController::approveAndClose() {
    // The controller goes with its page, which the pop below may close: only copies are used after the wait.
    const std::shared_ptr<PairingRequestActions> actions = dependencies_.actions;
    const std::shared_ptr<PageNavigator> pages = dependencies_.pages;
    const std::shared_ptr<SnackBars> snackBars = dependencies_.snackBars;
    const int pageId = pageId_;
    const FavoriteDevice candidate = candidate_;
    const std::shared_ptr<PairResponseChannel> request = request_;
    // None means that approve threw; false means that it finished but returned false, in which
    // case the page closes without a snack bar.
    std::optional<bool> delivered;
    QString failure;
    try {
        QCoro::Task<bool> approval = actions->approve(candidate, request);
        delivered = co_await std::move(approval);
    } catch (...) {
        failure = describeCurrentException();
    }
    if (!delivered) {
        // The favourite could not be stored: the requester hears no now instead of at the end of its wait,
        // and the page, whose buttons took the answer, does not stay open without one.
        actions->decline(request);
        pairingPageLogger().warning(
            QStringLiteral("Could not store the approved device ") + candidate.displayName(), failure);
    }
    // The page may no longer be the current one after the wait; then neither the pop nor a snack
    // bar follows.
    if (!pages->isCurrent(pageId))
        co_return;
    pages->pop(pageId);
    if (!delivered)
        snackBars->showErrorSnackBar(failure);
    else if (*delivered)
        snackBars->showInfoSnackBar(currentTexts().pairing().pairedWith(candidate.displayName()));
}

void PairingRequestPageController::decline() {
    if (!takeAnswer())
        return;
    // The answer is taken before the pop, so the call to left that the pop brings does not decline
    // a second time.
    dependencies_.actions->decline(request_);
    dependencies_.pages->pop(pageId_);
}

void PairingRequestPageController::left() {
    if (takeAnswer())
        dependencies_.actions->decline(request_);
}

void PairingRequestPageController::requestEnded() {
    if (!takeAnswer())
        return;
    // The dialog goes before its page; its coroutine then resumes to find the answer taken, or the
    // controller gone, and leaves the candidate as it was.
    if (advancedDialogId_ != 0)
        dependencies_.dialogs->dismiss(advancedDialogId_);
    dependencies_.pages->pop(pageId_);
}

void PairingRequestPageController::editAdvanced() {
    runGuarded(advanced(), pairingPageLogger(), QStringLiteral("The pairing request's advanced settings"));
}

QCoro::Task<> PairingRequestPageController::advanced() {
    // One dialog at a time, and none once the request is answered.
    if (answered_ || advancedDialogId_ != 0)
        co_return;
    const Lifetime::Guard alive = lifetime_.guard();
    // The callback stores the dialog's id during the wait, which lets requestEnded close it.
    QCoro::Task<std::optional<FavoriteDevice>> dialog = showFavoriteDeviceDialog(
        dependencies_.dialogs, candidate_, [this](int dialogId) { advancedDialogId_ = dialogId; });
    const std::optional<FavoriteDevice> edited = co_await std::move(dialog);
    // Checked before any member is touched: the controller may have been destroyed while the
    // dialog was open.
    if (!alive.alive())
        co_return;
    advancedDialogId_ = 0;
    // An edit that arrives after the answer is dropped: approveAndClose has already copied the
    // candidate.
    if (!edited || answered_)
        co_return;
    candidate_ = *edited;
    emit candidateChanged();
}
