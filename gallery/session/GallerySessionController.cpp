#include "gallery/session/GallerySessionController.h"

#include "core/async/ClockTimer.h"
#include "core/async/EventBoundary.h"
#include "core/async/SingleFlight.h"
#include "core/netlog/NetworkLogNotifier.h"
#include "gallery/session/ByteSizeText.h"
#include "gallery/session/PresentationCommand.h"
#include "gallery/session/PresentationTransition.h"
#include "gallery/session/SessionBearer.h"
#include "gallery/session/SessionLogText.h"
#include "gallery/session/SessionPages.h"
#include "gallery/session/WakeLock.h"
#include "network/clients/ApiClient.h"
#include "network/clients/ApiClients.h"
#include "network/clients/ApiUrls.h"
#include "network/clients/HttpStatusError.h"
#include "network/scan/ScanService.h"
#include "network/tls/HttpCancellation.h"
#include "network/tls/HttpClientError.h"

#include <QStringList>
#include <algorithm>

namespace {

constexpr int maxItemsOffset = 1'000'000;
constexpr int maxItemsLimit = 500;

QString quotedAlias(const Device& device) {
    return QLatin1Char('"') + device.alias + QLatin1Char('"');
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

bool GallerySessionController::incomingIs(const QString& sessionId) const {
    return state().incoming && state().incoming->sessionId == sessionId;
}
