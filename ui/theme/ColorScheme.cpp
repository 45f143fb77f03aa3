/*
 * Builds a whole colour scheme from one seed. Five palettes take their hue from the seed and a
 * sixth, for errors, is fixed; the roles are then read off these palettes at a light or a dark
 * tone.
 */
#include "ui/theme/ColorScheme.h"

#include "ui/theme/TonalPalette.h"

#include <algorithm>

ColorScheme ColorScheme::fromSeed(QColor seed, bool dark) {
    const TonalPalette seedPalette = TonalPalette::fromColor(seed);
    // A pale seed is raised to chroma 48 so that primary stays colourful; a seed of chroma 70
    // keeps its 70.
    const TonalPalette primary(seedPalette.hue(), std::max(48.0, seedPalette.chroma()));
    const TonalPalette secondary(seedPalette.hue(), 16.0);
    // The sum may pass 360; the palette's constructor wraps it, so a seed hue of 330 gives 30.
    const TonalPalette tertiary(seedPalette.hue() + 60.0, 24.0);
    const TonalPalette neutral(seedPalette.hue(), 4.0);
    const TonalPalette neutralVariant(seedPalette.hue(), 8.0);
    // The seed plays no part here.
    const TonalPalette errorPalette(25.0, 84.0);

    // Tones of each role in the light scheme and the dark one.
    const auto pick = [dark](const TonalPalette& palette, double light, double darkTone) {
        return palette.tone(dark ? darkTone : light);
    };
    ColorScheme scheme;
    scheme.dark = dark;
    scheme.primary = pick(primary, 40, 80);
    // Colours drawn on a role sit far from it in tone, here 100 on 40 or 20 on 80, which keeps
    // text legible.
    scheme.onPrimary = pick(primary, 100, 20);
    scheme.primaryContainer = pick(primary, 90, 30);
    scheme.onPrimaryContainer = pick(primary, 10, 90);
    scheme.secondary = pick(secondary, 40, 80);
    scheme.onSecondary = pick(secondary, 100, 20);
    scheme.secondaryContainer = pick(secondary, 90, 30);
    scheme.onSecondaryContainer = pick(secondary, 10, 90);
    scheme.tertiary = pick(tertiary, 40, 80);
    scheme.onTertiary = pick(tertiary, 100, 20);
    scheme.error = pick(errorPalette, 40, 80);
    scheme.onError = pick(errorPalette, 100, 20);
    scheme.surface = pick(neutral, 99, 10);
    scheme.onSurface = pick(neutral, 10, 90);
    scheme.surfaceVariant = pick(neutralVariant, 90, 30);
    scheme.onSurfaceVariant = pick(neutralVariant, 30, 80);
    scheme.outline = pick(neutralVariant, 50, 60);
    scheme.inverseSurface = pick(neutral, 20, 90);
    scheme.inverseOnSurface = pick(neutral, 95, 20);
    scheme.outlineVariant = pick(neutralVariant, 80, 30);
    // Copied, so primary must be set first.
    scheme.surfaceTint = scheme.primary;
    scheme.surfaceContainer = pick(neutral, 94, 12);
    scheme.surfaceContainerHigh = pick(neutral, 92, 17);
    scheme.errorContainer = pick(errorPalette, 90, 30);
    scheme.onErrorContainer = pick(errorPalette, 10, 90);
    return scheme;
}
