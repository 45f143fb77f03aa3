/*
 * Decides which address the guide opens at, copying the shipped page out of the Qt resources when
 * no address is configured, since a browser cannot read those.
 */
#include "ui/show/GuidePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString resourceFor(const QString& tag) {
    return QStringLiteral(":/vistrela/assets/guide/") + tag + QStringLiteral(".html");
}

} // namespace

QString GuidePage::configuredUrl() {
    return QStringLiteral(VISTRELA_GUIDE_URL);
}

QString GuidePage::shippedResource(AppLocale locale) {
    const QString own = resourceFor(localeTag(locale));
    // The English path is returned unchecked; url() finds out when opening it.
    return QFile::exists(own) ? own : resourceFor(localeTag(AppLocale::En));
}

std::optional<QUrl> GuidePage::url(const QString& configured, const QString& folder, AppLocale locale) {
    if (!configured.isEmpty())
        return QUrl(configured);
    const QString resource = shippedResource(locale);
    QFile shipped(resource);
    if (!shipped.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray page = shipped.readAll();
    if (!QDir().mkpath(folder))
        return std::nullopt;
    // The file keeps the resource's name, such as en.html, so languages do not overwrite one
    // another.
    const QString path = QDir(folder).filePath(QFileInfo(resource).fileName());
    // Written again only when this version of the program ships another text.
    QFile existing(path);
    if (!existing.open(QIODevice::ReadOnly) || existing.readAll() != page) {
        existing.close();
        QSaveFile file(path);
        // commit() comes last, so a failed or short write leaves the former page in place.
        if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size() || !file.commit())
            return std::nullopt;
    }
    return QUrl::fromLocalFile(path);
}
