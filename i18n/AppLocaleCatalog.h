#pragma once

#include "core/locale/AppLocale.h"

#include <array>

// The base locale and the supported locales in list order; every walk over all locales follows this list.
struct AppLocaleCatalog {
    AppLocale baseLocale = baseAppLocale;
    std::array<AppLocale, appLocaleCount> locales = allAppLocales;

    bool operator==(const AppLocaleCatalog&) const = default;
};

inline constexpr AppLocaleCatalog appLocaleCatalog{};
