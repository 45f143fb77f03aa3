/*
 * Checks generated palettes and schemes by measuring the resulting colours. Luminance, tone and
 * contrast are computed here from the RGB values, so the theme code is not judged by its own
 * arithmetic.
 */
#include "ui/theme/ColorScheme.h"
#include "ui/theme/TonalPalette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Undoes the sRGB transfer curve for each channel before weighting. The weights add up to 1, so
// white gives 1 and black gives 0.
double relativeLuminance(QColor color) {
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// CIE L* of a colour: the tone it has.
double toneOf(QColor color) {
    const double y = relativeLuminance(color);
    // A luminance of about 0.184 has a cube root of about 0.569, and 116 * 0.569 - 16 gives tone
    // 50. Very dark colours take the linear branch.
    return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}

// The order of the arguments does not matter. Black and white give 1.05 / 0.05 = 21, the highest
// possible ratio.
double contrast(QColor a, QColor b) {
    const double la = relativeLuminance(a) + 0.05;
    const double lb = relativeLuminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

const QColor seed = QColor::fromRgba(0xFFB63CCB);

TEST(TonalPalette, aToneIsItsLightnessEvenWhereTheGamutCutsTheChroma) {
    const TonalPalette palette = TonalPalette::fromColor(seed, 120.0);
    for (const double tone : {10.0, 25.0, 40.0, 50.0, 80.0, 95.0})
        EXPECT_NEAR(toneOf(palette.tone(tone)), tone, 0.6) << tone;
    // The two ends are compared exactly, without the tolerance used above.
    EXPECT_EQ(palette.tone(0), QColor(0, 0, 0));
    EXPECT_EQ(palette.tone(100), QColor(255, 255, 255));
    // A grey palette stays grey.
    const QColor grey = TonalPalette(200.0, 0.0).tone(50);
    EXPECT_NEAR(grey.redF(), grey.blueF(), 0.01);
}

TEST(ColorScheme, primaryIsTone40InLightAndTone80InDarkWithTheSeedsHue) {
    const ColorScheme light = ColorScheme::fromSeed(seed, false);
    const ColorScheme dark = ColorScheme::fromSeed(seed, true);
    EXPECT_NEAR(toneOf(light.primary), 40.0, 0.6);
    EXPECT_NEAR(toneOf(dark.primary), 80.0, 0.6);
    // Hue is compared through palettes built from both colours, with a little room for the shift
    // that a change of tone brings.
    EXPECT_NEAR(TonalPalette::fromColor(light.primary).hue(), TonalPalette::fromColor(seed).hue(), 3.0);
    EXPECT_FALSE(light.dark);
    EXPECT_TRUE(dark.dark);
    EXPECT_GT(toneOf(light.surface), 95.0);
    EXPECT_LT(toneOf(dark.surface), 15.0);
}

TEST(ColorScheme, textRolesAreReadableOnTheirBackgrounds) {
    for (const bool dark : {false, true}) {
        const ColorScheme scheme = ColorScheme::fromSeed(seed, dark);
        // 4.5 and 7 are the WCAG contrast minimums for normal text at levels AA and AAA.
        EXPECT_GE(contrast(scheme.onPrimary, scheme.primary), 4.5);
        EXPECT_GE(contrast(scheme.onSurface, scheme.surface), 7.0);
        EXPECT_GE(contrast(scheme.onPrimaryContainer, scheme.primaryContainer), 4.5);
        EXPECT_GE(contrast(scheme.onError, scheme.error), 4.5);
    }
}

} // namespace
