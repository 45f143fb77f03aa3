/*
 * Steps through themeModeOrder and names a mode in the current language.
 */
#include "ui/settings/ThemeModeCycle.h"

#include "i18n/CurrentTexts.h"

AppThemeMode nextThemeMode(AppThemeMode mode) {
    // A mode outside the order counts as the one before the first.
    const qsizetype position = themeModeOrder.indexOf(mode);
    // indexOf gives -1 for an unlisted mode, so (-1 + 1) % 3 is 0, Light; Dark wraps likewise, (2
    // + 1) % 3.
    return themeModeOrder.at((position + 1) % themeModeOrder.size());
}

QString themeModeLabel(AppThemeMode mode) {
    const TextCatalog texts = currentTexts();
    switch (mode) {
    case AppThemeMode::System:
        return texts.settings().themeSystem();
    case AppThemeMode::Light:
        return texts.settings().themeLight();
    case AppThemeMode::Dark:
        return texts.settings().themeDark();
    }
    return {};
}
