/*
 * Turns typed requests to the host into a method name with a map of arguments and converts the
 * reply back. The public operations all go through call(), which returns the value of a successful
 * reply and throws for the other two kinds, so they deal with values alone. The method names and
 * argument keys are the contract with the host's handler and must match it letter for letter.
 */
#include "core/channel/HostChannelClient.h"

#include "core/channel/ChannelError.h"

HostChannelClient::HostChannelClient(MethodChannel& channel)
    : channel_(channel.caller()) {}

QCoro::Task<QVariant> HostChannelClient::call(const QString& method, const QVariantMap& arguments) {
    // The calling end is copied: this client may go while the host answers.
    const MethodChannel::Caller channel = channel_;
    // invoke() takes its parameters by value, so the references given to call() are no longer
    // needed once it suspends here.
    const ChannelReply reply = co_await channel.invoke(method, arguments);
    switch (reply.kind) {
    case ChannelReply::Kind::Success:
        co_return reply.value;
    case ChannelReply::Kind::Error:
        throw ChannelError(reply.code, reply.message);
    case ChannelReply::Kind::NotImplemented:
        break;
    }
    // This reply has no code or message of its own; the flag is what tells it from an error with
    // an empty code.
    throw ChannelError(QString(), QString(), true);
}

QCoro::Task<bool> HostChannelClient::isAppWindowOnTop() {
    const QVariant value = co_await call(QStringLiteral("isAppWindowOnTop"));
    // The type is checked first because toBool() would also convert numbers and texts: a reply of
    // 1 counts as false here, not true.
    co_return value.typeId() == QMetaType::Bool&& value.toBool();
}

QCoro::Task<bool> HostChannelClient::launchAtLoginIsEnabled() {
    const QVariant value = co_await call(QStringLiteral("launchAtLoginIsEnabled"));
    co_return value.typeId() == QMetaType::Bool&& value.toBool();
}

QCoro::Task<> HostChannelClient::launchAtLoginEnable(bool enable) {
    const QVariantMap arguments{{QStringLiteral("enable"), enable}};
    // There is no value to return, but the reply is still awaited so that a refusal by the host
    // reaches the caller as an exception.
    co_await call(QStringLiteral("launchAtLoginEnable"), arguments);
}

QCoro::Task<QVariantList> HostChannelClient::pickGalleryPhotos(const QStringList& allowedExtensions) {
    const QVariantMap arguments{{QStringLiteral("allowedExtensions"), allowedExtensions}};
    const QVariant value = co_await call(QStringLiteral("pickGalleryPhotos"), arguments);
    // A value that cannot be converted to a list reads as an empty one, so the caller cannot tell
    // it from a pick of no photos.
    co_return value.toList();
}

QCoro::Task<QVariantMap> HostChannelClient::resolveSecurityScopedBookmark(const QString& bookmarkData) {
    const QVariantMap arguments{{QStringLiteral("bookmarkData"), bookmarkData}};
    const QVariant value = co_await call(QStringLiteral("resolveSecurityScopedBookmark"), arguments);
    co_return value.toMap();
}

QCoro::Task<> HostChannelClient::stopSecurityScopedBookmarkAccess(const QString& path) {
    const QVariantMap arguments{{QStringLiteral("path"), path}};
    co_await call(QStringLiteral("stopSecurityScopedBookmarkAccess"), arguments);
}

QCoro::Task<QByteArray> HostChannelClient::createGalleryRendition(const QString& path, int maxEdge,
                                                                  int quality) {
    const QVariantMap arguments{{QStringLiteral("path"), path},
                                {QStringLiteral("maxEdge"), maxEdge},
                                {QStringLiteral("quality"), quality}};
    const QVariant value = co_await call(QStringLiteral("createGalleryRendition"), arguments);
    // Unlike the boolean answers this one is not checked for its type: a text reply would come
    // back as its UTF-8 bytes.
    co_return value.toByteArray();
}
