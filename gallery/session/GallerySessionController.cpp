/*
 * Holds the state of the outgoing, incoming and local gallery sessions and joins the parts that
 * run them. Each part gets a copy of one shared context, reads the current state through it and
 * publishes a new one through setState; parts that need one another are joined by pointers or
 * small callbacks. Most public methods only pass their arguments on to the part that does the
 * work. Handled here are the checks of session id and token, the pages of items, the serving of
 * renditions, and the merging of a display's report into the outgoing session.
 */
#include "gallery/session/GallerySessionController.h"

#include "core/netlog/NetworkLogNotifier.h"
#include "core/window/AppWindowActions.h"
#include "gallery/session/ByteSizeText.h"
#include "gallery/session/PresentationCommand.h"
#include "gallery/session/ReceiverReport.h"
#include "gallery/session/SessionBearer.h"
#include "gallery/session/SessionLogText.h"
#include "gallery/session/SessionPages.h"
#include "gallery/session/SessionRequest.h"
#include "gallery/session/WakeLock.h"

#include <algorithm>

namespace {

// An offset or limit outside these bounds is pulled to the nearest one instead of being refused.
// Together they also keep the end of a page at 1,000,500 or below, so adding the two cannot
// overflow.
constexpr int maxItemsOffset = 1'000'000;
constexpr int maxItemsLimit = 500;

} // namespace

// C++ builds members in the order the class declares them, not in the order of this list. Taking
// the address of a later member is fine, but whatever is copied or called here must already exist:
// context_ has to be declared before the parts that copy it, and logLifetime_ before the lambdas
// that take its guard. Some callbacks reach members that come later, such as incoming_ and ender_,
// so no part may call them while it is being constructed.
GallerySessionController::GallerySessionController(Dependencies dependencies, QObject* parent)
    : StateNotifier(GallerySessionState{}, parent)
    , dependencies_(std::move(dependencies))
    , renditionDiskCache_(RenditionDiskCache::Dependencies{dependencies_.clock.get()},
                          dependencies_.cacheLocation)
    , sessionRenditions_(SessionRenditions::Dependencies{
          .memory = &assetBytesCache_,
          .disk = &renditionDiskCache_,
          .renditions = dependencies_.renditions.get(),
          .access = dependencies_.access.get(),
          .photoLibrary = dependencies_.photoLibrary.get(),
          .scope = this,
      })
    , sessionLog_(GallerySessionLog::Dependencies{
          .networkLog = dependencies_.networkLog.get(),
          .counters = &counters_,
          .renditions = &sessionRenditions_,
      })
    , context_{
          .sessions = this,
          .publish = publisher(),
          .log = &sessionLog_,
          .clock = dependencies_.clock.get(),
          .clients = dependencies_.clients,
          .fingerprints = dependencies_.fingerprints.get(),
          .cancellation = &sessionCancelToken_,
          .displayEdge = &displayEdge_,
          .pages = dependencies_.pages.get(),
          .wakeLock = dependencies_.wakeLock.get(),
      }
    , assetFetcher_(DisplayAssetFetcher::Dependencies{
          .context = context_,
          .memory = &assetBytesCache_,
          .counters = &counters_,
          .receiveLog =
              [this, alive = logLifetime_.guard()](const QString& text) {
                  // The guard is captured by value and tested first, because `this` and
                  // sessionLog_ may be touched only while it says alive.
                  if (alive.alive())
                      sessionLog_.log(text);
              },
      })
    , availabilityCheck_(SessionAvailabilityCheck::Dependencies{
          .availability = dependencies_.availability,
          .access = dependencies_.access,
          .clock = dependencies_.clock,
          .trace =
              [this, alive = logLifetime_.guard()](const QString& text) {
                  // The same guard as for the fetcher's log: an availability check may still be
                  // running when the log goes.
                  if (alive.alive())
                      sessionLog_.trace(text);
              },
      })
    , health_(SessionHealth::Dependencies{
          .context = context_,
          .applyReceiverState = [this](const Json& report) { applyReceiverState(report); },
          .resumeManifest = [this] { return incoming_.resumeManifest(); },
          .giveUpOutgoing =
              [this] {
                  // The display is not told of this end, and the reason GaveUp keeps it apart from
                  // an end the user asked for.
                  return ender_.endOutgoingSession(
                      EndOutgoing{.notifyDisplay = false, .reason = SessionStopReason::GaveUp});
              },
          .giveUpIncoming =
              [this] {
                  // Mirrors the outgoing case: the source is not told, but this device also goes
                  // back to its first page.
                  return ender_.endIncomingSession(EndIncoming{
                      .notifySource = false, .returnToFirstPage = true, .reason = SessionStopReason::GaveUp});
              },
      })
    , presentation_(SessionPresentation::Dependencies{
          .context = context_,
          .favorites = dependencies_.favorites,
          .windowActions = dependencies_.windowActions.get(),
          .fetcher = &assetFetcher_,
          .health = &health_,
      })
    , remoteCommands_(RemoteCommandQueue::Dependencies{
          .context = context_,
          .applyReceiverState = [this](const Json& reply) { applyReceiverState(reply); },
          .loseDisplay =
              [this] {
                  // Both steps are undone by applyReceiverState: the next report taken from the
                  // display marks it reachable again and cancels the timer.
                  health_.markRemoteUnreachable();
                  health_.startUnreachableTimer();
              },
      })
    , incoming_(IncomingSessionAcceptance::Dependencies{
          .context = context_,
          .favorites = dependencies_.favorites,
          .settings = dependencies_.settings,
          .windowActions = dependencies_.windowActions.get(),
          .presentation = &presentation_,
          .health = &health_,
          .fetcher = &assetFetcher_,
          .endSession = [this](EndIncoming how) { return ender_.endIncomingSession(how); },
      })
    , shownSelections_(ShownSelectionRecorder::Dependencies{
          .settings = dependencies_.settings,
          .library = dependencies_.library,
          .log = &sessionLog_,
          .clock = dependencies_.clock.get(),
      })
    , outgoing_(OutgoingSessionStart::Dependencies{
          .context = context_,
          .favorites = dependencies_.favorites,
          .pairing = dependencies_.pairing,
          .registry = dependencies_.registry,
          .settings = dependencies_.settings,
          .ownDevice = dependencies_.ownDevice,
          .renditions = &sessionRenditions_,
          .availability = &availabilityCheck_,
          .recorder = &shownSelections_,
          .health = &health_,
          .endSession = [this](EndOutgoing how) { return ender_.endOutgoingSession(how); },
      })
    , local_(LocalSessionShow::Dependencies{
          .context = context_,
          .settings = dependencies_.settings,
          .ownDevice = dependencies_.ownDevice,
          .availability = &availabilityCheck_,
          .recorder = &shownSelections_,
          .presentation = &presentation_,
          .endSession = [this] { return ender_.endLocalSession(SessionStopReason::Display); },
      })
    , ender_(SessionEnder::Dependencies{
          .context = context_,
          .scan = dependencies_.scan,
          .health = &health_,
          .presentation = &presentation_,
          .incoming = &incoming_,
          .remoteCommands = &remoteCommands_,
          .fetcher = &assetFetcher_,
          .memory = &assetBytesCache_,
      }) {}

// Members are destroyed in reverse order of declaration, so a part may still use what was declared
// before it while it goes. Work that outlives the controller has to rely on the lifetime guards
// instead.
GallerySessionController::~GallerySessionController() = default;

// The state handed in replaces the whole current one. A caller therefore derives it from the
// present state, as applyReceiverState does with withOutgoing; one built from an older copy would
// undo what another part published in between.
std::function<void(GallerySessionState)> GallerySessionController::publisher() {
    return [this](GallerySessionState next) { setState(std::move(next)); };
}

// True only when an outgoing session runs and both its id and its token match. Without a session
// the token is not looked at.
bool GallerySessionController::isOutgoingRequest(const QString& sessionId,
                                                 const std::optional<QString>& token) const {
    const std::optional<OutgoingGallerySession>& outgoing = state().outgoing;
    return outgoing && outgoing->sessionId == sessionId && sessionTokenMatches(outgoing->token, token);
}

// The counterpart for the incoming role, checked against that session's own token, so the
// credentials of one role are not measured against the other.
bool GallerySessionController::isIncomingRequest(const QString& sessionId,
                                                 const std::optional<QString>& token) const {
    const std::optional<IncomingGallerySession>& incoming = state().incoming;
    return incoming && incoming->sessionId == sessionId && sessionTokenMatches(incoming->token, token);
}

// Lists the ids of one page of the outgoing session's assets, in their stored order. With 1,000
// assets, offset 990 and limit 500 give the last 10; an offset past the end, or no outgoing
// session, gives an empty list.
QList<SessionItemRef> GallerySessionController::itemsPage(int offset, int limit) const {
    QList<SessionItemRef> refs;
    const std::optional<OutgoingGallerySession>& outgoing = state().outgoing;
    if (!outgoing)
        return refs;
    // Clamped while still signed: a negative offset cast straight to size_t would become a huge
    // index. An offset of -5 with a limit of 0 thus reads as 0 and 1, and yields the first item.
    const auto first = static_cast<std::size_t>(std::clamp(offset, 0, maxItemsOffset));
    const auto count = static_cast<std::size_t>(std::clamp(limit, 1, maxItemsLimit));
    for (std::size_t index = first; index < outgoing->assets.size() && index < first + count; ++index)
        refs.append(SessionItemRef{outgoing->assets[index].first});
    return refs;
}

// Gives the display a rendition of the item behind `opaqueId`. None comes back without an outgoing
// session, for an id the session does not hold, and when the rendition cannot be made. Only ids of
// the running session are looked up, so an id cannot reach other items of the library.
QCoro::Task<std::optional<QByteArray>>
GallerySessionController::serveAsset(QString opaqueId, GalleryAssetVariant variant, int edge) {
    const std::optional<OutgoingGallerySession>& outgoing = state().outgoing;
    const GalleryItem* found = outgoing ? outgoing->assetFor(opaqueId) : nullptr;
    if (!found)
        co_return std::nullopt;
    // Copied because `found` points into the session state, which may be replaced while the
    // coroutine is suspended below.
    const GalleryItem item = *found;
    // Taken before the await, since afterwards `this` may be gone and could not be asked for a
    // guard.
    const Lifetime::Guard controller = lifetime_.guard();
    QCoro::Task<std::optional<QByteArray>> making = sessionRenditions_.renditionFor(item, variant, edge);
    std::optional<QByteArray> bytes = co_await std::move(making);
    if (!bytes)
        co_return std::nullopt;
    // The bytes belong to this coroutine and are still good, but the counters and the log went
    // with the controller, so no member may be touched from here on.
    if (!controller.alive())
        co_return bytes;
    // Counted once the rendition is ready to be handed back; requests that yield none do not
    // count.
    counters_.sentCount += 1;
    counters_.sentBytes += bytes->size();
    log(QStringLiteral("SEND ") + galleryAssetVariantName(variant) + QLatin1Char('@') +
        QString::number(edge) + QLatin1Char(' ') + formatByteSize(bytes->size()) + QStringLiteral(" \"") +
        singleLineLogText(item) + QLatin1Char('"'));
    co_return bytes;
}

// Takes over what the display reports about its presentation, whether it came with a health check
// or as the reply to a remote command. Contact is recorded first and the content judged
// afterwards, so even a report that is then dropped as outdated keeps the session from being given
// up.
void GallerySessionController::applyReceiverState(const Json& report) {
    const std::optional<OutgoingGallerySession>& held = state().outgoing;
    if (!held)
        return;
    // Read whole before anything changes, so a malformed report is refused without effect.
    const ReceiverReport received = ReceiverReport::fromJson(report, static_cast<int>(held->items.size()),
                                                             held->canSourceControl, held->shuffleReady);
    const PresentationState& read = received.state;
    const bool canSourceControl = received.canSourceControl;
    const bool shuffleReady = received.shuffleReady;

    // The display answered, whatever its report says: it is reachable, and the give-up is off.
    if (!held->remoteReachable) {
        // The session is changed on a copy and published, because `held` refers to the state that
        // setState replaces.
        OutgoingGallerySession reachable = *held;
        reachable.remoteReachable = true;
        setState(state().withOutgoing(std::move(reachable)));
    }
    health_.cancelUnreachableTimer();

    // Read again, as the step above may have published a new state, and copied so that it stays
    // valid through the setState at the end.
    const OutgoingGallerySession current = *state().outgoing;
    // A session without shuffle support has no use for a shuffled state, so the report is dropped
    // whole.
    if (read.shuffle && !current.supportsShuffle)
        return;
    // Reports can overtake one another. With revision 7 held, a report of revision 6 is dropped,
    // while another of revision 7 goes on, since the two flags compared below can change without a
    // new revision.
    if (read.revision < current.state.revision)
        return;
    // Nothing new, so nothing is published and listeners are not woken for an identical state.
    if (PresentationState::sameAs(read, current.state) && canSourceControl == current.canSourceControl &&
        shuffleReady == current.shuffleReady)
        return;
    // A position still waiting to be sent was chosen in the old play order and could mean a
    // different slide in the new one.
    if (read.orderRevision != current.state.orderRevision)
        remoteCommands_.forgetPendingPosition();
    // Just these three fields come from the report; the session's id, token, items and device stay
    // as they were.
    OutgoingGallerySession next = current;
    next.state = read;
    next.canSourceControl = canSourceControl;
    next.shuffleReady = shuffleReady;
    setState(state().withOutgoing(std::move(next)));
}

// A device that is both display and source appears once, and a local session adds none because it
// has no peer.
QSet<QString> GallerySessionController::sessionPeerFingerprints() const {
    QSet<QString> peers;
    if (state().outgoing)
        peers.insert(state().outgoing->device.fingerprint);
    if (state().incoming)
        peers.insert(state().incoming->source.fingerprint);
    return peers;
}

// A local session takes precedence over an outgoing one, and an incoming session has no influence.
// The fixed text serves as the scope while neither of the two runs.
QString GallerySessionController::memoryScope() const {
    if (state().local)
        return state().local->sessionId;
    if (state().outgoing)
        return state().outgoing->sessionId;
    return QStringLiteral("library-preview");
}

// The roles are reported independently of one another, so several can be set at once. The outgoing
// one is told by its display's alias, which stays at its default without such a session.
GallerySessionEnds::Sessions GallerySessionController::sessions() const {
    Sessions running;
    if (state().outgoing)
        running.outgoingDisplayAlias = state().outgoing->device.alias;
    running.incoming = state().incoming.has_value();
    running.local = state().local.has_value();
    return running;
}

// Only the program's quit ends the roles without the quick scan that follows an end.
QCoro::Task<> GallerySessionController::endOutgoingSession(bool rescan) {
    // The flag also chooses the reason: true means that this device, as the source, ended the
    // session, false that the program quits. Whether the display is told is left to the default of
    // EndOutgoing, unlike in the give-up callback above.
    return ender_.endOutgoingSession(EndOutgoing{
        .rescan = rescan, .reason = rescan ? SessionStopReason::Source : SessionStopReason::Quit});
}

QCoro::Task<> GallerySessionController::endIncomingSession(bool rescan) {
    // Here a true flag gives the reason Display, as this device is the showing side of an incoming
    // session.
    return ender_.endIncomingSession(EndIncoming{
        .rescan = rescan, .reason = rescan ? SessionStopReason::Display : SessionStopReason::Quit});
}

bool GallerySessionController::isValidCommand(const Json& command) {
    return PresentationCommand::isValid(command);
}

// Judged against the presentation passed in, not against the state held here, so the caller has to
// supply the current one.
bool GallerySessionController::commandNeedsWindow(const Json& command,
                                                  const PresentationState& presentation) {
    return PresentationCommand::needsWindow(command, presentation);
}

// Like the task methods that follow, this is a plain function returning the part's own task, not a
// coroutine. The arguments are taken by value and moved on, so that the work does not depend on
// the caller's variables after its first suspension.
QCoro::Task<SessionAccept> GallerySessionController::acceptIncomingSession(FavoriteDevice favorite, Json body,
                                                                           QString peerAddress) {
    return incoming_.acceptIncomingSession(std::move(favorite), std::move(body), std::move(peerAddress));
}

QList<SessionItemRef> GallerySessionController::validateInitialItems(const Json& body, int itemCount) {
    return SessionRequest::initialItemsOf(body, itemCount);
}

QCoro::Task<> GallerySessionController::startOutgoingSession(std::shared_ptr<SessionStartPage> page,
                                                             QList<GalleryItem> selection,
                                                             Device tappedDevice) {
    return outgoing_.startOutgoingSession(std::move(page), std::move(selection), std::move(tappedDevice));
}

// `device` and `tappedDevice` have the same type and stand side by side, so the compiler would not
// notice them being swapped.
QCoro::Task<> GallerySessionController::prepareRemoteSession(std::shared_ptr<SessionStartPage> page,
                                                             FavoriteDevice favorite, QString sessionId,
                                                             InitialPresentation initial,
                                                             QList<GalleryItem> selection, Device device,
                                                             Device tappedDevice) {
    return outgoing_.prepareRemoteSession(std::move(page), std::move(favorite), std::move(sessionId), initial,
                                          std::move(selection), std::move(device), std::move(tappedDevice));
}

// Runs on the same check that outgoing_ and local_ use when they start a session.
QCoro::Task<QList<GalleryItem>>
GallerySessionController::checkAvailability(QList<GalleryItem> items,
                                            SessionAvailabilityCheck::Progress onProgress) const {
    return availabilityCheck_.run(std::move(items), std::move(onProgress));
}

// outgoing_ works with the same sessionRenditions_ as serveAsset, so both go through the same
// memory and disk caches.
QCoro::Task<> GallerySessionController::prepareFirstRendition(GalleryItem item, QString sessionId) {
    return outgoing_.prepareFirstRendition(std::move(item), std::move(sessionId));
}

// outgoing_ and local_ hold this recorder themselves; this is the way in for callers outside them.
void GallerySessionController::recordShownSelection(QList<GalleryItem> items, QString targetName,
                                                    DeviceType targetType,
                                                    std::optional<QString> targetFingerprint) {
    shownSelections_.recordShownSelection(std::move(items), std::move(targetName), targetType,
                                          std::move(targetFingerprint));
}

// The opposite direction of serveAsset: pictures of the incoming session, fetched from its source.
// Both directions keep their bytes in assetBytesCache_, so they share its limits.
QCoro::Task<std::optional<QByteArray>>
GallerySessionController::fetchSessionAsset(QString assetId, GalleryAssetVariant variant, int edge,
                                            std::shared_ptr<HttpCancellation> givenUp) {
    return assetFetcher_.fetchSessionAsset(std::move(assetId), variant, edge, std::move(givenUp));
}

// Acts on the one presentation_ that incoming_ and local_ are also given.
QCoro::Task<PresentationState> GallerySessionController::handleRemoteCommand(Json command) {
    return presentation_.handleRemoteCommand(std::move(command));
}

QCoro::Task<> GallerySessionController::startLocalSession(std::shared_ptr<SessionStartPage> page,
                                                          QList<GalleryItem> items) {
    return local_.startLocalSession(std::move(page), std::move(items));
}

QCoro::Task<> GallerySessionController::prepareLocalSession(std::shared_ptr<SessionStartPage> page,
                                                            QString sessionId, QList<GalleryItem> items,
                                                            InitialPresentation initial) {
    return local_.prepareLocalSession(std::move(page), std::move(sessionId), std::move(items), initial);
}

// The short form without an item index. All three remote methods go to the same queue, whose
// replies return through applyReceiverState and which reports a lost display through loseDisplay.
QCoro::Task<> GallerySessionController::remoteCommand(QString action, Json value) {
    return remoteCommands_.remoteCommand(std::move(action), std::move(value));
}

QCoro::Task<> GallerySessionController::queueRemoteCommand(QString action, Json value,
                                                           std::optional<int> itemIndex) {
    return remoteCommands_.queueRemoteCommand(std::move(action), std::move(value), itemIndex);
}

QCoro::Task<> GallerySessionController::sendRemoteCommand(QString action, Json value,
                                                          std::optional<int> itemIndex) {
    return remoteCommands_.sendRemoteCommand(std::move(action), std::move(value), itemIndex);
}
