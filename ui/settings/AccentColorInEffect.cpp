/*
 * Resolves the accent colour from setting, system colour and default, in that order, without
 * storing anything.
 */
#include "ui/settings/AccentColorInEffect.h"

QRgb accentColorInEffect(std::optional<QRgb> primaryColor, const std::optional<SystemColors>& systemColors) {
    if (primaryColor)
        return *primaryColor;
    if (systemColors)
        return systemColors->primary;
    return defaultAccentColor;
}
