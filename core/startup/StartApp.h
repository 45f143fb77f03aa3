#pragma once

#include "core/logging/LogLevel.h"
#include "core/startup/StartupSteps.h"
#include "core/state/ProviderContainer.h"

#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>

inline constexpr qint64 desktopImageCacheBytes = 268435456;
inline constexpr qint64 mobileImageCacheBytes = 134217728;

// ALL for "-v" or "--verbose" as a whole argument, else INFO.
LogLevel logThresholdFor(const QStringList& arguments);
bool isStartedAtLogin(const QStringList& arguments);

// Prepares everything the first frame needs and hands back the state container, or nothing when
// another instance of the program took over.
QCoro::Task<std::unique_ptr<ProviderContainer>> startApp(QStringList arguments, StartupSteps steps);
