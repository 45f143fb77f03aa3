#pragma once

#include "core/settings/SettingsDefaults.h"
#include "ui/settings/NetworkSettingsForm.h"

#include <QString>
#include <optional>

// What a save of the network settings dialog stores: the seven settings read from its fields.
struct NetworkSettingsValues {
    int port = defaultServerPort;
    QString multicastGroup;
    std::optional<int> multicastPort;
    bool multicastScan = defaultMulticastScan;
    bool mdnsScan = defaultMdnsScan;
    bool fullNetScan = defaultFullNetScan;
    // None when the field is empty.
    std::optional<QString> scanIpRange;

    bool operator==(const NetworkSettingsValues&) const = default;

    // The port text trimmed, as a decimal number in 1..65535, else 41287. The multicast text trimmed and
    // split at ":": the group is the first part as it stands (even when empty), the multicast port the
    // second part when it reads as a number in 1..65535, else none. The IP range trimmed; none when the
    // range is neither empty nor accepted by parseIpRange, which the dialog refuses as a whole.
    static std::optional<NetworkSettingsValues> fromForm(const NetworkSettingsForm& form);
};
