#pragma once

#include "core/channel/HostChannelClient.h"

#include <qcoro/qcorotask.h>

// Brings the system's launch-at-login entry in line with `enable` through the host (which keeps it as
// an XDG autostart entry on Linux): asks whether it is on and changes it only when it differs. True
// when the entry is (now) as asked; false when the host failed, logged as "Could not init auto start"
// on "AutoStartHelper", and on platforms without one.
QCoro::Task<bool> applyAutostart(bool enable, HostChannelClient host = HostChannelClient());
