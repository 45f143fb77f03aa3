#pragma once

#include <QColor>
#include <QString>
#include <optional>

// What the accent colour setting holds, as the settings tab names it.
enum class AccentColorChoice {
    // No colour: the theme follows the system's accent colour.
    Dynamic,
    // Exactly the program's default colour.
    Default,
    // Any other colour.
    Custom,
};

AccentColorChoice accentColorChoiceOf(std::optional<QRgb> primaryColor);
// "Dynamic", "Default" or "Custom" in the current language.
QString accentColorChoiceText(AccentColorChoice choice);
