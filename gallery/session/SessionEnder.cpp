/*
 * Ends a session in a fixed order: copy it, log the stop, publish the state without it, release
 * the shared resources, then tell the peer and rescan. For an established outgoing session the
 * exit path turns this round: the display is asked first, and the session ends here only once the
 * display agreed or no longer knows it. Simultaneous exits for one session share a single run. The
 * ends that use members after the release take a lifetime guard before it, since this object can
 * be gone when they resume.
 */
#include "gallery/session/SessionEnder.h"

#include "core/async/EventBoundary.h"
#include "core/async/SingleFlight.h"
#include "gallery/rendition/AssetBytesCache.h"
#include "gallery/session/DisplayAssetFetcher.h"
#include "gallery/session/GallerySessionLog.h"
#include "gallery/session/IncomingSessionAcceptance.h"
#include "gallery/session/RemoteCommandQueue.h"
#include "gallery/session/SessionHealth.h"
#include "gallery/session/SessionLogText.h"
#include "gallery/session/SessionPages.h"
#include "gallery/session/SessionPresentation.h"
#include "gallery/session/WakeLock.h"
#include "network/clients/ApiClient.h"
#include "network/clients/ApiClients.h"
#include "network/clients/ApiUrls.h"
#include "network/clients/HttpStatusError.h"
#include "network/scan/ScanService.h"
#include "network/tls/HttpCancellation.h"

namespace {

// The alias comes from the peer: kept to one line of the log.
QString quotedPeerAlias(const Device& device) {
    return QLatin1Char('"') + singleLineLogText(device.alias) + QLatin1Char('"');
}

QString reasonField(SessionStopReason reason) {
    return QStringLiteral(" reason=") + sessionStopReasonText(reason);
}

HttpRequest endRequest(EndpointFingerprintCache& fingerprints, const Device& peer, const QString& sessionId,
                       const QString& token) {
    return HttpRequest::create(
               "DELETE", sessionApiUrl(fingerprints, peer, QStringLiteral("/gallery/session/") + sessionId),
               PeerPin::expect(peer.fingerprint))
        .withHeader("authorization", QByteArrayLiteral("Bearer ") + token.toUtf8());
}

} // namespace

SessionEnder::SessionEnder(Dependencies dependencies)
    : dependencies_(std::move(dependencies)) {}

SessionEnder::~SessionEnder() = default;

QCoro::Task<> SessionEnder::endIncomingSession(EndIncoming how) {
    if (!state().incoming)
        co_return;
    // A copy, because publishing the state without the session takes the original away, while its
    // peer, id and token are still needed after the release.
    const IncomingGallerySession ended = *state().incoming;
    dependencies_.context.log->traceStop(ended.sessionId, QStringLiteral("incoming device=") +
                                                              quotedPeerAlias(ended.source) +
                                                              reasonField(how.reason));
    // Must come before the release, which looks at the state: with the session still in it,
    // releaseSessionResources would go no further than the timers.
    dependencies_.context.publish(state().withIncoming(std::nullopt));
    if (how.returnToFirstPage && dependencies_.context.pages)
        dependencies_.context.pages->returnToFirstPage();
    // Taken before the wait, since `this` may be destroyed during it. `how` and `ended` live in
    // the coroutine's own frame and stay valid either way.
    const Lifetime::Guard ender = lifetime_.guard();
    QCoro::Task<> releasing = releaseSessionResources();
    co_await std::move(releasing);
    if (!ender.alive())
        co_return;
    if (how.notifySource) {
        QCoro::Task<> telling = notifyPeerOfEnd(ended.source, ended.sessionId, ended.token);
        co_await std::move(telling);
    }
    if (how.rescan)
        rescan();
}

QCoro::Task<> SessionEnder::endOutgoingSession(EndOutgoing how) {
    if (!state().outgoing)
        co_return;
    const OutgoingGallerySession ended = *state().outgoing;
    dependencies_.context.log->traceStop(ended.sessionId, QStringLiteral("outgoing device=") +
                                                              quotedPeerAlias(ended.device) +
                                                              reasonField(how.reason));
    dependencies_.context.publish(state().withOutgoing(std::nullopt));
    const Lifetime::Guard ender = lifetime_.guard();
    QCoro::Task<> releasing = releaseSessionResources();
    co_await std::move(releasing);
    if (!ender.alive())
        co_return;
    // endOutgoingSessionOnExit passes false here, as it has already sent the display its own
    // request.
    if (how.notifyDisplay) {
        QCoro::Task<> telling = notifyPeerOfEnd(ended.device, ended.sessionId, ended.token);
        co_await std::move(telling);
    }
    if (how.rescan)
        rescan();
}

// There is no peer to tell, and no member is touched after the wait, so this end needs neither a
// notice nor a lifetime guard.
QCoro::Task<> SessionEnder::endLocalSession(SessionStopReason reason) {
    if (!state().local)
        co_return;
    dependencies_.context.log->traceStop(state().local->sessionId,
                                         QStringLiteral("local") + reasonField(reason));
    dependencies_.context.publish(state().withLocal(std::nullopt));
    QCoro::Task<> releasing = releaseSessionResources();
    co_await std::move(releasing);
}

QCoro::Task<> SessionEnder::releaseSessionResources() {
    dependencies_.presentation->stopAutoplay();
    dependencies_.health->stop();
    // A session of another role that is still in the state keeps the caches, the item list, the
    // cancellation and the wake lock.
    if (state().any())
        co_return;
    dependencies_.presentation->forgetShuffleOrders();
    dependencies_.incoming->forgetPendingShuffle();
    dependencies_.context.log->summaryLine();
    // The shared slot is emptied before the cancellation fires, so whatever runs in answer to it
    // no longer finds the ended session's cancellation there. An empty slot is skipped.
    if (const std::shared_ptr<HttpCancellation> cancellation =
            std::exchange(*dependencies_.context.cancellation, nullptr))
        cancellation->cancel(QStringLiteral("Gallery session ended"));
    // All of the ended session goes before the wake lock's wait: a show accepted while the desktop
    // answers is a new one, whose fetches, pictures and item list must stay.
    dependencies_.fetcher->cancelAll(QStringLiteral("Gallery session ended"));
    dependencies_.memory->clear();
    dependencies_.presentation->raiseOrderGeneration();
    dependencies_.incoming->forgetManifest();
    dependencies_.remoteCommands->forget();
    const Lifetime::Guard ender = lifetime_.guard();
    // A failure here is only logged, so that the ends waiting for this release still go on to tell
    // the peer and to rescan.
    try {
        QCoro::Task<> turningOff = dependencies_.context.wakeLock->turnOff();
        co_await std::move(turningOff);
    } catch (...) {
        if (ender.alive())
            logger_.warning(QStringLiteral("Could not turn the wake lock off"), describeCurrentException());
    }
}

QCoro::Task<bool> SessionEnder::endOutgoingSessionOnExit(SessionStopReason reason) {
    if (!state().outgoing)
        co_return true;
    const OutgoingGallerySession session = *state().outgoing;
    // A session not yet established ends here at once. The display is still told, through
    // endOutgoingSession's defaults, but its answer does not change the result, because
    // notifyPeerOfEnd swallows every failure.
    if (!session.isEstablished()) {
        QCoro::Task<> ending = endOutgoingSession(EndOutgoing{.reason = reason});
        co_await std::move(ending);
        co_return true;
    }
    const Lifetime::Guard ender = lifetime_.guard();
    // The outcome of this request decides whether the session may end here. A status of 404 goes
    // on to the local end below, while a 500 or no answer at all leaves the session in the state
    // and normally gives false, so that the caller can try again.
    try {
        const HttpRequest request =
            endRequest(*dependencies_.context.fingerprints, session.device, session.sessionId, session.token);
        QCoro::Task<HttpResponse> sending = dependencies_.context.clients.get()->sessionClient->send(request);
        co_await std::move(sending);
    } catch (const HttpStatusError& error) {
        // 401 and 404: the display no longer has the session, so there is nothing left to tell it.
        if (error.status() != 401 && error.status() != 404)
            co_return !ender.alive() || !state().outgoingIs(session.sessionId);
    } catch (...) {
        // The wait may have outlived the session: if it was ended by another way meanwhile,
        // nothing is left to end and the result is true in spite of the failure.
        co_return !ender.alive() || !state().outgoingIs(session.sessionId);
    }
    if (!ender.alive())
        co_return true;
    // The id is compared because the state may hold no session, or a newer one, after the wait; a
    // newer one must not be ended by this call.
    if (state().outgoingIs(session.sessionId)) {
        QCoro::Task<> ending = endOutgoingSession(EndOutgoing{.notifyDisplay = false, .reason = reason});
        co_await std::move(ending);
    }
    co_return true;
}

QCoro::Task<bool> SessionEnder::endOutgoingSessionOnce(SessionStopReason reason) {
    if (!state().outgoing)
        co_return true;
    const QString sessionId = state().outgoing->sessionId;
    // A run is joined only for the same session. If the end of session A still waits when B is to
    // be ended, B gets a flight of its own instead of A's result.
    if (!pendingEnd_ || pendingEndSessionId_ != sessionId) {
        pendingEnd_ = std::make_shared<SingleFlight<bool>>();
        pendingEndSessionId_ = sessionId;
    }
    // The local pointer keeps this flight alive when a later call replaces pendingEnd_, and lets
    // the cleanup below see whether the pending flight is still this one.
    const std::shared_ptr<SingleFlight<bool>> flight = pendingEnd_;
    const Lifetime::Guard ender = lifetime_.guard();
    QCoro::Task<bool> ending =
        flight->run([this, sessionId, reason] { return endOutgoingSessionGuarded(sessionId, reason); });
    const bool ended = co_await std::move(ending);
    // Only a finished flight that is still the pending one is cleared. Without the comparison, the
    // late end of session A would drop the flight of session B, and a second call for B would
    // start another request instead of joining.
    if (ender.alive() && pendingEnd_ == flight && !flight->isRunning()) {
        pendingEnd_.reset();
        pendingEndSessionId_.reset();
    }
    co_return ended;
}

// Turns an exception into an answer for everyone who joined the flight: true if the session is
// gone from the state anyway, false if it is still there. The id is taken by value because it is
// compared after the wait.
QCoro::Task<bool> SessionEnder::endOutgoingSessionGuarded(QString sessionId, SessionStopReason reason) {
    const Lifetime::Guard ender = lifetime_.guard();
    try {
        QCoro::Task<bool> ending = endOutgoingSessionOnExit(reason);
        co_return co_await std::move(ending);
    } catch (...) {
        logger_.warning(QStringLiteral("Failed to end outgoing show"), describeCurrentException());
        co_return !ender.alive() || !state().outgoingIs(sessionId);
    }
}

// The parameters are values, so the coroutine's frame owns them while the request waits. No member
// is used after the wait, hence no lifetime guard.
QCoro::Task<> SessionEnder::notifyPeerOfEnd(Device peer, QString sessionId, QString token) {
    try {
        const HttpRequest request = endRequest(*dependencies_.context.fingerprints, peer, sessionId, token);
        QCoro::Task<HttpResponse> sending = dependencies_.context.clients.get()->sessionClient->send(request);
        co_await std::move(sending);
    } catch (...) {
        // The end is complete here already; a peer that cannot be told finds out by its own poll.
    }
}

// A plain function that does not await the scan, so an end is complete without the scan's result.
void SessionEnder::rescan() {
    const std::shared_ptr<ScanService> scan = dependencies_.scan.get();
    runGuarded(scan->quickScan(true), logger_, QStringLiteral("Failed to scan after a session"));
}
