#pragma once

#include "core/settings/AppThemeMode.h"

#include <QList>
#include <QString>

// The theme selector's buttons, in their order.
inline const QList<AppThemeMode> themeModeOrder{AppThemeMode::Light, AppThemeMode::System,
                                                AppThemeMode::Dark};

// The mode a tap on the theme row moves to: light, then system, then dark, then light again.
AppThemeMode nextThemeMode(AppThemeMode mode);
// "System", "Light" or "Dark" in the current language.
QString themeModeLabel(AppThemeMode mode);
