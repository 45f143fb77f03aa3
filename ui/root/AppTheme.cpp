/*
 * Turns the settings and the desktop's light or dark preference into a cached pair of schemes and
 * a dark flag. Both sources signal into update(), which recomputes and emits changed() only when
 * the seed colour or the darkness differs. The colour getters cache nothing: they ask SchemeColors
 * about the scheme in force, so they already give the new colours when changed() goes out.
 */
#include "ui/root/AppTheme.h"

#include "ui/kit/SchemeColors.h"
#include "ui/theme/ThemeChoice.h"

AppTheme::AppTheme(SettingsNotifier& settings, std::optional<SystemColors> systemColors,
                   DesktopColorScheme& desktop, QObject* parent)
    : QObject(parent)
    , settings_(&settings)
    , systemColors_(systemColors)
    , desktop_(&desktop) {
    connect(&settings, &SettingsNotifier::changed, this, &AppTheme::update);
    connect(&desktop, &DesktopColorScheme::changed, this, &AppTheme::update);
    // Fills the schemes before the constructor returns: seed_ is still empty here, so it differs
    // from whatever seed comes out and both get built.
    update();
}

void AppTheme::update() {
    // Either source may be destroyed before this object; its QPointer is then null and the last
    // colours stay.
    if (!settings_ || !desktop_)
        return;
    const SettingsState& state = settings_->state();
    const QColor seed = themeSeedColor(state.primaryColor, systemColors_);
    const bool dark = themeIsDark(state.themeMode, desktop_->prefersDark());
    if (seed_ == seed && dark == dark_)
        return;
    // A switch from light to dark with the same seed skips this block and only flips dark_, as
    // both schemes are kept ready.
    if (seed_ != seed) {
        seed_ = seed;
        lightScheme_ = ColorScheme::fromSeed(seed, false);
        darkScheme_ = ColorScheme::fromSeed(seed, true);
    }
    dark_ = dark;
    emit changed();
}

QColor AppTheme::accentFillColor() const {
    return SchemeColors::accentFillColor(scheme());
}

QColor AppTheme::onAccentFillColor() const {
    return SchemeColors::onAccentFillColor(scheme());
}

QColor AppTheme::primaryContainerColor() const {
    return SchemeColors::primaryContainerColor(scheme());
}

QColor AppTheme::onPrimaryContainerColor() const {
    return SchemeColors::onPrimaryContainerColor(scheme());
}

QColor AppTheme::onPrimaryColor() const {
    return SchemeColors::onPrimaryColor(scheme());
}

QColor AppTheme::onSurfaceVariantColor() const {
    return SchemeColors::onSurfaceVariantColor(scheme());
}

QColor AppTheme::outlineVariantColor() const {
    return SchemeColors::outlineVariantColor(scheme());
}

QColor AppTheme::surfaceTintColor() const {
    return SchemeColors::surfaceTintColor(scheme());
}

QColor AppTheme::cardSurfaceColor() const {
    return SchemeColors::cardSurfaceColor(scheme());
}

QColor AppTheme::translucentSurfaceColor() const {
    return SchemeColors::translucentSurfaceColor(scheme());
}
