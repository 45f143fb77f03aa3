/*
 * Reads the dialog's fields back into typed settings. A port that cannot be read falls back
 * quietly, whereas an IP range that cannot be parsed makes the whole conversion return none.
 */
#include "ui/settings/NetworkSettingsValues.h"

#include "network/discovery/Ipv4Address.h"

namespace {

// toInt reports text that is no number, or one too large for an int, through `read`; 0 and 65536
// are read but fail the range check.
std::optional<int> portIn(const QString& text) {
    bool read = false;
    const int number = text.toInt(&read, 10);
    if (!read || number < minPort || number > maxPort)
        return std::nullopt;
    return number;
}

} // namespace

std::optional<NetworkSettingsValues> NetworkSettingsValues::fromForm(const NetworkSettingsForm& form) {
    const QString range = form.ipRangeText.trimmed();
    if (!range.isEmpty() && !parseIpRange(range))
        return std::nullopt;

    // split gives at least one part even for an empty text, so first() is valid. "g:70000" gives
    // the group "g" and no port.
    const QStringList multicast = form.multicastText.trimmed().split(QLatin1Char(':'));
    return NetworkSettingsValues{portIn(form.portText.trimmed()).value_or(defaultServerPort),
                                 multicast.first(),
                                 multicast.size() >= 2 ? portIn(multicast.at(1)) : std::nullopt,
                                 form.multicastScan,
                                 form.mdnsScan,
                                 form.fullNetScan,
                                 range.isEmpty() ? std::nullopt : std::optional<QString>(range)};
}
