/*
 * Hands the typed text to the look-up and keeps the two flags the dialog shows. The look-up
 * reports back through the view calls, which change the flags and emit changed, or close the
 * dialog through its host under the id set beforehand.
 */
#include "ui/devices/ManualAddressDialogController.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/settings/SettingsNotifier.h"
#include "i18n/CurrentTexts.h"
#include "i18n/LocaleSettings.h"
#include "ui/kit/DialogHost.h"

ManualAddressDialogController::ManualAddressDialogController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies)) {
    // portHint is worked out afresh at each read, so a changed setting or language needs only the
    // signal that makes QML read it again.
    connect(dependencies_.settings.get(), &Notifier::changed, this,
            &ManualAddressDialogController::portHintChanged);
    connect(&localeSettings(), &LocaleSettings::catalogChanged, this,
            &ManualAddressDialogController::portHintChanged);
}

QString ManualAddressDialogController::portHint() const {
    return currentTexts().devices().portOptional(dependencies_.settings->state().port);
}

void ManualAddressDialogController::submit(const QString& text) {
    if (busy_)
        return;
    // The look-up gets a weak reference, which is empty unless a shared_ptr owns this controller.
    runGuarded(dependencies_.lookUp->connect(weak_from_this(), text), Logger(QStringLiteral("AddDevice")),
               QStringLiteral("Looking up an address failed"));
}

bool ManualAddressDialogController::isShown() const {
    return dependencies_.dialogs->isOpen(dialogId_);
}

void ManualAddressDialogController::setBusy(bool busy) {
    if (busy == busy_)
        return;
    busy_ = busy;
    // A new look-up takes the last one's failure away.
    if (busy_)
        failed_ = false;
    emit changed();
}

void ManualAddressDialogController::showNotFound() {
    failed_ = true;
    emit changed();
}

void ManualAddressDialogController::close() {
    dependencies_.dialogs->answer(dialogId_, true);
}
