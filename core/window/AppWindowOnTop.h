#pragma once

#include "core/channel/HostChannelClient.h"

#include <qcoro/qcorotask.h>

// Whether the program's window is in front of the user: never when it is hidden or minimised; else the
// host's answer, and the window's focus when the host cannot answer.
QCoro::Task<bool> isAppWindowOnTop(HostChannelClient host = HostChannelClient());
