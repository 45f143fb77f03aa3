#pragma once

#include "core/state/Provider.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// Introduces a caller that announced itself on the info route: the peer at ip:port, claiming the
// certificate fingerprint it sent as "deviceId" (none when it sent none), is probed and, when it
// answers as that device, recorded in the registry. The info route starts it and does not wait.
using AnnouncedDeviceRegistrar =
    std::function<QCoro::Task<>(QString ip, int port, std::optional<QString> fingerprint)>;

// The address scanner's registerAnnouncedDevice.
extern const Provider<AnnouncedDeviceRegistrar> announcedDeviceRegistrarProvider;
