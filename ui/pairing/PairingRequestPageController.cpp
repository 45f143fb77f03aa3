#include "ui/pairing/PairingRequestPageController.h"

#include "core/async/EventBoundary.h"
#include "i18n/CurrentTexts.h"
#include "i18n/DeviceTypeNames.h"
#include "i18n/LocaleSettings.h"
#include "network/pairing/PairingRequestActions.h"
#include "ui/kit/PageNavigator.h"
#include "ui/kit/SnackBars.h"

PairingRequestPageController::PairingRequestPageController(Dependencies dependencies,
                                                           FavoriteDevice candidate, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies))
    , candidate_(std::move(candidate)) {
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this,
            &PairingRequestPageController::textsChanged);
}

QString PairingRequestPageController::deviceTypeName() const {
    return deviceTypeDisplayName(candidate_.deviceType);
}

QString PairingRequestPageController::titleText() const {
    return currentTexts().pairing().requestTitle();
}

QString PairingRequestPageController::approveText() const {
    return currentTexts().pairing().approve();
}

QString PairingRequestPageController::declineText() const {
    return currentTexts().pairing().decline();
}

bool PairingRequestPageController::takeAnswer() {
    if (answered_)
        return false;
    answered_ = true;
    emit answeredChanged();
    return true;
}

void PairingRequestPageController::approve() {
    if (!takeAnswer())
        return;
    runGuarded(approveAndClose(), Logger(QStringLiteral("Server")),
               QStringLiteral("Approving a pairing request"));
}

QCoro::Task<> PairingRequestPageController::approveAndClose() {
    // The controller goes with its page, which the pop below may close: only copies are used after the wait.
    const std::shared_ptr<PairingRequestActions> actions = dependencies_.actions;
    const std::shared_ptr<PageNavigator> pages = dependencies_.pages;
    const std::shared_ptr<SnackBars> snackBars = dependencies_.snackBars;
    const int pageId = pageId_;
    const FavoriteDevice candidate = candidate_;
    QCoro::Task<bool> approval = actions->approve(candidate);
    const bool delivered = co_await std::move(approval);
    if (!pages->isCurrent(pageId))
        co_return;
    pages->pop(pageId);
    if (delivered)
        snackBars->showInfoSnackBar(currentTexts().pairing().pairedWith(candidate.displayName()));
}

void PairingRequestPageController::decline() {
    if (!takeAnswer())
        return;
    dependencies_.actions->decline();
    dependencies_.pages->pop(pageId_);
}

void PairingRequestPageController::left() {
    if (takeAnswer())
        dependencies_.actions->decline();
}
