#pragma once

#include "core/platform/SystemColors.h"
#include "core/state/Provider.h"

#include <QStringList>
#include <optional>

struct DeviceInfo;

// The command-line arguments exactly as the program got them; the log page shows them.
extern const Provider<QStringList> startupArgumentsProvider;

// The system colour palette that start-up read, or none.
extern const Provider<std::optional<SystemColors>> dynamicColorProvider;

// Start-up computes the raw description of this computer before the container exists and installs it
// here.
extern const Provider<DeviceInfo> deviceRawInfoProvider;
