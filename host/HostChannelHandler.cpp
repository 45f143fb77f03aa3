/*
 * Turns a method name and an argument map into a call on the part that does the work. The argument
 * readers check types strictly and give none or an empty list on a mismatch, so each method
 * decides what a bad argument means. Some methods return a ChannelReply, which handle passes to
 * respond; picking photos and making renditions hand respond on to their part instead. A failure
 * thrown as HostMethodError becomes an error reply in handle.
 */
#include "host/HostChannelHandler.h"

#include "host/BookmarkStore.h"
#include "host/GalleryPhotoPicker.h"
#include "host/GalleryRenditionMaker.h"
#include "host/HostMethodError.h"
#include "host/LaunchAtLoginEntry.h"

#include <limits>
#include <optional>

namespace {

const QString invalidArguments = QStringLiteral("invalid-arguments");

// A missing key yields an invalid QVariant, whose type is not QString, so it counts as none just
// as a number does. An empty text is still a text and is returned.
std::optional<QString> textArgument(const QVariantMap& arguments, const QString& key) {
    const QVariant value = arguments.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// Integers of any width; booleans, floating-point numbers and texts are not integers here.
std::optional<qint64> integerArgument(const QVariantMap& arguments, const QString& key) {
    const QVariant value = arguments.value(key);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::UShort:
        return value.toLongLong();
    // Values above the signed range are capped, because a direct conversion would turn them
    // negative: 18446744073709551615 becomes 9223372036854775807 and not -1.
    case QMetaType::ULongLong: {
        const qulonglong unsignedValue = value.toULongLong();
        constexpr auto largest = static_cast<qulonglong>(std::numeric_limits<qint64>::max());
        return static_cast<qint64>(std::min(unsignedValue, largest));
    }
    default:
        return std::nullopt;
    }
}

// A list of texts, as a string list or as a list whose every element is a text; anything else none.
QStringList extensionsArgument(const QVariantMap& arguments) {
    const QVariant value = arguments.value(QStringLiteral("allowedExtensions"));
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return {};
    QStringList extensions;
    for (const QVariant& element : value.toList()) {
        // One wrong element discards the texts already gathered: "jpg" followed by 5 gives an
        // empty list, not a list with "jpg" alone.
        if (element.typeId() != QMetaType::QString)
            return {};
        extensions.append(element.toString());
    }
    return extensions;
}

} // namespace

HostChannelHandler::HostChannelHandler(HostChannelParts parts)
    : parts_(std::move(parts)) {}

QString HostChannelHandler::renditionArgumentsMessage() {
    return QStringLiteral("A path, maxEdge, and quality are required.");
}

QString HostChannelHandler::enableArgumentMessage() {
    return QStringLiteral("An enable flag is required.");
}

// A method that is given respond must not throw HostMethodError after using it, since the catch
// below would answer the same call a second time. Exceptions of other types pass through to the
// caller.
void HostChannelHandler::handle(const QString& method, const QVariantMap& arguments,
                                const MethodChannel::Respond& respond) {
    try {
        if (method == QStringLiteral("isAppWindowOnTop"))
            respond(ChannelReply::success(parts_.isAppWindowOnTop()));
        else if (method == QStringLiteral("launchAtLoginIsEnabled"))
            respond(ChannelReply::success(parts_.launchAtLogin.isEnabled()));
        else if (method == QStringLiteral("launchAtLoginEnable"))
            respond(launchAtLoginEnable(arguments));
        else if (method == QStringLiteral("pickGalleryPhotos"))
            pickGalleryPhotos(arguments, respond);
        else if (method == QStringLiteral("resolveSecurityScopedBookmark"))
            respond(resolveSecurityScopedBookmark(arguments));
        else if (method == QStringLiteral("stopSecurityScopedBookmarkAccess"))
            respond(stopSecurityScopedBookmarkAccess(arguments));
        else if (method == QStringLiteral("createGalleryRendition"))
            createGalleryRendition(arguments, respond);
        else
            respond(ChannelReply::notImplemented());
    } catch (const HostMethodError& error) {
        respond(ChannelReply::error(error.code(), error.message()));
    }
}

ChannelReply HostChannelHandler::launchAtLoginEnable(const QVariantMap& arguments) {
    // No arguments at all changes nothing, as the protocol says; a map without a boolean "enable" is
    // a caller's mistake and is told so.
    if (arguments.isEmpty())
        return ChannelReply::success();
    // The type is compared and the value is not converted, so a 1 or the text "true" is refused
    // instead of being read as true.
    const QVariant enable = arguments.value(QStringLiteral("enable"));
    if (enable.typeId() != QMetaType::Bool)
        return ChannelReply::error(invalidArguments, enableArgumentMessage());
    // Catching std::exception also covers HostMethodError, so a failure to change the entry gets
    // the code below and does not reach the catch in handle.
    try {
        parts_.launchAtLogin.setEnabled(enable.toBool());
    } catch (const std::exception& error) {
        // Reported, so that the settings page can say the change failed instead of pretending it worked.
        return ChannelReply::error(QStringLiteral("launch-at-login-failed"), QString::fromUtf8(error.what()));
    }
    return ChannelReply::success();
}

void HostChannelHandler::pickGalleryPhotos(const QVariantMap& arguments,
                                           const MethodChannel::Respond& respond) {
    // A missing or malformed list is no error here: the picker gets an empty list and is left to
    // answer through respond.
    parts_.photoPicker.pick(extensionsArgument(arguments), respond);
}

// Has no catch of its own: a HostMethodError thrown while resolving leaves this function and
// becomes the error reply in handle. An empty text passes the check below and goes on to resolve.
ChannelReply HostChannelHandler::resolveSecurityScopedBookmark(const QVariantMap& arguments) {
    const std::optional<QString> bookmarkData = textArgument(arguments, QStringLiteral("bookmarkData"));
    if (!bookmarkData)
        return ChannelReply::error(invalidArguments, BookmarkStore::bookmarkRequiredMessage());
    const ResolvedBookmark resolved = parts_.bookmarks.resolve(*bookmarkData);
    QVariantMap reply;
    reply.insert(QStringLiteral("path"), resolved.path);
    reply.insert(QStringLiteral("bookmarkData"), resolved.bookmarkData);
    reply.insert(QStringLiteral("accessStarted"), resolved.accessStarted);
    reply.insert(QStringLiteral("stale"), resolved.stale);
    return ChannelReply::success(reply);
}

ChannelReply HostChannelHandler::stopSecurityScopedBookmarkAccess(const QVariantMap& arguments) {
    // Without a text path nothing is stopped, yet the caller gets the same success reply, so
    // success does not prove that an access was ended.
    if (const std::optional<QString> path = textArgument(arguments, QStringLiteral("path")))
        parts_.bookmarks.stop(*path);
    return ChannelReply::success();
}

void HostChannelHandler::createGalleryRendition(const QVariantMap& arguments,
                                                const MethodChannel::Respond& respond) {
    const std::optional<QString> path = textArgument(arguments, QStringLiteral("path"));
    const std::optional<qint64> maxEdge = integerArgument(arguments, QStringLiteral("maxEdge"));
    const std::optional<qint64> quality = integerArgument(arguments, QStringLiteral("quality"));
    // One message covers all three arguments: a quality of 80.0 is refused like a missing one, as
    // it is no integer. Ranges are not checked here, so a maxEdge of 0 goes on to make unchanged.
    if (!path || !maxEdge || !quality) {
        respond(ChannelReply::error(invalidArguments, renditionArgumentsMessage()));
        return;
    }
    // From here on the answer is left to make; responding here as well would answer the call
    // twice.
    parts_.renditions.make(*path, *maxEdge, *quality, respond);
}
