#pragma once

#include <QColor>
#include <optional>

// Colours of one hue and chroma at any tone, tone being CIE L* (0 black, 100 white). Where the sRGB
// gamut cannot hold the chroma at a tone, the chroma is reduced until it fits, so the tone stays exact.
class TonalPalette {
public:
    TonalPalette(double hueDegrees, double chroma);
    static TonalPalette fromColor(QColor color, std::optional<double> chromaOverride = std::nullopt,
                                  double hueShiftDegrees = 0.0);

    double hue() const { return hue_; }
    double chroma() const { return chroma_; }
    QColor tone(double tone) const;

    bool operator==(const TonalPalette&) const = default;

private:
    double hue_;
    double chroma_;
};
