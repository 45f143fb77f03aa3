#pragma once

#include "core/settings/SettingsDefaults.h"
#include "core/settings/SettingsState.h"

#include <QString>

// The network settings dialog's fields as the user left them: three texts and three switches. Nothing
// here is stored until a save has read it (NetworkSettingsValues).
struct NetworkSettingsForm {
    QString portText;
    // The multicast group, optionally followed by ":" and the multicast port.
    QString multicastText;
    QString ipRangeText;
    bool multicastScan = defaultMulticastScan;
    bool mdnsScan = defaultMdnsScan;
    bool fullNetScan = defaultFullNetScan;

    bool operator==(const NetworkSettingsForm&) const = default;

    // The fields as the dialog opens on `settings`: the port in decimal, the group followed by
    // ":<multicast port>" when one is set, the IP range or "".
    static NetworkSettingsForm fromSettings(const SettingsState& settings);
};
