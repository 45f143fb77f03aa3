#pragma once

#include "core/async/Clock.h"
#include "core/json/Json.h"
#include "core/logging/Logger.h"
#include "core/state/Lazy.h"
#include "core/state/StateNotifier.h"
#include "gallery/media/GalleryAssetVariant.h"
#include "gallery/rendition/AssetBytesCache.h"
#include "gallery/rendition/RenditionDiskCache.h"
#include "gallery/rendition/RenditionSessionScope.h"
#include "gallery/rendition/SessionRenditions.h"
#include "gallery/session/GallerySessionEnds.h"
#include "gallery/session/GallerySessionState.h"
#include "gallery/session/InitialPresentation.h"
#include "gallery/session/SessionAvailabilityCheck.h"
#include "gallery/session/SessionItemRef.h"
#include "gallery/session/SessionTrafficCounters.h"
#include "network/favorites/FavoriteDevice.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct ApiClients;
class ClockTimer;
class EndpointFingerprintCache;
class FavoriteDevicesNotifier;
class GalleryAvailability;
class GalleryItemAccess;
class GalleryLibraryNotifier;
class GalleryRenditions;
class HttpCancellation;
class NearbyDevicesNotifier;
class NetworkLogNotifier;
class OwnDeviceNotifier;
class PairingService;
class PhotoLibrary;
class ScanService;
class SessionPages;
class SessionStartPage;
class SettingsNotifier;
class WakeLock;
template <class T> class SingleFlight;

// The one holder of this installation's gallery session, in whichever of the three roles: it publishes
// the sessions, answers the session routes' questions, and ends sessions on either side, releasing what
// they held once none is left.
class GallerySessionController : public StateNotifier<GallerySessionState>,
                                 public GallerySessionEnds,
                                 public RenditionSessionScope {
    Q_OBJECT
public:
    struct Dependencies {
        // Timers (the give-up) and their time.
        std::shared_ptr<Clock> clock;
        // The in-app log of the START, STOP, SUMMARY and SEND lines.
        std::shared_ptr<NetworkLogNotifier> networkLog;
        // The sessions' HTTPS client, which tells the peer of an end; reached when used, since the exit
        // and the window close are made before this device's identity is read.
        Lazy<ApiClients> clients;
        // The peer's expected fingerprint goes here before each request to it.
        std::shared_ptr<EndpointFingerprintCache> fingerprints;
        // The quick scan that follows an end.
        Lazy<ScanService> scan;
        // Kept on while a session shows.
        std::shared_ptr<WakeLock> wakeLock;
        // Closes the player at the end of an incoming session; none while the UI offers no session pages.
        std::shared_ptr<SessionPages> pages;
        // The host's renditions and the program's own encoder, for the pictures the source serves.
        std::shared_ptr<GalleryRenditions> renditions;
        // Opens the served items' files.
        std::shared_ptr<GalleryItemAccess> access;
        // Makes the JPEGs of photo-library items.
        std::shared_ptr<PhotoLibrary> photoLibrary;
        // The application cache folder of the renditions' disk layer; none when the platform has none.
        std::optional<QString> cacheLocation;

        // Starting an outgoing session.
        // The displays a show may start on, found by the tapped device's fingerprint. Reached when used,
        // as are the settings, since the exit is made before the settings store is read.
        Lazy<FavoriteDevicesNotifier> favorites;
        // Pairs a display that is not paired yet, or that refused this source as unpaired; it reaches the
        // server, which mounts the session routes.
        Lazy<PairingService> pairing;
        // Probes a display again that could not be reached, to tell an offline one from a failing one.
        Lazy<NearbyDevicesNotifier> registry;
        // The port, the slideshow options a show starts with, and whether shown selections are kept.
        Lazy<SettingsNotifier> settings;
        // This computer as the request presents it; it watches the server.
        Lazy<OwnDeviceNotifier> ownDevice;
        // Tests the selected photos; made when the first show starts.
        Lazy<GalleryAvailability> availability;
        // Keeps the shown selections as recent albums; read from its file when first used.
        Lazy<GalleryLibraryNotifier> library;
    };

    // How long a peer may stay unreachable before its session is given up.
    static constexpr std::chrono::seconds giveUpDelay{30};

    struct EndIncoming {
        bool notifySource = true;
        bool returnToFirstPage = false;
        bool rescan = true;
    };
    struct EndOutgoing {
        bool notifyDisplay = true;
        bool rescan = true;
    };

    explicit GallerySessionController(Dependencies dependencies, QObject* parent = nullptr);
    ~GallerySessionController() override;

    // The one way the sessions change: the start operations build their session and publish it here.
    void publishState(GallerySessionState next) { setState(std::move(next)); }

    // The guards of the session routes: a session of that role with that id, and its token.
    bool isOutgoingRequest(const QString& sessionId, const std::optional<QString>& token) const;
    bool isIncomingRequest(const QString& sessionId, const std::optional<QString>& token) const;

    // The outgoing session's item refs from `offset` (clamped to 0..1,000,000), at most `limit` (clamped
    // to 1..500); none without an outgoing session.
    QList<SessionItemRef> itemsPage(int offset, int limit) const;
    // The JPEG of the outgoing session's item under `opaqueId`; none for an id it did not hand out, or a
    // picture that cannot be made.
    QCoro::Task<std::optional<QByteArray>> serveAsset(QString opaqueId, GalleryAssetVariant variant,
                                                      int edge);
    // Merges a state report of the display into the outgoing session. Any well-formed report marks the
    // display reachable; an older revision, or a shuffle the display did not accept, changes nothing
    // else. Throws JsonFormatError for a malformed report, which then changes nothing.
    void applyReceiverState(const Json& report);

    // The fingerprints of the running sessions' peers, which discovery leaves to the sessions' own polls.
    QSet<QString> sessionPeerFingerprints() const;

    // Arms the 30 s give-up once a peer is unreachable; an armed one is not restarted.
    void startUnreachableTimer();
    // Disarms it once every peer is reachable again.
    void cancelUnreachableTimer();
    bool isGiveUpArmed() const;

    QCoro::Task<> endIncomingSession(EndIncoming how);
    QCoro::Task<> endOutgoingSession(EndOutgoing how);
    QCoro::Task<> endLocalSession() override;
    // Stops the session timers; once no session is left also the wake lock, the caches and the session's
    // requests. Every step runs, whatever an earlier one throws.
    QCoro::Task<> releaseSessionResources();
    // Ends the outgoing session, telling the display; false while the display may still show it.
    QCoro::Task<bool> endOutgoingSessionOnExit();
    // The same, one run per session: a second call joins the running one.
    QCoro::Task<bool> endOutgoingSessionOnce() override;

    // GallerySessionEnds: the exit's, the window close's and the system quit's view.
    Sessions sessions() const override;
    QCoro::Task<> endOutgoingSession(bool rescan) override;
    QCoro::Task<> endIncomingSession(bool rescan) override;

    // Traces: "[Gallery] " and the text in the in-app log (`log`) or at INFO on "GallerySession" (`trace`).
    void traceStart(const QString& sessionId, const QString& text);
    void traceStop(const QString& sessionId, const QString& text);
    // Logs what the session moved, when it moved anything, and starts the counts again.
    void summaryLine();
    void log(const QString& text) const;
    void trace(const QString& text) const;

    // RenditionSessionScope: what the rendition layers may keep, asked when they need to know.
    QString memoryScope() const override;
    bool holdsOutgoingSession() const override { return state().outgoing.has_value(); }
    bool holdsAnySession() const override { return state().any(); }

    const SessionTrafficCounters& counters() const { return counters_; }
    // The source's rendition lookups since the last summary.
    RenditionCacheCounters renditionCounters() const { return sessionRenditions_.counters(); }
    const AssetBytesCache& assetBytesCache() const { return assetBytesCache_; }
    // The display's edge for the pictures it asks for.
    int displayEdge() const { return displayEdge_; }

    // Starting an outgoing session.
    // How often the source asks its display for the slideshow's state.
    static constexpr std::chrono::seconds statePollInterval{3};
    // How long after a refusal as unpaired the display is offered for pairing again.
    static constexpr std::chrono::seconds pairAgainDelay{2};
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
    // The items that can still be shown, in their given order.
    QCoro::Task<QList<GalleryItem>> checkAvailability(QList<GalleryItem> items,
                                                      SessionAvailabilityCheck::Progress onProgress) const;
    // Tells the user of the photos left out; false when none is left.
    bool reportUnavailableItems(SessionStartPage& page, int total, int available) const;
    // Makes the display picture of the first item ahead, so that the display's first fetch finds it.
    QCoro::Task<> prepareFirstRendition(GalleryItem item, QString sessionId);
    // Keeps the selection as a recent album of the target when the user keeps shown selections; runs on
    // by itself and traces how it went.
    void recordShownSelection(QList<GalleryItem> items, QString targetName, DeviceType targetType,
                              std::optional<QString> targetFingerprint);
    // Polls the display's state every 3 s from now on, in place of any earlier poll.
    void startStatePollTimer();
    // One poll; a tick while the last poll waits, or without an outgoing session, does nothing.
    QCoro::Task<> pollRemoteState();
    void markRemoteUnreachable();

private:
    void giveUp();
    QCoro::Task<> notifyPeerOfEnd(Device peer, QString sessionId, QString token);
    void rescan();
    QCoro::Task<bool> endOutgoingSessionGuarded(QString sessionId);
    bool outgoingIs(const QString& sessionId) const;

    // Starting an outgoing session.
    std::optional<FavoriteDevice> favoriteForFingerprint(const QString& fingerprint) const;
    QCoro::Task<> failRemotePreparation(std::exception_ptr error, std::shared_ptr<SessionStartPage> page,
                                        QString sessionId, QString name, Device tappedDevice,
                                        std::chrono::milliseconds started);
    QCoro::Task<> pairAgainLater(Device device);
    QCoro::Task<> recordRecentAlbum(QList<GalleryItem> items, QString targetName, DeviceType targetType,
                                    std::optional<QString> targetFingerprint);
    void statePollTick();
    qint64 elapsedMsSince(std::chrono::milliseconds started) const;

    Dependencies dependencies_;
    Logger logger_{QStringLiteral("GallerySession")};

    std::unique_ptr<ClockTimer> autoplayTimer_;
    std::unique_ptr<ClockTimer> pollTimer_;
    bool pollInFlight_ = false;
    std::unique_ptr<ClockTimer> giveUpTimer_;
    std::shared_ptr<HttpCancellation> sessionCancelToken_;
    SessionTrafficCounters counters_;
    QSet<QString> tracedSessionIds_;
    int displayEdge_ = 1920;
    std::shared_ptr<SingleFlight<bool>> pendingEnd_;
    std::optional<QString> pendingEndSessionId_;
    std::optional<int> pendingRemoteIndex_;
    int pendingRemoteCommands_ = 0;
    std::optional<QString> manifestSessionId_;
    int orderGeneration_ = 0;
    std::optional<QList<int>> lastShuffleOrder_;
    bool pendingShuffle_ = false;
    // The memory layer of the source's renditions, which the display's fetched pictures share.
    AssetBytesCache assetBytesCache_;
    RenditionDiskCache renditionDiskCache_;
    SessionRenditions sessionRenditions_;
    // Starting an outgoing session.
    SessionAvailabilityCheck availabilityCheck_;
};
