#pragma once

#include "core/platform/SystemColors.h"
#include "core/settings/SettingsDefaults.h"

#include <QColor>
#include <optional>

// The accent colour when neither the user nor the system has chosen one; a first start stores it too.
inline constexpr QRgb defaultAccentColor = firstStartPrimaryColor;

// The accent colour the theme uses: the user's choice, else the system's accent colour, else the default.
QRgb accentColorInEffect(std::optional<QRgb> primaryColor, const std::optional<SystemColors>& systemColors);
