/*
 * Reduces a screen size to one bounded edge.
 */
#include "ui/preview/PreviewDisplayEdge.h"

#include <algorithm>
#include <cmath>

int previewDisplayEdge(double screenWidth, double screenHeight, double pixelRatio) {
    constexpr int smallest = 1280;
    constexpr int largest = 3840;
    const double shorter = std::min(screenWidth, screenHeight);
    const double ratio = std::isfinite(pixelRatio) && pixelRatio > 0 ? pixelRatio : 1.0;
    // The controller starts with a 0 × 0 screen, which ends here.
    if (!std::isfinite(shorter) || shorter <= 0)
        return smallest;
    // A shorter side of 800 at ratio 1.5 gives 1200, raised to 1280.
    return std::clamp(int(std::ceil(shorter * ratio)), smallest, largest);
}
