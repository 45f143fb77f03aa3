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
    QFile asset(QStringLiteral(":/vistrela/") + translationAssetPath(setting));
    if (!asset.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Could not read %1: %2").arg(asset.fileName(), asset.errorString()).toStdString());
    return asset.readAll();
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}
