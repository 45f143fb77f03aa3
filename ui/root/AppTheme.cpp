#include "ui/root/AppTheme.h"

#include "ui/theme/ThemeChoice.h"

AppTheme::AppTheme(SettingsNotifier& settings, std::optional<SystemColors> systemColors,
                   DesktopColorScheme& desktop, QObject* parent)
    : QObject(parent)
    , settings_(&settings)
    , systemColors_(systemColors)
    , desktop_(&desktop) {
    connect(&settings, &SettingsNotifier::changed, this, &AppTheme::update);
    connect(&desktop, &DesktopColorScheme::changed, this, &AppTheme::update);
    update();
}

void AppTheme::update() {
    if (!settings_ || !desktop_)
        return;
    const SettingsState& state = settings_->state();
    const QColor seed = themeSeedColor(state.primaryColor, systemColors_);
    const bool dark = themeIsDark(state.themeMode, desktop_->prefersDark());
    if (seed_ == seed && dark == dark_)
        return;
    if (seed_ != seed) {
        seed_ = seed;
        lightScheme_ = ColorScheme::fromSeed(seed, false);
        darkScheme_ = ColorScheme::fromSeed(seed, true);
    }
    dark_ = dark;
    emit changed();
}
