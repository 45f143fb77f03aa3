#pragma once

#include <QString>
#include <optional>

// Whether the theme follows the system's brightness or is fixed light or dark.
enum class AppThemeMode { System, Light, Dark };

// The stored name: "system", "light", "dark".
QString appThemeModeName(AppThemeMode mode);
// The mode whose name equals `name` exactly, or nothing.
std::optional<AppThemeMode> appThemeModeFromName(const QString& name);
