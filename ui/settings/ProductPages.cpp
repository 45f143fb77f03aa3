/*
 * Finds the address of a product page and hands it to the injected opener. A configured link wins;
 * without one the page is copied out of the program's resources into a real file, because a
 * browser cannot follow a ":/" path. `open` goes through `url`, so opening a shipped page can
 * write to disk, and a failure of either step ends in the log.
 */
#include "ui/settings/ProductPages.h"

#include "core/logging/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const Logger& pagesLogger() {
    static const Logger logger(QStringLiteral("SettingsPage"));
    return logger;
}

// Written again only when this version of the program ships another text.
bool writeUnlessSame(const QString& path, const QByteArray& content) {
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return true;
    // Closed before the replacement below, since on Windows an open handle can keep a file from
    // being replaced.
    existing.close();
    // QSaveFile writes to a temporary file that commit() puts in place, so a short write leaves
    // the earlier page as it was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

} // namespace

ProductPages::ProductPages(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

QString ProductPages::shippedResource(Page page) {
    const auto name = [page] {
        switch (page) {
        case Page::Home:
            return QStringLiteral("home");
        case Page::Contact:
            return QStringLiteral("contact");
        case Page::TermsOfUse:
            return QStringLiteral("terms-of-use");
        case Page::PrivacyPolicy:
            return QStringLiteral("privacy-policy");
        }
        // Reached only by a value outside the enumeration; it gives every path a return value.
        return QStringLiteral("home");
    };
    return QStringLiteral(":/vistrela/assets/pages/") + name() + QStringLiteral(".html");
}

std::optional<QUrl> ProductPages::url(Page page) const {
    const ProductLinks& links = dependencies_.links;
    const QString configured = [&] {
        switch (page) {
        case Page::Home:
            return links.homepage;
        case Page::Contact:
            return links.contact;
        case Page::TermsOfUse:
            return links.termsOfUse;
        case Page::PrivacyPolicy:
            return links.privacyPolicy;
        }
        return QString();
    }();
    if (!configured.isEmpty())
        return QUrl(configured);
    const QString resource = shippedResource(page);
    QFile shipped(resource);
    if (!shipped.open(QIODevice::ReadOnly) || !QDir().mkpath(dependencies_.folder))
        return std::nullopt;
    // fileName() drops the resource's directories, so the contact page lands as "contact.html"
    // directly in the folder.
    const QString path = QDir(dependencies_.folder).filePath(QFileInfo(resource).fileName());
    if (!writeUnlessSame(path, shipped.readAll()))
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

void ProductPages::open(Page page) const {
    const std::optional<QUrl> address = url(page);
    if (!address) {
        pagesLogger().warning(QStringLiteral("Could not write the page ") + shippedResource(page));
        return;
    }
    // Calling an empty std::function would throw, so a missing opener is tested first and logged
    // like an address the handler refused.
    if (!dependencies_.openUrl || !dependencies_.openUrl(*address))
        pagesLogger().info(QStringLiteral("No handler opened ") + address->toString());
}
