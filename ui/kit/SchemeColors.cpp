/*
 * Derives the colours views need from a ColorScheme, without keeping state. Where a scheme leaves
 * a colour invalid, a more basic one of the same scheme takes its place. The accent fill and the
 * card surface build on these fallbacks, so a change to one reaches them too.
 */
#include "ui/kit/SchemeColors.h"

namespace {

// The fallback is not checked: if it is invalid as well, the caller gets an invalid colour.
QColor firstValid(const QColor& preferred, const QColor& fallback) {
    return preferred.isValid() ? preferred : fallback;
}

// The tint's share in a surface at elevation 3.
constexpr double elevationThreeTint = 0.08;

} // namespace

QColor SchemeColors::accentFillColor(const ColorScheme& scheme) {
    return scheme.dark ? scheme.primary : primaryContainerColor(scheme);
}

// Branches on dark just as accentFillColor does; the two must change together, or text would be
// paired with the wrong fill.
QColor SchemeColors::onAccentFillColor(const ColorScheme& scheme) {
    return scheme.dark ? scheme.onPrimary : onPrimaryContainerColor(scheme);
}

QColor SchemeColors::primaryContainerColor(const ColorScheme& scheme) {
    return firstValid(scheme.primaryContainer, scheme.primary);
}

QColor SchemeColors::onPrimaryContainerColor(const ColorScheme& scheme) {
    return firstValid(scheme.onPrimaryContainer, scheme.onPrimary);
}

QColor SchemeColors::onPrimaryColor(const ColorScheme& scheme) {
    return scheme.onPrimary;
}

QColor SchemeColors::onSurfaceVariantColor(const ColorScheme& scheme) {
    return firstValid(scheme.onSurfaceVariant, scheme.onSurface);
}

QColor SchemeColors::outlineVariantColor(const ColorScheme& scheme) {
    // The scheme's background text colour is on-surface, so the chain ends there.
    return firstValid(scheme.outlineVariant, scheme.onSurface);
}

QColor SchemeColors::surfaceTintColor(const ColorScheme& scheme) {
    return firstValid(scheme.surfaceTint, scheme.primary);
}

QColor SchemeColors::cardSurfaceColor(const ColorScheme& scheme) {
    const QColor tint = surfaceTintColor(scheme);
    const QColor surface = scheme.surface;
    // Moves each channel 8% of the way from the surface to the tint: a base of 1.0 with a tint of
    // 0.5 gives 1.0 - 0.5 * 0.08 = 0.96. The alpha is not mixed but taken from the surface.
    const auto mix = [](double base, double over) { return base + (over - base) * elevationThreeTint; };
    return QColor::fromRgbF(float(mix(surface.redF(), tint.redF())),
                            float(mix(surface.greenF(), tint.greenF())),
                            float(mix(surface.blueF(), tint.blueF())), float(surface.alphaF()));
}

QColor SchemeColors::translucentSurfaceColor(const ColorScheme& scheme) {
    QColor color = scheme.onSurface;
    color.setAlphaF(0.5f);
    return color;
}
