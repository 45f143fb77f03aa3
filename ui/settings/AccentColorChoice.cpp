/*
 * Sorts a stored accent colour into one of three choices and gives each choice its catalog text.
 */
#include "ui/settings/AccentColorChoice.h"

#include "i18n/CurrentTexts.h"
#include "ui/theme/ThemeChoice.h"

AccentColorChoice accentColorChoiceOf(std::optional<QRgb> primaryColor) {
    if (!primaryColor)
        return AccentColorChoice::Dynamic;
    // All 32 bits are compared, so the default's red, green and blue with another alpha count as
    // Custom.
    return *primaryColor == defaultSeedColor ? AccentColorChoice::Default : AccentColorChoice::Custom;
}

QString accentColorChoiceText(AccentColorChoice choice) {
    const TextCatalog texts = currentTexts();
    switch (choice) {
    case AccentColorChoice::Dynamic:
        return texts.settings().accentDynamic();
    case AccentColorChoice::Default:
        return texts.common().defaultValue();
    case AccentColorChoice::Custom:
        return texts.settings().accentCustom();
    }
    return {};
}
