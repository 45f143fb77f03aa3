/*
 * Finds the packaged translation for a language setting, proposes a name for the saved copy and
 * writes that copy. The path, the file name and the read all go through tagOf, so they agree on
 * the language. Failures to read or write surface as std::runtime_error with the path in the text.
 */
#include "ui/settings/TranslationFile.h"

#include "i18n/CurrentTexts.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace {

QString tagOf(std::optional<AppLocale> setting) {
    return localeTag(setting.value_or(AppLocale::En));
}

} // namespace

QString translationAssetPath(std::optional<AppLocale> setting) {
    return QStringLiteral("assets/i18n/") + tagOf(setting) + QStringLiteral(".json");
}

QString translationFileName(std::optional<AppLocale> setting) {
    return currentTexts().app().name() + QStringLiteral(" (") + tagOf(setting) + QStringLiteral(").json");
}

QByteArray readTranslationAsset(std::optional<AppLocale> setting) {
    // The asset path doubles as the path inside the Qt resources, below the program's prefix.
    QFile asset(QStringLiteral(":/vistrela/") + translationAssetPath(setting));
    if (!asset.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Could not read %1: %2").arg(asset.fileName(), asset.errorString()).toStdString());
    return asset.readAll();
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Unbuffered, a write cut short by a full disk returns the bytes it wrote; buffered, Qt 6.4 reports
    // them all and commits the shortened file over the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw std::runtime_error(
            QStringLiteral("Could not write %1: %2").arg(path, file.errorString()).toStdString());
    // A short count can come without an error being set, hence the fallback text. Throwing here
    // skips commit(), and the destructor of QSaveFile then discards the temporary file.
    if (file.write(bytes) != bytes.size())
        throw std::runtime_error(QStringLiteral("Could not write all of %1: %2")
                                     .arg(path, file.error() == QFileDevice::NoError
                                                    ? QStringLiteral("the disk may be full")
                                                    : file.errorString())
                                     .toStdString());
    // Until this succeeds, `path` still holds its former content.
    if (!file.commit())
        throw std::runtime_error(
            QStringLiteral("Could not write %1: %2").arg(path, file.errorString()).toStdString());
}
