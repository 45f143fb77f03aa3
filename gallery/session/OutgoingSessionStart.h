#pragma once

#include "core/async/Lifetime.h"
#include "core/logging/Logger.h"
#include "core/state/Lazy.h"
#include "gallery/library/GalleryItem.h"
#include "gallery/session/GallerySessionState.h"
#include "gallery/session/InitialPresentation.h"
#include "gallery/session/SessionContext.h"
#include "gallery/session/SessionEnder.h"
#include "network/favorites/FavoriteDevice.h"
#include "network/records/Device.h"

#include <QList>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class FavoriteDevicesNotifier;
class NearbyDevicesNotifier;
class OwnDeviceNotifier;
class PairingService;
class SessionAvailabilityCheck;
class SessionHealth;
class SessionRenditions;
class SessionStartPage;
class SettingsNotifier;
class ShownSelectionRecorder;

// The source's side of a session start: the tapped display is paired first when it must be; otherwise
// the session is published, the remote control opened, and the session prepared beside it (the
// selection checked, the display asked to take it, its first picture made ahead).
class OutgoingSessionStart {
public:
    struct Dependencies {
        // What every part of the sessions reaches.
        SessionContext context;
        // The displays a show may start on, found by the tapped device's fingerprint.
        Lazy<FavoriteDevicesNotifier> favorites;
        // Pairs a display that is not paired yet, or that refused this source as unpaired.
        Lazy<PairingService> pairing;
        // Probes a display again that could not be reached, to tell an offline one from a failing one.
        Lazy<NearbyDevicesNotifier> registry;
        // The port and the slideshow options a show starts with.
        Lazy<SettingsNotifier> settings;
        // This computer as the request presents it.
        Lazy<OwnDeviceNotifier> ownDevice;
        // Makes the display pictures ahead.
        SessionRenditions* renditions = nullptr;
        // Tests the selected photos.
        const SessionAvailabilityCheck* availability = nullptr;
        ShownSelectionRecorder* recorder = nullptr;
        // The state poll of the started session.
        SessionHealth* health = nullptr;
        // Ends the session that could not be started.
        std::function<QCoro::Task<>(SessionEnder::EndOutgoing)> endSession;
    };

    // How long after a refusal as unpaired the display is offered for pairing again.
    static constexpr std::chrono::seconds pairAgainDelay{2};

    explicit OutgoingSessionStart(Dependencies dependencies);

    OutgoingSessionStart(const OutgoingSessionStart&) = delete;
    OutgoingSessionStart& operator=(const OutgoingSessionStart&) = delete;

    // Starts a show of the selection on the tapped display. A display that is not a paired favourite is
    // offered for pairing instead (the user taps again afterwards). Otherwise the session is published,
    // the remote control opened and the session prepared beside it; returns once the remote control is
    // open. Does nothing for an empty selection or while any session exists.
    QCoro::Task<> startOutgoingSession(std::shared_ptr<SessionStartPage> page, QList<GalleryItem> selection,
                                       Device tappedDevice);
    // Checks the selection, asks the display to take the session and applies its answer, telling the
    // user on the start page why a show did not start. Stops without a word once the session has
    // changed, and without writing once the start page is gone.
    QCoro::Task<> prepareRemoteSession(std::shared_ptr<SessionStartPage> page, FavoriteDevice favorite,
                                       QString sessionId, InitialPresentation initial,
                                       QList<GalleryItem> selection, Device device, Device tappedDevice);
    // Makes the display picture of the first item ahead, so that the display's first fetch finds it.
    QCoro::Task<> prepareFirstRendition(GalleryItem item, QString sessionId);

private:
    std::optional<FavoriteDevice> favoriteForFingerprint(const QString& fingerprint) const;
    QCoro::Task<> failRemotePreparation(std::exception_ptr error, std::shared_ptr<SessionStartPage> page,
                                        QString sessionId, QString name, Device tappedDevice,
                                        std::chrono::milliseconds started);
    QCoro::Task<> pairAgainLater(Device device);
    QCoro::Task<> makeRenditionAhead(GalleryItem item, int edge);
    qint64 elapsedMsSince(std::chrono::milliseconds started) const;
    const GallerySessionState& state() const { return dependencies_.context.sessions->state(); }

    Dependencies dependencies_;
    Logger logger_{QStringLiteral("GallerySession")};
    Lifetime lifetime_;
};
