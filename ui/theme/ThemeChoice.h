#pragma once

#include "core/platform/SystemColors.h"
#include "core/settings/AppThemeMode.h"
#include "core/settings/SettingsDefaults.h"

#include <QColor>
#include <optional>

// The colour every scheme grows from when neither the user nor the desktop chose one; a first start
// stores it as the accent colour too.
inline constexpr QRgb defaultSeedColor = firstStartPrimaryColor;

// The user's accent colour, else the desktop's, else the default.
QColor themeSeedColor(std::optional<QRgb> primaryColor, const std::optional<SystemColors>& systemColors);
// Fixed light or dark, or the desktop's preference when the theme follows the system.
bool themeIsDark(AppThemeMode mode, bool desktopPrefersDark);
