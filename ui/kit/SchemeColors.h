#pragma once

#include "ui/theme/ColorScheme.h"

#include <QColor>

// The colours that several views pick from the scheme by the same rule. A role the scheme lacks (an
// invalid colour) falls back as each accessor says.
class SchemeColors {
public:
    // Primary in dark themes, primary container in light ones: filled accents.
    static QColor accentFillColor(const ColorScheme& scheme);
    static QColor onAccentFillColor(const ColorScheme& scheme);
    static QColor primaryContainerColor(const ColorScheme& scheme);
    static QColor onPrimaryContainerColor(const ColorScheme& scheme);
    static QColor onPrimaryColor(const ColorScheme& scheme);
    // Secondary texts.
    static QColor onSurfaceVariantColor(const ColorScheme& scheme);
    // Thin borders, dividers and placeholders.
    static QColor outlineVariantColor(const ColorScheme& scheme);
    static QColor surfaceTintColor(const ColorScheme& scheme);
    // The surface tinted as a card at elevation 3.
    static QColor cardSurfaceColor(const ColorScheme& scheme);
    // The disabled look: on-surface at half alpha.
    static QColor translucentSurfaceColor(const ColorScheme& scheme);
};
