/*
 * Turns the stored settings into the dialog's texts and switches, joining group and port with the
 * colon at which NetworkSettingsValues::fromForm splits them again.
 */
#include "ui/settings/NetworkSettingsForm.h"

NetworkSettingsForm NetworkSettingsForm::fromSettings(const SettingsState& settings) {
    QString multicast = settings.multicastGroup;
    if (settings.multicastPort)
        multicast += QLatin1Char(':') + QString::number(*settings.multicastPort);
    return NetworkSettingsForm{
        QString::number(settings.port), multicast,         settings.scanIpRange.value_or(QString()),
        settings.multicastScan,         settings.mdnsScan, settings.fullNetScan};
}
