#include "core/settings/AppThemeMode.h"

#include <array>

namespace {

constexpr std::array<AppThemeMode, 3> allModes{AppThemeMode::System, AppThemeMode::Light, AppThemeMode::Dark};

} // namespace

QString appThemeModeName(AppThemeMode mode) {
    switch (mode) {
    case AppThemeMode::System:
        return QStringLiteral("system");
    case AppThemeMode::Light:
        return QStringLiteral("light");
    case AppThemeMode::Dark:
        return QStringLiteral("dark");
    }
    return QStringLiteral("system");
}

std::optional<AppThemeMode> appThemeModeFromName(const QString& name) {
    for (AppThemeMode mode : allModes)
        if (appThemeModeName(mode) == name)
            return mode;
    return std::nullopt;
}
