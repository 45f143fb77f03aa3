/*
 * Follows one portal setting over D-Bus: an asynchronous read fetches the starting value and the
 * change signal brings later ones. Both pass through prefersDarkFromPortalValue() into
 * setPrefersDark(), which emits changed() only when the answer flips.
 */
#include "core/platform/DesktopColorScheme.h"

#include "core/platform/PortalSetting.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString colorSchemeKey = QStringLiteral("color-scheme");

} // namespace

DesktopColorScheme::DesktopColorScheme(QDBusConnection bus, QObject* parent)
    : QObject(parent) {
    if (!bus.isConnected())
        return;
    // Subscribed before the read is sent, so a change made while the reply is under way is not
    // missed.
    bus.connect(portalService, portalPath, portalSettingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    auto* watcher = new QDBusPendingCallWatcher(
        bus.asyncCall(portalSettingRead(portalAppearance, colorSchemeKey), 1000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusMessage reply = call->reply();
        // An error reply, such as the one after the 1000 ms timeout, leaves the current value
        // alone.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            setPrefersDark(prefersDarkFromPortalValue(reply.arguments().constFirst()));
        // Deferred because the watcher is still emitting the signal that runs this lambda.
        call->deleteLater();
    });
}

bool DesktopColorScheme::prefersDarkFromPortalValue(const QVariant& value) {
    const QVariant plain = unwrapPortalValue(value);
    bool isNumber = false;
    const uint scheme = plain.toUInt(&isNumber);
    return isNumber && scheme == 1;
}

void DesktopColorScheme::onSettingChanged(const QString& group, const QString& key,
                                          const QDBusVariant& value) {
    // The signal reports other settings as well, so both group and key must match.
    if (group == portalAppearance && key == colorSchemeKey)
        setPrefersDark(prefersDarkFromPortalValue(value.variant()));
}

void DesktopColorScheme::setPrefersDark(bool dark) {
    if (dark == prefersDark_)
        return;
    prefersDark_ = dark;
    emit changed();
}
