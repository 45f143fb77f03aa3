/*
 * Turns the host's untyped bookmark reply into a checked result and ends accesses by path. A
 * complete reply passes a started access on to the caller, who ends it by calling stop with the
 * resolved path. Path and bookmark are checked strictly, the flags leniently.
 */
#include "gallery/media/BookmarkAccess.h"

#include <QVariantMap>
#include <stdexcept>

namespace {

std::optional<QString> textField(const QVariantMap& reply, const QString& key) {
    const QVariant value = reply.value(key);
    // An absent key gives an invalid value and counts as missing, whereas a value of another type
    // is an error.
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() != QMetaType::QString)
        throw std::runtime_error("The bookmark reply's \"" + key.toStdString() + "\" is not a text");
    return value.toString();
}

bool flagField(const QVariantMap& reply, const QString& key) {
    const QVariant value = reply.value(key);
    // Nothing is converted: a number 1 or the text "true" counts as false, just like a missing
    // flag.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

} // namespace

BookmarkAccess::BookmarkAccess(HostChannelClient host)
    : host_(std::move(host)) {}

QCoro::Task<std::optional<BookmarkAccess::Resolved>> BookmarkAccess::resolve(QString bookmarkData) {
    QCoro::Task<QVariantMap> call = host_.resolveSecurityScopedBookmark(bookmarkData);
    const QVariantMap reply = co_await std::move(call);
    const std::optional<QString> path = textField(reply, QStringLiteral("path"));
    const std::optional<QString> renewed = textField(reply, QStringLiteral("bookmarkData"));
    const bool accessStarted = flagField(reply, QStringLiteral("accessStarted"));
    // Without a bookmark the caller gets no result and so no path to stop, which is why the access
    // is ended here.
    if (path && !renewed && accessStarted) {
        QCoro::Task<> stopping = stop(*path);
        co_await std::move(stopping);
    }
    if (!path || !renewed)
        co_return std::nullopt;
    co_return Resolved{*path, *renewed, accessStarted, flagField(reply, QStringLiteral("stale"))};
}

QCoro::Task<> BookmarkAccess::stop(QString path) {
    QCoro::Task<> call = host_.stopSecurityScopedBookmarkAccess(path);
    co_await std::move(call);
}
