/*
 * Sets the horizon and the broad colours from a pixel's relative position and the texture from its
 * absolute one, so a larger image shows the same scene with more waves of texture, not coarser
 * ones.
 */
#pragma once

#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

// Sky, hills and foliage-like texture with a little sensor noise: about the size and detail of a
// phone camera's JPEG, the same every run.
inline QImage cameraLikeImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(12);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = static_cast<double>(y) / height;
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width;
            // The horizon stays between 0.43 and 0.67 of the height; at u = 0 it is 0.55, row 1650
            // of 3000.
            const double hill = 0.55 + 0.08 * std::sin(u * 9.0) + 0.04 * std::sin(u * 31.0);
            const double texture = std::sin(x * 0.21) * std::cos(y * 0.17) + std::sin((x + 2 * y) * 0.043);
            // 0 to 8 becomes -4 to 4; all three channels share it, so the noise changes
            // brightness.
            const int noise = static_cast<int>(random.bounded(9)) - 4;
            const bool sky = v < hill;
            const int r = sky ? static_cast<int>(90 + 60 * v) : static_cast<int>(70 + 30 * texture + 40 * u);
            const int g = sky ? static_cast<int>(150 + 60 * v) : static_cast<int>(120 + 45 * texture);
            const int b = sky ? static_cast<int>(230 - 20 * v) : static_cast<int>(50 + 20 * texture);
            line[x] = qRgb(std::clamp(r + noise, 0, 255), std::clamp(g + noise, 0, 255),
                           std::clamp(b + noise, 0, 255));
        }
    }
    return image;
}
