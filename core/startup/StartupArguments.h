#pragma once

#include "core/logging/LogLevel.h"

#include <QStringList>

// What the command line says to start-up. Only whole arguments count.

// ALL for "-v" or "--verbose", else INFO.
LogLevel logThresholdFor(const QStringList& arguments);
// "/startup" or "-startup": the program was started at login and stays in the tray.
bool isStartedAtLogin(const QStringList& arguments);
