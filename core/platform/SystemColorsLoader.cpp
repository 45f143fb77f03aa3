/*
 * Asks the desktop portal for its accent colour and turns the answer into an opaque ARGB seed. The
 * reply passes through unwrapPortalValue and then accentFromPortalValue; a missing bus, an error
 * reply or an unusable value all end in the same log line and an empty result.
 */
#include "core/platform/SystemColorsLoader.h"

#include "core/logging/Logger.h"
#include "core/platform/PortalSetting.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <cmath>
#include <qcoro/qcorodbuspendingcall.h>

namespace {

// The colour is expected as a structure of three doubles from 0 to 1. For example (1.0, 0.5, 0.0)
// becomes 255, 128 and 0, packed as 0xFFFF8000.
std::optional<quint32> accentFromPortalValue(const QVariant& value) {
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    // Starts out of range, so a channel left unfilled is rejected below.
    double red = -1;
    double green = -1;
    double blue = -1;
    argument.beginStructure();
    argument >> red >> green >> blue;
    argument.endStructure();
    const auto channel = [](double component) -> std::optional<quint32> {
        // NaN passes both range comparisons, so it needs the isfinite test.
        if (!std::isfinite(component) || component < 0.0 || component > 1.0)
            return std::nullopt;
        return static_cast<quint32>(std::lround(component * 255.0));
    };
    const auto r = channel(red);
    const auto g = channel(green);
    const auto b = channel(blue);
    // Tests for absence, not for zero: a channel of 0 is valid.
    if (!r || !g || !b)
        return std::nullopt;
    return 0xFF000000u | (*r << 16) | (*g << 8) | *b;
}

} // namespace

QCoro::Task<std::optional<SystemColors>> loadSystemColors() {
    const Logger logger(QStringLiteral("Init"));
    // Linux has no core palette service; the portal's accent colour is the only source.
    logger.fine(QStringLiteral("Core palette unavailable"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        logger.fine(QStringLiteral("Accent color unavailable"));
        co_return std::nullopt;
    }
    const QDBusMessage request = portalSettingRead(portalAppearance, QStringLiteral("accent-color"));
    // Waits at most one second; a timeout arrives as an error message, not as a ReplyMessage.
    const QDBusMessage reply = co_await bus.asyncCall(request, 1000);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        if (const auto accent = accentFromPortalValue(unwrapPortalValue(reply.arguments().constFirst()))) {
            logger.fine(QStringLiteral("Accent color detected"));
            co_return SystemColors{*accent};
        }
    }
    logger.fine(QStringLiteral("Accent color unavailable"));
    co_return std::nullopt;
}
