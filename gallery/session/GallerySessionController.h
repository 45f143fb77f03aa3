#pragma once

#include "core/async/Clock.h"
#include "core/async/Lifetime.h"
#include "core/json/Json.h"
#include "core/state/Lazy.h"
#include "core/state/StateNotifier.h"
#include "gallery/media/GalleryAssetVariant.h"
#include "gallery/rendition/AssetBytesCache.h"
#include "gallery/rendition/RenditionDiskCache.h"
#include "gallery/rendition/RenditionSessionScope.h"
#include "gallery/rendition/SessionRenditions.h"
#include "gallery/session/DisplayAssetFetcher.h"
#include "gallery/session/GallerySessionEnds.h"
#include "gallery/session/GallerySessionLog.h"
#include "gallery/session/GallerySessionState.h"
#include "gallery/session/IncomingSessionAcceptance.h"
#include "gallery/session/InitialPresentation.h"
#include "gallery/session/LocalSessionShow.h"
#include "gallery/session/OutgoingSessionStart.h"
#include "gallery/session/RemoteCommandQueue.h"
#include "gallery/session/SessionAccept.h"
#include "gallery/session/SessionAvailabilityCheck.h"
#include "gallery/session/SessionContext.h"
#include "gallery/session/SessionEnder.h"
#include "gallery/session/SessionHealth.h"
#include "gallery/session/SessionItemRef.h"
#include "gallery/session/SessionPresentation.h"
#include "gallery/session/SessionTrafficCounters.h"
#include "gallery/session/ShownSelectionRecorder.h"
#include "network/favorites/FavoriteDevice.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct ApiClients;
class AppWindowActions;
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

// The one holder of this installation's gallery session, in whichever of the three roles: it publishes
// the sessions, answers the session routes' questions, and ends sessions on either side, releasing what
// they held once none is left. The work of each role is its collaborators'; they read the sessions here
// and publish them through this notifier, which alone owns them.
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

        // The favourites: the displays a show may start on, found by the tapped device's fingerprint, and
        // the sources a session request names, whose right to steer the show is asked on every command.
        // Reached when used, as are the settings, since the exit is made before the settings store is read.
        Lazy<FavoriteDevicesNotifier> favorites;
        // Pairs a display that is not paired yet, or that refused this source as unpaired; it reaches the
        // server, which mounts the session routes.
        Lazy<PairingService> pairing;
        // Probes a display again that could not be reached, to tell an offline one from a failing one.
        Lazy<NearbyDevicesNotifier> registry;
        // The port, the slideshow options a show starts with (also an arriving show whose source may not
        // choose them), and whether shown selections are kept.
        Lazy<SettingsNotifier> settings;
        // This computer as the request presents it; it watches the server.
        Lazy<OwnDeviceNotifier> ownDevice;
        // Tests the selected photos; made when the first show starts.
        Lazy<GalleryAvailability> availability;
        // Keeps the shown selections as recent albums; read from its file when first used.
        Lazy<GalleryLibraryNotifier> library;
        // Brings the window forward when a show arrives, and when a command shows something to see.
        std::shared_ptr<AppWindowActions> windowActions;
    };

    // How long a peer may stay unreachable before its session is given up.
    static constexpr std::chrono::seconds giveUpDelay = SessionHealth::giveUpDelay;

    using EndIncoming = SessionEnder::EndIncoming;
    using EndOutgoing = SessionEnder::EndOutgoing;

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
    void startUnreachableTimer() { health_.startUnreachableTimer(); }
    // Disarms it once every peer is reachable again.
    void cancelUnreachableTimer() { health_.cancelUnreachableTimer(); }
    bool isGiveUpArmed() const { return health_.isGiveUpArmed(); }

    QCoro::Task<> endIncomingSession(EndIncoming how) { return ender_.endIncomingSession(how); }
    QCoro::Task<> endOutgoingSession(EndOutgoing how) { return ender_.endOutgoingSession(how); }
    // The player's end of a local show; the program's exit gives its own reason.
    QCoro::Task<> endLocalSession() { return endLocalSession(SessionStopReason::Display); }
    QCoro::Task<> endLocalSession(SessionStopReason reason) override {
        return ender_.endLocalSession(reason);
    }
    // Stops the session timers; once no session is left also the wake lock, the caches and the session's
    // requests. Every step runs, whatever an earlier one throws.
    QCoro::Task<> releaseSessionResources() { return ender_.releaseSessionResources(); }
    // Ends the outgoing session, telling the display; false while the display may still show it.
    QCoro::Task<bool> endOutgoingSessionOnExit() {
        return ender_.endOutgoingSessionOnExit(SessionStopReason::Source);
    }
    // The same, one run per session: a second call joins the running one. Without a reason it is the
    // source's own end, as the remote control asks for it.
    QCoro::Task<bool> endOutgoingSessionOnce() { return endOutgoingSessionOnce(SessionStopReason::Source); }
    QCoro::Task<bool> endOutgoingSessionOnce(SessionStopReason reason) override {
        return ender_.endOutgoingSessionOnce(reason);
    }

    // GallerySessionEnds: the exit's, the window close's and the system quit's view.
    Sessions sessions() const override;
    QCoro::Task<> endOutgoingSession(bool rescan) override;
    QCoro::Task<> endIncomingSession(bool rescan) override;

    // Traces: "[Gallery] " and the text in the in-app log (`log`) or at INFO on "GallerySession" (`trace`).
    void traceStart(const QString& sessionId, const QString& text) {
        sessionLog_.traceStart(sessionId, text);
    }
    void traceStop(const QString& sessionId, const QString& text) { sessionLog_.traceStop(sessionId, text); }
    // Logs what the session moved, when it moved anything, and starts the counts again.
    void summaryLine() { sessionLog_.summaryLine(); }
    void log(const QString& text) const { sessionLog_.log(text); }
    void trace(const QString& text) const { sessionLog_.trace(text); }

    // RenditionSessionScope: what the rendition layers may keep, asked when they need to know.
    QString memoryScope() const override;
    bool holdsOutgoingSession() const override { return state().outgoing.has_value(); }
    bool holdsAnySession() const override { return state().any(); }

    // Presentation commands (see SessionPresentation): what a command may say, how it moves the show and
    // who hears of it, the autoplay, the shuffle orders, and the display's reports to its source.
    using ApplyCommandFlags = SessionPresentation::ApplyCommandFlags;
    static bool isValidCommand(const Json& command);
    static bool commandNeedsWindow(const Json& command, const PresentationState& presentation);
    // Applies a command to the incoming show, else the local one; publishes the new state, tells the
    // source of it, and starts the autoplay again. A local show ignores commands while it prepares.
    void applyCommand(const Json& command, ApplyCommandFlags flags) {
        presentation_.applyCommand(command, flags);
    }
    void applyCommand(const Json& command) { applyCommand(command, ApplyCommandFlags{}); }
    // The player's own buttons, keys and the autoplay: {"action", "value"} without flags.
    void applyDisplayCommand(const QString& action, const Json& value = nullptr) {
        presentation_.applyDisplayCommand(action, value);
    }
    // A new play order of n items, never the last one made (see ShuffleOrders).
    QList<int> buildShuffleOrder(int n) { return presentation_.buildShuffleOrder(n); }
    // The state shuffled from its first item when `apply` holds and there are at least two items.
    PresentationState initialShuffle(const PresentationState& presentation, int itemCount, bool apply) {
        return presentation_.initialShuffle(presentation, itemCount, apply);
    }
    // Whether the show could be shuffled now: every item of the source's list is loaded (and the source
    // supports it), or the local show is ready; at least two items either way.
    bool canShuffle() const { return presentation_.canShuffle(); }
    bool isShuffleReady() const { return presentation_.isShuffleReady(); }
    // Cancels the autoplay and, while the show plays with all its items known, starts it again with the
    // show's interval.
    void restartAutoplay(const PresentationState& presentation) {
        presentation_.restartAutoplay(presentation);
    }
    // Raised on every change of the play order and every release, so that work for an older order stops.
    int orderGeneration() const { return presentation_.orderGeneration(); }
    // Raised by every run of the display's neighbour prefetch and every change of the play order, so
    // that a prefetch stops once another started or the order it mapped through is gone.
    int neighbourPrefetchGeneration() const { return neighbourPrefetchRuns_ + orderGeneration(); }
    int raiseNeighbourPrefetchGeneration() {
        ++neighbourPrefetchRuns_;
        return neighbourPrefetchGeneration();
    }
    // Publishes whether the source answers; an answer also disarms the give-up once every peer answers.
    void setSourceReachable(bool reachable) { health_.setSourceReachable(reachable); }
    // Sends the show's state to the source; its answer (or its silence) sets the source's reachability.
    QCoro::Task<> reportReceiverState() { return presentation_.reportReceiverState(); }
    // Publishes whether the source may steer the show, and tells the source when it changed.
    QCoro::Task<> setCanSourceControl(bool value) { return presentation_.setCanSourceControl(value); }

    const SessionTrafficCounters& counters() const { return counters_; }
    // The source's rendition lookups since the last summary.
    RenditionCacheCounters renditionCounters() const { return sessionRenditions_.counters(); }
    // The renditions being made or read for a session: each holds what it awaits, the host's answer
    // among it, until it ends.
    int renditionsInFlight() const { return sessionRenditions_.inFlightCount(); }
    const AssetBytesCache& assetBytesCache() const { return assetBytesCache_; }
    // The display's edge for the pictures it asks for.
    int displayEdge() const { return displayEdge_; }

    // The display's side of a session start (see IncomingSessionAcceptance): the request's sender, the
    // acceptance, the item list and the source's health.
    static constexpr std::chrono::seconds healthPollInterval = SessionHealth::healthPollInterval;
    // The favourite whose id is `pairId`, when it is paired: the one a session request comes from.
    std::optional<FavoriteDevice> pairedFavorite(const std::optional<QString>& pairId) const {
        return incoming_.pairedFavorite(pairId);
    }
    // Accepts the session request `body` of `favorite`, which passed the route's checks, from the peer at
    // `peerAddress`: publishes the incoming session, starts what it runs on, and gives the reply. Throws
    // GallerySessionError for a refusal (busy, not allowed, a bad proposal or bad first items), which
    // leaves the state as it was; any failure after the session is published ends it first.
    QCoro::Task<SessionAccept> acceptIncomingSession(FavoriteDevice favorite, Json body, QString peerAddress);
    // The request's first items; throws GallerySessionError "initial-items-invalid".
    static QList<SessionItemRef> validateInitialItems(const Json& body, int itemCount);
    // Pages the rest of the incoming session's item list from its source, one run per session; a page
    // that fails leaves the session with its manifest error until it is resumed.
    QCoro::Task<> fetchManifest() { return incoming_.fetchManifest(); }
    // Clears the manifest error and pages on from where the list stopped.
    QCoro::Task<> resumeManifest() { return incoming_.resumeManifest(); }
    // Polls the source's health every 3 s from now on.
    void startHealthTimer() { health_.startHealthTimer(); }
    QCoro::Task<> pollSourceHealth() { return health_.pollSourceHealth(); }
    bool isPollInFlight() const { return health_.isPollInFlight(); }
    // Starting an outgoing session (see OutgoingSessionStart).
    // How often the source asks its display for the slideshow's state.
    static constexpr std::chrono::seconds statePollInterval = SessionHealth::statePollInterval;
    // How long after a refusal as unpaired the display is offered for pairing again.
    static constexpr std::chrono::seconds pairAgainDelay = OutgoingSessionStart::pairAgainDelay;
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
    bool reportUnavailableItems(SessionStartPage& page, int total, int available) const {
        return SessionAvailabilityCheck::reportUnavailableItems(page, total, available);
    }
    // Makes the display picture of the first item ahead, so that the display's first fetch finds it.
    QCoro::Task<> prepareFirstRendition(GalleryItem item, QString sessionId);
    // Keeps the selection as a recent album of the target when the user keeps shown selections; runs on
    // by itself and traces how it went.
    void recordShownSelection(QList<GalleryItem> items, QString targetName, DeviceType targetType,
                              std::optional<QString> targetFingerprint);
    // Polls the display's state every 3 s from now on, in place of any earlier poll.
    void startStatePollTimer() { health_.startStatePollTimer(); }
    // One poll; a tick while the last poll waits, or without an outgoing session, does nothing.
    QCoro::Task<> pollRemoteState() { return health_.pollRemoteState(); }
    void markRemoteUnreachable() { health_.markRemoteUnreachable(); }

    // The display's fetching of the source's pictures.
    // The incoming session's picture of `assetId` (memory, else the running download, else a new one);
    // none when it cannot be had. The download stops once every caller has given up through `givenUp`.
    QCoro::Task<std::optional<QByteArray>> fetchSessionAsset(QString assetId, GalleryAssetVariant variant,
                                                             int edge = 1920,
                                                             std::shared_ptr<HttpCancellation> givenUp = {});
    // Cancels the display downloads of slides that are not next to the play position `position`.
    void cancelDistantFetches(int position) { assetFetcher_.cancelDistantFetches(position); }
    const DisplayAssetFetcher& assetFetcher() const { return assetFetcher_; }

    // The local slideshow on this computer (see LocalSessionShow).
    // Shows the items in this program's own player: publishes the local session, opens the player and
    // checks the items beside it; completes once the player is closed, and ends the session then if the
    // player left it running. Does nothing for no items or while any session exists.
    QCoro::Task<> startLocalSession(std::shared_ptr<SessionStartPage> page, QList<GalleryItem> items);
    // Keeps the available items of the local session `sessionId` and makes it ready to play, or failed;
    // leaves alone a session that ended or was replaced meanwhile.
    QCoro::Task<> prepareLocalSession(std::shared_ptr<SessionStartPage> page, QString sessionId,
                                      QList<GalleryItem> items, InitialPresentation initial);

    // Remote control from the source (see RemoteCommandQueue): the remote control's presses, the page's
    // own edits before the display confirms them, and the commands' queue to the display.
    QCoro::Task<> remoteCommand(QString action, Json value = nullptr);
    void applyCommandLocally(const QString& action, const Json& value) {
        remoteCommands_.applyCommandLocally(action, value);
    }
    QCoro::Task<> queueRemoteCommand(QString action, Json value, std::optional<int> itemIndex = std::nullopt);
    QCoro::Task<> sendRemoteCommand(QString action, Json value, std::optional<int> itemIndex = std::nullopt);

    // The source's commands on the display: the checks a command passes before the show moves.
    // Applies a command of the source to the incoming show and gives the show's state after it. Throws
    // GallerySessionError: 404 "session-not-found" without the session, or when it ended while the window
    // came forward; 403 "control-show-not-allowed" when the source's favourite may not steer the show
    // (the source is told so first); 400 "invalid-command"; 409 "shuffle-unavailable".
    QCoro::Task<PresentationState> handleRemoteCommand(Json command);
    // Whether the favourite the incoming session's source is may steer the show; false when it is gone.
    bool sourceControlAllowed() const { return presentation_.sourceControlAllowed(); }

private:
    // Every collaborator reads the sessions here and publishes through this.
    std::function<void(GallerySessionState)> publisher();

    Dependencies dependencies_;

    // What the sessions moved, for the SUMMARY line.
    SessionTrafficCounters counters_;
    // The display's edge for the pictures: the last display's on the source, this view's on a display.
    int displayEdge_ = 1920;
    // The running session's requests, cancelled together by its end; none outside a session.
    std::shared_ptr<HttpCancellation> sessionCancelToken_;
    // The memory layer of the source's renditions, which the display's fetched pictures share.
    AssetBytesCache assetBytesCache_;
    RenditionDiskCache renditionDiskCache_;
    SessionRenditions sessionRenditions_;
    GallerySessionLog sessionLog_;
    // Ends before the log does: a fetch or an availability check that finishes after the controller is
    // gone logs nothing.
    Lifetime logLifetime_;
    // What all the parts below reach.
    SessionContext context_;
    // The display's fetching of the source's pictures.
    DisplayAssetFetcher assetFetcher_;
    SessionAvailabilityCheck availabilityCheck_;

    SessionHealth health_;
    SessionPresentation presentation_;
    RemoteCommandQueue remoteCommands_;
    IncomingSessionAcceptance incoming_;
    ShownSelectionRecorder shownSelections_;
    OutgoingSessionStart outgoing_;
    LocalSessionShow local_;
    SessionEnder ender_;
    // The display's neighbour prefetches started so far.
    int neighbourPrefetchRuns_ = 0;
    // The served pictures' way to tell that the controller is gone when they are made.
    Lifetime lifetime_;
};
