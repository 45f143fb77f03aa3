#include "gallery/session/GallerySessionController.h"

#include "core/async/ClockTimer.h"
#include "core/async/EventBoundary.h"
#include "core/async/SingleFlight.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "core/platform/Platform.h"
#include "core/settings/SettingsNotifier.h"
#include "core/window/AppWindowActions.h"
#include "gallery/library/GalleryLibraryNotifier.h"
#include "gallery/session/ByteSizeText.h"
#include "gallery/session/GallerySessionError.h"
#include "gallery/session/IncomingSessionStart.h"
#include "gallery/session/ManifestRefs.h"
#include "gallery/session/PresentationCommand.h"
#include "gallery/session/PresentationTransition.h"
#include "gallery/session/RemoteStartFailure.h"
#include "gallery/session/SessionAccept.h"
#include "gallery/session/SessionBearer.h"
#include "gallery/session/SessionDisplayDevice.h"
#include "gallery/session/SessionIdentifiers.h"
#include "gallery/session/SessionLogText.h"
#include "gallery/session/SessionPages.h"
#include "gallery/session/SessionRequest.h"
#include "gallery/session/SessionStartPage.h"
#include "gallery/session/SourceSessionRequest.h"
#include "gallery/session/WakeLock.h"
#include "i18n/CurrentTexts.h"
#include "i18n/DeviceTypeNames.h"
#include "network/clients/ApiClient.h"
#include "network/clients/ApiClients.h"
#include "network/clients/ApiUrls.h"
#include "network/clients/HttpStatusError.h"
#include "network/favorites/FavoriteDevicesNotifier.h"
#include "network/pairing/PairingService.h"
#include "network/records/OwnDeviceNotifier.h"
#include "network/registry/NearbyDevicesNotifier.h"
#include "network/scan/ScanService.h"
#include "network/tls/HttpCancellation.h"
#include "network/tls/HttpClientError.h"

#include <QSet>
#include <QStringList>
#include <QUrlQuery>
#include <algorithm>

namespace {

constexpr int maxItemsOffset = 1'000'000;
constexpr int maxItemsLimit = 500;

// The alias comes from the peer: kept to one line of the log.
QString quotedAlias(const Device& device) {
    return QLatin1Char('"') + singleLineLogText(device.alias) + QLatin1Char('"');
}

QString sessionEndPath(const QString& sessionId) {
    return QStringLiteral("/gallery/session/") + sessionId;
}

HttpRequest endRequest(EndpointFingerprintCache& fingerprints, const Device& peer, const QString& sessionId,
                       const QString& token) {
    return HttpRequest::create("DELETE", sessionApiUrl(fingerprints, peer, sessionEndPath(sessionId)),
                               PeerPin::expect(peer.fingerprint))
        .withHeader("authorization", QByteArrayLiteral("Bearer ") + token.toUtf8());
}

// The flag of a report: its boolean, or the held value when absent or null.
bool reportFlag(const Json& report, const char* key, bool held) {
    const auto found = report.find(key);
    if (found == report.end() || found->is_null())
        return held;
    if (!found->is_boolean())
        throw JsonFormatError(std::string("Expected a boolean for \"") + key + "\"");
    return found->get<bool>();
}

} // namespace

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
    , availabilityCheck_(SessionAvailabilityCheck::Dependencies{
          .availability = dependencies_.availability,
          .access = dependencies_.access,
          .clock = dependencies_.clock,
          .trace = [this](const QString& text) { trace(text); },
      }) {}

GallerySessionController::~GallerySessionController() = default;

bool GallerySessionController::isOutgoingRequest(const QString& sessionId,
                                                 const std::optional<QString>& token) const {
    const std::optional<OutgoingGallerySession>& outgoing = state().outgoing;
    return outgoing && outgoing->sessionId == sessionId && sessionTokenMatches(outgoing->token, token);
}

bool GallerySessionController::isIncomingRequest(const QString& sessionId,
                                                 const std::optional<QString>& token) const {
    const std::optional<IncomingGallerySession>& incoming = state().incoming;
    return incoming && incoming->sessionId == sessionId && sessionTokenMatches(incoming->token, token);
}

QList<SessionItemRef> GallerySessionController::itemsPage(int offset, int limit) const {
    QList<SessionItemRef> refs;
    const std::optional<OutgoingGallerySession>& outgoing = state().outgoing;
    if (!outgoing)
        return refs;
    const auto first = static_cast<std::size_t>(std::clamp(offset, 0, maxItemsOffset));
    const auto count = static_cast<std::size_t>(std::clamp(limit, 1, maxItemsLimit));
    for (std::size_t index = first; index < outgoing->assets.size() && index < first + count; ++index)
        refs.append(SessionItemRef{outgoing->assets[index].first});
    return refs;
}

QCoro::Task<std::optional<QByteArray>>
GallerySessionController::serveAsset(QString opaqueId, GalleryAssetVariant variant, int edge) {
    const std::optional<OutgoingGallerySession>& outgoing = state().outgoing;
    const GalleryItem* found = outgoing ? outgoing->assetFor(opaqueId) : nullptr;
    if (!found)
        co_return std::nullopt;
    const GalleryItem item = *found;
    QCoro::Task<std::optional<QByteArray>> making = sessionRenditions_.renditionFor(item, variant, edge);
    std::optional<QByteArray> bytes = co_await std::move(making);
    if (!bytes)
        co_return std::nullopt;
    counters_.sentCount += 1;
    counters_.sentBytes += bytes->size();
    log(QStringLiteral("SEND ") + galleryAssetVariantName(variant) + QLatin1Char('@') +
        QString::number(edge) + QLatin1Char(' ') + formatByteSize(bytes->size()) + QStringLiteral(" \"") +
        singleLineLogText(item) + QLatin1Char('"'));
    co_return bytes;
}

void GallerySessionController::applyReceiverState(const Json& report) {
    const std::optional<OutgoingGallerySession>& held = state().outgoing;
    if (!held)
        return;
    if (!report.is_object())
        throw JsonFormatError("Expected an object for the receiver state");
    const Json* stateObject = &report;
    if (const auto found = report.find("state"); found != report.end() && !found->is_null()) {
        if (!found->is_object())
            throw JsonFormatError("Expected an object for \"state\"");
        stateObject = &*found;
    }
    // Read whole before anything changes, so a malformed report is refused without effect.
    const PresentationState read =
        PresentationState::fromJson(*stateObject, static_cast<int>(held->items.size()));
    const bool canSourceControl = reportFlag(report, "canSourceControl", held->canSourceControl);
    const bool shuffleReady = reportFlag(report, "shuffleReady", held->shuffleReady);

    // The display answered, whatever its report says: it is reachable, and the give-up is off.
    if (!held->remoteReachable) {
        OutgoingGallerySession reachable = *held;
        reachable.remoteReachable = true;
        setState(state().withOutgoing(std::move(reachable)));
    }
    cancelUnreachableTimer();

    const OutgoingGallerySession current = *state().outgoing;
    if (read.shuffle && !current.supportsShuffle)
        return;
    if (read.revision < current.state.revision)
        return;
    if (PresentationState::sameAs(read, current.state) && canSourceControl == current.canSourceControl &&
        shuffleReady == current.shuffleReady)
        return;
    if (read.orderRevision != current.state.orderRevision)
        pendingRemoteIndex_.reset();
    OutgoingGallerySession next = current;
    next.state = read;
    next.canSourceControl = canSourceControl;
    next.shuffleReady = shuffleReady;
    setState(state().withOutgoing(std::move(next)));
}

QSet<QString> GallerySessionController::sessionPeerFingerprints() const {
    QSet<QString> peers;
    if (state().outgoing)
        peers.insert(state().outgoing->device.fingerprint);
    if (state().incoming)
        peers.insert(state().incoming->source.fingerprint);
    return peers;
}

void GallerySessionController::startUnreachableTimer() {
    const bool outgoingLost = state().outgoing && !state().outgoing->remoteReachable;
    const bool incomingLost = state().incoming && !state().incoming->sourceReachable;
    if (!outgoingLost && !incomingLost)
        return;
    if (giveUpTimer_)
        return;
    giveUpTimer_ = dependencies_.clock->createTimer();
    connect(giveUpTimer_.get(), &ClockTimer::timeout, this, &GallerySessionController::giveUp);
    giveUpTimer_->start(giveUpDelay);
}

void GallerySessionController::cancelUnreachableTimer() {
    const bool outgoingReachable = !state().outgoing || state().outgoing->remoteReachable;
    const bool incomingReachable = !state().incoming || state().incoming->sourceReachable;
    if (outgoingReachable && incomingReachable)
        giveUpTimer_.reset();
}

bool GallerySessionController::isGiveUpArmed() const {
    return giveUpTimer_ && giveUpTimer_->isActive();
}

void GallerySessionController::giveUp() {
    // The timer's own signal is running: it goes once the event loop is back.
    if (giveUpTimer_)
        giveUpTimer_.release()->deleteLater();
    if (state().outgoing && !state().outgoing->remoteReachable)
        runGuarded(endOutgoingSession(EndOutgoing{.notifyDisplay = false}), logger_,
                   QStringLiteral("Failed to give up the unreachable display"));
    if (state().incoming && !state().incoming->sourceReachable)
        runGuarded(endIncomingSession(EndIncoming{.notifySource = false, .returnToFirstPage = true}), logger_,
                   QStringLiteral("Failed to give up the unreachable source"));
}

QCoro::Task<> GallerySessionController::endIncomingSession(EndIncoming how) {
    if (!state().incoming)
        co_return;
    const IncomingGallerySession ended = *state().incoming;
    traceStop(ended.sessionId, QStringLiteral("incoming device=") + quotedAlias(ended.source));
    setState(state().withIncoming(std::nullopt));
    if (how.returnToFirstPage && dependencies_.pages)
        dependencies_.pages->returnToFirstPage();
    QCoro::Task<> releasing = releaseSessionResources();
    co_await std::move(releasing);
    if (how.notifySource) {
        QCoro::Task<> telling = notifyPeerOfEnd(ended.source, ended.sessionId, ended.token);
        co_await std::move(telling);
    }
    if (how.rescan)
        rescan();
}

QCoro::Task<> GallerySessionController::endOutgoingSession(EndOutgoing how) {
    if (!state().outgoing)
        co_return;
    const OutgoingGallerySession ended = *state().outgoing;
    traceStop(ended.sessionId, QStringLiteral("outgoing device=") + quotedAlias(ended.device));
    setState(state().withOutgoing(std::nullopt));
    QCoro::Task<> releasing = releaseSessionResources();
    co_await std::move(releasing);
    if (how.notifyDisplay) {
        QCoro::Task<> telling = notifyPeerOfEnd(ended.device, ended.sessionId, ended.token);
        co_await std::move(telling);
    }
    if (how.rescan)
        rescan();
}

QCoro::Task<> GallerySessionController::endLocalSession() {
    if (!state().local)
        co_return;
    traceStop(state().local->sessionId, QStringLiteral("local"));
    setState(state().withLocal(std::nullopt));
    QCoro::Task<> releasing = releaseSessionResources();
    co_await std::move(releasing);
}

QCoro::Task<> GallerySessionController::releaseSessionResources() {
    autoplayTimer_.reset();
    pollTimer_.reset();
    pollInFlight_ = false;
    giveUpTimer_.reset();
    if (state().any())
        co_return;
    shuffleOrders_.forget();
    pendingShuffle_ = false;
    summaryLine();
    if (const std::shared_ptr<HttpCancellation> cancellation = std::exchange(sessionCancelToken_, nullptr))
        cancellation->cancel(QStringLiteral("Gallery session ended"));
    try {
        QCoro::Task<> turningOff = dependencies_.wakeLock->turnOff();
        co_await std::move(turningOff);
    } catch (...) {
        logger_.warning(QStringLiteral("Could not turn the wake lock off"), describeCurrentException());
    }
    assetFetcher_.cancelAll(QStringLiteral("Gallery session ended"));
    assetBytesCache_.clear();
    ++orderGeneration_;
    manifestSessionId_.reset();
    pendingRemoteIndex_.reset();
    pendingRemoteCommands_ = 0;
}

QCoro::Task<bool> GallerySessionController::endOutgoingSessionOnExit() {
    if (!state().outgoing)
        co_return true;
    const OutgoingGallerySession session = *state().outgoing;
    if (!session.isEstablished()) {
        QCoro::Task<> ending = endOutgoingSession(EndOutgoing{});
        co_await std::move(ending);
        co_return true;
    }
    try {
        const HttpRequest request =
            endRequest(*dependencies_.fingerprints, session.device, session.sessionId, session.token);
        QCoro::Task<HttpResponse> sending = dependencies_.clients.get()->sessionClient->send(request);
        co_await std::move(sending);
    } catch (const HttpStatusError& error) {
        // 401 and 404: the display no longer has the session, so there is nothing left to tell it.
        if (error.status() != 401 && error.status() != 404)
            co_return !outgoingIs(session.sessionId);
    } catch (...) {
        co_return !outgoingIs(session.sessionId);
    }
    if (outgoingIs(session.sessionId)) {
        QCoro::Task<> ending = endOutgoingSession(EndOutgoing{.notifyDisplay = false});
        co_await std::move(ending);
    }
    co_return true;
}

QCoro::Task<bool> GallerySessionController::endOutgoingSessionOnce() {
    if (!state().outgoing)
        co_return true;
    const QString sessionId = state().outgoing->sessionId;
    if (!pendingEnd_ || pendingEndSessionId_ != sessionId) {
        pendingEnd_ = std::make_shared<SingleFlight<bool>>();
        pendingEndSessionId_ = sessionId;
    }
    const std::shared_ptr<SingleFlight<bool>> flight = pendingEnd_;
    QCoro::Task<bool> ending =
        flight->run([this, sessionId] { return endOutgoingSessionGuarded(sessionId); });
    const bool ended = co_await std::move(ending);
    if (pendingEnd_ == flight && !flight->isRunning()) {
        pendingEnd_.reset();
        pendingEndSessionId_.reset();
    }
    co_return ended;
}

QCoro::Task<bool> GallerySessionController::endOutgoingSessionGuarded(QString sessionId) {
    try {
        QCoro::Task<bool> ending = endOutgoingSessionOnExit();
        co_return co_await std::move(ending);
    } catch (...) {
        logger_.warning(QStringLiteral("Failed to end outgoing show"), describeCurrentException());
        co_return !outgoingIs(sessionId);
    }
}

QString GallerySessionController::memoryScope() const {
    if (state().local)
        return state().local->sessionId;
    if (state().outgoing)
        return state().outgoing->sessionId;
    return QStringLiteral("library-preview");
}

GallerySessionEnds::Sessions GallerySessionController::sessions() const {
    Sessions running;
    if (state().outgoing)
        running.outgoingDisplayAlias = state().outgoing->device.alias;
    running.incoming = state().incoming.has_value();
    running.local = state().local.has_value();
    return running;
}

QCoro::Task<> GallerySessionController::endOutgoingSession(bool rescan) {
    return endOutgoingSession(EndOutgoing{.rescan = rescan});
}

QCoro::Task<> GallerySessionController::endIncomingSession(bool rescan) {
    return endIncomingSession(EndIncoming{.rescan = rescan});
}

void GallerySessionController::traceStart(const QString& sessionId, const QString& text) {
    tracedSessionIds_.insert(sessionId);
    log(QStringLiteral("START ") + text);
}

void GallerySessionController::traceStop(const QString& sessionId, const QString& text) {
    if (!tracedSessionIds_.remove(sessionId))
        return;
    log(QStringLiteral("STOP ") + text);
}

void GallerySessionController::summaryLine() {
    QStringList parts;
    if (counters_.sentCount > 0)
        parts
            << QStringLiteral("sent=%1/%2").arg(counters_.sentCount).arg(formatByteSize(counters_.sentBytes));
    if (counters_.receivedCount > 0)
        parts << QStringLiteral("received=%1/%2")
                     .arg(counters_.receivedCount)
                     .arg(formatByteSize(counters_.receivedBytes));
    const RenditionCacheCounters source = sessionRenditions_.counters();
    const int sourceLookups = source.memoryHits + source.memoryMisses;
    if (sourceLookups > 0) {
        parts << QStringLiteral("source-cache=%1/%2 memory hits").arg(source.memoryHits).arg(sourceLookups);
        const int diskLookups = source.diskHits + source.diskMisses;
        if (diskLookups > 0)
            parts << QStringLiteral("disk-cache=%1/%2 hits").arg(source.diskHits).arg(diskLookups);
    }
    const int displayLookups = counters_.displayMemoryHits + counters_.displayMemoryMisses;
    if (displayLookups > 0)
        parts << QStringLiteral("receiver-cache=%1/%2 memory hits")
                     .arg(counters_.displayMemoryHits)
                     .arg(displayLookups);
    if (!parts.isEmpty())
        log(QStringLiteral("SUMMARY ") + parts.join(QStringLiteral(", ")));
    counters_ = SessionTrafficCounters{};
    sessionRenditions_.resetCounters();
}

void GallerySessionController::log(const QString& text) const {
    dependencies_.networkLog->addLog(QStringLiteral("[Gallery] ") + text);
}

void GallerySessionController::trace(const QString& text) const {
    logger_.info(QStringLiteral("[Gallery] ") + text);
}

QCoro::Task<> GallerySessionController::notifyPeerOfEnd(Device peer, QString sessionId, QString token) {
    try {
        const HttpRequest request = endRequest(*dependencies_.fingerprints, peer, sessionId, token);
        QCoro::Task<HttpResponse> sending = dependencies_.clients.get()->sessionClient->send(request);
        co_await std::move(sending);
    } catch (...) {
        // The end is complete here already; a peer that cannot be told finds out by its own poll.
    }
}

void GallerySessionController::rescan() {
    const std::shared_ptr<ScanService> scan = dependencies_.scan.get();
    runGuarded(scan->quickScan(true), logger_, QStringLiteral("Failed to scan after a session"));
}

bool GallerySessionController::outgoingIs(const QString& sessionId) const {
    return state().outgoing && state().outgoing->sessionId == sessionId;
}

// The display's fetching of the source's pictures.

QCoro::Task<std::optional<QByteArray>>
GallerySessionController::fetchSessionAsset(QString assetId, GalleryAssetVariant variant, int edge) {
    return assetFetcher_.fetchSessionAsset(std::move(assetId), variant, edge);
}

void GallerySessionController::cancelDistantFetches(int position) {
    assetFetcher_.cancelDistantFetches(position);
}

// Presentation commands.

bool GallerySessionController::isValidCommand(const Json& command) {
    return PresentationCommand::isValid(command);
}

bool GallerySessionController::commandNeedsWindow(const Json& command,
                                                  const PresentationState& presentation) {
    return PresentationCommand::needsWindow(command, presentation);
}

void GallerySessionController::applyCommand(const Json& command, ApplyCommandFlags flags) {
    const std::optional<ShownPresentation> shown = shownPresentation();
    if (!shown)
        return;
    const std::optional<PresentationState> next = PresentationTransition::afterCommand(
        shown->state, shown->count, command, canShuffle(), [this](int n) { return buildShuffleOrder(n); });
    if (!next)
        return;
    if (next->orderRevision != shown->state.orderRevision)
        ++orderGeneration_;
    if (state().incoming) {
        IncomingGallerySession incoming = *state().incoming;
        incoming.state = *next;
        if (flags.remoteNavigation)
            incoming.remoteNavigationCount += 1;
        if (flags.remoteToggleControls)
            incoming.controlsToggleCount += 1;
        setState(state().withIncoming(std::move(incoming)));
        cancelDistantFetches(next->currentIndex);
        runGuarded(reportReceiverState(), logger_, QStringLiteral("Failed to report the show to its source"));
    } else {
        LocalGallerySession local = *state().local;
        local.state = *next;
        setState(state().withLocal(std::move(local)));
    }
    if (!flags.remoteToggleControls)
        restartAutoplay(*next);
}

void GallerySessionController::applyDisplayCommand(const QString& action, const Json& value) {
    Json command = Json::object();
    command["action"] = toJsonString(action);
    command["value"] = value;
    applyCommand(command);
}

QList<int> GallerySessionController::buildShuffleOrder(int n) {
    return shuffleOrders_.build(n);
}

PresentationState GallerySessionController::initialShuffle(const PresentationState& presentation,
                                                           int itemCount, bool apply) {
    return PresentationTransition::initialShuffle(presentation, itemCount, apply,
                                                  [this](int n) { return buildShuffleOrder(n); });
}

bool GallerySessionController::canShuffle() const {
    if (const std::optional<IncomingGallerySession>& incoming = state().incoming)
        return incoming->supportsShuffle && incoming->items.size() >= incoming->itemCount &&
               incoming->itemCount >= PresentationState::minShuffleLength;
    if (const std::optional<LocalGallerySession>& local = state().local)
        return !local->preparing && local->items.size() >= PresentationState::minShuffleLength;
    return false;
}

bool GallerySessionController::isShuffleReady() const {
    return state().incoming && canShuffle();
}

void GallerySessionController::restartAutoplay(const PresentationState& presentation) {
    if (autoplayTimer_)
        autoplayTimer_->stop();
    if (!presentation.playing)
        return;
    if (const std::optional<IncomingGallerySession>& incoming = state().incoming) {
        // Playing on before the list is whole would run into its end and stop or wrap too early.
        if (incoming->items.size() < incoming->itemCount)
            return;
    } else if (const std::optional<LocalGallerySession>& local = state().local) {
        // The check may still drop items the autoplay would move over.
        if (local->preparing)
            return;
    } else {
        return;
    }
    if (!autoplayTimer_) {
        autoplayTimer_ = dependencies_.clock->createTimer();
        connect(autoplayTimer_.get(), &ClockTimer::timeout, this, &GallerySessionController::autoplayTick);
    }
    autoplayTimer_->start(std::chrono::seconds(presentation.intervalSeconds));
}

void GallerySessionController::autoplayTick() {
    const std::optional<ShownPresentation> shown = shownPresentation();
    if (!shown || shown->count == 0)
        return;
    // Each command starts the timer again, so the beat goes on until the show pauses.
    if (!shown->state.loop && shown->state.currentIndex >= shown->count - 1)
        applyDisplayCommand(QStringLiteral("playing"), false);
    else
        applyDisplayCommand(QStringLiteral("next"));
}

void GallerySessionController::setSourceReachable(bool reachable) {
    if (state().incoming && state().incoming->sourceReachable != reachable) {
        IncomingGallerySession incoming = *state().incoming;
        incoming.sourceReachable = reachable;
        setState(state().withIncoming(std::move(incoming)));
    }
    if (reachable)
        cancelUnreachableTimer();
}

QCoro::Task<> GallerySessionController::reportReceiverState() {
    if (!state().incoming)
        co_return;
    const IncomingGallerySession session = *state().incoming;
    const Lifetime::Guard controller = lifetime_.guard();
    Json report = Json::object();
    report["state"] = session.state.toJson();
    report["shuffleReady"] = isShuffleReady();
    report["canSourceControl"] = session.canSourceControl;
    HttpRequest request =
        HttpRequest::create(
            "PUT",
            sessionApiUrl(*dependencies_.fingerprints, session.source,
                          sessionEndPath(session.sessionId) + QStringLiteral("/receiver-state")),
            PeerPin::expect(session.source.fingerprint))
            .withHeader("authorization", QByteArrayLiteral("Bearer ") + session.token.toUtf8())
            .withJsonBody(report);
    if (sessionCancelToken_)
        request = request.withCancellation(sessionCancelToken_);
    bool delivered = true;
    try {
        QCoro::Task<HttpResponse> sending = dependencies_.clients.get()->sessionClient->send(request);
        co_await std::move(sending);
    } catch (const HttpStatusError&) {
        delivered = false;
    } catch (const HttpClientError&) {
        delivered = false;
    }
    if (!controller.alive() || !incomingIs(session.sessionId))
        co_return;
    setSourceReachable(delivered);
    if (!delivered)
        startUnreachableTimer();
}

QCoro::Task<> GallerySessionController::setCanSourceControl(bool value) {
    if (!state().incoming || state().incoming->canSourceControl == value)
        co_return;
    IncomingGallerySession incoming = *state().incoming;
    incoming.canSourceControl = value;
    setState(state().withIncoming(std::move(incoming)));
    QCoro::Task<> reporting = reportReceiverState();
    co_await std::move(reporting);
}

std::optional<GallerySessionController::ShownPresentation>
GallerySessionController::shownPresentation() const {
    if (const std::optional<IncomingGallerySession>& incoming = state().incoming)
        return ShownPresentation{incoming->state, static_cast<int>(incoming->items.size())};
    if (const std::optional<LocalGallerySession>& local = state().local) {
        // A local show waits for its own check: the items it keeps are not known yet.
        if (local->preparing)
            return std::nullopt;
        return ShownPresentation{local->state, static_cast<int>(local->items.size())};
    }
    return std::nullopt;
}

// The display's side of a session start: the request's sender, the acceptance, the item list and the
// source's health.

std::optional<FavoriteDevice>
GallerySessionController::pairedFavorite(const std::optional<QString>& pairId) const {
    if (!pairId)
        return std::nullopt;
    std::optional<FavoriteDevice> favorite = dependencies_.favorites.get()->findById(*pairId);
    if (!favorite || !favorite->isPaired())
        return std::nullopt;
    return favorite;
}

QCoro::Task<SessionAccept> GallerySessionController::acceptIncomingSession(FavoriteDevice favorite, Json body,
                                                                           QString peerAddress) {
    const std::chrono::milliseconds started = dependencies_.clock->monotonicNow();
    if (state().any())
        throw GallerySessionError::sessionBusy();
    if (!favorite.allowStartShow)
        throw GallerySessionError::startShowNotAllowed();
    const SessionRequest request = SessionRequest::fromJsonHeader(body);
    const Device source = incomingSessionSource(favorite, request, peerAddress);
    registerExpectedFingerprint(*dependencies_.fingerprints, source);
    const std::optional<InitialPresentation> proposed = SessionRequest::initialPresentationOf(body);
    // A source that may not control the show cannot choose how it starts either.
    const InitialPresentation initial =
        favorite.allowControlShow && proposed
            ? *proposed
            : InitialPresentation::fromSettings(dependencies_.settings.get()->state());
    const QList<SessionItemRef> items = validateInitialItems(body, request.itemCount);
    const bool shuffleRequested = initial.shuffle && request.supportsShuffle;
    // With part of the list only, the order is made once the whole list is there.
    pendingShuffle_ = shuffleRequested && items.size() < request.itemCount;

    // From the busy check to here nothing waits, so two requests cannot both be accepted.
    IncomingGallerySession session;
    session.sessionId = request.sessionId;
    session.token = request.token;
    session.source = source;
    session.favoriteId = favorite.id;
    session.itemCount = request.itemCount;
    session.items = items;
    session.state = initialShuffle(PresentationState::starting(initial, isDesktop()), request.itemCount,
                                   shuffleRequested && !pendingShuffle_);
    session.canSourceControl = favorite.allowControlShow;
    session.sourceReachable = true;
    session.supportsShuffle = request.supportsShuffle;
    sessionCancelToken_ = std::make_shared<HttpCancellation>();
    setState(state().withIncoming(session));

    std::optional<SessionAccept> accepted;
    std::exception_ptr failure;
    try {
        QCoro::Task<SessionAccept> starting =
            runIncomingStart(session.sessionId, static_cast<int>(items.size()), started);
        accepted = co_await std::move(starting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (accepted)
        co_return *accepted;
    // A session the source was refused must not stay: it would refuse every later start as busy.
    if (incomingIs(session.sessionId)) {
        QCoro::Task<> ending = endIncomingSession(EndIncoming{.notifySource = false});
        co_await std::move(ending);
    }
    std::rethrow_exception(failure);
}

QList<SessionItemRef> GallerySessionController::validateInitialItems(const Json& body, int itemCount) {
    return SessionRequest::initialItemsOf(body, itemCount);
}

QCoro::Task<SessionAccept> GallerySessionController::runIncomingStart(QString sessionId, int initialItems,
                                                                      std::chrono::milliseconds started) {
    const auto requireSession = [this, &sessionId] {
        if (!incomingIs(sessionId))
            throw std::runtime_error("The session ended while it was accepted");
    };
    restartAutoplay(state().incoming->state);
    startHealthTimer();
    try {
        QCoro::Task<> turningOn = dependencies_.wakeLock->turnOn();
        co_await std::move(turningOn);
    } catch (...) {
        // The show goes on without it: desktops without the screensaver service are common.
        logger_.warning(QStringLiteral("Could not turn the wake lock on"), describeCurrentException());
    }
    if (!incomingIs(sessionId) && !state().any()) {
        // The session ended while the lock came on, so its release found the lock still off.
        try {
            QCoro::Task<> turningOff = dependencies_.wakeLock->turnOff();
            co_await std::move(turningOff);
        } catch (...) {
            logger_.warning(QStringLiteral("Could not turn the wake lock off"), describeCurrentException());
        }
    }
    requireSession();
    if (isDesktop()) {
        QCoro::Task<> activating = dependencies_.windowActions->activateAppWindowOnce();
        co_await std::move(activating);
        requireSession();
    }
    runGuarded(fetchManifest(), logger_, QStringLiteral("Failed to fetch the item list"));
    // The player opens once the reply is on its way.
    QMetaObject::invokeMethod(
        this,
        [this, sessionId] {
            runGuarded(openPlayer(sessionId), logger_, QStringLiteral("Failed to open the slideshow player"));
        },
        Qt::QueuedConnection);
    displayEdge_ = displayEdgeOf(dependencies_.pages.get());
    const IncomingGallerySession session = *state().incoming;
    traceStart(sessionId, QStringLiteral("incoming device=") + quotedAlias(session.source) +
                              QStringLiteral(" items=") + QString::number(session.itemCount) +
                              QStringLiteral(" display@") + QString::number(displayEdge_));
    trace(QStringLiteral("RECEIVE accept completed initial=%1/%2 elapsedMs=%3")
              .arg(initialItems)
              .arg(session.itemCount)
              .arg((dependencies_.clock->monotonicNow() - started).count()));
    co_return SessionAccept{
        .sessionId = sessionId,
        .supportsShuffle = session.supportsShuffle,
        .shuffleReady = isShuffleReady(),
        .canSourceControl = session.canSourceControl,
        .state = session.state,
        .displayEdge = displayEdge_,
    };
}

QCoro::Task<> GallerySessionController::openPlayer(QString sessionId) {
    if (!incomingIs(sessionId))
        co_return;
    if (dependencies_.pages && dependencies_.pages->isMounted()) {
        QCoro::Task<> showing = dependencies_.pages->push(SessionPages::Page::remotePlayer);
        co_await std::move(showing);
        co_return;
    }
    // Nowhere to show it: the source learns at once instead of at its first poll.
    QCoro::Task<> ending = endIncomingSession(EndIncoming{});
    co_await std::move(ending);
}

QCoro::Task<> GallerySessionController::fetchManifest() {
    if (!state().incoming)
        co_return;
    const IncomingGallerySession session = *state().incoming;
    if (session.items.size() >= session.itemCount || manifestSessionId_ == session.sessionId)
        co_return;
    manifestSessionId_ = session.sessionId;
    const Lifetime::Guard controller = lifetime_.guard();
    QCoro::Task<> paging = pageManifest(session);
    co_await std::move(paging);
    if (controller.alive() && manifestSessionId_ == session.sessionId)
        manifestSessionId_.reset();
}

QCoro::Task<> GallerySessionController::pageManifest(IncomingGallerySession session) {
    const std::chrono::milliseconds started = dependencies_.clock->monotonicNow();
    const auto elapsedMs = [this, started] {
        return (dependencies_.clock->monotonicNow() - started).count();
    };
    const Lifetime::Guard controller = lifetime_.guard();
    ManifestRefs refs(session.items, session.itemCount);
    trace(QStringLiteral("RECEIVE manifest start loaded=%1/%2").arg(refs.loaded()).arg(refs.itemCount()));
    try {
        while (!refs.isComplete()) {
            const int offset = refs.loaded();
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("offset"), QString::number(offset));
            query.addQueryItem(QStringLiteral("limit"), QString::number(ManifestRefs::pageSize));
            const HttpRequest request = sourceSessionRequest(
                *dependencies_.fingerprints, session, QStringLiteral("/items"), query, sessionCancelToken_);
            QCoro::Task<Json> asking = dependencies_.clients.get()->sessionClient->sendForJson(request);
            const Json reply = co_await std::move(asking);
            if (!controller.alive() || !incomingIs(session.sessionId))
                co_return;
            const int added = refs.appendPage(reply);
            if (added == 0) {
                // The source answers but has nothing more: waiting for it would not help.
                stopManifest(session.sessionId, true);
                co_return;
            }
            trace(QStringLiteral("RECEIVE manifest page offset=%1 count=%2 loaded=%3/%4 elapsedMs=%5")
                      .arg(offset)
                      .arg(added)
                      .arg(refs.loaded())
                      .arg(refs.itemCount())
                      .arg(elapsedMs()));
            IncomingGallerySession next = *state().incoming;
            next.items = refs.refs();
            next.sourceReachable = true;
            next.manifestError.reset();
            setState(state().withIncoming(std::move(next)));
            cancelUnreachableTimer();
        }
    } catch (...) {
        if (controller.alive() && incomingIs(session.sessionId)) {
            logger_.warning(QStringLiteral("Failed to load the item list"), describeCurrentException());
            stopManifest(session.sessionId, false);
        }
        co_return;
    }
    completeManifest(refs.loaded(), started);
}

void GallerySessionController::completeManifest(int loaded, std::chrono::milliseconds started) {
    if (pendingShuffle_) {
        pendingShuffle_ = false;
        IncomingGallerySession next = *state().incoming;
        const PresentationState shuffled = initialShuffle(next.state, loaded, true);
        if (shuffled != next.state) {
            next.state = shuffled;
            setState(state().withIncoming(std::move(next)));
            ++orderGeneration_;
            cancelDistantFetches(shuffled.currentIndex);
        }
    }
    restartAutoplay(state().incoming->state);
    runGuarded(reportReceiverState(), logger_, QStringLiteral("Failed to report the receiver state"));
    trace(QStringLiteral("RECEIVE manifest complete items=%1 elapsedMs=%2")
              .arg(loaded)
              .arg((dependencies_.clock->monotonicNow() - started).count()));
}

void GallerySessionController::stopManifest(const QString& sessionId, bool sourceReachable) {
    if (!incomingIs(sessionId))
        return;
    IncomingGallerySession next = *state().incoming;
    next.sourceReachable = sourceReachable;
    next.manifestError = currentTexts().remote().failedToConnect();
    setState(state().withIncoming(std::move(next)));
    if (sourceReachable)
        cancelUnreachableTimer();
    else
        startUnreachableTimer();
}

QCoro::Task<> GallerySessionController::resumeManifest() {
    if (state().incoming && state().incoming->manifestError) {
        IncomingGallerySession next = *state().incoming;
        next.manifestError.reset();
        setState(state().withIncoming(std::move(next)));
    }
    QCoro::Task<> fetching = fetchManifest();
    co_await std::move(fetching);
}

void GallerySessionController::startHealthTimer() {
    pollTimer_ = dependencies_.clock->createTimer();
    connect(pollTimer_.get(), &ClockTimer::timeout, this, [this] {
        pollTimer_->start(healthPollInterval);
        runGuarded(pollSourceHealth(), logger_, QStringLiteral("Failed to poll the source's health"));
    });
    pollTimer_->start(healthPollInterval);
}

QCoro::Task<> GallerySessionController::pollSourceHealth() {
    if (pollInFlight_ || !state().incoming)
        co_return;
    pollInFlight_ = true;
    const IncomingGallerySession session = *state().incoming;
    const Lifetime::Guard controller = lifetime_.guard();
    bool answered = false;
    try {
        const HttpRequest request = sourceSessionRequest(*dependencies_.fingerprints, session,
                                                         QStringLiteral("/health"), {}, sessionCancelToken_);
        QCoro::Task<HttpResponse> asking = dependencies_.clients.get()->sessionClient->send(request);
        co_await std::move(asking);
        answered = true;
    } catch (...) {
        // Any failure, an error status as much as no answer, counts as unreachable.
    }
    if (!controller.alive())
        co_return;
    pollInFlight_ = false;
    if (!incomingIs(session.sessionId))
        co_return;
    if (answered) {
        const IncomingGallerySession& now = *state().incoming;
        const bool resume = now.manifestError && now.items.size() < now.itemCount;
        setSourceReachable(true);
        if (resume)
            runGuarded(resumeManifest(), logger_, QStringLiteral("Failed to resume the item list"));
    } else {
        setSourceReachable(false);
        startUnreachableTimer();
    }
}

bool GallerySessionController::incomingIs(const QString& sessionId) const {
    return state().incoming && state().incoming->sessionId == sessionId;
}

// Starting an outgoing session.

QCoro::Task<> GallerySessionController::startOutgoingSession(std::shared_ptr<SessionStartPage> page,
                                                             QList<GalleryItem> selection,
                                                             Device tappedDevice) {
    if (selection.isEmpty() || state().any())
        co_return;
    const std::optional<FavoriteDevice> favorite = favoriteForFingerprint(tappedDevice.fingerprint);
    if (!favorite || !favorite->isPaired()) {
        const std::shared_ptr<PairingService> pairing = dependencies_.pairing.get();
        QCoro::Task<> pairingFirst = pairing->pair(tappedDevice, true);
        co_await std::move(pairingFirst);
        co_return;
    }
    if (!page->isMounted())
        co_return;

    const Device device = deviceFromFavorite(*favorite, tappedDevice.ip);
    const InitialPresentation initial =
        InitialPresentation::fromSettings(dependencies_.settings.get()->state());
    OutgoingGallerySession session;
    session.sessionId = newSessionId();
    session.token = newSessionToken();
    session.device = device;
    session.items = selection;
    for (const GalleryItem& item : selection)
        session.assets.emplace_back(newOpaqueId(), item);
    session.state = PresentationState::starting(initial, !isHandheldType(device.deviceType));
    session.progressTotal = static_cast<int>(selection.size());
    const QString sessionId = session.sessionId;
    sessionCancelToken_ = std::make_shared<HttpCancellation>();
    setState(state().withOutgoing(std::move(session)));
    registerExpectedFingerprint(*dependencies_.fingerprints, device);
    traceStart(sessionId, QStringLiteral("outgoing preparing device=\"%1\" items=%2")
                              .arg(singleLineLogText(device.alias))
                              .arg(selection.size()));

    // A desktop that cannot keep the screen awake still shows the session.
    try {
        QCoro::Task<> turningOn = dependencies_.wakeLock->turnOn();
        co_await std::move(turningOn);
    } catch (...) {
        logger_.warning(QStringLiteral("Could not turn the wake lock on"), describeCurrentException());
    }
    if (!outgoingIs(sessionId))
        co_return;
    // Without a page to steer it from, a session could only be ended by quitting.
    if (!page->isMounted() || !dependencies_.pages) {
        QCoro::Task<> ending = endOutgoingSession(EndOutgoing{.notifyDisplay = false});
        co_await std::move(ending);
        co_return;
    }
    // The remote control is the user's to close; leaving it ends the session there.
    runGuarded(dependencies_.pages->push(SessionPages::Page::remoteControl), logger_,
               QStringLiteral("Failed to open the remote control"));
    QCoro::Task<> preparing =
        prepareRemoteSession(page, *favorite, sessionId, initial, selection, device, tappedDevice);
    runGuarded(std::move(preparing), logger_, QStringLiteral("Failed to prepare the remote gallery"));
}

QCoro::Task<> GallerySessionController::prepareRemoteSession(std::shared_ptr<SessionStartPage> page,
                                                             FavoriteDevice favorite, QString sessionId,
                                                             InitialPresentation initial,
                                                             QList<GalleryItem> selection, Device device,
                                                             Device tappedDevice) {
    const std::chrono::milliseconds started = dependencies_.clock->monotonicNow();
    const QString name = device.alias;
    // The display's first picture is what its viewer waits for longest. It is made beside the check and
    // the request, at the edge the last display asked for, so that the display's first fetch joins it
    // instead of starting it once the session is accepted.
    if (!selection.isEmpty())
        runGuarded(makeRenditionAhead(selection.first(), displayEdge_), logger_,
                   QStringLiteral("Failed to make the first picture ahead"));
    std::exception_ptr failure;
    try {
        const auto onProgress = [this, sessionId](int done, int total) {
            if (!outgoingIs(sessionId))
                return;
            OutgoingGallerySession progressed = *state().outgoing;
            progressed.progressDone = done;
            progressed.progressTotal = total;
            setState(state().withOutgoing(std::move(progressed)));
        };
        QCoro::Task<QList<GalleryItem>> checking = checkAvailability(selection, onProgress);
        const QList<GalleryItem> available = co_await std::move(checking);
        if (!outgoingIs(sessionId)) {
            trace(QStringLiteral("PREP remote cancelled after availability"));
            co_return;
        }
        if (!page->isMounted())
            co_return;
        const int availableCount = static_cast<int>(available.size());
        if (!reportUnavailableItems(*page, static_cast<int>(selection.size()), availableCount)) {
            OutgoingGallerySession failed = *state().outgoing;
            failed.phase = QStringLiteral("failed");
            failed.preparing = false;
            failed.error = currentTexts().show().noneAvailable();
            setState(state().withOutgoing(std::move(failed)));
            co_return;
        }

        QSet<QString> availableKeys;
        for (const GalleryItem& item : available)
            availableKeys.insert(item.key());
        OutgoingGallerySession connecting = *state().outgoing;
        std::vector<OutgoingGallerySession::Asset> kept;
        for (const OutgoingGallerySession::Asset& asset : connecting.assets) {
            if (availableKeys.contains(asset.second.key()))
                kept.push_back(asset);
        }
        connecting.items = available;
        connecting.assets = std::move(kept);
        connecting.phase = QStringLiteral("connecting");
        connecting.progressDone = availableCount;
        connecting.progressTotal = availableCount;
        const QString token = connecting.token;
        setState(state().withOutgoing(std::move(connecting)));

        const Device own = dependencies_.ownDevice.get()->state();
        const std::chrono::milliseconds requestStarted = dependencies_.clock->monotonicNow();
        trace(QStringLiteral("PREP session request start items=%1 elapsedMs=%2")
                  .arg(availableCount)
                  .arg(elapsedMsSince(started)));
        const SessionRequest request{
            .sessionId = sessionId,
            .pairId = favorite.pairId.value(),
            .token = token,
            .sourcePort = dependencies_.settings.get()->state().port,
            .sourceFingerprint = own.fingerprint,
            .sourceAlias = own.alias,
            .sourceDeviceType = deviceTypeDisplayName(own.deviceType),
            .itemCount = availableCount,
            .supportsShuffle = true,
            .initialPresentation = initial,
            .initialItems = itemsPage(0, SessionRequest::maxInitialItems),
        };
        // The token is in the body, not in a bearer header: the display learns it from this request.
        const HttpRequest post = HttpRequest::postJson(sessionApiUrl(*dependencies_.fingerprints, device,
                                                                     QStringLiteral("/gallery/session")),
                                                       request.toJson(), PeerPin::expect(device.fingerprint))
                                     .withCancellation(sessionCancelToken_);
        const std::shared_ptr<ApiClient> client = dependencies_.clients.get()->sessionClient;
        QCoro::Task<HttpResponse> sending = client->send(post);
        const HttpResponse response = co_await std::move(sending);
        trace(QStringLiteral("PREP session request completed status=%1 elapsedMs=%2")
                  .arg(response.status)
                  .arg(elapsedMsSince(requestStarted)));
        if (!outgoingIs(sessionId)) {
            trace(QStringLiteral("PREP remote cancelled after session request"));
            co_return;
        }

        const SessionAccept accept = SessionAccept::fromJson(
            response.body.isEmpty() ? Json::object() : response.json(), availableCount);
        displayEdge_ = accept.displayEdge;
        OutgoingGallerySession ready = *state().outgoing;
        ready.error.reset();
        ready.phase = QStringLiteral("ready");
        ready.preparing = false;
        ready.remoteReachable = true;
        ready.canSourceControl = accept.canSourceControl;
        ready.shuffleReady = accept.shuffleReady;
        ready.supportsShuffle = accept.supportsShuffle;
        ready.state = accept.state;
        setState(state().withOutgoing(std::move(ready)));
        trace(QStringLiteral("PREP remote ready device=\"%1\" items=%2 display@%3 elapsedMs=%4")
                  .arg(name)
                  .arg(availableCount)
                  .arg(displayEdge_)
                  .arg(elapsedMsSince(started)));

        startStatePollTimer();
        if (!available.isEmpty()) {
            QCoro::Task<> rendering = prepareFirstRendition(available.first(), sessionId);
            runGuarded(std::move(rendering), logger_, QStringLiteral("Failed to prepare the first picture"));
        }
        recordShownSelection(available, name, device.deviceType, tappedDevice.fingerprint);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        QCoro::Task<> failing = failRemotePreparation(failure, page, sessionId, name, tappedDevice, started);
        co_await std::move(failing);
    }
}

QCoro::Task<> GallerySessionController::failRemotePreparation(std::exception_ptr error,
                                                              std::shared_ptr<SessionStartPage> page,
                                                              QString sessionId, QString name,
                                                              Device tappedDevice,
                                                              std::chrono::milliseconds started) {
    if (!outgoingIs(sessionId)) {
        // The end of the session cancelled its request: the answer would have found no session either.
        try {
            std::rethrow_exception(error);
        } catch (const HttpClientError& cancelled) {
            if (cancelled.kind() == HttpClientErrorKind::Cancelled)
                trace(QStringLiteral("PREP remote cancelled after session request"));
        } catch (...) {
        }
        co_return;
    }
    const RemoteStartFailure failure = RemoteStartFailure::of(error);
    if (failure.isNetworkFailure())
        trace(QStringLiteral("PREP remote failed type=network status=%1 elapsedMs=%2")
                  .arg(failure.status ? QString::number(*failure.status) : QStringLiteral("null"))
                  .arg(elapsedMsSince(started)));
    else
        trace(QStringLiteral("PREP remote failed type=processing error=%1 elapsedMs=%2")
                  .arg(describeException(error))
                  .arg(elapsedMsSince(started)));
    logger_.warning(QStringLiteral("Remote gallery preparation failed"), describeException(error));

    QCoro::Task<> ending = endOutgoingSession(EndOutgoing{.notifyDisplay = failure.notifiesDisplay()});
    co_await std::move(ending);
    if (!page->isMounted())
        co_return;

    using Kind = RemoteStartFailure::Kind;
    switch (failure.kind) {
    case Kind::NotPaired: {
        page->showErrorMessage(currentTexts().show().targetNotPaired(name));
        QCoro::Task<> pairing = pairAgainLater(tappedDevice);
        runGuarded(std::move(pairing), logger_, QStringLiteral("Failed to pair again"));
        break;
    }
    case Kind::Busy:
        page->showErrorMessage(currentTexts().show().targetBusy(name));
        break;
    case Kind::NoPermission:
        page->showErrorMessage(currentTexts().show().targetNoPermission(name));
        break;
    case Kind::Unreachable: {
        const std::shared_ptr<NearbyDevicesNotifier> registry = dependencies_.registry.get();
        QCoro::Task<bool> rechecking = registry->recheckDevice(tappedDevice);
        const bool answered = co_await std::move(rechecking);
        if (!page->isMounted())
            co_return;
        page->showErrorMessage(answered ? currentTexts().show().startFailed(name)
                                        : currentTexts().show().deviceOffline(name));
        break;
    }
    case Kind::HttpFailure:
    case Kind::Processing:
        page->showErrorMessage(currentTexts().show().startFailed(name));
        break;
    }
}

QCoro::Task<QList<GalleryItem>>
GallerySessionController::checkAvailability(QList<GalleryItem> items,
                                            SessionAvailabilityCheck::Progress onProgress) const {
    return availabilityCheck_.run(std::move(items), std::move(onProgress));
}

bool GallerySessionController::reportUnavailableItems(SessionStartPage& page, int total,
                                                      int available) const {
    if (total == available)
        return true;
    if (available > 0)
        page.showErrorMessage(currentTexts().show().unavailableSkipped(total - available));
    else
        page.showErrorMessage(currentTexts().show().noneAvailable());
    return available > 0;
}

QCoro::Task<> GallerySessionController::makeRenditionAhead(GalleryItem item, int edge) {
    QCoro::Task<std::optional<QByteArray>> making =
        sessionRenditions_.renditionFor(std::move(item), GalleryAssetVariant::Display, edge);
    co_await std::move(making);
}

QCoro::Task<> GallerySessionController::prepareFirstRendition(GalleryItem item, QString sessionId) {
    const std::chrono::milliseconds started = dependencies_.clock->monotonicNow();
    QString source = QStringLiteral("unknown");
    try {
        QCoro::Task<std::optional<QByteArray>> making =
            sessionRenditions_.renditionFor(item, GalleryAssetVariant::Display, displayEdge_,
                                            [&source](const QString& from) { source = from; });
        const std::optional<QByteArray> bytes = co_await std::move(making);
        trace(QStringLiteral("PREP first rendition completed session=%1 bytes=%2 source=%3 elapsedMs=%4")
                  .arg(sessionId)
                  .arg(bytes ? bytes->size() : 0)
                  .arg(source)
                  .arg(elapsedMsSince(started)));
    } catch (...) {
        trace(QStringLiteral("PREP first rendition failed session=%1 error=%2")
                  .arg(sessionId, describeCurrentException()));
    }
}

void GallerySessionController::recordShownSelection(QList<GalleryItem> items, QString targetName,
                                                    DeviceType targetType,
                                                    std::optional<QString> targetFingerprint) {
    if (!dependencies_.settings.get()->state().saveToRecent)
        return;
    QCoro::Task<> recording =
        recordRecentAlbum(std::move(items), std::move(targetName), targetType, std::move(targetFingerprint));
    runGuarded(std::move(recording), logger_, QStringLiteral("Failed to record the shown selection"));
}

QCoro::Task<> GallerySessionController::recordRecentAlbum(QList<GalleryItem> items, QString targetName,
                                                          DeviceType targetType,
                                                          std::optional<QString> targetFingerprint) {
    const std::chrono::milliseconds started = dependencies_.clock->monotonicNow();
    try {
        const std::shared_ptr<GalleryLibraryNotifier> library = dependencies_.library.get();
        QCoro::Task<> recording =
            library->recordRecentAlbum(items, targetName, targetType, targetFingerprint);
        co_await std::move(recording);
        trace(QStringLiteral("PREP recent write completed items=%1 elapsedMs=%2")
                  .arg(items.size())
                  .arg(elapsedMsSince(started)));
    } catch (...) {
        trace(QStringLiteral("PREP recent write failed error=") + describeCurrentException());
    }
}

void GallerySessionController::startStatePollTimer() {
    pollTimer_ = dependencies_.clock->createTimer();
    connect(pollTimer_.get(), &ClockTimer::timeout, this, &GallerySessionController::statePollTick);
    pollTimer_->start(statePollInterval);
}

void GallerySessionController::statePollTick() {
    if (!pollTimer_)
        return;
    pollTimer_->start(statePollInterval);
    runGuarded(pollRemoteState(), logger_, QStringLiteral("Failed to poll the display's state"));
}

QCoro::Task<> GallerySessionController::pollRemoteState() {
    if (pollInFlight_ || !state().outgoing)
        co_return;
    pollInFlight_ = true;
    const OutgoingGallerySession session = *state().outgoing;
    try {
        HttpRequest request =
            HttpRequest::get(sessionApiUrl(*dependencies_.fingerprints, session.device,
                                           sessionEndPath(session.sessionId) + QStringLiteral("/state")),
                             PeerPin::expect(session.device.fingerprint))
                .withCancellation(sessionCancelToken_);
        for (const auto& [header, value] : bearerHeaders(session.token))
            request = request.withHeader(header, value);
        const std::shared_ptr<ApiClient> client = dependencies_.clients.get()->sessionClient;
        QCoro::Task<Json> asking = client->sendForJson(request);
        const Json reply = co_await std::move(asking);
        if (outgoingIs(session.sessionId))
            applyReceiverState(reply.is_null() ? Json::object() : reply);
    } catch (...) {
        if (outgoingIs(session.sessionId)) {
            markRemoteUnreachable();
            startUnreachableTimer();
        }
    }
    pollInFlight_ = false;
}

void GallerySessionController::markRemoteUnreachable() {
    if (!state().outgoing || !state().outgoing->remoteReachable)
        return;
    OutgoingGallerySession unreachable = *state().outgoing;
    unreachable.remoteReachable = false;
    setState(state().withOutgoing(std::move(unreachable)));
}

std::optional<FavoriteDevice>
GallerySessionController::favoriteForFingerprint(const QString& fingerprint) const {
    const std::shared_ptr<FavoriteDevicesNotifier> favorites = dependencies_.favorites.get();
    for (const FavoriteDevice& favorite : favorites->state()) {
        if (favorite.fingerprint.compare(fingerprint, Qt::CaseInsensitive) == 0)
            return favorite;
    }
    return std::nullopt;
}

QCoro::Task<> GallerySessionController::pairAgainLater(Device device) {
    QCoro::Task<> waiting = dependencies_.clock->sleep(pairAgainDelay);
    co_await std::move(waiting);
    const std::shared_ptr<PairingService> pairing = dependencies_.pairing.get();
    QCoro::Task<> pairingAgain = pairing->pair(device, true);
    co_await std::move(pairingAgain);
}

qint64 GallerySessionController::elapsedMsSince(std::chrono::milliseconds started) const {
    return (dependencies_.clock->monotonicNow() - started).count();
}

// The source's commands on the display.

QCoro::Task<PresentationState> GallerySessionController::handleRemoteCommand(Json command) {
    if (!state().incoming)
        throw GallerySessionError::sessionNotFound();
    const QString sessionId = state().incoming->sessionId;
    // The right is asked afresh each time: the user may take it back while the show runs.
    if (!sourceControlAllowed()) {
        QCoro::Task<> refusing = setCanSourceControl(false);
        co_await std::move(refusing);
        throw GallerySessionError::controlShowNotAllowed();
    }
    if (!isValidCommand(command))
        throw GallerySessionError::invalidCommand();
    const std::string action = command["action"].get<std::string>();
    if (action == "shuffle" && !canShuffle())
        throw GallerySessionError::shuffleUnavailable();
    if (commandNeedsWindow(command, state().incoming->state)) {
        QCoro::Task<> activating = dependencies_.windowActions->activateAppWindowOnce();
        co_await std::move(activating);
        if (!incomingIs(sessionId))
            throw GallerySessionError::sessionNotFound();
    }
    applyCommand(command,
                 ApplyCommandFlags{
                     .remoteNavigation = action == "next" || action == "previous" || action == "jump",
                     .remoteToggleControls = action == "toggleControls",
                 });
    co_return state().incoming->state;
}

bool GallerySessionController::sourceControlAllowed() const {
    if (!state().incoming)
        return false;
    const std::optional<FavoriteDevice> favorite =
        dependencies_.favorites.get()->findById(state().incoming->favoriteId);
    return favorite && favorite->allowControlShow;
}

// The local slideshow on this computer.

QCoro::Task<> GallerySessionController::startLocalSession(std::shared_ptr<SessionStartPage> page,
                                                          QList<GalleryItem> items) {
    if (items.isEmpty() || state().any())
        co_return;
    const InitialPresentation initial =
        InitialPresentation::fromSettings(dependencies_.settings.get()->state());
    LocalGallerySession session;
    session.sessionId = newSessionId();
    session.items = items;
    session.state = PresentationState::starting(initial, isDesktop());
    session.progressTotal = static_cast<int>(items.size());
    const QString sessionId = session.sessionId;
    sessionCancelToken_ = std::make_shared<HttpCancellation>();
    setState(state().withLocal(std::move(session)));
    displayEdge_ = displayEdgeOf(dependencies_.pages.get());
    traceStart(sessionId,
               QStringLiteral("local preparing items=%1 display@%2").arg(items.size()).arg(displayEdge_));

    try {
        QCoro::Task<> turningOn = dependencies_.wakeLock->turnOn();
        co_await std::move(turningOn);
    } catch (...) {
        // The show goes on without it: desktops without the screensaver service are common.
        logger_.warning(QStringLiteral("Could not turn the wake lock on"), describeCurrentException());
    }
    if (!localIs(sessionId)) {
        // Ended while the lock came on, so its release found the lock still off.
        if (!state().any()) {
            try {
                QCoro::Task<> turningOff = dependencies_.wakeLock->turnOff();
                co_await std::move(turningOff);
            } catch (...) {
                logger_.warning(QStringLiteral("Could not turn the wake lock off"),
                                describeCurrentException());
            }
        }
        co_return;
    }
    // Without a player to end it from, the show could only be ended by quitting.
    if (!page->isMounted() || !dependencies_.pages || !dependencies_.pages->isMounted()) {
        QCoro::Task<> ending = endLocalSession();
        co_await std::move(ending);
        co_return;
    }
    QCoro::Task<> showing = dependencies_.pages->push(SessionPages::Page::localPlayer);
    runGuarded(prepareLocalSession(page, sessionId, items, initial), logger_,
               QStringLiteral("Failed to prepare the local gallery"));
    try {
        co_await std::move(showing);
    } catch (...) {
        logger_.warning(QStringLiteral("Failed to show the slideshow player"), describeCurrentException());
    }
    // The player ends its show on the way out; one closed by other means must not leave it playing unseen.
    if (localIs(sessionId)) {
        QCoro::Task<> ending = endLocalSession();
        co_await std::move(ending);
    }
}

QCoro::Task<> GallerySessionController::prepareLocalSession(std::shared_ptr<SessionStartPage> page,
                                                            QString sessionId, QList<GalleryItem> items,
                                                            InitialPresentation initial) {
    const std::chrono::milliseconds started = dependencies_.clock->monotonicNow();
    std::optional<QString> failure;
    try {
        const auto onProgress = [this, sessionId](int done, int total) {
            if (!localIs(sessionId))
                return;
            LocalGallerySession progressed = *state().local;
            progressed.progressDone = done;
            progressed.progressTotal = total;
            setState(state().withLocal(std::move(progressed)));
        };
        QCoro::Task<QList<GalleryItem>> checking = checkAvailability(items, onProgress);
        const QList<GalleryItem> available = co_await std::move(checking);
        if (!localIs(sessionId)) {
            trace(QStringLiteral("PREP local cancelled after availability"));
            co_return;
        }
        if (!page->isMounted())
            co_return;
        const int availableCount = static_cast<int>(available.size());
        if (!reportUnavailableItems(*page, static_cast<int>(items.size()), availableCount)) {
            LocalGallerySession failed = *state().local;
            failed.preparing = false;
            failed.phase = QStringLiteral("failed");
            failed.error = currentTexts().show().noneAvailable();
            setState(state().withLocal(std::move(failed)));
            co_return;
        }

        LocalGallerySession ready = *state().local;
        PresentationState presentation = ready.state;
        // The position was set over every selected item; the check may have dropped some after it.
        presentation.currentIndex = std::clamp(presentation.currentIndex, 0, availableCount - 1);
        ready.items = available;
        ready.state = initialShuffle(presentation, availableCount, initial.shuffle);
        ready.preparing = false;
        ready.phase = QStringLiteral("ready");
        ready.progressDone = availableCount;
        ready.progressTotal = availableCount;
        ready.error.reset();
        const PresentationState readyState = ready.state;
        setState(state().withLocal(std::move(ready)));
        restartAutoplay(readyState);
        trace(QStringLiteral("PREP local ready items=%1 elapsedMs=%2")
                  .arg(availableCount)
                  .arg(elapsedMsSince(started)));
        recordShownSelection(available, currentTexts().devices().thisDevice(),
                             dependencies_.ownDevice.get()->state().deviceType, std::nullopt);
    } catch (...) {
        failure = describeCurrentException();
    }
    if (failure)
        failLocalPreparation(sessionId, *failure);
}

void GallerySessionController::failLocalPreparation(const QString& sessionId, const QString& error) {
    trace(QStringLiteral("PREP local failed error=") + error);
    logger_.warning(QStringLiteral("Local gallery preparation failed"), error);
    if (!localIs(sessionId))
        return;
    LocalGallerySession failed = *state().local;
    failed.error = error;
    failed.phase = QStringLiteral("failed");
    failed.preparing = false;
    setState(state().withLocal(std::move(failed)));
}

bool GallerySessionController::localIs(const QString& sessionId) const {
    return state().local && state().local->sessionId == sessionId;
}

// Remote control from the source.

QCoro::Task<> GallerySessionController::remoteCommand(QString action, Json value) {
    return remoteCommands_.remoteCommand(std::move(action), std::move(value));
}

void GallerySessionController::applyCommandLocally(const QString& action, const Json& value) {
    remoteCommands_.applyCommandLocally(action, value);
}

QCoro::Task<> GallerySessionController::queueRemoteCommand(QString action, Json value,
                                                           std::optional<int> itemIndex) {
    return remoteCommands_.queueRemoteCommand(std::move(action), std::move(value), itemIndex);
}

QCoro::Task<> GallerySessionController::sendRemoteCommand(QString action, Json value,
                                                          std::optional<int> itemIndex) {
    return remoteCommands_.sendRemoteCommand(std::move(action), std::move(value), itemIndex);
}
