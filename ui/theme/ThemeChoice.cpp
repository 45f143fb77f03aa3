/*
 * Settles the theme's two inputs, seed colour and brightness, each by falling back from the user's
 * choice to the desktop's.
 */
#include "ui/theme/ThemeChoice.h"

QColor themeSeedColor(std::optional<QRgb> primaryColor, const std::optional<SystemColors>& systemColors) {
    // Tests for presence, not value, so black counts as a choice.
    if (primaryColor)
        return QColor::fromRgba(*primaryColor);
    if (systemColors)
        return QColor::fromRgba(systemColors->primary);
    return QColor::fromRgba(defaultSeedColor);
}

bool themeIsDark(AppThemeMode mode, bool desktopPrefersDark) {
    switch (mode) {
    case AppThemeMode::Light:
        return false;
    case AppThemeMode::Dark:
        return true;
    case AppThemeMode::System:
        break;
    }
    return desktopPrefersDark;
}
