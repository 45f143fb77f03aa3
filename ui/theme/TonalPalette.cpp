/*
 * Converts between sRGB and CIE L*C*h so that a colour can keep its hue while its lightness
 * changes. fromColor goes through linear light, XYZ and L*a*b*, and keeps hue and chroma but drops
 * the lightness; tone goes back the other way with the lightness it is asked for, lowering the
 * chroma where sRGB can't show the colour.
 */
#include "ui/theme/TonalPalette.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
// D65 white in XYZ, scaled to Y = 1.
constexpr double whiteX = 0.95047;
constexpr double whiteY = 1.0;
constexpr double whiteZ = 1.08883;

// Undoes the sRGB gamma curve, since the XYZ matrices hold for linear light only; the lowest
// values use the curve's straight part.
double linearFromSrgb(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double srgbFromLinear(double channel) {
    return channel <= 0.0031308 ? channel * 12.92 : 1.055 * std::pow(channel, 1.0 / 2.4) - 0.055;
}

// The cube root grows too steep near zero, so small values take a straight line that meets it at
// epsilon. White gives 1 and lightness 116 - 16 = 100; black gives 16/116 and lightness 0.
double labF(double t) {
    constexpr double epsilon = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    return t > epsilon ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

// Undoes labF and must share its constants; the cube is compared because epsilon is a limit on
// labF's input, not its result.
double labInverseF(double t) {
    constexpr double epsilon = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    const double cubed = t * t * t;
    return cubed > epsilon ? cubed : (116.0 * t - 16.0) / kappa;
}

struct Lch {
    double lightness;
    double chroma;
    double hue;
};

// Alpha is not read, so a translucent colour gives the same result as an opaque one.
Lch lchFromColor(QColor color) {
    const double r = linearFromSrgb(color.redF());
    const double g = linearFromSrgb(color.greenF());
    const double b = linearFromSrgb(color.blueF());
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = labF(x / whiteX);
    const double fy = labF(y / whiteY);
    const double fz = labF(z / whiteZ);
    const double lightness = 116.0 * fy - 16.0;
    const double a = 500.0 * (fx - fy);
    const double bb = 200.0 * (fy - fz);
    double hue = std::atan2(bb, a) * 180.0 / pi;
    // atan2 gives -180 to 180 degrees; -30 becomes 330.
    if (hue < 0)
        hue += 360.0;
    return {lightness, std::hypot(a, bb), hue};
}

// The linear sRGB channels of an L*C*h colour; outside [0, 1] when the gamut cannot hold it.
std::array<double, 3> linearRgbFromLch(const Lch& lch) {
    const double hueRadians = lch.hue * pi / 180.0;
    const double a = lch.chroma * std::cos(hueRadians);
    const double b = lch.chroma * std::sin(hueRadians);
    const double fy = (lch.lightness + 16.0) / 116.0;
    const double x = whiteX * labInverseF(fy + a / 500.0);
    const double y = whiteY * labInverseF(fy);
    const double z = whiteZ * labInverseF(fy - b / 200.0);
    return {3.2404542 * x - 1.5371385 * y - 0.4985314 * z, -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
            0.0556434 * x - 0.2040259 * y + 1.0572252 * z};
}

// The small margin lets rounding errors through, which could otherwise put a colour on the gamut's
// edge outside it.
bool inGamut(const std::array<double, 3>& rgb) {
    return std::all_of(rgb.begin(), rgb.end(),
                       [](double channel) { return channel >= -1e-9 && channel <= 1 + 1e-9; });
}

QColor colorFromLinear(const std::array<double, 3>& rgb) {
    const auto channel = [](double linear) {
        return std::clamp(srgbFromLinear(std::clamp(linear, 0.0, 1.0)), 0.0, 1.0);
    };
    return QColor::fromRgbF(static_cast<float>(channel(rgb[0])), static_cast<float>(channel(rgb[1])),
                            static_cast<float>(channel(rgb[2])));
}

} // namespace

// The first fmod leaves a negative hue negative, so a turn is added and wrapped again: -30 becomes
// 330, and 390 becomes 30.
TonalPalette::TonalPalette(double hueDegrees, double chroma)
    : hue_(std::fmod(std::fmod(hueDegrees, 360.0) + 360.0, 360.0))
    , chroma_(std::max(0.0, chroma)) {}

TonalPalette TonalPalette::fromColor(QColor color, std::optional<double> chromaOverride,
                                     double hueShiftDegrees) {
    const Lch lch = lchFromColor(color);
    return TonalPalette(lch.hue + hueShiftDegrees, chromaOverride.value_or(lch.chroma));
}

QColor TonalPalette::tone(double tone) const {
    const double lightness = std::clamp(tone, 0.0, 100.0);
    // At the two ends no chroma but 0 fits, so black and white are returned exactly.
    if (lightness <= 0.0)
        return QColor(0, 0, 0);
    if (lightness >= 100.0)
        return QColor(255, 255, 255);
    Lch candidate{lightness, chroma_, hue_};
    if (inGamut(linearRgbFromLch(candidate)))
        return colorFromLinear(linearRgbFromLch(candidate));
    // The largest chroma that fits, found by halving the interval.
    double low = 0.0;
    double high = chroma_;
    // 24 halvings narrow an interval of 84 to about 0.000005.
    for (int step = 0; step < 24; ++step) {
        const double middle = (low + high) / 2.0;
        candidate.chroma = middle;
        (inGamut(linearRgbFromLch(candidate)) ? low : high) = middle;
    }
    // The last middle may lie outside the gamut; low is the largest chroma found to fit, or 0.
    candidate.chroma = low;
    return colorFromLinear(linearRgbFromLch(candidate));
}
