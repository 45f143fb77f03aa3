/*
 * Takes the dialog's fields through check, storage and closing. submit starts saveAndClose, which
 * waits for save; save refuses a second run or an invalid form, then has storeAll write the seven
 * values. Only a port coming back closes the dialog. The controller may be destroyed during a
 * wait, so what is needed afterwards is copied to locals first.
 */
#include "ui/settings/NetworkSettingsDialogController.h"

#include "core/async/EventBoundary.h"
#include "core/logging/Logger.h"
#include "core/navigator/AppNavigator.h"
#include "core/settings/SettingsNotifier.h"
#include "i18n/CurrentTexts.h"
#include "ui/kit/DialogHost.h"

#include <QPointer>
#include <exception>
#include <vector>

// opened_ is read through dependencies_, so dependencies_ must stay declared before it. It is a
// snapshot: later settings changes do not alter the opened fields.
NetworkSettingsDialogController::NetworkSettingsDialogController(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , dependencies_(std::move(dependencies))
    , opened_(initialForm()) {}

void NetworkSettingsDialogController::submit(const QString& portText, const QString& multicastText,
                                             const QString& ipRangeText, bool multicastScan, bool mdnsScan,
                                             bool fullNetScan) {
    // A failing store is logged; the dialog stays open with the user's fields.
    runGuarded(saveAndClose({portText, multicastText, ipRangeText, multicastScan, mdnsScan, fullNetScan}),
               Logger(QStringLiteral("Settings")), QStringLiteral("Could not store the network settings"));
}

QCoro::Task<> NetworkSettingsDialogController::saveAndClose(NetworkSettingsForm form) {
    // Copied before the wait, as the controller may be gone after it. If save throws, the answer
    // below is skipped.
    const std::shared_ptr<DialogHost> dialogs = dependencies_.dialogs;
    const int dialogId = dialogId_;
    QCoro::Task<std::optional<int>> saving = save(std::move(form));
    const std::optional<int> port = co_await std::move(saving);
    if (port && dialogs)
        dialogs->answer(dialogId, *port);
}

NetworkSettingsForm NetworkSettingsDialogController::initialForm() const {
    return NetworkSettingsForm::fromSettings(dependencies_.settings->state());
}

QCoro::Task<std::optional<int>> NetworkSettingsDialogController::save(NetworkSettingsForm form) {
    // No wait lies between this check and setSaving(true), so a second "OK" during a save ends
    // here without writing.
    if (saving_)
        co_return std::nullopt;
    const std::optional<NetworkSettingsValues> values = NetworkSettingsValues::fromForm(form);
    if (!values) {
        dependencies_.navigator->showErrorSnackBar(currentTexts().network().invalidIpRange());
        co_return std::nullopt;
    }

    // Becomes null when the controller is destroyed, which makes it the test for touching members
    // after the wait.
    const QPointer<NetworkSettingsDialogController> dialog(this);
    const std::shared_ptr<SettingsNotifier> settings = dependencies_.settings;
    setSaving(true);
    std::exception_ptr failure;
    try {
        QCoro::Task<> store = storeAll(settings, *values);
        co_await std::move(store);
    } catch (...) {
        // Held back so that the busy mark is cleared first; it is rethrown even when the dialog
        // has gone.
        failure = std::current_exception();
    }
    if (dialog)
        dialog->setSaving(false);
    if (failure)
        std::rethrow_exception(failure);
    if (!dialog)
        co_return std::nullopt;
    co_return values->port;
}

// Every write is started before the first is awaited, each on its own key; all of them end before the
// first failure passes on, so no write is left running behind the dialog.
QCoro::Task<> NetworkSettingsDialogController::storeAll(std::shared_ptr<SettingsNotifier> settings,
                                                        NetworkSettingsValues values) {
    std::vector<QCoro::Task<>> writes;
    writes.push_back(settings->setPort(values.port));
    writes.push_back(settings->setMulticastGroup(values.multicastGroup));
    writes.push_back(settings->setMulticastPort(values.multicastPort));
    writes.push_back(settings->setMulticastScan(values.multicastScan));
    writes.push_back(settings->setMdnsScan(values.mdnsScan));
    writes.push_back(settings->setFullNetScan(values.fullNetScan));
    writes.push_back(settings->setScanIpRange(values.scanIpRange));
    std::exception_ptr first;
    // Failures are caught one by one so the loop reaches every write. If the port and the mDNS
    // write both fail, the port's error passes on, and values already written stay stored.
    for (QCoro::Task<>& write : writes) {
        try {
            co_await std::move(write);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void NetworkSettingsDialogController::setSaving(bool saving) {
    if (saving_ == saving)
        return;
    saving_ = saving;
    emit savingChanged();
}
