#pragma once

#include "core/locale/AppLocale.h"
#include "i18n/PluralRule.h"
#include "i18n/TextCatalog.h"
#include "i18n/TextCatalogMetadata.h"

#include <optional>
#include <qcoro/qcorotask.h>

// Every language's table is linked into the program, so a language is loaded from the start and building its
// catalog cannot fail; the loading operations still complete as tasks, as their callers await them.

// The catalog of `locale` with no overrides and no plural rule of its own.
TextCatalog buildTextCatalog(AppLocale locale);

// The catalog of `locale` built with the given overrides (none: an empty map) and plural rule.
QCoro::Task<TextCatalog> loadTextCatalog(AppLocale locale,
                                         std::optional<TextOverrides> overrides = std::nullopt,
                                         std::optional<PluralRule> pluralRule = std::nullopt);
