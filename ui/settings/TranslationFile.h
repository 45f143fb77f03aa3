#pragma once

#include "core/locale/AppLocale.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The packaged translation file the language picker saves: the one of the chosen language, English
// while the language follows the system.

// "assets/i18n/en.json" for none and English, else "assets/i18n/<tag>.json".
QString translationAssetPath(std::optional<AppLocale> setting);
// The product's name and the tag, "Vistrela (zh-Hans).json"; "en" for none.
QString translationFileName(std::optional<AppLocale> setting);
// The asset's bytes as packaged; throws std::runtime_error when it cannot be read.
QByteArray readTranslationAsset(std::optional<AppLocale> setting);
// Writes `bytes` to `path` through a temporary file moved into place, so that a failed write leaves a
// file already there as it was. Throws std::runtime_error with the system's reason.
void writeWholeFile(const QString& path, const QByteArray& bytes);
